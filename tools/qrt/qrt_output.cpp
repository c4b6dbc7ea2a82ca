// The line qrt prints for one expression's outcome.
#include "tools/qrt/qrt_output.h"

#include <cstdio>

#include "platform/cp1252.h"
#include "platform/process.h"
#include "runtime/env/errors.h"
#include "runtime/expr/evaluator.h"
#include "runtime/sql/sql_refusal.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/noted_error.h"
#include "runtime/vars/fixed_number.h"
#include "runtime/vars/var_arena_number.h"

namespace rt::qrt {
namespace {

bool g_outFailed = false;

std::string Utf8(StrDesc d) {
    if (d.IsError()) return std::string();
    return Cp1252ToUtf8(std::string(d.ptr, d.len));
}

}  // namespace

std::string OneLine(const std::string& line) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(line.size());
    for (char ch : line) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20) out += ch;
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    }
    return out;
}

std::string OutcomeLine(ErrCode result, bool* failed) {
    DynScope scope;
    *failed = false;
    if (result == kExpNumber) {
        StrDesc text = NumText(VarNumFromEntry(DynTop()));
        return text.len == 0 ? std::string("0") : Utf8(text);
    }
    if (result == kExpText) return OneLine("'" + Utf8(DynTop()) + "'");
    // An operand that failed without a code of its own gives the code noted first (a refused statement).
    result = ErrSeenCode(result);
    // Outcomes below kErrSerious (a refused duplicate, no data, a cancelled dialog) are no errors.
    *failed = result >= kErrSerious;
    const char* kind = *failed ? "error " : "status ";
    std::string text = Utf8(ErrText(result));
    // A refusal of the server comes first in its words (which permission, which table), since the
    // expression's report names only the operand that failed.
    const std::string refusal = *failed ? Cp1252ToUtf8(SqlRefusalLast()) : std::string();
    if (!refusal.empty() && text.find(refusal) == std::string::npos) text = refusal + " " + text;
    return OneLine(kind + std::to_string(result) + ": " + text);
}

std::string FailureText(ErrCode e) {
    DynScope scope;
    std::string text = Utf8(ErrText(e));
    // A failure's text holds its detail already; a status's name is followed by it.
    const std::string detail = Utf8(ErrDetail());
    if (!detail.empty() && !ErrTextHoldsDetail(e)) text += " " + detail;
    return text;
}

std::string TooLongLine(std::size_t bytes) {
    DynScope scope;
    return "error " + std::to_string(kErrStringTooLong) + ": " + Utf8(ErrName(kErrStringTooLong)) +
           ": an expression of " + std::to_string(bytes) + " bytes (at most " +
           std::to_string(kMaxExpressionBytes) + ")";
}

bool WriteOut(const std::string& bytes, bool flush) {
    if (g_outFailed) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    if (ok && flush) ok = std::fflush(stdout) == 0;
    if (!ok) {
        g_outFailed = true;
        std::string reason = Cp1252ToUtf8(PlatformErrorText(PlatformLastError()));
        std::fprintf(stderr, "error %u: standard output: %s\n", unsigned(kErrWrite), reason.c_str());
    }
    return ok;
}

bool PrintOut(const std::string& line) { return WriteOut(line + "\n", true); }

bool OutFailed() { return g_outFailed; }

}  // namespace rt::qrt
