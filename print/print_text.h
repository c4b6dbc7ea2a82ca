// The crossing of a printout's texts: record bytes (Windows-1252) to the Qt texts it paints, and the
// run's catalog texts of its captions.
#pragma once
#include <QString>

#include <string>

namespace rt {

// Windows-1252 bytes as a Qt text, every byte kept (nothing folded).
QString PrintDecode(const std::string& bytes);
// A Qt text as Windows-1252 bytes ('?' for a character the code page lacks).
std::string PrintEncode(const QString& text);
// A text without case and accents, for comparing the starts of keys.
QString PrintFold(const std::string& bytes);
// The run's catalog text of a message code.
QString PrintMsg(const char* code);

}  // namespace rt
