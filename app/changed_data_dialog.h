// The contact as typed beside the contact as another user saved it, after a save refused because
// that user changed it since it was read. The grid is the merge's: each field's name, the typed value,
// the stored value and the result the person saves. Each result starts as the typed value where the
// person changed the field and as the stored value where they did not; a click on either value puts it
// in the result, which can also be edited. Grabar accepts the result (a value longer than its field
// is named, and the window stays); Cancel leaves it, and the window keeps what was typed.
#pragma once
#include <QDialog>
#include <QStringList>

#include <vector>

class QPushButton;

namespace rt {

class ChangedDataDialog : public QDialog {
    Q_OBJECT
public:
    // mine: the fields as typed; theirs: as stored now; edited: the fields the person changed;
    // names and widths: the fields'. Values keep the record's CR LF line ends.
    ChangedDataDialog(const QStringList& mine, const QStringList& theirs, const std::vector<bool>& edited,
                      const QStringList& names, const std::vector<int>& widths, QWidget* parent = nullptr);

    // The result of each field, with CR LF line ends.
    QStringList chosen() const;
    // The result's editor of a field (a line edit, or the notes' text edit), null beyond the fields.
    QWidget* resultEditor(int field) const;
    // The button of a field's typed (mine) or stored value.
    QPushButton* valueButton(int field, bool mine) const;

    void accept() override;

private:
    void setResult(int field, const QString& value);

    QStringList names_;
    std::vector<int> widths_;
    std::vector<QWidget*> results_;
    std::vector<QPushButton*> mineButtons_, theirButtons_;
};

}  // namespace rt
