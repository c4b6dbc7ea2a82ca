// The transfer command: the mode, the data file, the limit fields, the export fields, the update
// expression and the relational-update type, each from the command text or asked for, then the offer
// to save the definition and the run.
#include "runtime/trans/trans_command.h"

#include <vector>

#include "runtime/data/field_caption.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/expr/evaluator.h"
#include "runtime/trans/limits_form.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_clean.h"
#include "runtime/text/text_lists.h"
#include "runtime/trans/trans_ask.h"
#include "runtime/trans/trans_config.h"
#include "runtime/trans/trans_parms.h"
#include "runtime/trans/trans_run.h"
#include "runtime/ui/select_list.h"
#include "runtime/ui/ui_codes.h"
#include "runtime/vars/var_system.h"

namespace rt {
namespace {

// Items of the command text.
enum CommandItem : std::uint16_t { kCmdMode = 1, kCmdFile = 2, kCmdLimits = 3, kCmdUpdate = 6 };

// The spec of the export fields' dialog: a check box per field, ticked by default.
StrDesc FieldChoiceForm(std::uint8_t file) {
    DynScope scope;
    StrDesc spec = StrEmpty();
    for (std::uint16_t i = 1; i <= FieldCount(file) && !spec.IsError(); ++i) {
        StrDesc name = FieldCaption(file, i);
        StrDesc entry = Format(0xFFFF, "'%.*s:':'L1'::1", int(name.len), name.ptr);
        spec = i == 1 ? entry : StrJoin(spec, S(","), entry);
    }
    return scope.Keep(spec);
}

// Whether the answer of the export fields' dialog ticks field i.
bool Ticked(StrDesc values, std::uint16_t i) {
    StrDesc v = TransAnswerItem(values, i);
    return IsYes(v) || (StrToNum(v) & 1) != 0;
}

// The ticked fields in order, or none when every field is ticked.
std::vector<TransferField> TickedFields(std::uint8_t file, StrDesc values) {
    std::vector<TransferField> list;
    bool all = true;
    for (std::uint16_t i = 1; i <= FieldCount(file); ++i) {
        DynScope scope;
        if (Ticked(values, i)) list.push_back({file, i});
        else all = false;
    }
    if (all) list.clear();
    return list;
}

// The references of the fields as a saved definition writes them ("NAME{FILE},...").
StrDesc FieldRefList(const std::vector<TransferField>& fields) {
    DynScope scope;
    StrDesc list = StrEmpty();
    for (const TransferField& f : fields) {
        StrDesc ref = FieldRefName(f.file, f.field);
        list = list.len == 0 ? ref : StrJoin(list, S(","), ref);
        if (list.IsError()) break;
    }
    return scope.Keep(list);
}

// Offers to save the answers as a definition, with the texts a definition holds.
ErrCode SaveDefinition(const TransGiven& given, TransMode mode) {
    DynScope scope;
    TransParmsClear();
    ErrCode e = TransParmSet(kTpFile, StrViewStd(*given.file));
    if (e == 0) e = TransParmSet(kTpAcBound, StrViewStd(*given.bounds));
    if (e == 0) e = TransParmSet(kTpIndex, Format(16, "%u", unsigned(*given.key)));
    if (e == 0 && given.fields) e = TransParmSet(kTpStruct, FieldRefList(*given.fields));
    if (e == 0 && given.write) e = TransParmSet(kTpWrExp, StrViewStd(*given.write));
    if (e == 0 && given.trigger) e = TransParmSet(kTpTrigger, StrViewStd(*given.trigger));
    if (e == 0) e = TransSaveConfig(mode);
    TransParmsClear();
    return e;
}

// The names of the open data files, comma-separated.
StrDesc OpenFileNames() {
    DynScope scope;
    StrDesc list = StrEmpty();
    for (std::uint8_t n = 1; n <= FileCount() && !list.IsError(); ++n) {
        if (FileCtrl(n).openMode == 0) continue;
        StrDesc name = FileName(n, kFileNameBare);
        list = list.len == 0 ? StrCopy(name) : StrJoin(list, S(","), name);
    }
    return scope.Keep(list);
}

// Steps 2 to 7 of the command: the answers that settle the run.
ErrCode Prepare(StrDesc command, TransMode mode, TransGiven* given) {
    // The data file: named by the command, or chosen among the open files.
    StrDesc fileName = Trim(Item(command, ',', kCmdFile), kTrimBoth);
    if (fileName.len == 0) {
        StrDesc names = OpenFileNames();
        std::uint16_t choice = SelectList(MsgText(kMsgTableChoice), names, kSelectOwnWindow | kSelectListBox);
        if (choice == 0 || choice == kNone) return kErrCancelled;
        fileName = Item(names, ',', choice);
    }
    if (fileName.IsError()) return fileName.len;
    given->file = StrToStd(fileName);
    std::uint8_t file = FileByName(fileName);
    if (file == 0 || file > FileCount()) file = FileResolve(kCurrentFile);

    // The limit fields: the command's answer, else the choice dialog.
    StrDesc answer = StrEmpty();
    StrDesc limits = Item(command, ',', kCmdLimits);
    if (Trim(limits, kTrimBoth).len != 0) answer = ExpText(limits);
    if (answer.IsError()) return answer.len;
    if (answer.len == 0) answer = LimitsChoose(file);
    if (answer.len == 0) return kErrCancelled;
    std::uint16_t first = 0;
    StrDesc bounds = LimitsForm(file, answer, &first);
    if (bounds.IsError()) return bounds.len;
    given->bounds = StrToStd(bounds);
    given->key = first != 0 ? KeyOfField(file, first) : 0;

    // The export fields.
    if (mode & kTransExternFile) {
        TransAnswer a = TransAsk(MsgText(kMsgFieldsChoice), FieldChoiceForm(file));
        if (a.status != 0) return TransAskOutcome(a);
        given->fields = a.values.len != 0 ? TickedFields(file, a.values) : std::vector<TransferField>{};
    }
    // The update expression of an internal update.
    if (!TransHas(mode, kTransUpdate | kTransExternFile | kTransDeleting | kTransIndexChk)) {
        StrDesc update = StrEmpty();
        StrDesc text = Item(command, ',', kCmdUpdate);
        if (Trim(text, kTrimBoth).len != 0) update = ExpText(text);
        if (update.IsError()) return update.len;
        if (update.len == 0) {
            TransAnswer a = TransAsk(MsgText(kMsgUpdateExpression), MsgText(kMsgUpdateExpressionForm));
            if (a.status == 0) update = TransAnswerItem(a.values, 1);
        }
        if (update.len == 0) return kErrCancelled;
        given->write = StrToStd(update);
    }
    // The relational-update type: any answer but 0 keeps relational updates on during the run. A
    // file without relational statements has nothing it could keep on: the question is left out
    // and the answer is 0.
    if (TransHas(mode, kTransUpdate | kTransExternFile) && FileCtrl(file).relationMark != kNone) {
        TransAnswer a = TransAsk(MsgText(kMsgRelationalUpdate), MsgText(kMsgRelationalTypeForm));
        if (a.status != 0) return kErrCancelled;
        StrDesc type = TransAnswerItem(a.values, 1);
        if (StrToNum(type) != 0) given->trigger = StrToStd(type);
    }
    if (!(mode & kTransBatch)) {
        ErrCode e = SaveDefinition(*given, mode);
        if (e == kErrCancelled || e >= kErrFirstFailure) return e;
    }
    return 0;
}

// The command for mode: its answers, the offer to save them, and the run.
ErrCode RunCommand(StrDesc command, TransMode mode) {
    TransParmsClear();
    TransGiven given;
    ErrCode e = Prepare(command, mode, &given);
    if (e != 0) {
        TransParmsClear();
        return e;
    }
    return TransRun(StrEmpty(), mode, given);
}

}  // namespace

ErrCode TransCommand(StrDesc command) {
    DynScope scope;
    command = StrCopy(command);
    std::int16_t n = ExpInteger(Item(command, ',', kCmdMode));
    TransMode mode = static_cast<TransMode>(n);
    if (mode == kTransMenuMode) return scope.Release(TransMenu(Trim(Item(command, ',', kCmdFile), kTrimBoth)));
    return scope.Release(RunCommand(command, mode));
}

ErrCode TransCommandFor(TransMode mode) {
    DynScope scope;
    return scope.Release(RunCommand(StrEmpty(), mode));
}

}  // namespace rt
