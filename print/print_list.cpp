// Keeps the phone list: counted once without painting to know its page total, then painted, a
// heading band where the first letter of the key changes and the title, date and "n de m" atop each
// page.
#include <algorithm>
#include <array>

#include "contacts/contact_catalog.h"
#include "print/print_canvas_internal.h"
#include "runtime/env/catalog_builtin.h"

namespace rt {

namespace {

constexpr double kListSide = 15 * kPointsPerMm;
constexpr double kListTop = 12 * kPointsPerMm;
constexpr double kListBottom = 12 * kPointsPerMm;
constexpr double kTitlePoints = 12, kHeaderPoints = 8.5, kColumnPoints = 8, kCellPoints = 8, kLetterPoints = 10;
constexpr double kCellPad = 2;     // around a cell's text
constexpr double kLetterPad = 3;   // above and below a letter heading
constexpr int kListColumns = 5;
// RAZON SOCIAL, NOMBRE, TELEFONO, MOVIL, E-MAIL: their fields and their shares of the width.
constexpr std::array<int, kListColumns> kListFields = {kFieldCompany, kFieldName, kFieldPhone, kFieldMobile, kFieldEmail};
constexpr std::array<double, kListColumns> kListShares = {0.28, 0.21, 0.12, 0.12, 0.27};
constexpr std::array<const char*, kListColumns> kListTitles = {kMsgListColumnCompany, kMsgListColumnName,
                                                               kMsgListColumnPhone, kMsgPrintColumnMobile,
                                                               kMsgListColumnEmail};
constexpr double kHairGray = 0.8, kLetterGray = 0.9;  // of the row rules and the letter band

// A pattern's %s each replaced by the next argument.
QString Fill(QString pattern, const QStringList& args) {
    qsizetype from = 0;
    for (const QString& arg : args) {
        const qsizetype at = pattern.indexOf(QLatin1String("%s"), from);
        if (at < 0) break;
        pattern.replace(at, 2, arg);
        from = at + arg.size();
    }
    return pattern;
}

// The letter of a list heading: the first character of the key without its accent, in capitals.
QString HeadingLetter(const QString& company) {
    if (company.isEmpty()) return QString();
    const QString base = company.left(1).normalized(QString::NormalizationForm_KD);
    return base.left(1).toUpper();
}


class PhoneList {
public:
    PhoneList(PrintCanvas* canvas, const PrintPaintOptions& options) : c_(*canvas), options_(options) {
        titleFont_ = c_.font(kTitlePoints, true);
        headerFont_ = c_.font(kHeaderPoints, false);
        columnFont_ = c_.font(kColumnPoints, true);
        cellFont_ = c_.font(kCellPoints, false);
        letterFont_ = c_.font(kLetterPoints, true);
        cellLine_ = c_.lineHeight(cellFont_);
        letterHeight_ = c_.lineHeight(letterFont_) + 2 * kLetterPad;
        double x = kListSide;
        const double width = c_.width() - 2 * kListSide;
        for (int i = 0; i < kListColumns; ++i) {
            columnX_[i] = x;
            columnWidth_[i] = width * kListShares[i];
            x += columnWidth_[i];
        }
        titleBottom_ = kListTop + c_.lineHeight(titleFont_);
        bodyTop_ = titleBottom_ + 2 * kRulePad + c_.lineHeight(columnFont_) + kRulePad;
        bodyBottom_ = c_.height() - kListBottom;
    }

    // Lays the contacts out on pages, painting them when paint is set (the page total then shows in
    // each header), and gives the pages used.
    int flow(PrintSource* source, bool paint, const QString& total, PrintOutcome* out) {
        int page = 0;
        double y = 0;
        QString letter;
        auto startPage = [&] {
            if (paint && page > 0) c_.newPage();
            ++page;
            y = bodyTop_;
            if (paint) header(page, total);
        };
        startPage();
        out->contacts = 0;
        out->cut = false;
        while (const std::vector<std::string>* fields = source->Next()) {
            std::array<QStringList, kListColumns> cells;
            int lines = 1;
            for (int i = 0; i < kListColumns; ++i) {
                cells[i] = c_.wrap(PrintField(*fields, kListFields[i]), cellFont_, columnWidth_[i] - 2 * kCellPad);
                lines = std::max(lines, static_cast<int>(cells[i].size()));
            }
            const double rowHeight = lines * cellLine_ + 2 * kCellPad;
            const QString first = HeadingLetter(cells[0].front());
            const bool heading = !first.isEmpty() && first != letter;
            // A heading never ends a page: it goes over with its first contact.
            if (y + rowHeight + (heading ? letterHeight_ : 0) > bodyBottom_ && y > bodyTop_) {
                if (options_.pageLimit > 0 && page >= options_.pageLimit) {
                    out->cut = true;
                    break;
                }
                startPage();
            }
            if (heading) {
                if (paint) {
                    c_.band(kListSide, y + kLetterPad / 2, c_.width() - 2 * kListSide, letterHeight_ - kLetterPad,
                            kLetterGray);
                    c_.text(kListSide + kCellPad, y + kLetterPad, letterFont_, first);
                }
                y += letterHeight_;
                letter = first;
            }
            if (paint) {
                for (int i = 0; i < kListColumns; ++i)
                    for (int l = 0; l < cells[i].size(); ++l)
                        c_.text(columnX_[i] + kCellPad, y + kCellPad + l * cellLine_, cellFont_, cells[i][l]);
                c_.rule(kListSide, c_.width() - kListSide, y + rowHeight, 0.3, kHairGray);
            }
            y += rowHeight;
            ++out->contacts;
        }
        return page;
    }

private:
    void header(int page, const QString& total) {
        const double right = c_.width() - kListSide;
        c_.text(kListSide, kListTop, titleFont_, PrintMsg(kMsgPrintList));
        // The date and the page stand on the title's baseline.
        const double drop = c_.ascent(titleFont_) - c_.ascent(headerFont_);
        const QString date = options_.date.toString(QStringLiteral("dd-MM-yyyy"));
        c_.text((c_.width() - c_.advance(headerFont_, date)) / 2, kListTop + drop, headerFont_, date);
        const QString pageText = Fill(PrintMsg(kMsgPrintPage), {QString::number(page), total});
        c_.text(right - c_.advance(headerFont_, pageText), kListTop + drop, headerFont_, pageText);
        c_.rule(kListSide, right, titleBottom_ + kRulePad, 0.8, 0);
        const double columnsTop = titleBottom_ + 2 * kRulePad;
        for (int i = 0; i < kListColumns; ++i)
            c_.text(columnX_[i] + kCellPad, columnsTop, columnFont_, PrintMsg(kListTitles[i]));
        c_.rule(kListSide, right, bodyTop_ - kRulePad / 2, 0.5, 0);
    }

    PrintCanvas& c_;
    const PrintPaintOptions& options_;
    QFont titleFont_, headerFont_, columnFont_, cellFont_, letterFont_;
    double cellLine_ = 0, letterHeight_ = 0, titleBottom_ = 0, bodyTop_ = 0, bodyBottom_ = 0;
    std::array<double, kListColumns> columnX_{}, columnWidth_{};
};

}  // namespace

void PrintPaintList(PrintCanvas* canvas, PrintSource* source, const PrintPaintOptions& options, PrintOutcome* out) {
    PhoneList list(canvas, options);
    // The page total first, without painting, so that every header can say "n de m".
    const int pages = list.flow(source, false, QString(), out);
    if (source->failure() != 0) return;
    const QString total = out->cut ? QString::number(pages) + QLatin1Char('+') : QString::number(pages);
    source->Rewind();
    out->pages = list.flow(source, true, total, out);
}

}  // namespace rt
