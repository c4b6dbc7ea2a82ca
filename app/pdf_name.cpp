// Keeps the proposed names of printouts saved as PDF.
#include "app/pdf_name.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace rt {

namespace {

constexpr char kListName[] = "contactos-lista";
constexpr char kLabelsName[] = "contactos-etiquetas";
constexpr char kCardName[] = "contacto";
constexpr char kPdfSuffix[] = ".pdf";

// A key as part of a file name: a slash would name a folder and control characters confuse every
// file list, so each becomes '-'; a leading dot would hide the file.
QString KeyForFileName(const QString& key) {
    QString name = key.simplified();
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) c = QLatin1Char('-');
    while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
    return name;
}

}  // namespace

QString PdfDefaultFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

QString PdfDefaultPath(PrintLayout layout, const QString& key) {
    QString name;
    switch (layout) {
        case PrintLayout::kList: name = QString::fromLatin1(kListName); break;
        case PrintLayout::kLabels3x8:
        case PrintLayout::kLabels2x7: name = QString::fromLatin1(kLabelsName); break;
        case PrintLayout::kCard: {
            name = QString::fromLatin1(kCardName);
            const QString part = KeyForFileName(key);
            if (!part.isEmpty()) name += QLatin1Char('-') + part;
            break;
        }
    }
    return QDir(PdfDefaultFolder()).filePath(name + QLatin1String(kPdfSuffix));
}

}  // namespace rt
