// The rename of a read record's key: the save before it, the guarded UPDATE, the message after.
#include "runtime/mant/mant_rename.h"

#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_buffer.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/mant/mant_action.h"
#include "runtime/mant/mant_screen.h"
#include "runtime/sql/sql_write.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/text_clean.h"
#include "runtime/text/text_lists.h"
#include "runtime/ui/error_box.h"
#include "runtime/ui/message_box.h"
#include "runtime/ui/screen.h"
#include "runtime/vars/var_system.h"

namespace rt {

namespace {

constexpr std::uint16_t kRenamedKey = 1;

// The stored value of a field back into the current record.
void PutBack(std::uint8_t file, std::uint16_t field) {
    DynScope scope;
    FieldSet(file, field, StrCopy(FieldGetOf(file, field, kRecReference)));
}

void Report(ErrCode r) {
    if (r >= kErrSerious) {
        ErrShow(r);
        return;
    }
    DynScope scope;
    StrDesc text = StrCopy(Item(MsgText(kMsgMaintTexts), ',', r));
    if (text.len != 0) MsgShow(text, StrEmpty(), kMsgWarning);
}

}  // namespace

ErrCode MantRenameKey(StrDesc key) {
    if (key.IsError()) return key.len;
    DynScope scope;
    const std::uint8_t file = FileResolve(MantScreenFile());
    if (!FileRegistered(file)) return FieldCheck(file, kFileOnly);
    const KeyFieldList fields = KeyFields(file, kRenamedKey);
    if (!FileCtrl(file).status.HoldsRow() || fields.count != 1) {
        Report(StatusCode(ReadStatus::kDuplicate));
        return StatusCode(ReadStatus::kDuplicate);
    }
    const std::uint16_t field = fields.fields[0];
    StrDesc wanted = StrCopy(Trim(key, kTrimBoth));
    if (wanted.len == 0) {
        MsgShow(StrCopy(MsgText(kMsgKeyRequired)), StrEmpty(), kMsgWarning);
        return kMantKeyRequired;
    }
    // A key typed over the record gives way to the rename; the other edits are saved first, with
    // every check a save makes, so that the UPDATE below changes nothing but the key.
    PutBack(file, field);
    if (ErrCode r = MantAction(kMantSave)) return r;
    if (ErrCode e = FieldSet(file, field, wanted)) {
        PutBack(file, field);
        ErrShow(e);
        return e;
    }
    if (!FieldChanged(file, field)) return 0;
    ErrCode r = FileEndTransaction(file, FileRenameKey(file));
    if (r == 0) {
        RecCopy(file, 1);  // the row holds the new key now: it is the record as stored
        SysVarSet(kSysIer, 0);
    } else {
        PutBack(file, field);
        if (r == kErrDataExists) r = kMantKeyRepeated;
        Report(r);
    }
    if (ErrCode e = ScreenRefresh(kRefreshFromFile, nullptr, 0)) return e;
    return r;
}

}  // namespace rt
