// Keeps the list window: its rows held as keyset pages, the search field that filters them, and the
// keys that move in the list, choose a contact or close the window.
#include "app/contact_list.h"

#include <QApplication>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "app/contact_template.h"
#include "app/window_place.h"
#include "contacts/contact_catalog.h"
#include "runtime/env/catalog_builtin.h"

namespace rt {

namespace {

// The columns: which record field each shows (its edit in the dialog) and the catalog code of its title.
struct ListColumn {
    int field;  // 0-based record field
    const char* title;
};
constexpr ListColumn kColumns[] = {
    {kIdEditRazonSocial - kIdEditFirst, kMsgListColumnCompany},
    {kIdEditNombre - kIdEditFirst, kMsgListColumnName},
    {kIdEditTelefono - kIdEditFirst, kMsgListColumnPhone},
    {kIdEditPoblacion - kIdEditFirst, kMsgListColumnTown},
    {kIdEditEmail - kIdEditFirst, kMsgListColumnEmail},
};
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));

// The key of the list's size in the working folder's window.ini.
constexpr char kListSizeKey[] = "list/size";
// How often the open list looks for colleagues' changes: they show within a second.
constexpr int kChangesEveryMs = 250;
// The least width the list opens at, and its distance from the dialog, in pixels.
constexpr int kLeastWidth = 360;
constexpr int kGap = 8;
// The column shown whole whatever the room: a telephone number cut short is of no use.
constexpr int kWholeColumn = 2;
// Room a column gets beyond its widest text, in pixels.
constexpr int kColumnPadding = 12;
// Space above and below a row's text, in pixels.
constexpr int kRowPadding = 6;

// The size the list had when it was last closed in this working folder, invalid when none.
QSize KeptListSize() {
    const QString file = WindowPlaceFile();
    if (file.isEmpty()) return QSize();
    return QSettings(file, QSettings::IniFormat).value(QLatin1String(kListSizeKey)).toSize();
}

bool IsEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

}  // namespace

// ---- The rows ----

ContactListModel::ContactListModel(QObject* parent) : QAbstractTableModel(parent) { retitle(); }

void ContactListModel::retitle() {
    for (int c = 0; c < kColumnCount; ++c) titles_[static_cast<std::size_t>(c)] = ContactText(kColumns[c].title);
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

int ContactListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ContactListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant ContactListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return QVariant();
    const QStringList& fields = rows_[static_cast<std::size_t>(index.row())].fields;
    const int field = kColumns[index.column()].field;
    // A multi-line text shows its first line.
    return field < fields.size() ? fields[field].section(QLatin1Char('\r'), 0, 0) : QString();
}

QVariant ContactListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return titles_[static_cast<std::size_t>(section)];
}

bool ContactListModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !atEnd_; }

void ContactListModel::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid()) fetchAfter();
}

void ContactListModel::replaceRows(std::vector<ContactListRow> rows, bool atStart, bool atEnd) {
    beginResetModel();
    rows_ = std::move(rows);
    atStart_ = atStart;
    atEnd_ = atEnd;
    endResetModel();
}

void ContactListModel::setFilter(const QString& filter) {
    filter_ = filter;
    loadFirst();
}

namespace {

// A page of count rows (kPageRows unless told), read with one row more that only tells whether more lie
// beyond it (at the far end from the key: the front of a page before it, the back of any other).
// Whether more do.
bool ReadPage(const QString& filter, ContactPage place, const std::string& key, std::vector<ContactListRow>* rows,
              int count = ContactListModel::kPageRows) {
    ContactListPage(filter, place, key, count + 1, rows);
    if (rows->size() <= static_cast<std::size_t>(count)) return false;
    if (place == ContactPage::kBefore || place == ContactPage::kLast) rows->erase(rows->begin());
    else rows->pop_back();
    return true;
}

}  // namespace

void ContactListModel::loadFirst() {
    std::vector<ContactListRow> rows;
    const bool more = ReadPage(filter_, ContactPage::kFirst, std::string(), &rows);
    replaceRows(std::move(rows), true, !more);
}

void ContactListModel::loadLast() {
    std::vector<ContactListRow> rows;
    const bool more = ReadPage(filter_, ContactPage::kLast, std::string(), &rows);
    replaceRows(std::move(rows), !more, true);
}

int ContactListModel::loadAround(const std::string& key) {
    std::vector<ContactListRow> before, rows;
    const bool moreBefore = ReadPage(filter_, ContactPage::kBefore, key, &before, kPageRows / 2);
    const bool moreAfter = ReadPage(filter_, ContactPage::kAtOrAfter, key, &rows);
    const int at = static_cast<int>(before.size());
    rows.insert(rows.begin(), std::make_move_iterator(before.begin()), std::make_move_iterator(before.end()));
    replaceRows(std::move(rows), !moreBefore, !moreAfter);
    return at;
}

void ContactListModel::reload() {
    if (rows_.empty()) {
        loadFirst();
        return;
    }
    // As many rows as are held, so that a contact chosen far down the list is still among them.
    std::vector<ContactListRow> rows;
    const int held = std::max(rowCount(), static_cast<int>(kPageRows));
    const bool more = ReadPage(filter_, ContactPage::kAtOrAfter, rows_.front().key, &rows, held);
    replaceRows(std::move(rows), atStart_, !more);
}

int ContactListModel::rowOf(const std::string& key) const {
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].key == key) return static_cast<int>(r);
    return -1;
}

int ContactListModel::fetchAfter() {
    if (atEnd_ || rows_.empty()) return 0;
    std::vector<ContactListRow> page;
    atEnd_ = !ReadPage(filter_, ContactPage::kAfter, rows_.back().key, &page);
    const int added = static_cast<int>(page.size());
    if (added != 0) {
        beginInsertRows(QModelIndex(), rowCount(), rowCount() + added - 1);
        rows_.insert(rows_.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
        endInsertRows();
    }
    if (rowCount() > kMostRows) {
        const int drop = rowCount() - kMostRows;
        beginRemoveRows(QModelIndex(), 0, drop - 1);
        rows_.erase(rows_.begin(), rows_.begin() + drop);
        endRemoveRows();
        atStart_ = false;
    }
    return added;
}

int ContactListModel::fetchBefore() {
    if (atStart_ || rows_.empty()) return 0;
    std::vector<ContactListRow> page;
    atStart_ = !ReadPage(filter_, ContactPage::kBefore, rows_.front().key, &page);
    const int added = static_cast<int>(page.size());
    if (added != 0) {
        beginInsertRows(QModelIndex(), 0, added - 1);
        rows_.insert(rows_.begin(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
        endInsertRows();
    }
    if (rowCount() > kMostRows) {
        const int keep = kMostRows;
        beginRemoveRows(QModelIndex(), keep, rowCount() - 1);
        rows_.erase(rows_.begin() + keep, rows_.end());
        endRemoveRows();
        atEnd_ = false;
    }
    return added;
}

// ---- The window ----

ContactList::ContactList(QWidget* parent) : QWidget(parent, Qt::Window) {
    label_ = new QLabel(this);
    search_ = new QLineEdit(this);
    search_->setClearButtonEnabled(true);
    label_->setBuddy(search_);
    model_ = new ContactListModel(this);
    view_ = new QTableView(this);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setAlternatingRowColors(true);
    view_->setWordWrap(false);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->horizontalHeader()->setHighlightSections(false);
    // A title cut short by a narrow column keeps its beginning.
    view_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + kRowPadding);

    auto* top = new QHBoxLayout;
    top->addWidget(label_);
    top->addWidget(search_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(view_, 1);

    search_->installEventFilter(this);
    view_->installEventFilter(this);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_->setFilter(text);
        setCurrent(0);
    });
    connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        setCurrent(index.row());
        choose();
    });
    // Scrolled to the top of the rows held, the page before them comes in, the view staying put.
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value != view_->verticalScrollBar()->minimum() || model_->atStart()) return;
        const int added = model_->fetchBefore();
        if (added != 0) view_->verticalScrollBar()->setValue(added);
    });
    changes_ = new QTimer(this);
    changes_->setInterval(kChangesEveryMs);
    connect(changes_, &QTimer::timeout, this, &ContactList::takeChanges);
    applyTexts();
}

void ContactList::takeChanges() {
    // While a question or a transfer of the dialog is on, the connection is theirs: nothing is taken
    // (nor a session the server ended opened anew under them) until the dialog is in front again.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != parentWidget()) return;
    // Taken also while the list is hidden, so that they do not pile up; shown when it opens again. A
    // new session after a lost one counts as a change: what changed meanwhile was not announced.
    changed_ = ContactTakeChanges() > 0 || changed_;
    if (!isVisible() || !changed_) return;
    changed_ = false;
    refresh();
}

void ContactList::refresh() {
    const int row = currentRow();
    const std::string key = row >= 0 ? model_->keyAt(row) : std::string();
    model_->reload();
    const int again = key.empty() ? -1 : model_->rowOf(key);
    setCurrent(again >= 0 ? again : std::min(std::max(row, 0), model_->rowCount() - 1));
}

void ContactList::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) refresh();
}

void ContactList::applyTexts() {
    setWindowTitle(ContactText(kMsgListCaption));
    label_->setText(ContactText(kMsgListSearch));
    model_->retitle();
    nameForReaders();
}

void ContactList::nameForReaders() {
    QString search = label_->text();
    search.remove(QLatin1Char('&'));
    if (search.endsWith(QLatin1Char(':'))) search.chop(1);
    search_->setAccessibleName(search.trimmed());
    view_->setAccessibleName(windowTitle());
    view_->setAccessibleDescription(ContactText(kMsgListDescription));
}

int ContactList::currentRow() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ContactList::openBeside(QWidget* owner, const std::string& key) {
    // The contacts may have changed since the list was last open; from now on colleagues' changes
    // show as they are announced. The runtime listens again on every session it opens, so a LISTEN
    // refused now (the server away) takes effect once the server is back.
    if (!changes_->isActive()) {
        ContactListenChanges();
        changes_->start();
    }
    model_->setFilter(search_->text());
    if (!isVisible()) {
        // As wide as its columns need (the size the user gave it, once there is one), within the
        // screen; beside the dialog where there is room, else over the dialog on the side with more.
        const QRect frame = owner->frameGeometry();
        QSize size = kept_.isValid() ? kept_ : KeptListSize();
        if (!size.isValid()) size = QSize(std::max(kLeastWidth, wholeWidth()), owner->height());
        int x = frame.right() + kGap;
        if (QScreen* screen = owner->screen()) {
            const QRect room = screen->availableGeometry();
            size = size.boundedTo(room.size());
            const int right = room.right() - frame.right() - kGap, left = frame.left() - kGap - room.left();
            if (right < size.width() && (left >= size.width() || left > right)) x = frame.left() - kGap - size.width();
            x = std::clamp(x, room.left(), std::max(room.left(), room.right() + 1 - size.width()));
        }
        resize(size);
        move(x, frame.top());
    }
    setCurrent(0);
    follow(key);
    show();
    fitColumns();
    // Once more when the window has its final size on the screen (and its scroll bars their places).
    QTimer::singleShot(0, this, &ContactList::fitColumns);
    raise();
    activateWindow();
    search_->setFocus(Qt::ActiveWindowFocusReason);
    search_->selectAll();
}

void ContactList::follow(const std::string& key) {
    if (key.empty()) return;
    int row = model_->rowOf(key);
    // Not among the rows held (or held at their edge): the rows around it are read; a contact the
    // filter leaves out gives the next one that it keeps.
    if (row < 0 || (row == 0 && !model_->atStart()) || (row == model_->rowCount() - 1 && !model_->atEnd()))
        row = model_->loadAround(key);
    if (model_->rowCount() == 0) return;
    row = std::clamp(row, 0, model_->rowCount() - 1);
    const QModelIndex index = model_->index(row, 0);
    view_->setCurrentIndex(index);
    view_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void ContactList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitColumns();
}

int ContactList::wholeWidth() const {
    QHeaderView* header = view_->horizontalHeader();
    int width = 0;
    for (int c = 0; c < kColumnCount; ++c) width = width + std::max(header->sectionSizeHint(c), contentWidth(c) + kColumnPadding);
    const QMargins margins = layout()->contentsMargins();
    return width + 2 * view_->frameWidth() + view_->verticalScrollBar()->sizeHint().width() + margins.left() +
           margins.right();
}

void ContactList::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;  // minimised: the same window comes back
    kept_ = size();
    const QString file = WindowPlaceFile();
    if (!file.isEmpty()) QSettings(file, QSettings::IniFormat).setValue(QLatin1String(kListSizeKey), kept_);
}

int ContactList::contentWidth(int column) const {
    const QFontMetrics metrics = view_->fontMetrics();
    int widest = 0;
    for (int row = 0; row < model_->rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(model_->index(row, column).data().toString()));
    return widest;
}

void ContactList::fitColumns() {
    QHeaderView* header = view_->horizontalHeader();
    const int room = view_->viewport()->width();
    if (room <= 0 || model_->columnCount() == 0) return;
    std::array<int, kColumnCount> want{}, least{};
    int wanted = 0, shrinkable = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        // A column may get narrower than its title (which is then cut) rather than run past the edge.
        least[c] = c == kWholeColumn ? header->sectionSizeHint(c) : header->minimumSectionSize();
        // Its title whole and its widest text, when the room allows.
        want[c] = std::max({least[c], header->sectionSizeHint(c), contentWidth(c) + kColumnPadding});
        wanted += want[c];
        if (c != kWholeColumn) shrinkable += want[c] - least[c];
    }
    // Short of room, every column but TELEFONO gives up a share of what it has beyond its least width,
    // in proportion to it; the last column takes whatever room is left.
    const int excess = std::max(0, wanted - room);
    int used = 0;
    for (int c = 0; c < kColumnCount - 1; ++c) {
        int width = want[c];
        if (excess > 0 && c != kWholeColumn && shrinkable > 0)
            width -= static_cast<int>(static_cast<long long>(want[c] - least[c]) * std::min(excess, shrinkable) / shrinkable);
        view_->setColumnWidth(c, width);
        used += width;
    }
    view_->setColumnWidth(kColumnCount - 1, std::max(least[kColumnCount - 1], room - used));
    // Scrolled sideways while the columns were wider (a row brought into view), the view comes back.
    if (header->length() <= room) view_->horizontalScrollBar()->setValue(0);
}

void ContactList::setCurrent(int row) {
    if (model_->rowCount() == 0) return;
    row = std::clamp(row, 0, model_->rowCount() - 1);
    const QModelIndex index = model_->index(row, 0);
    view_->setCurrentIndex(index);
    view_->scrollTo(index);
}

int ContactList::visibleRows() const {
    const int height = view_->verticalHeader()->defaultSectionSize();
    return std::max(1, view_->viewport()->height() / std::max(1, height) - 1);
}

void ContactList::moveBy(int delta) {
    if (model_->rowCount() == 0) return;
    int row = currentRow();
    if (row < 0) {
        setCurrent(0);
        return;
    }
    // Past the rows held, the next page comes in (the current row keeps its contact as rows
    // are added or dropped at either end).
    while (row + delta >= model_->rowCount() && !model_->atEnd() && model_->fetchAfter() != 0) row = currentRow();
    while (row + delta < 0 && !model_->atStart() && model_->fetchBefore() != 0) row = currentRow();
    setCurrent(row + delta);
}

void ContactList::moveToEnd(bool last) {
    if (last) model_->loadLast();
    else model_->loadFirst();
    setCurrent(last ? model_->rowCount() - 1 : 0);
}

void ContactList::choose() {
    const int row = currentRow();
    if (row >= 0) emit chosen(model_->keyAt(row));
}

bool ContactList::listKey(QKeyEvent* key) {
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    switch (key->key()) {
        case Qt::Key_Up: moveBy(-1); return true;
        case Qt::Key_Down: moveBy(1); return true;
        case Qt::Key_PageUp: moveBy(-visibleRows()); return true;
        case Qt::Key_PageDown: moveBy(visibleRows()); return true;
        case Qt::Key_Home:
        case Qt::Key_End:
            // Home and End alone belong to the search field's text.
            if (!ctrl) return false;
            moveToEnd(key->key() == Qt::Key_End);
            return true;
        case Qt::Key_Escape: close(); return true;
        default: break;
    }
    if (IsEnter(key)) {
        choose();
        return true;
    }
    return false;
}

bool ContactList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == search_ || watched == view_)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (listKey(key)) return true;
        // Typing in the list goes to the search field.
        if (watched == view_ && !key->text().isEmpty() && key->text().at(0).isPrint() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            search_->setFocus(Qt::OtherFocusReason);
            search_->insert(key->text());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ContactList::keyPressEvent(QKeyEvent* event) {
    if (!listKey(event)) QWidget::keyPressEvent(event);
}

}  // namespace rt
