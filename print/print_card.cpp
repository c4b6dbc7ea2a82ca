// Keeps the cards: one contact a page (or the contact the window shows), every field under its
// label, a text longer than the page carried over line by line. A file of the contacts' fields is
// labelled as the contact window labels it; any other file's fields each by its own name.
#include <algorithm>
#include <string>
#include <utility>

#include "contacts/contact_catalog.h"
#include "print/print_canvas_internal.h"
#include "runtime/data/file_table.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/str_bridge.h"

namespace rt {

namespace {

constexpr double kCardSide = 20 * kPointsPerMm;
constexpr double kCardTop = 20 * kPointsPerMm;
constexpr double kCardBottom = 20 * kPointsPerMm;
constexpr double kCardLabelWidth = 48 * kPointsPerMm;
constexpr double kCardCaptionPoints = 9, kCardTitlePoints = 16, kCardPoints = 10.5;
constexpr double kCardRowGap = 4;
constexpr double kCaptionGray = 0.35;
// The rows of a card: a label and the fields it shows (C.P. and POBLACION share one).
struct CardRow {
    const char* label;
    int field, second;
};
constexpr CardRow kCardRows[] = {
    {kMsgWinLabelCompany, kFieldCompany, -1}, {kMsgWinLabelName, kFieldName, -1},
    {kMsgWinLabelAddress, kFieldAddress, -1}, {kMsgWinLabelPostcodeTown, kFieldPostcode, kFieldTown},
    {kMsgWinLabelPhone, kFieldPhone, -1},     {kMsgWinLabelMobile, kFieldMobile, -1},
    {kMsgWinLabelEmail, kFieldEmail, -1},     {kMsgWinLabelOther, kFieldOther, -1},
    {kMsgWinLabelNotes, kFieldNotes, -1},
};

// The names of the contacts' fields, in their order (as ContactField numbers them).
constexpr const char* kContactFieldNames[kFieldCount] = {
    "RAZON_SOCIAL", "NOMBRE", "DIRECCION", "CP", "POBLACION", "TELEFONO", "MOVIL", "EMAIL", "OTROS", "OBSERVACIONES",
};

// A card's rows: each label with its text.
using CardLines = std::vector<std::pair<QString, QString>>;

// Whether file holds the contacts' fields in their places: its card then reads as the window.
bool ContactFields(std::uint8_t file) {
    if (FieldCount(file) < kFieldCount) return false;
    for (int i = 0; i < kFieldCount; ++i) {
        DynScope scope;
        if (StrToStd(FieldName(file, static_cast<std::uint16_t>(i + 1))) != kContactFieldNames[i]) return false;
    }
    return true;
}

// The rows of a card of the contacts' fields (texts in field order), under the window's labels.
CardLines ContactRows(const QStringList& fields) {
    CardLines rows;
    for (const CardRow& row : kCardRows) {
        QString text = fields.value(row.field);
        if (row.second >= 0) text = (text.trimmed() + QLatin1Char(' ') + fields.value(row.second).trimmed()).trimmed();
        rows.emplace_back(PrintMsg(row.label), text);
    }
    return rows;
}

// The rows of a card of any other file: every field under its own name.
CardLines OwnRows(std::uint8_t file, const QStringList& fields) {
    CardLines rows;
    for (std::uint16_t i = 1; i <= FieldCount(file); ++i) {
        DynScope scope;
        rows.emplace_back(PrintDecode(StrToStd(FieldName(file, i))) + QLatin1Char(':'), fields.value(i - 1));
    }
    return rows;
}

// The texts of all of a record's fields, in field order.
QStringList AllFields(const std::vector<std::string>& fields) {
    QStringList texts;
    for (const std::string& field : fields) texts << PrintDecode(field);
    return texts;
}

// Paints one card from a new page's top: the title (the first field) and the rows; gives the pages it
// took beyond its first.
int PaintCard(PrintCanvas* c, const QString& heading, const CardLines& rows) {
    const QFont caption = c->font(kCardCaptionPoints, false), title = c->font(kCardTitlePoints, true);
    const QFont label = c->font(kCardPoints, true), value = c->font(kCardPoints, false);
    const double width = c->width() - 2 * kCardSide, bottom = c->height() - kCardBottom;
    const double line = c->lineHeight(value);
    int more = 0;
    double y = kCardTop;
    c->grayText(kCardSide, y, caption, PrintMsg(kMsgPrintCard), kCaptionGray);
    y += c->lineHeight(caption) + kRulePad;
    for (const QString& text : c->wrap(heading, title, width)) {
        c->text(kCardSide, y, title, text);
        y += c->lineHeight(title);
    }
    c->rule(kCardSide, c->width() - kCardSide, y + kRulePad, 0.8, 0);
    y += 3 * kRulePad;
    for (const auto& [name, text] : rows) {
        const QStringList labelLines = c->wrap(name, label, kCardLabelWidth - kCardRowGap);
        const QStringList lines = c->wrap(text, value, width - kCardLabelWidth);
        // A long text goes on over the next page, line by line, so that none of it is lost.
        for (int l = 0; l < std::max(labelLines.size(), lines.size()); ++l) {
            if (y + line > bottom) {
                c->newPage();
                ++more;
                y = kCardTop;
            }
            if (l < labelLines.size()) c->text(kCardSide, y, label, labelLines[l]);
            if (l < lines.size()) c->text(kCardSide + kCardLabelWidth, y, value, lines[l]);
            y += line;
        }
        y += kCardRowGap;
    }
    return more;
}

}  // namespace

void PrintPaintCards(PrintCanvas* c, PrintSource* source, const PrintPaintOptions& options, PrintOutcome* out) {
    const bool contact = ContactFields(source->file());
    const auto paint = [&](const QStringList& fields) {
        return PaintCard(c, fields.value(0), contact ? ContactRows(fields) : OwnRows(source->file(), fields));
    };
    if (options.shown != nullptr) {
        out->pages = 1 + paint(*options.shown);
        out->contacts = 1;
        return;
    }
    out->pages = 0;
    while (const std::vector<std::string>* fields = source->Next()) {
        if (out->pages > 0) {
            if (options.pageLimit > 0 && out->pages >= options.pageLimit) {
                out->cut = true;
                break;
            }
            c->newPage();
        }
        out->pages += 1 + paint(contact ? PrintFields(*fields) : AllFields(*fields));
        ++out->contacts;
    }
    out->pages = std::max(out->pages, 1);
}


}  // namespace rt
