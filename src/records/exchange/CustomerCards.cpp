/*
 * Turns customers into vCard 4.0 text and cards back into rows. CustomerAsVCard builds one card
 * from a record's values through CardWriter, and WriteTableAsVCards joins one card per table
 * record into a single file. CardRows reads cards through VCardReader for an importer that uses
 * the RowReader interface: first a heading row, then one row per card, mapping properties back
 * onto the same field numbers the writer used. Reading keeps the first value found for a field, so
 * repeated properties do not overwrite one another.
 */
#include "records/exchange/CustomerCards.h"

#include "platform/system/ProgramServices.h"
#include "platform/text/VCard.h"
#include "records/model/CustomerTable.h"

using platform::EscapeVCardText;
using platform::FoldVCardLine;
using platform::RecordValues;
using platform::VCard;

namespace records {
namespace {

// Field numbers, in the terms of this file.
enum Field { Name = 1, Address, Contact, Phone, Mobile, Work1, Work2, Fax, Web, Mail, Region, Postcode, Code, Note };

// A private property carrying the short code; the writer emits it and RowOf reads it back into
// Code.
const char *const kShortCodeProperty = "X-PINYIN-SHORTCODE";

// The type is chosen by the photo's leading bytes; anything unrecognised is labelled
// application/octet-stream.
QString PictureType(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8"))
        return QStringLiteral("image/jpeg");
    if (bytes.startsWith("BM"))
        return QStringLiteral("image/bmp");
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral("image/png");
    return QStringLiteral("application/octet-stream");
}

class CardWriter {
public:
    void line(const QString &nameAndParams, const QString &value)
    {
        // An empty value writes no line, so a card holds only filled fields; each line is folded
        // after UTF-8 encoding.
        if (!value.isEmpty())
            m_card += FoldVCardLine((nameAndParams + ':' + value).toUtf8());
    }
    // text() escapes the value, while line() writes it as given, for URIs and for ADR, whose parts
    // are escaped one by one so that the separators stay unescaped.
    void text(const QString &nameAndParams, const QString &text) { line(nameAndParams, EscapeVCardText(text)); }
    // The BEGIN and VERSION lines come first and END last, around the collected properties.
    QByteArray finish() { return "BEGIN:VCARD\r\nVERSION:4.0\r\n" + m_card + "END:VCARD\r\n"; }

private:
    QByteArray m_card;
};

class CardRows : public platform::RowReader {
public:
    explicit CardRows(const QString &path) : m_cards(path) {}

    bool next(QStringList &row) override
    {
        // The first call yields the field titles plus 相片 as the heading, and returns false if the
        // reader already reports an error, so that no row follows.
        if (!m_headingsGiven) {
            m_headingsGiven = true;
            row = FieldTitles();
            row << QStringLiteral("相片");
            return m_cards.error().isEmpty();
        }
        VCard card;
        // Afterwards there is one row per card until the reader has no more.
        if (!m_cards.next(card))
            return false;
        row = RowOf(card);
        return true;
    }
    QString error() const override { return m_cards.error(); }
    double progress() const override { return m_cards.progress(); }

private:
    static void put(QStringList &row, int field, const QString &text)
    {
        // The first value wins; a later property of the same kind leaves a filled field alone.
        if (row[field - 1].isEmpty())
            row[field - 1] = text;
    }

    // A "tel:" prefix is stripped, case-insensitively. A fax goes to Fax, a cell number to Mobile,
    // and a work number to Work1 then Work2; the appended list then tries Phone, Work1, Work2 and
    // Mobile, so an untyped number goes to Phone first. When every box tried is full, the number
    // is dropped.
    static void putPhone(QStringList &row, const platform::VCardProperty &tel)
    {
        QString number = platform::UnescapeVCardText(tel.value);
        if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
            number = number.mid(4);
        QList<int> boxes;
        if (tel.hasType("fax"))
            boxes = {Fax};
        else if (tel.hasType("cell"))
            boxes = {Mobile};
        else if (tel.hasType("work"))
            boxes = {Work1, Work2};
        boxes << Phone << Work1 << Work2 << Mobile; // a number beyond its kind's boxes goes to a free one
        for (int field : boxes)
            if (row[field - 1].isEmpty()) {
                row[field - 1] = number;
                return;
            }
    }

    static QStringList RowOf(const VCard &card)
    {
        // One empty string per field, so put() and putPhone can index any field from 1 to
        // kFieldCount.
        QStringList row(kFieldCount, QString());
        QString formatted;
        for (const platform::VCardProperty &p : card) {
            const QString text = platform::UnescapeVCardText(p.value);
            // ORG takes only the first component of the split value as the name.
            if (p.name == "ORG")
                put(row, Name, platform::SplitVCardValue(p.value).value(0));
            else if (p.name == "FN")
                formatted = text;
            else if (p.name == "N" && formatted.isEmpty()) {
                const QStringList n = platform::SplitVCardValue(p.value);
                // Worked: N with components "张" and "三" gives "张三".
                formatted = n.value(0) + n.value(1); // family name first, as Chinese names are written
            } else if (p.name == "TEL")
                putPhone(row, p);
            else if (p.name == "EMAIL")
                put(row, Mail, text);
            else if (p.name == "URL")
                put(row, Web, p.value); // a URI, not escaped text
            else if (p.name == "NOTE")
                put(row, Note, text);
            else if (p.name == kShortCodeProperty)
                put(row, Code, text);
            else if (p.name == "ADR") {
                const QStringList adr = platform::SplitVCardValue(p.value);
                QStringList address;
                // These match the positions CustomerAsVCard writes: the address at 2, the region
                // at 4 and the postcode at 5.
                for (int i : {6, 3, 2, 1, 0}) // country, locality, street, extended, post office box
                    if (!adr.value(i).isEmpty())
                        address << adr.value(i);
                put(row, Address, address.join(QLatin1Char(' ')));
                put(row, Region, adr.value(4));
                put(row, Postcode, adr.value(5));
            } else if (p.name == "PHOTO")
                put(row, kPhoto, PhotoBase64(p));
        }
        // Without an ORG the formatted name becomes the name; a different formatted name becomes
        // the contact. A card this file wrote with an empty contact has FN equal to ORG, so the
        // contact stays empty on reading.
        if (row[Name - 1].isEmpty())
            row[Name - 1] = formatted;
        else if (formatted != row[Name - 1])
            row[Contact - 1] = formatted;
        return row;
    }

    // "data:image/jpeg;base64,..." (4.0) or ENCODING=b / BASE64 (3.0, 2.1); a link to elsewhere is no photo.
    static QString PhotoBase64(const platform::VCardProperty &p)
    {
        // Worked: "data:image/png;base64,AAAA" gives "AAAA", because the part before the first
        // comma ends in ";base64"; any other data URI gives no photo.
        if (p.value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
            const qsizetype comma = p.value.indexOf(',');
            return p.value.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive) ? p.value.mid(comma + 1)
                                                                                               : QString();
        }
        const QString encoding = p.param("ENCODING").toUpper();
        // Without a data URI, only ENCODING=B or BASE64 counts, and spaces are removed from the
        // value.
        return encoding == "B" || encoding == "BASE64" ? QString(p.value).remove(QLatin1Char(' ')) : QString();
    }

    platform::VCardReader m_cards;
    bool m_headingsGiven = false;
};

} // namespace

QByteArray CustomerAsVCard(const RecordValues &customer)
{
    // f takes a 1-based field; a missing index gives an empty string, so a short record writes no
    // line for that field.
    const auto f = [&](int field) { return customer.value(field - 1).toString(); };
    CardWriter card;
    const QString contact = f(Contact);
    // FN is the contact, or the name when there is no contact.
    card.text("FN", contact.isEmpty() ? f(Name) : contact);
    card.text("ORG", f(Name));
    card.text("TEL;TYPE=voice", f(Phone));
    card.text("TEL;TYPE=cell", f(Mobile));
    // Both work numbers carry the same type; on reading, the first fills Work1 and the second
    // Work2.
    card.text("TEL;TYPE=work,voice", f(Work1));
    card.text("TEL;TYPE=work,voice", f(Work2));
    // Typed work as well as fax, but on reading the fax check comes first, so the number returns
    // to Fax.
    card.text("TEL;TYPE=work,fax", f(Fax));
    card.text("EMAIL", f(Mail));
    card.line("URL", f(Web));
    // ADR is written only when the address, region or postcode holds something.
    if (!f(Address).isEmpty() || !f(Region).isEmpty() || !f(Postcode).isEmpty())
        card.line("ADR;TYPE=work",
                  QStringLiteral(";;%1;;%2;%3;")
                      .arg(EscapeVCardText(f(Address)), EscapeVCardText(f(Region)), EscapeVCardText(f(Postcode))));
    card.text(kShortCodeProperty, f(Code));
    card.text("NOTE", f(Note));
    const QByteArray photo = customer.value(kPhoto - 1).toByteArray();
    // The photo goes in as a data URI whose media type comes from its leading bytes.
    if (!photo.isEmpty())
        card.line("PHOTO",
                  QStringLiteral("data:%1;base64,").arg(PictureType(photo)) + QString::fromLatin1(photo.toBase64()));
    return card.finish();
}

QString WriteTableAsVCards(const QString &tablePath, const QString &target)
{
    auto &store = platform::RecordStore::instance();
    QByteArray cards;
    {
        // The block ends kept's life before the file is written.
        const platform::KeptPosition kept(tablePath);
        const int count = store.RecordCount();
        for (int record = 1; record <= count; ++record) {
            store.GoTo(record);
            RecordValues customer;
            // Fields stop at the smaller of the table's field count and kFieldCount; a table with
            // fewer fields gives shorter value lists, which f() reads as empty.
            for (int field = 1; field <= store.FieldCount() && field <= kFieldCount; ++field)
                customer << store.ReadField(field);
            cards += CustomerAsVCard(customer);
        }
    }
    // All cards are written in one piece; an empty string returned means success.
    if (!platform::WriteWholeFile(target, cards))
        return QStringLiteral("名片文件没有写成：无法写入 %1").arg(target);
    return {};
}

std::unique_ptr<platform::RowReader> OpenCardRows(const QString &path)
{
    // The returned reader owns the VCardReader opened on path; opening errors come through its
    // error() and not from this call.
    return std::make_unique<CardRows>(path);
}

} // namespace records
