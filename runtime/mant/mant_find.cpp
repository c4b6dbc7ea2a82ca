// Keeps the moves to a record found by text or chosen by key: the save before, the one read, the
// messages and the refresh after.
#include "runtime/mant/mant_find.h"

#include "runtime/access/file_read.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_buffer.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/mant/mant_action.h"
#include "runtime/mant/mant_screen.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_find.h"
#include "runtime/sql/sql_multi_read.h"
#include "runtime/sql/sql_read.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_clean.h"
#include "runtime/text/text_lists.h"
#include "runtime/ui/error_box.h"
#include "runtime/ui/message_box.h"
#include "runtime/ui/screen.h"
#include "runtime/vars/var_system.h"

namespace rt {

namespace {

// The key the find and the list follow.
constexpr std::uint16_t kMoveKey = 1;


bool KeyOneChanged(std::uint8_t file) {
    DynScope scope;
    StrDesc current = KeyValue(file, kMoveKey, RecImage(file, kRecCurrent));
    StrDesc reference = KeyValue(file, kMoveKey, RecImage(file, kRecReference));
    return !current.IsError() && !reference.IsError() && !StrEq(current, reference);
}

// What every navigation does before it reads: a changed key 1 refuses the move, a changed record is
// saved. 0 to go on; otherwise the outcome has been shown and the record stays.
ErrCode SaveBeforeMove(std::uint8_t file) {
    if (!FileRegistered(file)) return FieldCheck(file, kFileOnly);
    if (FileCtrl(file).status.HoldsRow() && KeyOneChanged(file)) {
        MantShowKeyRefused(file);
        return kErrCancelled;
    }
    ErrCode r = MantAction(kMantSave);
    if (r == 0) return 0;
    // A refused key of a new record is passed on, so that the caller can lead the user to the key;
    // so is another user's change, so that the caller can show both versions.
    if (r == kMantKeyRequired || r == kMantKeyRepeated || IsStatus(r, ReadStatus::kDataChanged)) return r;
    return r >= kErrSerious ? r : ErrCode{kErrCancelled};
}

// The end of a move whose statement ran with outcome r: the row held in the home slot becomes the
// current record, or, when none came, the record stays as the save left it and "Clave no encontrada"
// says so.
ErrCode Arrive(std::uint8_t file, ErrCode r, ReadOutcome statusBefore) {
    DataFileCtrl& ctrl = FileCtrl(file);
    if (r == 0) {
        MultiReadEnd(file);
        r = SqlRowToRecord(file, kLoadBoth, 0, SqlHomeSlot());
        ctrl.status = ReadOutcome::Of(r);
        if (r == 0) {
            ctrl.activeKey = kMoveKey;
            MantKeyCounterSet(kMoveKey);
        }
    } else if (r < kErrFirstFailure) {
        r = StatusCode(ReadStatus::kOtherKey);
        ctrl.status = statusBefore;
    }
    SysVarSet(kSysIer, static_cast<std::int16_t>(r));
    if (r == 0) {
        if (ErrCode e = ScreenRefresh(kRefreshNavigated, nullptr, 0)) r = e;
    } else if (r < kErrFirstFailure) {
        DynScope scope;
        StrDesc text = StrCopy(Item(MsgText(kMsgMaintTexts), ',', r));
        if (text.len != 0) MsgShow(text, StrEmpty(), kMsgWarning);
    } else if (r >= kErrSerious) {
        ErrShow(r);
    }
    return r;
}

}  // namespace

ErrCode MantFindText(StrDesc text) {
    if (text.IsError()) return text.len;
    DynScope scope;
    StrDesc wanted = Trim(text, kTrimBoth);
    if (wanted.len == 0) return kErrCancelled;
    std::uint8_t file = FileResolve(MantScreenFile());
    if (ErrCode e = SaveBeforeMove(file)) return e;
    DataFileCtrl& ctrl = FileCtrl(file);
    // After the record shown (the one just saved, inserted or read); from the start without one.
    StrDesc after = ctrl.status.HoldsRow() ? KeyValue(file, kMoveKey, RecImage(file, kRecReference))
                                                  : StrError(kNone);
    const ReadOutcome statusBefore = ctrl.status;
    return Arrive(file, SqlFindNext(file, wanted, after), statusBefore);
}

ErrCode MantGoToKey(StrDesc key) {
    if (key.IsError()) return key.len;
    DynScope scope;
    std::uint8_t file = FileResolve(MantScreenFile());
    if (ErrCode e = SaveBeforeMove(file)) return e;
    const ReadOutcome statusBefore = FileCtrl(file).status;
    return Arrive(file, SqlFindSelect(file, kMoveKey, key, 0), statusBefore);
}

}  // namespace rt
