// Reads, finds and new records of data files, over the keyed reads and the multi-read of the SQL layer.
#include "runtime/access/file_read.h"

#include <algorithm>
#include <cstring>

#include "runtime/data/fields.h"
#include "runtime/data/file_open.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_buffer.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_multi_read.h"
#include "runtime/sql/sql_read.h"
#include "runtime/sql/sql_write.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"

namespace rt {

namespace {

constexpr std::uint8_t kBlankPlain = 1;  // RecBlank mode without the 0x1B mark

// A Windows-1252 letter as the letters of a key are told apart when a find compares its prefix: case
// aside, and an accented vowel (or Ç, Ý) as its plain letter, as a Spanish reader files Óptica under O
// and as the server's linguistic order puts it there. Ñ stays a letter of its own, after N.
unsigned char Filed(unsigned char c) {
    constexpr const char* kFrom = "\xC0\xC1\xC2\xC3\xC4\xC5\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD2\xD3\xD4"
                                  "\xD5\xD6\xD9\xDA\xDB\xDC\xDD\xE0\xE1\xE2\xE3\xE4\xE5\xE7\xE8\xE9\xEA\xEB"
                                  "\xEC\xED\xEE\xEF\xF1\xF2\xF3\xF4\xF5\xF6\xF9\xFA\xFB\xFC\xFD\xFF";
    constexpr const char* kTo = "AAAAAACEEEEIIIIOOOOOUUUUYAAAAAACEEEEIIII\xD1OOOOOUUUUYY";
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
    for (std::size_t i = 0; kFrom[i] != '\0'; ++i)
        if (static_cast<unsigned char>(kFrom[i]) == c) return static_cast<unsigned char>(kTo[i]);
    return c;
}

// The first len(value) bytes of the record's key value are value, letter for letter as Filed tells
// them.
bool KeyStartsWith(std::uint8_t file, std::uint16_t key, StrDesc value) {
    DynScope scope;
    StrDesc kv = KeyValue(file, key);
    if (kv.IsError() || kv.len < value.len) return false;
    for (std::uint16_t i = 0; i < value.len; ++i)
        if (Filed(kv.bytes()[i]) != Filed(value.bytes()[i])) return false;
    return true;
}

// After a row was loaded: when its key value is shared, the multi-read takes over.
ErrCode HandOver(std::uint8_t file, std::uint8_t mode) {
    DataFileCtrl& ctrl = FileCtrl(file);
    DynScope scope;
    StrDesc value = KeyValue(file, ctrl.activeKey);
    if (!SqlDuplicates(file, ctrl.activeKey, value)) return 0;
    if (ErrCode e = MultiReadStart(file, value, mode)) return e;
    return MultiReadLoad(file);
}

ErrCode LayerRead(std::uint8_t file, std::uint8_t mode) { return FileRead(file, mode); }
void LayerResultClear(std::uint16_t slot) {
    // 0 marks an empty result-slot stack; the home slot is never a block's.
    if (slot != 0 && slot < kSqlSlots) SqlClear(slot);
}
const FileReadLayer kAccessLayer{LayerRead, MultiReadEnd, LayerResultClear};

}  // namespace

const FileReadLayer* AccessReadLayer() { return &kAccessLayer; }

ErrCode FileRead(std::uint8_t file, std::uint8_t mode, StrDesc high, StrDesc extra) {
    file = FileResolve(file);
    if (ErrCode e = FieldCheck(file, kFileOnly)) return e;
    DataFileCtrl& ctrl = FileCtrl(file);
    if (mode & kReadNew) {
        RecBlank(file, kBlankPlain);
        ctrl.status = ReadStatus::kNewRecord;
        return ctrl.status.Code();
    }
    // Stepping back from the end of the file reads the last record.
    if ((mode & kReadPrevious) == kReadPrevious && ctrl.status.Is(ReadStatus::kNoRecord)) mode = kReadLast;
    if (MultiReadActive(file) && (mode & kReadEnd)) MultiReadEnd(file);
    ErrCode r = 1;
    if (MultiReadActive(file)) r = MultiReadStep(file, mode);
    bool fromMulti = r == 0 && MultiReadActive(file);
    if (!fromMulti) {
        DynScope scope;
        r = SqlRead(file, KeyValue(file, ctrl.activeKey), mode, high, extra);
    }
    if (r != 0) {
        RecBlank(file, kBlankPlain);
    } else if (fromMulti) {
        r = MultiReadLoad(file);
    } else {
        r = SqlRowToRecord(file, kLoadBoth, 0, SqlHomeSlot());
        if (r == 0) r = HandOver(file, mode);
    }
    FileCtrl(file).status = ReadOutcome::Of(r);
    return r;
}

ErrCode FileFind(std::uint8_t file, std::uint16_t key, StrDesc value, std::uint8_t flags) {
    file = FileResolve(file);
    if (ErrCode e = FieldCheck(file, kFileOnly)) return e;
    if (value.IsError()) return value.len;
    MultiReadEnd(file);
    FileCtrl(file).activeKey = key;
    ErrCode r = SqlFindSelect(file, key, value, flags);
    if (r == 0) {
        r = SqlRowToRecord(file, kLoadBoth, 0, SqlHomeSlot());
        if (r == 0 && !KeyStartsWith(file, key, value)) r = StatusCode(ReadStatus::kOtherKey);
    } else if (IsStatus(r, ReadStatus::kNoRecord) && (flags & kFindNewWhenMissing)) {
        RecBlank(file, kBlankPlain);
        if (ErrCode e = KeySet(file, key, value)) r = e;
    }
    if (ReadOutcome::Of(r).HoldsRow()) {
        if (ErrCode e = HandOver(file, kReadNext)) r = e;
    }
    FileCtrl(file).status = ReadOutcome::Of(r);
    return r;
}

ErrCode FileSeek(std::uint8_t file, std::uint16_t key, StrDesc value, std::uint8_t flags) {
    file = FileResolve(file);
    if (ErrCode e = FieldCheck(file, kFileOnly)) return e;
    ErrCode r = SqlFindSelect(file, key, value, flags & kFindAtOrAfter);
    if (r == 0 && (flags & kSeekCurrent)) r = SqlRowToRecord(file, kLoadCurrent, 0, SqlHomeSlot());
    else if (r == 0 && (flags & kSeekReference)) r = SqlRowToRecord(file, kLoadReference, 0, SqlHomeSlot());
    FileCtrl(file).status = ReadOutcome::Of(r);
    return r;
}

ErrCode KeySet(std::uint8_t file, std::uint16_t key, StrDesc value) {
    file = FileResolve(file);
    if (value.IsError()) return value.len;
    KeyFieldList list = KeyFields(file, key);
    std::uint16_t p = 0;
    for (std::uint16_t i = 0; i < list.count && p < value.len; ++i) {
        std::uint16_t width = FieldInfo(file, list.fields[i]).width;
        std::uint16_t take = std::min<std::uint16_t>(width, static_cast<std::uint16_t>(value.len - p));
        if (ErrCode e = FieldSet(file, list.fields[i], StrDesc{value.ptr + p, take})) return e;
        p = static_cast<std::uint16_t>(p + width);
    }
    return 0;
}

}  // namespace rt
