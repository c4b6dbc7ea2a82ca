// Keeps the window of possible duplicates: its list of pairs, the merge, the rejection and the undo.
#include "app/duplicates_window.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/contact_runtime.h"
#include "app/merge_dialog.h"
#include "app/trash_runtime.h"
#include "contacts/contact_catalog.h"
#include "contacts/contact_duplicates.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/catalog_count.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"

namespace rt {

namespace {

constexpr int kFirstWidth = 720;
constexpr int kFirstHeight = 380;
// Each key column gets 720 * 38 / 100 = 273 pixels (integer division), and the stretched reasons
// column takes the rest.
constexpr int kKeyShare = 38;  // of the window's width, for each of the two contacts' columns

// Names the set reason bits in a fixed order (e-mail, phone, name), joined with ", ". The e-mail
// and name bits give two words; no bit set gives an empty text.
QString Reasons(std::uint8_t reasons) {
    QStringList words;
    if (reasons & kDuplicateEmail) words << ContactText(kMsgDuplicatesSameEmail);
    if (reasons & kDuplicatePhone) words << ContactText(kMsgDuplicatesSamePhone);
    if (reasons & kDuplicateName) words << ContactText(kMsgDuplicatesSameName);
    return words.join(QStringLiteral(", "));
}

}  // namespace

DuplicatesWindow::DuplicatesWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(ContactText(kMsgDuplicatesCaption));
    count_ = new QLabel(this);
    // Both key columns get the same company header, since each shows one contact of the pair.
    table_ = new QTableWidget(0, 3, this);
    table_->setHorizontalHeaderLabels({ContactText(kMsgListColumnCompany), ContactText(kMsgListColumnCompany),
                                       ContactText(kMsgDuplicatesColumnReason)});
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(0, kFirstWidth * kKeyShare / 100);
    table_->setColumnWidth(1, kFirstWidth * kKeyShare / 100);
    auto* buttons = new QDialogButtonBox(this);
    merge_ = buttons->addButton(ContactText(kMsgDuplicatesMerge), QDialogButtonBox::ActionRole);
    reject_ = buttons->addButton(ContactText(kMsgDuplicatesNotSame), QDialogButtonBox::ActionRole);
    undo_ = buttons->addButton(ContactText(kMsgDuplicatesUndo), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(ContactText(kMsgTrashClose), QDialogButtonBox::RejectRole);
    merge_->setDefault(true);
    // Undo stays off until a merge succeeds.
    undo_->setEnabled(false);
    connect(merge_, &QPushButton::clicked, this, &DuplicatesWindow::mergeChosen);
    connect(reject_, &QPushButton::clicked, this, &DuplicatesWindow::rejectChosen);
    connect(undo_, &QPushButton::clicked, this, &DuplicatesWindow::undoLast);
    // Close is wired to reject, so exec returns Rejected. A double click on any cell runs the same
    // merge as the button.
    connect(close, &QPushButton::clicked, this, &DuplicatesWindow::reject);
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { mergeChosen(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(count_);
    layout->addWidget(table_, 1);
    layout->addWidget(buttons);
    resize(kFirstWidth, kFirstHeight);
}

// When the statement fails, DuplicatePairs has already shown the error and emptied pairs_, while
// the table keeps its earlier rows.
bool DuplicatesWindow::reload() {
    if (!DuplicatePairs(kMostPairs, &pairs_)) return false;
    table_->setRowCount(static_cast<int>(pairs_.size()));
    for (int row = 0; row < static_cast<int>(pairs_.size()); ++row) {
        const DuplicatePair& pair = pairs_[static_cast<std::size_t>(row)];
        table_->setItem(row, 0, new QTableWidgetItem(pair.textA));
        table_->setItem(row, 1, new QTableWidgetItem(pair.textB));
        table_->setItem(row, 2, new QTableWidgetItem(Reasons(pair.reasons)));
    }
    // The count's message code is chosen by MsgCountCode from the number of pairs, and the number
    // is filled into it.
    count_->setText(pairs_.empty() ? ContactText(kMsgDuplicatesNone)
                                   : ContactFilled(MsgCountCode(kMsgDuplicatesCount, pairs_.size()),
                                                   {QString::number(pairs_.size())}));
    // The first and strongest pair is selected, so the default merge button acts on it. Merge and
    // rejection are off for an empty list, and undo keeps its own state.
    if (!pairs_.empty()) table_->selectRow(0);
    merge_->setEnabled(!pairs_.empty());
    reject_->setEnabled(!pairs_.empty());
    return true;
}

int DuplicatesWindow::chosenRow() const {
    const int row = table_->currentRow();
    // Gives -1 when there is no current row or when the row lies outside pairs_.
    return row >= 0 && row < static_cast<int>(pairs_.size()) ? row : -1;
}

void DuplicatesWindow::mergeChosen() {
    const int row = chosenRow();
    if (row < 0) return;
    // The pair is copied, because reload replaces pairs_ before this method ends.
    const DuplicatePair pair = pairs_[static_cast<std::size_t>(row)];
    QStringList a, b;
    // A contact changed or deleted since the list was read: the list is read again.
    if (!DuplicateRead(pair.keyA, &a) || !DuplicateRead(pair.keyB, &b)) {
        TrashReport(StatusCode(ReadStatus::kDataChanged));
        reload();
        return;
    }
    MergeDialog dialog(a, b, DuplicateFieldNames(), DuplicateFieldWidths(), this);
    // The dialog lives on the stack, and open_ points at it only while exec runs.
    open_ = &dialog;
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    open_ = nullptr;
    if (!confirmed) return;
    // The three lists are taken from the dialog before it is destroyed at the end of this method.
    const Merged merged{dialog.kept(), dialog.dropped(), dialog.merged()};
    const ErrCode r = DuplicateMerge(merged.kept, merged.dropped, merged.merged);
    // A failure, such as a contact changed meanwhile, is shown and the list read again. last_, the
    // undo button and shown_ keep their earlier values.
    if (r != 0) {
        TrashReport(r);
        reload();
        return;
    }
    // Only the latest merge is remembered, so an earlier one can no longer be undone.
    last_ = merged;
    undo_->setEnabled(true);
    // The kept contact's first field serves as its key, which is what the caller shows after the
    // window closes.
    shown_ = ContactEncode(merged.kept.value(0));
    QMessageBox::information(this, windowTitle(),
                             ContactFilled(kMsgMergeDone, {merged.kept.value(0), merged.dropped.value(0)}));
    reload();
}

void DuplicatesWindow::rejectChosen() {
    const int row = chosenRow();
    if (row < 0) return;
    if (DuplicateReject(pairs_[static_cast<std::size_t>(row)])) reload();
}

void DuplicatesWindow::undoLast() {
    if (!last_) return;
    const ErrCode r = DuplicateUnmerge(last_->kept, last_->dropped, last_->merged);
    // A failed undo keeps last_ and the enabled button, so Deshacer can be tried again.
    if (r != 0) {
        TrashReport(r);
        return;
    }
    QMessageBox::information(this, windowTitle(), ContactFilled(kMsgMergeUndone, {last_->dropped.value(0)}));
    shown_ = ContactEncode(last_->kept.value(0));
    last_.reset();
    undo_->setEnabled(false);
    reload();
}

std::optional<std::string> RunDuplicatesWindow(QWidget* parent) {
    DuplicatesWindow window(parent);
    // When the first read fails, the window is never shown and no key is given. Otherwise the key
    // is the one set by the last merge or undo, or none if neither happened.
    if (!window.reload()) return std::nullopt;
    window.exec();
    return window.shownKey();
}

}  // namespace rt
