// The history window: the earlier versions of the shown contact, newest first (when, by whom, which
// fields the change gave another value), and for the chosen one each such field with its value
// before beside the value after. "Recuperar esta versión" puts the chosen version back; it is refused
// with "Datos Cambiados" when the contact changed after the list was read, and the list is read again.
#pragma once
#include <QDialog>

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

}  // namespace rt
