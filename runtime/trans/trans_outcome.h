// How a transfer or an import ended, as values: the code, the records written and what the run
// noticed besides, each note a catalog text with its values. The window and the command-line tool
// each make their own message of an outcome; its text is made here, in the run's language.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "runtime/text/str_desc.h"

namespace rt {

// One thing a run noticed: its line's catalog text and the values that line tells, the count first.
struct TransNote {
    const char* msg = nullptr;           // the catalog code of its line (kMsg…)
    std::optional<std::uint32_t> count;  // how many, when the line tells a count
    std::string name;                    // what it names (Windows-1252): a contact, a card, a file
    bool unlanded = false;               // it counts lines that did not land: the run was not whole
};


struct TransOutcome {
    // kErrDetailMessage: records landed (an import's success); 0: a transfer's or an export's
    // success; kErrNoData: nothing landed; kErrCancelled; or the failure, told in its own words.
    ErrCode code = 0;
    std::uint32_t count = 0;  // the records written, once durable
    std::uint8_t file = 0;    // the data file they were written to or read from
    std::vector<TransNote> notes;
    // The failure's own words (Windows-1252), one line each: why it failed, as the layer that failed
    // said it (the refusal in words, the server's message, the file and the system's reason). Empty
    // for a success and "No hay datos".
    std::vector<std::string> detail = {};
};

// An outcome of code with the count and the file; a failure takes its words from where the layer
// that failed left them (the error detail), once, as the run ends.
TransOutcome TransOutcomeOf(ErrCode code, std::uint32_t count, std::uint8_t file);

// Whether the outcome tells lines that did not land (refused, too long, taken by another run).
bool TransOutcomeShort(const TransOutcome& outcome);

// The failure's words as one text, its lines separated by CR LF.
std::string TransOutcomeWords(const TransOutcome& outcome);
// The outcome's code in the runtime's words with the failure's ("Error de Escritura: ..."), in the
// run's language (Windows-1252), as the error box shows it.
std::string TransOutcomeText(const TransOutcome& outcome);
// That text with only the first line of the failure's words, for a caller that writes each of the
// others on a line of its own (when the code's text tells its words: ErrTextHoldsDetail).
std::string TransOutcomeFirstLine(const TransOutcome& outcome);

// The count message of a run: "Contados N registros en FILE" in the run's language, on DynStrings.
StrDesc TransCountText(std::uint32_t count, std::uint8_t file);
// That text as the error detail of the informative code kErrDetailMessage, which it gives.
ErrCode TransCountMessage(std::uint32_t count, std::uint8_t file);

// A note's line in the run's language (Windows-1252, no line end).
std::string TransNoteText(const TransNote& note);

// A failed run stopped by a lost connection: its words keep why (the lost connection in words and
// the server's message; the failing statement, the line the database layer gives last, is left out),
// and the records written before it (the outcome's count) are told as a note.
void TransOutcomeLost(TransOutcome* outcome);
// A failure's words without the failing statement the database layer gives as their last line:
// what a person can act on (the refusal in words, the server's message).
void TransDetailWithoutStatement(TransOutcome* outcome);

// Adds to an export's outcome the note of the records it left out (a text longer than its field),
// which the run's log names; nothing when there are none.
void TransExportRefusedNote(std::uint32_t refused, TransOutcome* outcome);

// The outcome as the runtime's result, for its error box and its callers that read the error detail:
// the detail set to its message (the count for kErrDetailMessage, "No hay datos" for kErrNoData, the
// failure's own words otherwise), each note on a line of its own after it; gives the code. A success
// without notes, and a failure without words or notes, leave the detail alone.
ErrCode TransOutcomeDetail(const TransOutcome& outcome);
// The outcome shown to the user as TransOutcomeDetail words it: the count, and "No hay datos" with
// its notes, as information; a failure as an error; a cancellation not at all. Gives the code.
ErrCode TransOutcomeShow(const TransOutcome& outcome);

}  // namespace rt
