#pragma once
// The customer query: the customers whose field matches a typed text by pronunciation are copied into the
// query result table "cxb.edb" (with "cxb.edt"), which exists only while the query window is open.
#include <QString>

namespace records {

QString QueryResultPath(); // DataFolder + "cxb.edb"

// Replaces the query result by the customers, in record order, whose field (from 1) matches the typed text:
// initials, full pinyin, the characters themselves or a mixture, anywhere in the field. A field that holds no
// text (the photo) matches no customer. The customer table becomes the current table; its pointer stays.
void CopyMatchingCustomers(int field, const QString &typed);

// Closes the query result and deletes its two files; nothing happens when they are not there.
void RemoveQueryResult();

} // namespace records
