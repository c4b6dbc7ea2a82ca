// The window of possible duplicates: the pairs of contacts that are probably the same, strongest first,
// each with its reasons. Fusionar opens the merge of the chosen pair; No son el mismo hides the pair for
// good; Deshacer undoes the last merge of this window. Nothing is merged without the person's choice.
#pragma once
#include <QDialog>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

#include "app/duplicates_runtime.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace rt {

class MergeDialog;

class DuplicatesWindow : public QDialog {
    Q_OBJECT
public:
    // The most pairs the window lists.
    static constexpr int kMostPairs = 1000;

    explicit DuplicatesWindow(QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }
    QPushButton* mergeButton() const { return merge_; }
    QPushButton* rejectButton() const { return reject_; }
    QPushButton* undoButton() const { return undo_; }
    // The merge dialog while it is open (for tests that answer it).
    MergeDialog* mergeDialog() const { return open_; }
    // The key of the contact the last merge kept (or the undo brought back), for the dialog to show.
    const std::optional<std::string>& shownKey() const { return shown_; }

    // Reads the pairs again; false when the statement failed.
    bool reload();

private:
    void mergeChosen();
    void rejectChosen();
    void undoLast();
    int chosenRow() const;

    QLabel* count_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPushButton* merge_ = nullptr;
    QPushButton* reject_ = nullptr;
    QPushButton* undo_ = nullptr;
    MergeDialog* open_ = nullptr;
    std::vector<DuplicatePair> pairs_;
    std::optional<std::string> shown_;
    // The last merge, for Deshacer: the contacts as they were read and the result.
    struct Merged {
        QStringList kept, dropped, merged;
    };
    std::optional<Merged> last_;
};

// Commandos -> Buscar duplicados: opens the window over parent; gives the key of the contact to show
// afterwards (the one a merge kept), none when nothing was merged.
std::optional<std::string> RunDuplicatesWindow(QWidget* parent);

}  // namespace rt
