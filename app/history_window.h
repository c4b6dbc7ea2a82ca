// The history window: the earlier versions of the shown contact, newest first (when, by whom, which
// fields the change gave another value), and for the chosen one each such field with its value
// before beside the value after. "Recuperar esta versión" puts the chosen version back; it is refused
// with "Datos Cambiados" when the contact changed after the list was read, and the list is read again.
// Opened from the trash, it lists a deleted contact's versions before its delete; those are put back
// only once the contact is back from the trash, and the window says so instead.
#pragma once
#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

#include "app/history_runtime.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace rt {

class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    // key: the contact's key value, as ContactShownKey gives it.
    HistoryWindow(const std::string& key, QWidget* parent = nullptr);
    // The history of the deleted contact of trash entry `entry`, whose key was key.
    HistoryWindow(std::int64_t entry, const std::string& key, QWidget* parent = nullptr);

    QTableWidget* versions() const { return versions_; }
    QTableWidget* changes() const { return changes_; }
    QPushButton* restoreButton() const { return restore_; }
    // Whether a version was put back.
    bool restored() const { return restored_; }

    // Reads the versions again; false when the statement failed.
    bool reload();

private:
    void showChanges(int row);
    void restoreChosen();

    std::string key_;
    std::int64_t entry_ = 0;  // the trash entry of a deleted contact; 0 for a contact in the table
    QLabel* count_ = nullptr;
    QTableWidget* versions_ = nullptr;
    QTableWidget* changes_ = nullptr;
    QPushButton* restore_ = nullptr;
    std::vector<HistoryVersion> list_;
    bool restored_ = false;
};

// Commandos -> Historial: says so when the database has no history; otherwise opens the window over
// parent for the contact of key, and tells whether a version was put back (the dialog then reads the
// contact again).
bool RunHistoryWindow(QWidget* parent, const std::string& key);
// The trash window's Historial: the window over parent for the deleted contact of trash entry entry.
// False when it could not be shown (no history, the entry gone, a failure: the user has been told).
bool RunDeletedHistoryWindow(QWidget* parent, std::int64_t entry, const std::string& key);

}  // namespace rt
