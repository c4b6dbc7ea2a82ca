// How qrt prints one expression's outcome, one line each whatever the text holds: a number as its
// canonical text (zero as 0), a text between single quotes, another outcome below kErrSerious as
// "status N: TEXT", an error (kErrSerious and up) as "error N: TEXT". Texts leave as UTF-8, with
// every byte below 0x20 written as \r, \n, \t or \xHH.
#pragma once
#include <string>
#include "runtime/text/str_desc.h"

namespace rt::qrt {

// The longest expression the runtime takes: a text length is 16 bits.
constexpr std::size_t kMaxExpressionBytes = 0xFFFF;

// The line for the outcome of ExpEval (result code, with the value on DynStrings' top), without
// the line end. failed receives whether the outcome was an error.
std::string OutcomeLine(ErrCode result, bool* failed);
// The text of a failure of a command, UTF-8: the code's text with the error detail, the detail once
// (the text of a failure holds it already: ErrTextHoldsDetail).
std::string FailureText(ErrCode e);

// The line for an expression refused before it ran because it holds more than
// kMaxExpressionBytes bytes.
std::string TooLongLine(std::size_t bytes);

// line with its control bytes written out, so that it stays one line.
std::string OneLine(const std::string& line);

// Writes bytes on standard output, flushed when flush is set (always before the program ends): false
// when they did not leave the process (a full disk, a closed pipe). The first failure is told on
// standard error as "error N: standard output: REASON" (N being kErrWrite), with the system's
// reason; later writes are not tried.
bool WriteOut(const std::string& bytes, bool flush);
// Writes line and a line feed on standard output, flushed, as WriteOut does.
bool PrintOut(const std::string& line);
// Whether a write to standard output failed (the run's exit status is then 1).
bool OutFailed();

}  // namespace rt::qrt
