// The history's door into the runtime for the contact application: the earlier versions of the shown
// contact as Qt texts, with the fields each change replaced, putting one back, what the user is told
// about an outcome, and the purge of old versions at start. Windows-1252 bytes and the runtime calls
// stay behind this file.
#pragma once
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/text/str_desc.h"

namespace rt {

// A field the change that replaced a version gave another value: its value in the version (before)
// and in the next newer version, or the contact as it is now (after).
struct HistoryChange {
    QString field;
    QString before;
    QString after;
};

// One earlier version as the history window lists it.
struct HistoryVersion {
    std::int64_t id = 0;
    QString when;  // when it was replaced, "YYYY-MM-DD HH:MM:SS"
    QString user;  // the database user whose change replaced it
    std::vector<HistoryChange> changes;
};

// A key value as the window shows it.
QString HistoryKeyText(const std::string& key);

// Whether the connected database keeps the history.
bool HistoryAvailable();

// The versions of the contact of key (a key value, as ContactShownKey gives it), newest first. False
// when the statement failed (its error has been shown).
bool HistoryVersions(const std::string& key, std::vector<HistoryVersion>* versions);

// The versions of the contact that trash entry `entry` holds, as they were before its delete, newest
// first; the newest beside the row as it was deleted. False when the statement failed or the entry
// has left the trash (the user has been told).
bool HistoryVersionsDeleted(std::int64_t entry, std::vector<HistoryVersion>* versions);

// Puts version id back into its contact, unless a version newer than newestSeen (the newest the
// window listed) exists or the contact changed meanwhile: 0, or SqlHistoryRestore's outcome.
ErrCode HistoryRestore(std::int64_t id, std::int64_t newestSeen);

// Shows an outcome the user must hear of: "Datos Cambiados" as the maintenance message of its number,
// a version gone and a contact deleted (to be put back from the trash first) in words, kErrSerious and
// up as an error.
void HistoryReport(ErrCode outcome);
// Shows that the database has no history.
void HistoryShowMissing();
// Says that a version of a deleted contact is put back only once the contact is back from the trash.
void HistoryShowInTrash();

// Removes the versions older than the time the history keeps them, when the database has it. A
// failure is only traced: it never stops the start.
void HistoryPurgeOld();

}  // namespace rt
