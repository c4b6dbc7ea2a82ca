// Saves the running transfer as a definition of the definitions file, which the transfer menu
// offers afterwards.
#include "runtime/trans/trans_config.h"

#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/env/paths.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/slot_table.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_lists.h"
#include "runtime/text/text_search.h"
#include "runtime/trans/trans_ask.h"
#include "runtime/trans/trans_block_file.h"
#include "runtime/trans/trans_parms.h"
#include "runtime/ui/error_box.h"
#include "runtime/ui/message_box.h"
#include "runtime/vars/parm_blocks.h"

namespace rt {
namespace {

// Block 0's parameter holding the comma list of saved definition names; TransDefinitionNames reads
// it and TransDefinitionSave rewrites it.
constexpr StrDesc kNamesParm = S("FD$");
// The first line of every definition block, written as this name, '=' and the mode number.
constexpr StrDesc kModeParm = S("TRANSPARMSMODE%");
constexpr std::uint16_t kAppCodeChars = 2;

}  // namespace

// A non-empty given path is only copied. Otherwise, for example, an identity whose first ':' item
// is "ABCD" is cut to "AB" and gives "ABtrans.ppn" in the data folder.
StrDesc TransDefinitionsFile(StrDesc given) {
    if (!given.IsError() && given.len != 0) return StrCopy(given);
    DynScope scope;
    StrDesc code = Item(SlotGet(kRunGroup, kSlotIdentity), ':', 1);
    if (code.len > kAppCodeChars) code.len = kAppCodeChars;
    StrDesc name = StrConcat(code, S("trans.ppn"));
    return scope.Keep(PathJoin(FolderOf(kFolderData), name));
}

StrDesc TransDefinitionNames(StrDesc file) {
    DynScope scope;
    StrDesc path = StrCopy(file);
    // A failed push comes back as an error string, so callers test IsError before using the names.
    if (ErrCode e = ParmPushOrEmpty(path, kTransDefinitionsType, 0)) return scope.Keep(StrError(e));
    // The names are copied before ParmPop, and that pop follows every successful push.
    StrDesc names = StrCopy(ParmTop(kNamesParm));
    ParmPop();
    return scope.Keep(names);
}

ErrCode TransDefinitionSave(StrDesc file, StrDesc name, TransMode mode) {
    DynScope scope;
    if (name.IsError() || name.len == 0) return scope.Release(kErrCancelled);
    StrDesc path = StrCopy(file);
    StrDesc names = TransDefinitionNames(path);
    if (names.IsError()) return scope.Release(names.len);
    // A comma would split the name into two items of the FD$ list, so it is refused like a name
    // already listed.
    if (FindChar(name, 0, ',', kExact) != kNone || ItemIndex(names, name, ',') != 0)
        return scope.Release(ErrSetText(kErrFileExists, name));
    // The new definition takes the next block number: with names "A,B" it is written as block 3.
    std::uint16_t n = static_cast<std::uint16_t>(ItemCount(names, ',') + 1);

    StrDesc block = Format(64, "%.*s=%u", int(kModeParm.len), kModeParm.ptr, unsigned(mode));
    // Each empty parameter is skipped. The first failing line turns block into an error, which
    // ends the loop and is returned below.
    for (std::uint16_t i = 1; i <= kTransParmCount && !block.IsError(); ++i) {
        StrDesc value = StrCopy(TransParm(i));
        if (value.len == 0) continue;
        // A value holding '"' is kept in apostrophes (kErrData when it holds both quotes).
        StrDesc line = StrAssemble({TransParmName(i), S("="), QuoteAuto(value, '"')});
        block = line.IsError() ? line : StrJoin(block, S(":"), line);
    }
    if (block.IsError()) return scope.Release(block.len);
    // The definition's own block is written first, and block 0 is rewritten only when that
    // succeeded.
    if (ErrCode e = TransBlockRewrite(path, kTransDefinitionsType, n, block)) return scope.Release(e);

    StrDesc list = names.len == 0 ? StrCopy(name) : StrJoin(names, S(","), name);
    StrDesc first = StrAssemble({kNamesParm, S("="), QuoteAuto(list, '"')});
    if (first.IsError()) return scope.Release(first.len);
    return scope.Release(TransBlockRewrite(path, kTransDefinitionsType, 0, first));
}

ErrCode TransSaveConfig(TransMode mode) {
    DynScope scope;
    // Escape leaves the whole command, as at every other question; No goes on without saving.
    const MsgReply reply = MsgAskOrCancel(MsgText(kMsgSaveConfigQuestion));
    if (reply == MsgReply::kCancel) return scope.Release(kErrCancelled);
    if (reply == MsgReply::kNo) return scope.Release(0);
    StrDesc file = TransDefinitionsFile(StrEmpty());
    for (;;) {
        // Each attempt's strings are released at its end, so repeated asking for a name does not
        // pile them up.
        std::uint16_t mark = DynMark();
        TransAnswer a = TransAsk(MsgText(kMsgSaveConfigName), MsgText(kMsgTransFileForm));
        if (a.status != 0) return scope.Release(TransAskOutcome(a));
        // A name left blank saves nothing and lets the command go on.
        StrDesc name = TransAnswerItem(a.values, 1);
        ErrCode e = name.len == 0 ? ErrCode{0} : TransDefinitionSave(file, name, mode);
        DynRelease(mark);
        // Only a name in use asks again, after its error is shown. A blank name, a save or any
        // other failure ends the loop.
        if (e != kErrFileExists) return scope.Release(e);
        ErrShow(e);
    }
}

}  // namespace rt
