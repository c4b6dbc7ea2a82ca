// Keeps the three printouts: the phone list (counted once to know its page total, then painted),
// the label sheets and the cards. Each reads its contacts one at a time from the source, so what a
// printout holds is one page of contacts and the page being painted.
#include "app/print/print_paint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <deque>
#include <utility>
#include <vector>

#include "app/print/print_text.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/text/err_codes.h"

namespace rt {

namespace {

// The fields of a contact in record order, as the dialog's edits show them.
enum ContactField : int {
    kFieldCompany, kFieldName, kFieldAddress, kFieldPostcode, kFieldTown,
    kFieldPhone, kFieldMobile, kFieldEmail, kFieldOther, kFieldNotes, kFieldCount,
};

constexpr double kPointsPerMm = 72.0 / 25.4;
// A face that holds every Windows-1252 character (fonts-liberation).
constexpr const char* kFace = "Liberation Sans";

// ---- The phone list (points) ----
constexpr double kListSide = 15 * kPointsPerMm;
constexpr double kListTop = 12 * kPointsPerMm;
constexpr double kListBottom = 12 * kPointsPerMm;
constexpr double kTitlePoints = 12, kHeaderPoints = 8.5, kColumnPoints = 8, kCellPoints = 8, kLetterPoints = 10;
constexpr double kCellPad = 2;     // around a cell's text
constexpr double kRulePad = 3;     // between a rule and the text above or below it
constexpr double kLetterPad = 3;   // above and below a letter heading
constexpr int kListColumns = 5;
// RAZON SOCIAL, NOMBRE, TELEFONO, MOVIL, E-MAIL: their fields and their shares of the width.
constexpr std::array<int, kListColumns> kListFields = {kFieldCompany, kFieldName, kFieldPhone, kFieldMobile, kFieldEmail};
constexpr std::array<double, kListColumns> kListShares = {0.28, 0.21, 0.12, 0.12, 0.27};
constexpr std::array<const char*, kListColumns> kListTitles = {kMsgListColumnCompany, kMsgListColumnName,
                                                               kMsgListColumnPhone, kMsgPrintColumnMobile,
                                                               kMsgListColumnEmail};
constexpr double kHairGray = 0.8, kLetterGray = 0.9;  // of the row rules and the letter band

// ---- Label sheets (millimetres) ----
struct Sheet {
    int columns, rows;
    double width, height;   // a label
    double left, top;       // the first label's corner on the paper
    double gapX, gapY;      // between labels
};
constexpr Sheet kSheet3x8 = {3, 8, 70, 37, 0, 0.5, 0, 0};
constexpr Sheet kSheet2x7 = {2, 7, 99.1, 38.1, 4.65, 15.15, 2.5, 0};
// Inside a label: printers leave a few millimetres at the paper's edge, which 3 x 8 labels touch.
constexpr double kLabelPadX = 5, kLabelPadY = 3;
// The label text's size, made smaller step by step until the address fits its label.
constexpr double kLabelPoints = 10.5, kLabelLeastPoints = 6, kLabelStep = 0.5;

// ---- Cards (points) ----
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

// A device and its painter, measured in points.
class Canvas {
public:
    explicit Canvas(QPagedPaintDevice* device)
        : device_(device), k_(device->logicalDpiY() / 72.0),
          page_(device->pageLayout().fullRect(QPageLayout::Point)) {}

    double width() const { return page_.width(); }
    double height() const { return page_.height(); }
    bool begin() { return painter_.begin(device_); }
    void end() {
        if (painter_.isActive()) painter_.end();
    }
    bool newPage() { return device_->newPage(); }

    QFont font(double points, bool bold) const {
        QFont f(QString::fromLatin1(kFace));
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    }
    double lineHeight(const QFont& f) const { return metrics(f).lineSpacing() / k_; }
    double ascent(const QFont& f) const { return metrics(f).ascent() / k_; }
    double advance(const QFont& f, const QString& text) const {
        return metrics(f).horizontalAdvance(text) / k_;
    }

    // The lines of text broken to width, at word boundaries where it can and anywhere where a word
    // is wider than the width; its own line ends kept. An empty text is one empty line.
    QStringList wrap(const QString& text, const QFont& f, double width) const {
        QString t = text;
        t.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
        t.replace(QChar('\n'), QChar::LineSeparator).replace(QChar('\r'), QChar::LineSeparator);
        // Most texts fit on one line; measuring them is all they need.
        if (!t.contains(QChar::LineSeparator) && advance(f, t) <= width) return {t};
        QTextLayout layout(t, f, device_);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QStringList lines;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width * k_);
            QString piece = t.mid(line.textStart(), line.textLength());
            while (!piece.isEmpty() && (piece.back() == QChar::LineSeparator || piece.back() == QChar(' ')))
                piece.chop(1);
            lines << piece;
        }
        layout.endLayout();
        if (lines.isEmpty()) lines << QString();
        return lines;
    }

    // A line of text whose line box starts at top.
    void text(double x, double top, const QFont& f, const QString& line) {
        painter_.setFont(f);
        painter_.setPen(QPen(Qt::black));
        painter_.drawText(QPointF(x * k_, top * k_ + metrics(f).ascent()), line);
    }
    void grayText(double x, double top, const QFont& f, const QString& line, double gray) {
        painter_.setFont(f);
        painter_.setPen(QPen(QColor::fromRgbF(gray, gray, gray)));
        painter_.drawText(QPointF(x * k_, top * k_ + metrics(f).ascent()), line);
    }
    void rule(double x1, double x2, double y, double thickness, double gray) {
        painter_.setPen(QPen(QColor::fromRgbF(gray, gray, gray), thickness * k_));
        painter_.drawLine(QPointF(x1 * k_, y * k_), QPointF(x2 * k_, y * k_));
    }
    void band(double x, double y, double w, double h, double gray) {
        painter_.fillRect(QRectF(x * k_, y * k_, w * k_, h * k_), QColor::fromRgbF(gray, gray, gray));
    }

private:
    // The metrics of a font on the device, made once per font: a printout uses a handful of fonts
    // for every one of its lines.
    const QFontMetricsF& metrics(const QFont& f) const {
        for (const auto& [font, measures] : metrics_)
            if (font == f) return measures;
        metrics_.emplace_back(f, QFontMetricsF(f, device_));
        return metrics_.back().second;
    }

    QPagedPaintDevice* device_;
    mutable std::deque<std::pair<QFont, QFontMetricsF>> metrics_;
    QPainter painter_;
    double k_;  // device pixels per point
    QRectF page_;
};

QString FieldText(const std::vector<std::string>& fields, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < fields.size() ? PrintDecode(fields[index]) : QString();
}

QStringList Decoded(const std::vector<std::string>& fields) {
    QStringList texts;
    for (int i = 0; i < kFieldCount; ++i) texts << FieldText(fields, i);
    return texts;
}

// ---- The phone list ----

class PhoneList {
public:
    PhoneList(Canvas* canvas, const PrintPaintOptions& options) : c_(*canvas), options_(options) {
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
                cells[i] = c_.wrap(FieldText(*fields, kListFields[i]), cellFont_, columnWidth_[i] - 2 * kCellPad);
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

    Canvas& c_;
    const PrintPaintOptions& options_;
    QFont titleFont_, headerFont_, columnFont_, cellFont_, letterFont_;
    double cellLine_ = 0, letterHeight_ = 0, titleBottom_ = 0, bodyTop_ = 0, bodyBottom_ = 0;
    std::array<double, kListColumns> columnX_{}, columnWidth_{};
};

void PaintList(Canvas* canvas, PrintSource* source, const PrintPaintOptions& options, PrintOutcome* out) {
    PhoneList list(canvas, options);
    // The page total first, without painting, so that every header can say "n de m".
    const int pages = list.flow(source, false, QString(), out);
    if (source->failure() != 0) return;
    const QString total = out->cut ? QString::number(pages) + QLatin1Char('+') : QString::number(pages);
    source->Rewind();
    out->pages = list.flow(source, true, total, out);
}

// ---- Labels ----

void PaintLabels(Canvas* c, PrintSource* source, const Sheet& sheet, const PrintPaintOptions& options,
                 PrintOutcome* out) {
    const int perSheet = sheet.columns * sheet.rows;
    const double innerWidth = (sheet.width - 2 * kLabelPadX) * kPointsPerMm;
    const double innerHeight = (sheet.height - 2 * kLabelPadY) * kPointsPerMm;
    int cell = 0;
    out->pages = 1;
    while (const std::vector<std::string>* fields = source->Next()) {
        if (cell == perSheet) {
            if (options.pageLimit > 0 && out->pages >= options.pageLimit) {
                out->cut = true;
                break;
            }
            c->newPage();
            ++out->pages;
            cell = 0;
        }
        // Whom to, where, which town: the person, else the company.
        QString who = FieldText(*fields, kFieldName).trimmed();
        if (who.isEmpty()) who = FieldText(*fields, kFieldCompany);
        const QString town =
            (FieldText(*fields, kFieldPostcode).trimmed() + QLatin1Char(' ') + FieldText(*fields, kFieldTown).trimmed())
                .trimmed();
        QStringList parts;
        for (const QString& part : {who, FieldText(*fields, kFieldAddress).trimmed(), town})
            if (!part.isEmpty()) parts << part;
        // The largest size at which the whole address fits the label; the least size otherwise,
        // still whole.
        QFont font;
        QStringList lines;
        double line = 0;
        for (double points = kLabelPoints; points >= kLabelLeastPoints; points -= kLabelStep) {
            font = c->font(points, false);
            line = c->lineHeight(font);
            lines.clear();
            for (const QString& part : parts) lines << c->wrap(part, font, innerWidth);
            if (lines.size() * line <= innerHeight) break;
        }
        const int column = cell % sheet.columns, row = cell / sheet.columns;
        const double x = (sheet.left + column * (sheet.width + sheet.gapX) + kLabelPadX) * kPointsPerMm;
        const double top = (sheet.top + row * (sheet.height + sheet.gapY)) * kPointsPerMm;
        double y = top + (sheet.height * kPointsPerMm - lines.size() * line) / 2;
        for (const QString& text : lines) {
            c->text(x, y, font, text);
            y += line;
        }
        ++cell;
        ++out->contacts;
    }
}

// ---- Cards ----

// Paints one card from a new page's top; gives the pages it took beyond its first.
int PaintCard(Canvas* c, const QStringList& fields) {
    const QFont caption = c->font(kCardCaptionPoints, false), title = c->font(kCardTitlePoints, true);
    const QFont label = c->font(kCardPoints, true), value = c->font(kCardPoints, false);
    const double width = c->width() - 2 * kCardSide, bottom = c->height() - kCardBottom;
    const double line = c->lineHeight(value);
    int more = 0;
    double y = kCardTop;
    c->grayText(kCardSide, y, caption, PrintMsg(kMsgPrintCard), kCaptionGray);
    y += c->lineHeight(caption) + kRulePad;
    for (const QString& text : c->wrap(fields.value(kFieldCompany), title, width)) {
        c->text(kCardSide, y, title, text);
        y += c->lineHeight(title);
    }
    c->rule(kCardSide, c->width() - kCardSide, y + kRulePad, 0.8, 0);
    y += 3 * kRulePad;
    for (const CardRow& row : kCardRows) {
        QString text = fields.value(row.field);
        if (row.second >= 0) text = (text.trimmed() + QLatin1Char(' ') + fields.value(row.second).trimmed()).trimmed();
        const QString name = PrintMsg(row.label);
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

void PaintCards(Canvas* c, PrintSource* source, const PrintPaintOptions& options, PrintOutcome* out) {
    if (options.shown != nullptr) {
        out->pages = 1 + PaintCard(c, *options.shown);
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
        out->pages += 1 + PaintCard(c, Decoded(*fields));
        ++out->contacts;
    }
    out->pages = std::max(out->pages, 1);
}

}  // namespace

void PrintPreparePage(QPagedPaintDevice* device, PrintLayout layout) {
    QPageLayout page = device->pageLayout();
    page.setMode(QPageLayout::FullPageMode);
    if (layout == PrintLayout::kLabels3x8 || layout == PrintLayout::kLabels2x7) {
        // Label sheets are A4, upright.
        page.setPageSize(QPageSize(QPageSize::A4));
        page.setOrientation(QPageLayout::Portrait);
    }
    page.setMargins(QMarginsF());
    device->setPageLayout(page);
}

PrintOutcome PrintPaint(QPagedPaintDevice* device, PrintLayout layout, PrintSource* source,
                        const PrintPaintOptions& options) {
    PrintOutcome out;
    Canvas canvas(device);
    if (!canvas.begin()) {
        out.failure = kErrData;
        out.problem = "the page could not be painted";
        return out;
    }
    source->Rewind();
    switch (layout) {
        case PrintLayout::kList: PaintList(&canvas, source, options, &out); break;
        case PrintLayout::kLabels3x8: PaintLabels(&canvas, source, kSheet3x8, options, &out); break;
        case PrintLayout::kLabels2x7: PaintLabels(&canvas, source, kSheet2x7, options, &out); break;
        case PrintLayout::kCard: PaintCards(&canvas, source, options, &out); break;
    }
    canvas.end();
    if (source->failure() != 0 && options.shown == nullptr) out.failure = source->failure();
    return out;
}

}  // namespace rt
