// Copying between the contact dialog's edits and the current record, and the runtime commands of
// the dialog.
#include "app/contact_runtime.h"

#include <algorithm>
#include <string>

#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/mant/mant_action.h"
#include "runtime/mant/mant_find.h"
#include "runtime/mant/mant_rename.h"
#include "runtime/data/record_buffer.h"
#include "runtime/text/err_codes.h"
#include "runtime/ui/message_box.h"
#include "runtime/sql/sql_find.h"
#include "runtime/sql/sql_notify.h"
#include "runtime/ui/screen.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/platform_text.h"
#include "runtime/text/slot_table.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_clean.h"
#include "runtime/ui/about_box.h"
#include "runtime/trans/export_command.h"
#include "contacts/card_import.h"
#include "runtime/import/import_commands.h"

namespace rt {

namespace {

// The current file, as every "current record" of the dialog means it.
std::uint8_t CurrentFile() { return FileResolve(0); }

// Each byte becomes exactly one QChar through Cp1252ToUnit, so the text has as many characters as
// the field has bytes. That is why reserving text.len is enough. No byte is dropped or combined.
QString DecodeBytes(StrDesc text) {
    QString result;
    result.reserve(text.len);
    for (std::uint16_t i = 0; i < text.len; ++i) result.append(QChar(Cp1252ToUnit(text.bytes()[i])));
    return result;
}

}  // namespace

// The number of edits is limited by both the file's field count and the edit count. A file with
// fewer fields than edits leaves the extra edits unfilled, and a file with more fields leaves its
// later fields without an edit.
int ContactRecordLink::FieldCount() const {
    return std::min<int>(rt::FieldCount(CurrentFile()), kContactEditCount);
}

QStringList ContactRecordLink::FromRecord() {
    const std::uint8_t file = CurrentFile();
    const int count = FieldCount();
    QStringList texts;
    DynScope scope;
    // The three arrays are filled in step for every index below count. A field whose read fails is
    // marked unknown and shows an empty text. original_ keeps the untrimmed bytes, so ToRecord can
    // later compare against what the edit was given.
    for (int i = 0; i < count; ++i) {
        StrDesc value = FieldGet(file, static_cast<std::uint16_t>(i + 1));
        known_[i] = !value.IsError();
        original_[i] = StrToStd(value);
        shown_[i] = known_[i] ? DecodeBytes(Trim(value, kTrimRight)) : QString();
        texts << shown_[i];
        // Returns the DynStrings made for this field to the scope's mark, so memory use stays flat
        // however many fields are read.
        DynRelease(scope.mark());
    }
    return texts;
}

void ContactRecordLink::ToRecord(const QStringList& texts) {
    const std::uint8_t file = CurrentFile();
    // Counting only up to the number of texts means a shorter list leaves the later fields of the
    // record as they are.
    const int count = std::min<int>(FieldCount(), static_cast<int>(texts.size()));
    DynScope scope;
    for (int i = 0; i < count; ++i) {
        StrDesc value;
        // An edit still holding exactly what FromRecord showed writes back the stored bytes. This
        // keeps trailing blanks, which the trim removed, and it avoids re-encoding a text that
        // might not encode back to the same bytes.
        if (known_[i] && texts[i] == shown_[i]) {
            value = StrViewStd(original_[i]);
        } else {
            const std::u16string units = texts[i].toStdU16String();
            value = FromPlatform(units.data(), units.size());
        }
        // A failure is noted by the field layer (an over-long text, a record that is not open); the
        // other fields are still copied, as every field is independent of the others.
        FieldSet(file, static_cast<std::uint16_t>(i + 1), value);
        DynRelease(scope.mark());
    }
}

// ScreenOpenPlain reports success with 0.
bool ContactOpenScreen() { return ScreenOpenPlain(FileResolve(kCurrentFile)) == 0; }

void ContactCloseScreen() { ScreenDestroy(kScreenCurrent); }

int ContactRecordLink::FieldWidth(int i) const {
    // Out-of-range indexes, including negatives, give 0 rather than reaching FieldInfo.
    if (i < 0 || i >= FieldCount()) return 0;
    return FieldInfo(CurrentFile(), static_cast<std::uint16_t>(i + 1)).width;
}

ErrCode ContactRunAction(std::uint16_t code) { return MantAction(code); }

// Both codes count as a key refusal: a missing key and an existing key.
bool ContactKeyRefused(ErrCode result) { return result == kMantKeyRequired || result == kMantKeyRepeated; }

bool ContactRecordChanged() {
    const std::uint8_t file = CurrentFile();
    // The registration check comes first, so RecChanged is only asked about a registered file.
    return FileRegistered(file) && RecChanged(file);
}

bool ContactStoredKey(QString* key) {
    const std::uint8_t file = CurrentFile();
    // Gives false early for an unregistered file, a file without fields, or a buffer not holding a
    // row. In each case there is no stored key to read.
    if (!FileRegistered(file) || FieldCount(file) < 1 || !FileCtrl(file).status.HoldsRow()) return false;
    DynScope scope;
    // Reads the reference copy of field 1, so a key being typed over still gives the name the
    // record is stored under.
    StrDesc value = FieldGetOf(file, 1, kRecReference);
    if (value.IsError()) return false;
    *key = DecodeBytes(Trim(value, kTrimRight));
    return true;
}

ErrCode ContactRenameKey(const QString& key) {
    DynScope scope;
    const std::u16string units = key.toStdU16String();
    return MantRenameKey(FromPlatform(units.data(), units.size()));
}

void ContactShowMessage(const char* code) {
    DynScope scope;
    MsgShow(StrCopy(MsgText(code)), StrEmpty(), kMsgWarning);
}

bool ContactAskNoDefault(const char* code) {
    DynScope scope;
    return MsgAskNoDefault(StrCopy(MsgText(code)));
}

void ContactRunFind(char letter) {
    DynScope scope;
    MantFind(StrChar(static_cast<unsigned char>(letter)), kLetterKey);
}

namespace {

// A Qt text as runtime bytes (Windows-1252), on DynStrings.
StrDesc ToRuntime(const QString& text) {
    const std::u16string units = text.toStdU16String();
    return FromPlatform(units.data(), units.size());
}

}  // namespace

ErrCode ContactRunFindText(const QString& text) {
    DynScope scope;
    return MantFindText(ToRuntime(text));
}

ErrCode ContactGoToKey(const std::string& key) {
    DynScope scope;
    return MantGoToKey(StrViewStd(key));
}

bool ContactListPage(const QString& filter, ContactPage place, const std::string& key, int count,
                     std::vector<ContactListRow>* rows) {
    rows->clear();
    DynScope scope;
    std::vector<SqlListRow> found;
    // This table is indexed by the ContactPage value, so its entries must stay in the enumerator's
    // order.
    const SqlPagePlace where[] = {kPageFirst, kPageAfter, kPageBefore, kPageLast, kPageAtOrAfter};
    const ErrCode r = SqlListPage(CurrentFile(), ToRuntime(filter), where[static_cast<int>(place)], StrViewStd(key),
                                  static_cast<std::uint16_t>(std::clamp(count, 1, 0xFFFF)), &found);
    // Whatever rows the call returned are decoded into list rows. Each field is decoded byte by
    // byte like the edits.
    for (const SqlListRow& row : found) {
        ContactListRow out{row.key, {}};
        for (const std::string& field : row.fields) out.fields << DecodeBytes(StrViewStd(field));
        rows->push_back(std::move(out));
    }
    return r == 0;
}

std::string ContactTableName() {
    DynScope scope;
    return StrToStd(FileName(CurrentFile(), kFileNameBare));
}

bool ContactListenChanges() {
    DynScope scope;
    return SqlListen(FileName(CurrentFile(), kFileNameBare)) == 0;
}

int ContactTakeChanges() {
    DynScope scope;
    return SqlTakeNotices(FileName(CurrentFile(), kFileNameBare));
}

QString ContactDecode(const std::string& bytes) { return DecodeBytes(StrViewStd(bytes)); }

std::string ContactEncode(const QString& text) {
    DynScope scope;
    return StrToStd(ToRuntime(text));
}

void ContactShowRuntimeAbout() { AboutBox(StrEmpty()); }

QString ContactText(const char* code) {
    // A null code gives an empty text without touching the catalog.
    if (code == nullptr) return QString();
    DynScope scope;
    // Before the start no slot table exists to load a language file into.
    return DecodeBytes(SlotReady() ? MsgText(code) : MsgBuiltin(StrFromC(code)));
}

QString ContactFilled(const char* code, std::initializer_list<QString> args) {
    QString text = ContactText(code);
    for (const QString& arg : args) {
        // Each argument replaces the first remaining %s. With "%s: %s" and {"10:05", "ok"}, the
        // result is "10:05: ok". Extra arguments are ignored, and a %s left without an argument
        // stays in the text.
        const qsizetype at = text.indexOf(QStringLiteral("%s"));
        if (at < 0) break;
        text.replace(at, 2, arg);
    }
    return text;
}

QString ContactControlText(const ControlTemplate& spec) {
    return spec.msg != nullptr ? ContactText(spec.msg) : QString::fromUtf8(spec.text);
}

// The transfers report their own outcome; the dialog has nothing to add.
void ContactRunTransfer(CommandKind kind) {
    // Each kind is tested on its own. A kind matching none of these tests, such as a non-transfer
    // command, does nothing.
    if (kind == CommandKind::kExport) ExportCommand();
    if (kind == CommandKind::kImportStandard) ImportStandard();
    if (kind == CommandKind::kImportExternal) ImportExternal();
    if (kind == CommandKind::kImportVcard) ImportVcard();
    if (kind == CommandKind::kExportVcard) ExportVcard();
    if (kind == CommandKind::kExportSheet) ExportSheet();
}

}  // namespace rt
