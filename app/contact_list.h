// The list of contacts beside the contact dialog: a search field over the contacts in key order,
// filtered as the user types. It holds only a window of rows around what is shown, read by key in
// pages (after the last row held, before the first, the last page of all), so that opening it,
// going to its end and filtering cost the same on any number of contacts.
#pragma once
#include <QAbstractTableModel>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

#include "app/contact_runtime.h"

class QLineEdit;
class QLabel;
class QTableView;
class QTimer;

namespace rt {

// The rows held, as pages of the file read around the keys at their ends.
class ContactListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Rows read per page, and the most rows held (a page more drops a page at the other end).
    static constexpr int kPageRows = 100;
    static constexpr int kMostRows = 4 * kPageRows;

    explicit ContactListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The view asks for more when it is scrolled to its end.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // A new filter: the first page of its matches.
    void setFilter(const QString& filter);
    const QString& filter() const { return filter_; }
    // The rows held read again from the first of them on (the contacts may have changed meanwhile).
    void reload();
    // The row holding the key value, -1 when none.
    int rowOf(const std::string& key) const;
    // The first or the last page of all matches.
    void loadFirst();
    void loadLast();
    // A page before the key value and one from it on; the row of the key (or of the next match).
    int loadAround(const std::string& key);
    // One page more after the last row held or before the first; the rows added (0 at an end).
    int fetchAfter();
    int fetchBefore();
    // Whether the rows held begin at the first match and end at the last.
    bool atStart() const { return atStart_; }
    bool atEnd() const { return atEnd_; }
    // The key value of a row held (for the dialog's choice).
    const std::string& keyAt(int row) const { return rows_.at(static_cast<std::size_t>(row)).key; }
    // The column titles again, in the run's language.
    void retitle();

private:
    void replaceRows(std::vector<ContactListRow> rows, bool atStart, bool atEnd);

    QString filter_;
    std::vector<ContactListRow> rows_;
    bool atStart_ = true;
    bool atEnd_ = true;
    std::array<QString, 5> titles_;
};

class ContactList : public QWidget {
    Q_OBJECT
public:
    // parent: the contact dialog, over which the list stays usable while it runs modally.
    explicit ContactList(QWidget* parent = nullptr);

    QLineEdit* searchField() const { return search_; }
    QTableView* view() const { return view_; }
    ContactListModel* model() const { return model_; }
    // The row that Enter would choose, -1 when none.
    int currentRow() const;

    // Shows the window beside owner with the search field ready for typing, at the contact of key
    // (the one the window shows; the first without one).
    void openBeside(QWidget* owner, const std::string& key = std::string());
    // Makes the contact of key the current row, scrolled into the middle of the view: the list
    // follows the window while it stays open.
    void follow(const std::string& key);
    // The texts again, in the run's language.
    void applyTexts();
    // The rows read again, the current one kept where it still exists.
    void refresh();
    // Looks for colleagues' changes the server announced (see ContactTakeChanges): when there are
    // any, the rows are read again, at once or, while a question or a transfer of the dialog is on,
    // as soon as the dialog is free again. The list does so by itself several times a second while
    // it is open.
    void takeChanges();

signals:
    // The user chose the contact of this key value (Enter or a double click).
    void chosen(const std::string& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Coming back to the list (after work in the dialog) shows the contacts as they are now.
    void changeEvent(QEvent* event) override;
    // The size the user gave the list is kept for its next opening (and in window.ini for the next run).
    void hideEvent(QHideEvent* event) override;

private:
    // Moves the current row by delta rows (reading pages as needed); to the very start or end with
    // the home or end of all.
    void moveBy(int delta);
    void moveToEnd(bool last);
    void setCurrent(int row);
    void choose();
    // The columns share the view's width by their content: TELEFONO whole, the others narrower in
    // proportion when the room is short, none past the window's edge.
    void fitColumns();
    // The width of the widest text of a column among the rows held, in pixels.
    int contentWidth(int column) const;
    // The window's width that shows every column whole (titles and the rows held), in pixels.
    int wholeWidth() const;
    // Names and descriptions for screen readers, in the run's language.
    void nameForReaders();
    // The rows one page of the view shows.
    int visibleRows() const;
    // Handles a key of the list from the search field or the view; true when it was one.
    bool listKey(QKeyEvent* key);

    QLabel* label_ = nullptr;
    QTimer* changes_ = nullptr;
    bool changed_ = false;  // announced changes not yet shown
    QLineEdit* search_ = nullptr;
    QTableView* view_ = nullptr;
    ContactListModel* model_ = nullptr;
    QSize kept_;  // the size the list had when it was last closed (invalid before)
};

}  // namespace rt
