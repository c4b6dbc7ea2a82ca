// Keeps the PDF of a printout without the desktop: a Gui application on the offscreen platform when
// the process has none, a PDF writer on a file saved under its name only once it is whole.
#include <QGuiApplication>
#include <QPdfWriter>
#include <QSaveFile>

#include <cstdio>
#include <memory>

#include "app/print/print_layout.h"
#include "app/print/print_paint.h"
#include "runtime/text/err_codes.h"

namespace rt {

namespace {

// A terminal run's standard error carries its outcome lines only: Qt's notes about the session it
// finds itself in (no runtime folder, no display) are no business of the user's.
void KeepOnlyFailures(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// The PDF's resolution: fine enough that a line placed in points lands where it is meant to.
constexpr int kPdfDpi = 1200;

}  // namespace

PrintOutcome PrintToPdf(const QString& path, PrintLayout layout, PrintSource* source, const PrintPaintOptions& options) {
    PrintOutcome out;
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly)) {
        out.failure = kErrFileOpening;
        out.problem = (path + QStringLiteral(": ") + target.errorString()).toStdString();
        return out;
    }
    {
        QPdfWriter writer(&target);
        writer.setResolution(kPdfDpi);
        writer.setCreator(QStringLiteral("Quintara"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        PrintPreparePage(&writer, layout);
        out = PrintPaint(&writer, layout, source, options);
    }
    if (out.failure != 0) {
        target.cancelWriting();
        return out;
    }
    if (!target.commit()) {
        out.failure = kErrWrite;
        out.problem = (path + QStringLiteral(": ") + target.errorString()).toStdString();
    }
    return out;
}

PrintOutcome PrintPdf(std::uint8_t file, PrintLayout layout, const PrintChoice& choice, const std::string& path) {
    std::unique_ptr<QGuiApplication> app;
    if (QCoreApplication::instance() == nullptr) {
        // Fonts and painting need an application object; a terminal has no display to give it.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(KeepOnlyFailures);
        static int argc = 1;
        static char name[] = "qrt";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    PrintSource source(file, choice);
    return PrintToPdf(QString::fromStdString(path), layout, &source, PrintPaintOptions{});
}

}  // namespace rt
