// Keeps the merge dialog: the grid of both contacts and the result, the key choice, the length check.
#include "app/merge_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/contact_runtime.h"
#include "app/contact_template.h"
#include "app/duplicates_merge.h"
#include "runtime/env/catalog_builtin.h"

namespace rt {

namespace {

// Indexes of the key and notes fields in the field lists: field i is the edit of id kIdEditFirst +
// i.
constexpr int kKey = kIdEditRazonSocial - kIdEditFirst;
constexpr int kNotes = kIdEditObservaciones - kIdEditFirst;
// The columns of the grid, and the width each value column starts with.
constexpr int kNameColumn = 0, kFirstColumn = 1, kSecondColumn = 2, kResultColumn = 3;
// Minimum widths in pixels of each contact's value buttons and of the result editors.
constexpr int kValueWidth = 210;
constexpr int kResultWidth = 280;  // the result, what the person decides on, has the most room
constexpr int kNotesLines = 4;

// Turns CRLF line ends into LF for display. merged turns LF back into CRLF, so stored values keep
// CRLF.
QString Shown(QString value) { return value.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

}  // namespace

// Row 0 holds the key radio buttons and the result header, and field i sits in row i + 1. Only as
// many fields as the shortest of a, b and names get a row.
MergeDialog::MergeDialog(const QStringList& a, const QStringList& b, const QStringList& names,
                         const std::vector<int>& widths, QWidget* parent)
    : QDialog(parent), a_(a), b_(b), names_(names), widths_(widths) {
    setWindowTitle(ContactText(kMsgMergeCaption));
    auto* grid = new QGridLayout;
    keepFirst_ = new QRadioButton(ContactText(kMsgMergeKeepKey), this);
    keepSecond_ = new QRadioButton(ContactText(kMsgMergeKeepKey), this);
    // Matches keepA_'s starting value of true.
    keepFirst_->setChecked(true);
    auto* keys = new QButtonGroup(this);
    keys->addButton(keepFirst_);
    keys->addButton(keepSecond_);
    grid->addWidget(keepFirst_, 0, kFirstColumn);
    grid->addWidget(keepSecond_, 0, kSecondColumn);
    grid->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(ContactText(kMsgMergeResult)), this), 0, kResultColumn);
    const int count = static_cast<int>(std::min({a_.size(), b_.size(), names_.size()}));
    for (int i = 0; i < count; ++i) {
        const int row = i + 1;
        auto* label = new QLabel(names_[i] + QLatin1Char(':'), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, kNameColumn);
        // Each contact's value is a flat button: a click puts it in the result.
        for (int side = 0; side < 2; ++side) {
            const QString value = side == 0 ? a_[i] : b_[i];
            // The button shows only the first line, and the tooltip shows the whole value. For
            // example "Calle 1\r\nPiso 2" reads "Calle 1".
            auto* button = new QPushButton(Shown(value).section(QLatin1Char('\n'), 0, 0), this);
            button->setFlat(true);
            button->setToolTip(Shown(value));
            button->setMinimumWidth(kValueWidth);
            button->setStyleSheet(QStringLiteral("text-align: left; padding: 2px;"));
            button->setAccessibleName(names_[i]);
            // The key comes only from the radio buttons. An empty value can never be clicked into
            // the result.
            button->setEnabled(i != kKey && !value.isEmpty());
            // The raw value is captured by copy; setResult converts it for the notes editor.
            connect(button, &QPushButton::clicked, this, [this, i, value] { setResult(i, value); });
            grid->addWidget(button, row, side == 0 ? kFirstColumn : kSecondColumn);
        }
        QWidget* editor = nullptr;
        if (i == kNotes) {
            auto* notes = new QPlainTextEdit(this);
            // Four line spacings plus the frame on both sides plus 8 pixels. With a spacing of 16
            // and a frame of 1, that gives 64 + 2 + 8 = 74.
            notes->setFixedHeight(notes->fontMetrics().lineSpacing() * kNotesLines + 2 * notes->frameWidth() + 8);
            editor = notes;
        } else {
            auto* line = new QLineEdit(this);
            line->setReadOnly(i == kKey);  // the key is the one chosen above
            editor = line;
        }
        editor->setMinimumWidth(kResultWidth);
        editor->setAccessibleName(names_[i]);
        label->setBuddy(editor);
        grid->addWidget(editor, row, kResultColumn);
        // results_[i] is field i's editor; resultEditor, setResult and merged depend on this
        // order.
        results_.push_back(editor);
    }
    // In the exclusive group, choosing the second button unchecks the first, so this single signal
    // covers both choices. propose then overwrites every result, including anything the person
    // typed.
    connect(keepFirst_, &QRadioButton::toggled, this, [this](bool first) {
        keepA_ = first;
        propose();
    });
    grid->setColumnStretch(kResultColumn, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* merge = buttons->addButton(ContactText(kMsgMergeConfirm), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    merge->setDefault(true);
    // Routed to the overridden accept, so Fusionar always passes the length check.
    connect(buttons, &QDialogButtonBox::accepted, this, &MergeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &MergeDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // Runs after the editors exist, since setResult does nothing on a field without one.
    propose();
}

QWidget* MergeDialog::resultEditor(int field) const {
    // Null beyond the fields, which makes setResult a no-op for such an index.
    return field >= 0 && field < static_cast<int>(results_.size()) ? results_[static_cast<std::size_t>(field)] : nullptr;
}

void MergeDialog::setResult(int field, const QString& value) {
    if (auto* line = qobject_cast<QLineEdit*>(resultEditor(field))) {
        line->setText(value);
        line->setCursorPosition(0);
    } else if (auto* notes = qobject_cast<QPlainTextEdit*>(resultEditor(field))) {
        notes->setPlainText(Shown(value));
    }
}

void MergeDialog::propose() {
    const QStringList proposal = MergeProposal(kept(), dropped(), names_);
    // A proposal shorter than the fields leaves the remaining results as they are.
    for (int i = 0; i < static_cast<int>(proposal.size()); ++i) setResult(i, proposal[i]);
}

QStringList MergeDialog::merged() const {
    QStringList values;
    for (QWidget* editor : results_) {
        // Collects values in field order; only the notes editor needs its line ends turned back
        // into CRLF.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) values << line->text();
        else if (auto* notes = qobject_cast<QPlainTextEdit*>(editor))
            values << notes->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    return values;
}

void MergeDialog::accept() {
    // Nothing is cut: a result longer than its field is named, and the dialog stays for the person to
    // shorten it.
    const QStringList values = merged();
    // Compares UTF-16 lengths after merged's conversion, so each notes line break counts twice.
    // For example, a 45-character value in a field of width 40 stops here at the first such field,
    // shows the field's name and 40, and focuses its editor. Fields beyond widths_ are not
    // checked.
    for (int i = 0; i < static_cast<int>(values.size()) && i < static_cast<int>(widths_.size()); ++i) {
        if (values[i].size() <= widths_[static_cast<std::size_t>(i)]) continue;
        QMessageBox::warning(this, windowTitle(),
                             ContactFilled(kMsgMergeTooLong, {names_[i], QString::number(widths_[static_cast<std::size_t>(i)])}));
        if (QWidget* editor = resultEditor(i)) editor->setFocus();
        return;
    }
    QDialog::accept();
}

}  // namespace rt
