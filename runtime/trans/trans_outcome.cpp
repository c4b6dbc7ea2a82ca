// Words a run's outcome: the count message, each note's line, the failure's words taken from the layer
// that failed, the lost connection's, and the outcome as the error detail or a message box.
#include "runtime/trans/trans_outcome.h"

#include "runtime/data/file_table.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/catalog_count.h"
#include "runtime/env/errors.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_build.h"
#include "runtime/ui/error_box.h"
#include "runtime/vars/run_log.h"

namespace rt {
namespace {

constexpr std::size_t kDetailMax = 0xFFFF;
constexpr std::uint16_t kFormatRoom = 384;  // for a catalog text around its values

}  // namespace

StrDesc TransCountText(std::uint32_t count, std::uint8_t file) {
    std::uint16_t mark = DynMark();
    StrDesc number = Format(16, "%lu", static_cast<unsigned long>(count));
    StrDesc name = FileName(file, kFileNameBare);
    StrDesc text = FormatText(static_cast<std::uint16_t>(number.len + name.len + kFormatRoom),
                              MsgText(kMsgCountedRecords), StrToC(number), StrToC(name));
    return DynKeep(mark, text.IsError() ? StrEmpty() : text);
}

ErrCode TransCountMessage(std::uint32_t count, std::uint8_t file) {
    DynScope scope;
    return ErrSetText(kErrDetailMessage, TransCountText(count, file));
}

std::string TransNoteText(const TransNote& note) {
    DynScope scope;
    // The count, when the line tells one, is its first value and the name its second; else the name
    // is the first.
    std::string first = note.count ? std::to_string(*note.count) : note.name;
    std::string second = note.count ? note.name : std::string();
    StrDesc text = FormatText(static_cast<std::uint16_t>(first.size() + second.size() + kFormatRoom),
                              MsgText(note.count ? MsgCountCode(note.msg, *note.count) : note.msg),
                              StrToC(StrViewStd(first)), StrToC(StrViewStd(second)));
    return StrToStd(text);
}

void TransExportRefusedNote(std::uint32_t refused, TransOutcome* outcome) {
    if (refused == 0) return;
    DynScope scope;
    std::string log = StrToStd(LogPath());
    for (char& c : log)
        if (c == '\\') c = '/';
    outcome->notes.push_back({kMsgExportRefused, refused, log});
}

TransOutcome TransOutcomeOf(ErrCode code, std::uint32_t count, std::uint8_t file) {
    TransOutcome outcome;
    outcome.code = code;
    outcome.count = count;
    outcome.file = file;
    if (code == 0 || code == kErrDetailMessage || code == kErrNoData) return outcome;
    // The layers below word a failure line by line into the error detail (ErrSetText appends each
    // after a CR LF); the outcome keeps those lines.
    DynScope scope;
    const std::string words = StrToStd(ErrDetail());
    if (words.empty()) return outcome;
    for (std::size_t at = 0;;) {
        const std::size_t end = words.find("\r\n", at);
        outcome.detail.push_back(words.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return outcome;
}

void TransDetailWithoutStatement(TransOutcome* outcome) {
    // The database layer words a failed statement as the refusal in words (when a person can act on
    // it), the server's message and last the statement; a single line is the message alone.
    if (outcome->detail.size() > 1) outcome->detail.pop_back();
}

void TransOutcomeLost(TransOutcome* outcome) {
    TransDetailWithoutStatement(outcome);
    DynScope scope;
    outcome->notes.push_back({kMsgRunLostWritten, outcome->count, StrToStd(FileName(outcome->file, kFileNameBare))});
}

std::string TransOutcomeWords(const TransOutcome& outcome) {
    std::string text;
    for (std::size_t i = 0; i < outcome.detail.size(); ++i) text += (i == 0 ? "" : "\r\n") + outcome.detail[i];
    return text;
}

std::string TransOutcomeText(const TransOutcome& outcome) {
    DynScope scope;
    std::string words = TransOutcomeWords(outcome);
    if (words.size() > kDetailMax) words.resize(kDetailMax);
    return StrToStd(ErrTextOf(outcome.code, StrViewStd(words)));
}

std::string TransOutcomeFirstLine(const TransOutcome& outcome) {
    DynScope scope;
    const std::string first = outcome.detail.empty() ? std::string() : outcome.detail.front();
    return StrToStd(ErrTextOf(outcome.code, StrViewStd(first)));
}

bool TransOutcomeShort(const TransOutcome& outcome) {
    for (const TransNote& note : outcome.notes)
        if (note.unlanded) return true;
    return false;
}

ErrCode TransOutcomeDetail(const TransOutcome& outcome) {
    DynScope scope;
    std::string text;
    // A count and "No hay datos" are told on the first line whatever; a failure's notes follow its
    // detail, or stand alone.
    bool firstLine = outcome.code == kErrDetailMessage || outcome.code == kErrNoData;
    if (outcome.code == kErrDetailMessage) {
        text = StrToStd(TransCountText(outcome.count, outcome.file));
    } else if (outcome.code == kErrNoData) {
        text = StrToStd(ErrText(kErrNoData));
    } else if (outcome.notes.empty() && outcome.detail.empty()) {
        return outcome.code;
    } else {
        text = TransOutcomeWords(outcome);
    }
    for (const TransNote& note : outcome.notes) text += (firstLine || !text.empty() ? "\r\n" : "") + TransNoteText(note);
    if (text.size() > kDetailMax) text.resize(kDetailMax);
    return ErrSetText(outcome.code, StrViewStd(text));
}

ErrCode TransOutcomeShow(const TransOutcome& outcome) {
    TransOutcome told = outcome;
    // A transfer's success is told by its count, as an import's is.
    if (told.code == 0) told.code = kErrDetailMessage;
    ErrCode e = TransOutcomeDetail(told);
    // "No hay datos" is told with its reasons, although codes below the failures are otherwise not shown.
    ErrShow(e == kErrNoData ? ErrCode{kErrDetailMessage} : e);
    return e;
}

}  // namespace rt
