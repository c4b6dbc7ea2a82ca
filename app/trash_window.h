// The trash window: the deleted contacts, newest first (key, name, when), of which the chosen ones
// are put back with Recuperar. A key that a contact holds again is refused with "Clave Repetida" and
// the user may give another key for the one restored. Historial opens the history of the chosen
// entry's contact: its versions before the delete.
#pragma once
#include <QDialog>

#include <optional>
#include <string>
#include <vector>

#include "app/trash_runtime.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace rt {

class TrashWindow : public QDialog {
    Q_OBJECT
public:
    // The most entries the window lists (the newest); the count above the list tells of the rest.
    static constexpr int kMostRows = 1000;

    explicit TrashWindow(QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }
    QPushButton* restoreButton() const { return restore_; }
    QPushButton* historyButton() const { return history_; }
    // The key value of the last contact restored, none before one is.
    const std::optional<std::string>& restored() const { return restored_; }

    // Reads the entries again; false when the statement failed.
    bool reload();

private:
    void restoreChosen();
    // Restores one entry, asking for another key while its key is in use; whether it came back.
    bool restoreOne(const TrashEntry& entry);
    // Opens the history of the entry at the current row (the first chosen one when it is not chosen).
    void showHistory();

    QLabel* count_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPushButton* restore_ = nullptr;
    QPushButton* history_ = nullptr;
    std::vector<TrashEntry> entries_;
    std::optional<std::string> restored_;
};

// Commandos -> Papelera: says so when the database has no trash; otherwise opens the window over
// parent and gives the key value of the last contact restored, for the dialog to show.
std::optional<std::string> RunTrashWindow(QWidget* parent);

}  // namespace rt
