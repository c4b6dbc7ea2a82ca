// A transfer told in types: one value for the whole run, with the hooks a caller gives it and the
// tally of what it noticed. The import commands build it directly from the file and the column map;
// a saved definition's parameter texts are read into it once when a run starts, and the transfer
// command's answers are set over them. The expressions of a definition are kept as its texts and
// evaluated only where the definition has them; a plan the commands build holds none.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "runtime/text/str_desc.h"
#include "runtime/trans/trans_mode.h"

namespace rt {

// One value of an incoming line going into a field.
struct TransferMove {
    std::uint16_t column = 0;  // the value's number in the line, from 1
    std::uint16_t field = 0;   // the data file's field
};

// A field of a data file in the record layout of a run.
struct TransferField {
    std::uint8_t file = 0;
    std::uint16_t field = 0;
};

// The texts of a saved definition (or of the user's answers), each evaluated where the run needs
// it and only when it is not empty.
struct TransferExpressions {
    std::string file;          // the data file: a number or a name (empty: the current file)
    std::string set;           // evaluated once before the run
    std::string condition;     // each record must satisfy it
    std::string write;         // evaluated for each record written; the SET list of a mass update
    std::string trigger;       // evaluated after each record written
    std::string confirm;       // field-entry spec of a confirmation asked for each record
    std::string bounds;        // field-entry spec of the limits dialog
    std::string limits;        // first and last key of the range, two expressions
    std::string index;         // the number of the key that orders the run
    std::string layout;        // the field specs (widths, fields, assignments); empty: layoutFields
    std::string merge;         // assignments applied when an import rewrites an existing record
    std::string unique;        // the unique key text of an incoming record
    std::string uniqueKey;     // the number of the key of the unique check
    std::string delimiter;     // gives the field delimiter
};

struct TransferPlan {
    TransMode mode = 0;
    std::uint8_t file = 0;
    std::string target;        // the external file or SQL table as given (or a standard stream's name)
    std::string folder;        // put before the external file's name
    // The key that orders the run and bounds its range; 0: key 1 (in BATCHMODE the file's current key).
    std::uint16_t key = 0;
    std::string low, high;     // first and last key of the range (empty: no bound)
    std::string header;        // an export's header line
    std::uint16_t recordSize = 0;  // fixed record length of the external file; capacity of a line (0: default)
    // The fields of the record layout in order (an SQL transfer into another data file); empty: every
    // field of the file, unless the definition gives its specs.
    std::vector<TransferField> layoutFields;
    // An incoming record exists when a row holds its value here (compared through key uniqueKey);
    // 0: when a row holds the value of key uniqueKey.
    std::uint16_t keyField = 1;
    std::uint16_t uniqueKey = 1;
    unsigned char delimiter = ',';            // between values (a definition's FLDELIM$ replaces it)
    std::uint32_t linesBefore = 0;            // lines of the user's file before the source's first (a header)
    // Empty: the values go to fields 1, 2, ... in order. Otherwise each listed value is appended to
    // what its field holds already (after one blank when that is not empty), in column order.
    std::vector<TransferMove> moves;
    // The fields an update takes from the incoming record, copied as they are (unless the definition
    // gives its assignments).
    std::vector<std::uint16_t> mergeFields;
    // The values a line should hold (a header's columns); 0: not known. A line with more has its
    // extra values ignored, as a spreadsheet's trailing separator asks.
    std::uint16_t columns = 0;
    TransferExpressions expr;
};

// Called for each record read with its key text and the amount of work it stands for (the bytes an
// external record took, 1 otherwise): 0 goes on, any other code (kErrCancelled when the user cancelled) stops.
using TransProgressFn = ErrCode (*)(void* context, StrDesc keyText, std::uint32_t step);
// Replaces the reading of an external import record: fills the file's current record and gives a
// status as the reader would (0, kErrNoData to skip, kStatusNoRecord at the end, or a failure).
using TransReaderFn = ErrCode (*)(void* context, std::uint8_t file);

struct TransHooks {
    TransProgressFn progress = nullptr;
    TransReaderFn reader = nullptr;
    void* context = nullptr;
};

// What an import run noticed of its lines besides its count.
struct TransTally {
    // Whether the lines' own refusals and cuts are counted: a second pass over the same lines leaves
    // them to the first and counts only the records the server refused.
    bool lines = true;
    std::uint32_t extraLines = 0;  // lines with more values than the plan's columns
    std::uint32_t refused = 0;     // lines that did not land (each logged with its line number)
    std::uint32_t cut = 0;         // values cut to their field's width
    std::string firstCut;          // the contact of the first one (its key, Windows-1252)
    std::uint32_t tooLong = 0;     // lines too long to import, skipped (each logged with its number)
    std::uint32_t firstTooLong = 0;  // the first one's line number
    std::uint32_t repeated = 0;    // keys given on more than one line (the last line stands)
    std::string firstRepeated;     // the first of them (its key, Windows-1252)
    std::uint32_t overtaken = 0;   // lines not added because another run wrote their key first
    std::string firstOvertaken;    // the first of them (its key, Windows-1252)
    bool lost = false;             // the run stopped because the server's connection was gone
};

// Reads one delimited line into the file's current record as the plan moves its values: 0; kErrNoData for an
// empty line or one starting with ESC (the record is then blank); kErrSintaxError for a value beyond the last
// field of a plan without moves; or the failure of storing a value. *extra (when given) tells whether
// the line held more values than the plan's columns.
ErrCode TransferPlanRead(const TransferPlan& plan, StrDesc line, bool* extra = nullptr);

// Blanks the file's current record for an incoming one: 0; kErrNoData when record is empty or starts with
// ESC (nothing to read); or the failure of writing the record.
ErrCode TransRecordStart(std::uint8_t file, StrDesc record);

}  // namespace rt
