// Keeps the text crossings of printing: byte by byte through the runtime's own code-page table, so
// that a printout shows exactly what the dialog shows.
#include "print/print_text.h"

#include "runtime/env/catalog.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/platform_text.h"
#include "runtime/text/str_bridge.h"

namespace rt {

QString PrintDecode(const std::string& bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char byte : bytes) text.append(QChar(Cp1252ToUnit(byte)));
    return text;
}

std::string PrintEncode(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (QChar unit : text) {
        // A character beyond 16 bits (two units) is one '?', as every crossing makes it.
        if (unit.isLowSurrogate()) continue;
        bytes.push_back(static_cast<char>(unit.isHighSurrogate() ? '?' : UnitToCp1252(unit.unicode())));
    }
    return bytes;
}

QString PrintFold(const std::string& bytes) {
    // Decomposed, an accented letter is its base letter followed by marks, which are dropped.
    const QString decomposed = PrintDecode(bytes).normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing) folded.append(c);
    return folded.toCaseFolded();
}

QString PrintMsg(const char* code) {
    DynScope scope;
    return PrintDecode(StrToStd(MsgText(code)));
}

}  // namespace rt
