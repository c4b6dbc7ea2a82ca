// Keeps the PDF of a printout without the desktop: a Gui application on the offscreen platform when
// the process has none, a PDF writer on a file written as the exports write theirs: a regular file
// replaced only once the new one is whole, a pipe or a device written in place, a symbolic link
// followed to the file it names (the link itself stays).
#include <QGuiApplication>
#include <QIODevice>
#include <QPdfWriter>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "print/print_layout.h"
#include "print/print_paint.h"
#include "platform/cp1252.h"
#include "platform/process.h"
#include "platform/whole_file.h"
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

// The PDF writer's bytes, passed on to the stream of a file written whole. Written in one pass from
// the start, never sought, so a pipe takes them as well as a file; the first failed write is kept.
class StreamDevice : public QIODevice {
public:
    explicit StreamDevice(std::FILE* stream) : stream_(stream) {}
    bool isSequential() const override { return true; }
    int error() const { return error_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (error_ != 0) return -1;
        errno = 0;
        if (std::fwrite(data, 1, static_cast<std::size_t>(size), stream_) != static_cast<std::size_t>(size)) {
            error_ = errno != 0 ? errno : EIO;
            return -1;
        }
        return size;
    }

private:
    std::FILE* stream_;
    int error_ = 0;
};

// "path: reason" for the user, the reason being the system's text of an error number.
std::string Problem(const QString& path, int error) {
    return (path + QStringLiteral(": ")).toStdString() + Cp1252ToUtf8(PlatformErrorText(error));
}

}  // namespace

PrintOutcome PrintToPdf(const QString& path, PrintLayout layout, PrintSource* source, const PrintPaintOptions& options) {
    PrintOutcome out;
    // Files are named in the runtime's Windows-1252: a name it cannot spell would be another file.
    const std::string utf8 = path.toStdString();
    const std::string runtimePath = PlatformPathFromShown(Utf8ToCp1252(utf8));
    PlatformWholeFile target;
    const bool spelt = Cp1252ToUtf8(Utf8ToCp1252(utf8)) == utf8;
    if (!spelt || !target.Open(runtimePath, false)) {
        out.failure = kErrFileOpening;
        out.problem = Problem(path, spelt ? target.error() : EILSEQ);
        return out;
    }
    StreamDevice device(target.stream());
    device.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&device);
        writer.setResolution(kPdfDpi);
        writer.setCreator(QStringLiteral("Quintara"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        PrintPreparePage(&writer, layout);
        out = PrintPaint(&writer, layout, source, options);
    }
    device.close();
    if (out.failure == 0 && device.error() != 0) {
        out.failure = kErrWrite;
        out.problem = Problem(path, device.error());
    }
    if (out.failure != 0) {
        target.Abandon();
        return out;
    }
    if (int error = target.Commit(); error != 0) {
        out.failure = kErrWrite;
        out.problem = Problem(path, error);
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
