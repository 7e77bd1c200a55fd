#pragma once
// Customers as electronic business cards (vCard 4.0) and cards as rows for the import. A customer becomes a card
// with its name as the organisation, its contact person as the formatted name (the customer name when it has
// none), the telephones by type (the contact's as voice, the mobile as cell, the company's as work, the fax as
// work fax), e-mail, web page, the address with the region and postcode, the short code, the remarks and the
// photo. Read back, each card gives a row under the customer fields' titles, so the import matches it like any
// spreadsheet; cards from phones name no region, so the operator picks one.
#include "platform/store/api/RecordStore.h"
#include "platform/text/RowReader.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace records {

// The card of one customer (the fifteen values in field order).
QByteArray CustomerAsVCard(const platform::RecordValues &customer);

// Every record of an open customer-shaped table (the customer table or a query result) as cards, written whole
// or not at all; the current table and its record pointer stay. Returns an error text, empty on success.
QString WriteTableAsVCards(const QString &tablePath, const QString &target);

// The cards of a file as rows: first the field titles, then one row per card.
std::unique_ptr<platform::RowReader> OpenCardRows(const QString &path);

} // namespace records
