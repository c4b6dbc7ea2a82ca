// Keeps the label sheets: each contact's address (company, person, street, town) in the next label
// of an A4 sheet, across and then down, set smaller step by step until it fits its label whole.
#include "print/print_canvas_internal.h"

namespace rt {

namespace {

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

}  // namespace

void PrintPaintLabels(PrintCanvas* c, PrintSource* source, PrintLayout layout, const PrintPaintOptions& options,
                      PrintOutcome* out) {
    const Sheet& sheet = layout == PrintLayout::kLabels2x7 ? kSheet2x7 : kSheet3x8;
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
        // The company first, then the person to whose attention it goes, then the street and the
        // town, as a letter to a company is addressed; a blank line is left out.
        const QString town =
            (PrintField(*fields, kFieldPostcode).trimmed() + QLatin1Char(' ') + PrintField(*fields, kFieldTown).trimmed())
                .trimmed();
        QStringList parts;
        for (const QString& part : {PrintField(*fields, kFieldCompany).trimmed(), PrintField(*fields, kFieldName).trimmed(),
                                    PrintField(*fields, kFieldAddress).trimmed(), town})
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

}  // namespace rt
