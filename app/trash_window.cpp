// Keeps the trash window: its list of deleted contacts, Recuperar, and the question for another key.
#include "app/trash_window.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/contact_runtime.h"
#include "app/history_window.h"
#include "contacts/contact_catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/catalog_count.h"
#include "runtime/sql/sql_trash.h"

namespace rt {

namespace {

// The columns and their catalog titles: the list window's key and name, when, and by whom.
constexpr const char* kTitles[] = {kMsgListColumnCompany, kMsgListColumnName, kMsgTrashColumnWhen,
                                   kMsgTrashColumnUser};
constexpr int kColumnCount = static_cast<int>(std::size(kTitles));
// The window's first size, in pixels, and the share of its width the name column starts with. The
// key column takes what the others leave, the date and the user fit their text: widths fixed from the
// window's size left the last title cut behind a scroll bar once the frame and margins took their part.
constexpr int kFirstWidth = 720;
constexpr int kFirstHeight = 360;
constexpr int kNameShare = 28;
constexpr int kKeyColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kWhenColumn = 2;
constexpr int kUserColumn = 3;

}  // namespace

TrashWindow::TrashWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(ContactText(kMsgTrashCaption));
    count_ = new QLabel(this);
    table_ = new QTableWidget(0, kColumnCount, this);
    QStringList titles;
    for (const char* code : kTitles) titles << ContactText(code);
    table_->setHorizontalHeaderLabels(titles);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(kKeyColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(kWhenColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(kUserColumn, QHeaderView::ResizeToContents);
    table_->setColumnWidth(kNameColumn, kFirstWidth * kNameShare / 100);

    auto* buttons = new QDialogButtonBox(this);
    restore_ = buttons->addButton(ContactText(kMsgTrashRestore), QDialogButtonBox::AcceptRole);
    // Historial only looks: it neither closes the window nor counts as the dialog's answer.
    history_ = buttons->addButton(ContactText(kMsgMenuHistory), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(ContactText(kMsgTrashClose), QDialogButtonBox::RejectRole);
    restore_->setDefault(true);
    connect(history_, &QPushButton::clicked, this, &TrashWindow::showHistory);
    // Recuperar acts on the chosen rows; the window closes once one came back, else stays for another choice.
    connect(restore_, &QPushButton::clicked, this, &TrashWindow::restoreChosen);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(table_, &QTableWidget::itemDoubleClicked, this, &TrashWindow::restoreChosen);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(count_);
    layout->addWidget(table_);
    layout->addWidget(buttons);
    resize(kFirstWidth, kFirstHeight);
}

bool TrashWindow::reload() {
    std::uint32_t total = 0;
    const bool read = TrashEntries(kMostRows, &entries_, &total);
    table_->setRowCount(static_cast<int>(entries_.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const TrashEntry& e = entries_[static_cast<std::size_t>(row)];
        const QString texts[] = {e.keyText, e.name, e.when, e.user};
        for (int column = 0; column < kColumnCount; ++column)
            table_->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
    const QString all = QString::number(total);
    count_->setText(total > entries_.size()
                        ? ContactFilled(kMsgTrashCountNewest, {all, QString::number(entries_.size())})
                        : ContactFilled(MsgCountCode(kMsgTrashCount, total), {all}));
    if (table_->rowCount() != 0) table_->selectRow(0);
    restore_->setEnabled(table_->rowCount() != 0);
    history_->setEnabled(table_->rowCount() != 0);
    return read;
}

void TrashWindow::restoreChosen() {
    std::vector<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    for (int row : rows) restoreOne(entries_[static_cast<std::size_t>(row)]);
    if (restored_) {
        accept();
        return;
    }
    reload();
}

void TrashWindow::showHistory() {
    const QModelIndexList chosen = table_->selectionModel()->selectedRows();
    if (chosen.isEmpty()) return;
    int row = chosen.front().row();
    for (const QModelIndex& index : chosen)
        if (index.row() == table_->currentRow()) row = index.row();
    const TrashEntry& entry = entries_[static_cast<std::size_t>(row)];
    // An entry that left the trash meanwhile (another user put it back) leaves the list too.
    if (!RunDeletedHistoryWindow(this, entry.id, entry.key)) reload();
}

bool TrashWindow::restoreOne(const TrashEntry& entry) {
    QString newKey;  // null: the entry's own key
    for (;;) {
        std::string key;
        const ErrCode r = TrashRestore(entry, newKey, &key);
        if (r == 0) {
            restored_ = key;
            return true;
        }
        if (r != kTrashKeyInUse) {
            TrashReport(r);
            return false;
        }
        // "Clave Repetida": the same question again for as long as the key given is in use too.
        QInputDialog question(this);
        const int item = kTrashKeyInUse - 1;
        question.setWindowTitle(ContactText(kMsgMaintTexts).section(QLatin1Char(','), item, item));
        question.setLabelText((newKey.isNull() ? entry.keyText : newKey) + QLatin1Char('\n') +
                              ContactText(kMsgTrashNewKey));
        question.setTextValue(newKey.isNull() ? entry.keyText : newKey);
        if (auto* edit = question.findChild<QLineEdit*>(); edit != nullptr && TrashKeyWidth() > 0)
            edit->setMaxLength(TrashKeyWidth());
        if (question.exec() != QDialog::Accepted || question.textValue().trimmed().isEmpty()) return false;
        newKey = question.textValue().trimmed();
    }
}

std::optional<std::string> RunTrashWindow(QWidget* parent) {
    if (!TrashAvailable()) {
        TrashShowMissing();
        return std::nullopt;
    }
    TrashWindow window(parent);
    if (!window.reload()) return std::nullopt;
    window.exec();
    return window.restored();
}

}  // namespace rt
