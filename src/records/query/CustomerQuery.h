#pragma once
// The customer query: the customers whose field matches a typed text by pronunciation are copied into the
// query result table "cxb.edb" (with "cxb.edt"), which exists only while the query window is open.
#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace records {

QString QueryResultPath(); // DataFolder + "cxb.edb"

// Called now and then while a query tests the customers, with the number tested so far and the number in all;
// answers whether to go on.
using QueryProgress = std::function<bool(int tested, int total)>;

// The customers chosen by a query, by record number (index 0 unused).
using ChosenCustomers = std::vector<bool>;

// The customers whose field (from 1) matches the typed text: initials, full pinyin, the characters themselves or
// a mixture, anywhere in the field. A field that holds no text (the photo) matches no customer. Nothing when the
// progress stopped the test. The current table and the customer table's pointer stay.
std::optional<ChosenCustomers> FindMatchingCustomers(int field, const QString &typed,
                                                     const QueryProgress &progress = {});
// Replaces the query result by the chosen customers, in record order. The customer table must not have changed
// since they were chosen. The customer table becomes the current table; its pointer stays.
void CopyChosenCustomers(const ChosenCustomers &chosen);
// Both in one: the query result becomes the customers whose field matches the typed text.
void CopyMatchingCustomers(int field, const QString &typed);

// The query result follows changes made elsewhere (another workstation): each customer of the ids that it holds is
// copied anew, or removed when it is gone; without ids, every customer it holds. Nothing happens without a query
// result. The current table and the customer table's pointer stay.
void FollowChangedCustomers(const std::set<qint64> &ids);

// Closes the query result and deletes its two files; nothing happens when they are not there.
void RemoveQueryResult();

} // namespace records
