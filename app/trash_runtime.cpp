// The trash of the contact application over the runtime's trash statements.
#include "app/trash_runtime.h"

#include <algorithm>

#include "app/contact_template.h"
#include "contacts/contact_catalog.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/sql/sql_trash.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/platform_text.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_lists.h"
#include "runtime/ui/error_box.h"
#include "runtime/ui/message_box.h"

namespace rt {

namespace {

// Key number 1 of the file: the key whose length pads a renamed key and whose first field limits a
// new key's width.
constexpr std::uint16_t kTrashKey = 1;
constexpr int kNameField = kIdEditNombre - kIdEditFirst;  // 0-based, as the entry's fields are

std::uint8_t CurrentFile() { return FileResolve(0); }

// Each Windows-1252 byte maps to exactly one UTF-16 unit, so the text has as many characters as
// there are bytes.
QString Decode(const std::string& bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char c : bytes) text.append(QChar(Cp1252ToUnit(c)));
    return text;
}

}  // namespace

bool TrashAvailable() { return SqlTrashPresent(); }

bool TrashEntries(int most, std::vector<TrashEntry>* entries, std::uint32_t* total) {
    entries->clear();
    *total = SqlTrashCount();
    std::vector<SqlTrashEntry> found;
    // The count is clamped to what the 16-bit argument holds: most = 0 asks for 1 entry, and
    // 100000 asks for 65535.
    const ErrCode r = SqlTrashList(CurrentFile(), 0, static_cast<std::uint16_t>(std::clamp(most, 1, 0xFFFF)), &found);
    if (r != 0) {
        TrashReport(r);
        return false;
    }
    for (const SqlTrashEntry& e : found) {
        TrashEntry entry{e.id, e.key, Decode(e.key).trimmed(), QString(), Decode(e.when), Decode(e.user)};
        // A row with too few fields keeps an empty name instead of indexing past its fields.
        if (e.fields.size() > kNameField) entry.name = Decode(e.fields[kNameField]);
        entries->push_back(std::move(entry));
    }
    *total = std::max<std::uint32_t>(*total, static_cast<std::uint32_t>(entries->size()));
    return true;
}

ErrCode TrashRestore(const TrashEntry& entry, const QString& newKey, std::string* key) {
    DynScope scope;
    const std::uint8_t file = CurrentFile();
    // An error string stands for "no new key"; it stays that way when newKey is null, so the entry
    // keeps its old key.
    StrDesc wanted = StrError(kNone);
    if (!newKey.isNull()) {
        const std::u16string units = newKey.trimmed().toStdU16String();
        wanted = FromPlatform(units.data(), units.size());
    }
    const ErrCode r = SqlTrashRestore(file, entry.id, wanted);
    if (r != 0) return r;
    // A renamed contact is found by its new key, blank-padded to the key's length as a key value is.
    *key = entry.key;
    if (!wanted.IsError()) {
        *key = StrToStd(wanted);
        // The key is blank-padded and never cut: with a key length of 10, "ANA" becomes "ANA"
        // followed by 7 spaces.
        key->resize(std::max<std::size_t>(key->size(), KeyLength(file, kTrashKey, 0xFFFF)), ' ');
    }
    return 0;
}

int TrashKeyWidth() {
    const std::uint8_t file = CurrentFile();
    const KeyFieldList key = KeyFields(file, kTrashKey);
    // A key without fields gives a width of 0.
    return key.count != 0 ? FieldInfo(file, key.fields[0]).width : 0;
}

void TrashReport(ErrCode outcome) {
    DynScope scope;
    // Serious codes go to the error box; codes from 1 up to below kErrFirstFailure pick the item
    // of that number from the comma-separated maintenance texts; the rest, 0 included, show
    // nothing.
    if (outcome >= kErrSerious) {
        ErrShow(outcome);
    } else if (outcome != 0 && outcome < kErrFirstFailure) {
        MsgShow(StrCopy(Item(MsgText(kMsgMaintTexts), ',', outcome)), StrEmpty(), kMsgWarning);
    }
}

void TrashShowMissing() {
    DynScope scope;
    MsgShow(MsgText(kMsgTrashMissing), StrEmpty(), kMsgInfo);
}

void TrashPurgeOld() {
    if (!SqlTrashPresent()) return;
    std::uint32_t purged = 0;
    // The purge's result is not checked, so the start goes on whatever it returns.
    SqlTrashPurge(&purged);
}

}  // namespace rt
