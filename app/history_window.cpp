// Keeps the history window: the list of versions, the changed fields of the chosen one, and the restore.
#include "app/history_window.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/contact_runtime.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/text/err_codes.h"

namespace rt {

namespace {

// The window's first size in pixels; the column widths below come from this first width and do not
// follow later resizing. For example, the time column starts at 760 * 26 / 100 = 197 and the user
// column at 152, and the changes' field and before columns at 182 and 273.
constexpr int kFirstWidth = 760;
constexpr int kFirstHeight = 460;
constexpr int kWhenShare = 26;  // of the window's width, for the versions' time and user columns
constexpr int kWhoShare = 20;
constexpr int kFieldShare = 24;  // for the changes' field column; before and after share the rest
constexpr int kBeforeShare = 36;

// Builds a read-only table with one column per title, each looked up through ContactText. A
// selection is always one whole row, so currentRow names the chosen version; the last column
// stretches over the remaining width.
QTableWidget* NewTable(QWidget* parent, std::initializer_list<const char*> titles, const char* name) {
    auto* table = new QTableWidget(0, static_cast<int>(titles.size()), parent);
    QStringList texts;
    for (const char* code : titles) texts << ContactText(code);
    table->setHorizontalHeaderLabels(texts);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setWordWrap(true);
    table->setAccessibleName(ContactText(name));
    return table;
}

}  // namespace

// Only builds the widgets and reads nothing: the tables stay empty until reload is called.
HistoryWindow::HistoryWindow(const std::string& key, QWidget* parent) : QDialog(parent), key_(key) {
    setWindowTitle(ContactText(kMsgHistoryCaption));
    count_ = new QLabel(this);
    versions_ = NewTable(this, {kMsgHistoryColumnWhen, kMsgHistoryColumnWho, kMsgHistoryChanges}, kMsgHistoryVersions);
    versions_->setColumnWidth(0, kFirstWidth * kWhenShare / 100);
    versions_->setColumnWidth(1, kFirstWidth * kWhoShare / 100);
    changes_ = NewTable(this, {kMsgHistoryColumnField, kMsgHistoryColumnOld, kMsgHistoryColumnNew}, kMsgHistoryChanges);
    changes_->setColumnWidth(0, kFirstWidth * kFieldShare / 100);
    changes_->setColumnWidth(1, kFirstWidth * kBeforeShare / 100);
    // A mnemonic in the count label's text moves the focus to the versions' list.
    count_->setBuddy(versions_);

    auto* buttons = new QDialogButtonBox(this);
    restore_ = buttons->addButton(ContactText(kMsgHistoryRestore), QDialogButtonBox::AcceptRole);
    QPushButton* close = buttons->addButton(ContactText(kMsgHistoryClose), QDialogButtonBox::RejectRole);
    // Enter restores the chosen version, as does a double click.
    restore_->setDefault(true);
    connect(restore_, &QPushButton::clicked, this, &HistoryWindow::restoreChosen);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The lambda takes only the new current row from the signal, so the changes shown always
    // follow the version selected.
    connect(versions_, &QTableWidget::currentCellChanged, this, [this](int row) { showChanges(row); });
    connect(versions_, &QTableWidget::cellDoubleClicked, this, [this] { restoreChosen(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(count_);
    layout->addWidget(versions_, 1);
    layout->addWidget(changes_, 1);
    layout->addWidget(buttons);
    resize(kFirstWidth, kFirstHeight);
}

// Sets entry_ after delegating. A nonzero entry makes reload list the trash entry's versions and
// makes restoreChosen show the trash notice instead of restoring.
HistoryWindow::HistoryWindow(std::int64_t entry, const std::string& key, QWidget* parent)
    : HistoryWindow(key, parent) {
    entry_ = entry;
}

// Both History functions clear list_ first, so after a failed read the tables are emptied below
// and restore is disabled. The return value still reports the failure, including a trash entry
// that has gone.
bool HistoryWindow::reload() {
    const bool read = entry_ != 0 ? HistoryVersionsDeleted(entry_, &list_) : HistoryVersions(key_, &list_);
    versions_->setRowCount(static_cast<int>(list_.size()));
    for (int row = 0; row < versions_->rowCount(); ++row) {
        const HistoryVersion& v = list_[static_cast<std::size_t>(row)];
        QStringList fields;
        for (const HistoryChange& c : v.changes) fields << c.field;
        // The third column names the changed fields, for example "Telefono, Email".
        const QString texts[] = {v.when, v.user, fields.join(QStringLiteral(", "))};
        for (int column = 0; column < 3; ++column) versions_->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
    if (entry_ != 0) {
        count_->setText(ContactText(list_.empty() ? kMsgHistoryDeletedNone : kMsgHistoryDeletedVersions));
    } else {
        count_->setText(list_.empty() ? ContactText(kMsgHistoryNone) : ContactText(kMsgHistoryVersions));
    }
    versions_->setAccessibleDescription(count_->text());
    // The caption gains the trimmed key text, as "caption - key".
    setWindowTitle(ContactText(kMsgHistoryCaption) + QStringLiteral(" - ") + HistoryKeyText(key_));
    // setCurrentCell signals only when the current row actually changes. The explicit showChanges
    // refills the changes even when row 0 was already current, and clears them when the list is
    // empty.
    if (!list_.empty()) versions_->setCurrentCell(0, 0);
    showChanges(list_.empty() ? -1 : 0);
    restore_->setEnabled(!list_.empty());
    return read;
}

// A row outside the list, such as -1 from an empty list, shows an empty changes table. Rows are
// resized afterwards so wrapped long values show whole.
void HistoryWindow::showChanges(int row) {
    const bool shown = row >= 0 && row < static_cast<int>(list_.size());
    const std::vector<HistoryChange> none;
    const std::vector<HistoryChange>& changes = shown ? list_[static_cast<std::size_t>(row)].changes : none;
    changes_->setRowCount(static_cast<int>(changes.size()));
    for (int i = 0; i < changes_->rowCount(); ++i) {
        const HistoryChange& c = changes[static_cast<std::size_t>(i)];
        const QString texts[] = {c.field, c.before, c.after};
        for (int column = 0; column < 3; ++column) changes_->setItem(i, column, new QTableWidgetItem(texts[column]));
    }
    changes_->resizeRowsToContents();
}

void HistoryWindow::restoreChosen() {
    const int row = versions_->currentRow();
    if (row < 0 || row >= static_cast<int>(list_.size())) return;
    // A deleted contact has no row to take the version: it comes back from the trash first, where the
    // user may also give it another key; its history then offers this version again.
    if (entry_ != 0) {
        HistoryShowInTrash();
        return;
    }
    // The newest version listed is the state the user saw: a newer one means another change meanwhile.
    const ErrCode r = HistoryRestore(list_[static_cast<std::size_t>(row)].id, list_.front().id);
    // On success the dialog closes and restored() tells the caller to read the contact again. Any
    // other outcome is reported and the list is read again in the open window.
    if (r == 0) {
        restored_ = true;
        accept();
        return;
    }
    HistoryReport(r);
    reload();
}

// When the first read fails, the window is never shown: its error has already been reported.
bool RunHistoryWindow(QWidget* parent, const std::string& key) {
    if (!HistoryAvailable()) {
        HistoryShowMissing();
        return false;
    }
    HistoryWindow window(key, parent);
    if (!window.reload()) return false;
    window.exec();
    return window.restored();
}

// Returns true once shown, because no version is ever put back from this window.
bool RunDeletedHistoryWindow(QWidget* parent, std::int64_t entry, const std::string& key) {
    if (!HistoryAvailable()) {
        HistoryShowMissing();
        return false;
    }
    HistoryWindow window(entry, key, parent);
    if (!window.reload()) return false;
    window.exec();
    return true;
}

}  // namespace rt
