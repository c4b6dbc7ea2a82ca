// The history of the contact application over the runtime's history statements.
#include "app/history_runtime.h"

#include "runtime/data/file_table.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/sql/sql_history.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/platform_text.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_lists.h"
#include "runtime/ui/error_box.h"
#include "runtime/ui/message_box.h"

namespace rt {

namespace {

std::uint8_t CurrentFile() { return FileResolve(0); }

QString Decode(const std::string& bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char c : bytes) text.append(QChar(Cp1252ToUnit(c)));
    return text;
}

// The time as a person reads it: the date and the time of day, without the zone's offset.
QString When(const std::string& iso) { return Decode(iso.substr(0, 19)).replace(QLatin1Char('T'), QLatin1Char(' ')); }

// Each version beside the one that replaced it: the next newer, or last (the contact as it is now, or
// as it was deleted; no values at all when it is gone).
void Pair(std::uint8_t file, const std::vector<SqlHistoryVersion>& found, const std::vector<std::string>& last,
          std::vector<HistoryVersion>* versions) {
    const std::vector<std::string> none(found.empty() ? 0 : found.front().fields.size());
    const std::vector<std::string>* newer = last.empty() ? &none : &last;
    for (const SqlHistoryVersion& v : found) {
        HistoryVersion version{v.id, When(v.when), Decode(v.user), {}};
        for (std::size_t i = 0; i < v.fields.size() && i < newer->size(); ++i) {
            if (v.fields[i] == (*newer)[i]) continue;
            DynScope each;
            version.changes.push_back(HistoryChange{Decode(StrToStd(FieldName(file, static_cast<std::uint16_t>(i + 1)))),
                                                    Decode(v.fields[i]), Decode((*newer)[i])});
        }
        versions->push_back(std::move(version));
        newer = &v.fields;
    }
}

}  // namespace

QString HistoryKeyText(const std::string& key) { return Decode(key).trimmed(); }

bool HistoryAvailable() { return SqlHistoryPresent(); }

bool HistoryVersions(const std::string& key, std::vector<HistoryVersion>* versions) {
    versions->clear();
    const std::uint8_t file = CurrentFile();
    std::vector<SqlHistoryVersion> found;
    std::vector<std::string> current;
    DynScope scope;
    const ErrCode r = SqlHistoryList(file, StrViewStd(key), &found, &current);
    if (r != 0) {
        HistoryReport(r);
        return false;
    }
    Pair(file, found, current, versions);
    return true;
}

bool HistoryVersionsDeleted(std::int64_t entry, std::vector<HistoryVersion>* versions) {
    versions->clear();
    const std::uint8_t file = CurrentFile();
    std::vector<SqlHistoryVersion> found;
    std::vector<std::string> deleted;
    const ErrCode r = SqlHistoryListDeleted(file, entry, &found, &deleted);
    if (IsStatus(r, ReadStatus::kNoRecord)) {
        // Put back or purged since the trash was listed: the user hears so instead of an empty list.
        DynScope scope;
        MsgShow(MsgText(kMsgHistoryDeletedEntryGone), StrEmpty(), kMsgWarning);
        return false;
    }
    if (r != 0) {
        HistoryReport(r);
        return false;
    }
    Pair(file, found, deleted, versions);
    return true;
}

ErrCode HistoryRestore(std::int64_t id, std::int64_t newestSeen) {
    return SqlHistoryRestore(CurrentFile(), id, newestSeen);
}

void HistoryReport(ErrCode outcome) {
    DynScope scope;
    if (outcome >= kErrSerious) {
        ErrShow(outcome);
    } else if (IsStatus(outcome, ReadStatus::kOtherKey)) {
        // No contact holds the version's key any more: it was deleted, and comes back from the trash.
        MsgShow(MsgText(kMsgHistoryDeletedInTrash), StrEmpty(), kMsgWarning);
    } else if (IsStatus(outcome, ReadStatus::kNoRecord)) {
        MsgShow(MsgText(kMsgHistoryVersionGone), StrEmpty(), kMsgWarning);
    } else if (outcome != 0 && outcome < kErrFirstFailure) {
        MsgShow(StrCopy(Item(MsgText(kMsgMaintTexts), ',', outcome)), StrEmpty(), kMsgWarning);
    }
}

void HistoryShowMissing() {
    DynScope scope;
    MsgShow(MsgText(kMsgHistoryMissing), StrEmpty(), kMsgInfo);
}

void HistoryShowInTrash() { HistoryReport(StatusCode(ReadStatus::kOtherKey)); }

void HistoryPurgeOld() {
    if (!SqlHistoryPresent()) return;
    std::uint32_t purged = 0;
    SqlHistoryPurge(&purged);
}

}  // namespace rt
