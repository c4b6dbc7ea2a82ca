// The merge of two contacts, side by side: each field of both, and the result the person confirms. The
// result starts as MergeProposal's (nothing that differs is dropped); a click on either contact's value
// puts it in the result; the radio buttons above say whose key stays, and the other contact goes to the
// trash. Fusionar refuses a result longer than its field, naming it.
#pragma once
#include <QDialog>
#include <QStringList>

#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace rt {

class MergeDialog : public QDialog {
    Q_OBJECT
public:
    // a and b: both contacts' fields; names and widths: the fields'.
    MergeDialog(const QStringList& a, const QStringList& b, const QStringList& names, const std::vector<int>& widths,
                QWidget* parent = nullptr);

    // After Fusionar: the contact that stays as it was read, the one that goes, and the result.
    const QStringList& kept() const { return keepA_ ? a_ : b_; }
    const QStringList& dropped() const { return keepA_ ? b_ : a_; }
    QStringList merged() const;

    QRadioButton* keepButton(bool first) const { return first ? keepFirst_ : keepSecond_; }
    // The result's editor of a field (a line edit, or the notes' text edit), null beyond the fields.
    QWidget* resultEditor(int field) const;

    void accept() override;

private:
    // The proposal again, for the contact whose key stays.
    void propose();
    void setResult(int field, const QString& value);

    QStringList a_, b_, names_;
    std::vector<int> widths_;
    bool keepA_ = true;
    QRadioButton* keepFirst_ = nullptr;
    QRadioButton* keepSecond_ = nullptr;
    std::vector<QWidget*> results_;
};

}  // namespace rt
