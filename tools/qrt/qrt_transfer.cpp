// Runs one transfer for qrt: the block pushed as the top parameter block, the run in batch form with
// BATCHMODE added, a progress line while standard error is a terminal, and the outcome as one line.
#include "tools/qrt/qrt_transfer.h"

#include <cstdio>
#include <cstdlib>

#include "platform/cp1252.h"
#include "platform/process.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/data/file_table.h"
#include "runtime/env/catalog.h"
#include "runtime/env/errors.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/slot_table.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_build.h"
#include "runtime/trans/trans_run.h"
#include "runtime/vars/parm_blocks.h"
#include "tools/qrt/qrt_import.h"
#include "tools/qrt/qrt_output.h"
#include "tools/qrt/qrt_progress.h"

namespace rt::qrt {

int QrtTransfer(const std::string& mode, const std::string& target, const std::string& block) {
    char* end = nullptr;
    unsigned long n = std::strtoul(mode.c_str(), &end, 10);
    if (mode.empty() || *end != '\0' || n > 0xFFFF) {
        PrintLine("error 147: MODE must be a number from 0 to 65535: " + mode);
        return 1;
    }
    std::string blockBytes = Utf8ToCp1252(block), targetBytes = Utf8ToCp1252(target);
    if (blockBytes.size() > 0xFFFF || targetBytes.size() > 0xFFFF) {
        PrintLine("error 146: the block or the target is longer than 65,535 bytes");
        return 1;
    }
    ErrSetText(0, StrEmpty());
    ErrClear();
    if (ErrCode e = SlotPush(kParmStackGroup, StrViewStd(blockBytes))) {
        DynScope scope;
        PrintLine("error " + std::to_string(e) + ": " + Cp1252ToUtf8(StrToStd(ErrText(e))));
        return 1;
    }
    // Without FILE in the block the run takes the file --import would: contactos, else the only one.
    {
        std::string unused;
        std::uint8_t file = QrtChooseFile(std::string(), &unused);
        if (file != 0) FileSelect(file);
    }
    ProgressLine progress;
    TransHooks hooks = progress.Hooks();
    TransMode m = static_cast<TransMode>(n | kTransBatch);
    TransOutcome outcome = TransRunBatchOutcome(StrViewStd(targetBytes), m, hooks);
    ParmPop();
    progress.Clear();

    DynScope scope;
    const ErrCode e = outcome.code;
    if (e == 0 || e == kErrDetailMessage) {
        PrintLine(Cp1252ToUtf8(StrToStd(TransCountText(outcome.count, outcome.file))));
        // Records an export left out are said after the count; the run did not move everything.
        for (const TransNote& note : outcome.notes) PrintLine(Cp1252ToUtf8(TransNoteText(note)));
        return outcome.notes.empty() ? 0 : 1;
    }
    // An outcome below the failures (nothing moved, cancelled) is a status, as for an expression; the
    // exit status still tells that the run did not move what was asked. Notes (the records written
    // before a lost connection) follow the text on the same line.
    const char* kind = e >= 1 && e < kErrSerious ? "status " : "error ";
    std::string text = TransOutcomeText(outcome);
    for (const TransNote& note : outcome.notes) text += "\r\n" + TransNoteText(note);
    PrintLine(kind + std::to_string(e) + ": " + Cp1252ToUtf8(text));
    return 1;
}

}  // namespace rt::qrt
