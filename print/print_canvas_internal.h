// What the printouts share: the contact's fields by their place, the measures every layout keeps, and
// a paged device with its painter measured in points. Each layout paints through it.
#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QStringList>
#include <QTextLayout>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "print/print_paint.h"
#include "print/print_text.h"

namespace rt {

// The fields of a contact in record order, as the dialog's edits show them.
enum ContactField : int {
    kFieldCompany, kFieldName, kFieldAddress, kFieldPostcode, kFieldTown,
    kFieldPhone, kFieldMobile, kFieldEmail, kFieldOther, kFieldNotes, kFieldCount,
};

constexpr double kPointsPerMm = 72.0 / 25.4;
// A face that holds every Windows-1252 character (fonts-liberation).
constexpr const char* kFace = "Liberation Sans";
// Between a rule and the text above or below it, in points.
constexpr double kRulePad = 3;

// A device and its painter, measured in points.
class PrintCanvas {
public:
    explicit PrintCanvas(QPagedPaintDevice* device)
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

inline QString PrintField(const std::vector<std::string>& fields, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < fields.size() ? PrintDecode(fields[index]) : QString();
}

inline QStringList PrintFields(const std::vector<std::string>& fields) {
    QStringList texts;
    for (int i = 0; i < kFieldCount; ++i) texts << PrintField(fields, i);
    return texts;
}

// The layouts, each painting the contacts of the source from its start on a canvas that has begun.
void PrintPaintList(PrintCanvas* canvas, PrintSource* source, const PrintPaintOptions& options, PrintOutcome* out);
void PrintPaintLabels(PrintCanvas* canvas, PrintSource* source, PrintLayout sheet, const PrintPaintOptions& options,
                      PrintOutcome* out);
void PrintPaintCards(PrintCanvas* canvas, PrintSource* source, const PrintPaintOptions& options, PrintOutcome* out);

}  // namespace rt
