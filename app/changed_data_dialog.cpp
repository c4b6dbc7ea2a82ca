// Keeps the window of a contact another user changed: the merge's grid of the typed and the stored
// values with the result beside them, the proposal that keeps every change the person made, and the
// length check before Grabar.
#include "app/changed_data_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/contact_runtime.h"
#include "app/contact_template.h"
#include "runtime/env/catalog_builtin.h"

namespace rt {

namespace {

constexpr int kKey = kIdEditRazonSocial - kIdEditFirst;
constexpr int kNotes = kIdEditObservaciones - kIdEditFirst;
// The columns of the grid (the merge's), and the width each value column starts with.
constexpr int kNameColumn = 0, kMineColumn = 1, kTheirColumn = 2, kResultColumn = 3;
constexpr int kValueWidth = 210;
constexpr int kResultWidth = 280;  // the result, what the person decides on, has the most room
constexpr int kNotesLines = 4;
constexpr int kNoteWidth = 640;    // the explanation wraps at about the grid's width

QString Shown(QString value) { return value.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

QLabel* Heading(const char* code, QWidget* parent) {
    return new QLabel(QStringLiteral("<b>%1</b>").arg(ContactText(code).toHtmlEscaped()), parent);
}

}  // namespace

ChangedDataDialog::ChangedDataDialog(const QStringList& mine, const QStringList& theirs, const std::vector<bool>& edited,
                                     const QStringList& names, const std::vector<int>& widths, QWidget* parent)
    : QDialog(parent), names_(names), widths_(widths) {
    setWindowTitle(ContactText(kMsgChangedCaption));
    auto* note = new QLabel(ContactText(kMsgChangedNote), this);
    note->setWordWrap(true);
    note->setMaximumWidth(kNoteWidth);

    auto* grid = new QGridLayout;
    grid->addWidget(Heading(kMsgChangedMine, this), 0, kMineColumn);
    grid->addWidget(Heading(kMsgChangedTheirs, this), 0, kTheirColumn);
    grid->addWidget(Heading(kMsgMergeResult, this), 0, kResultColumn);
    const int count = static_cast<int>(std::min({mine.size(), theirs.size(), names.size()}));
    for (int i = 0; i < count; ++i) {
        const int row = i + 1;
        const bool differs = mine[i] != theirs[i];
        // The fields whose versions differ stand out: they are the ones to decide on.
        auto* label = new QLabel(differs ? QStringLiteral("<b>%1:</b>").arg(names[i].toHtmlEscaped())
                                         : names[i].toHtmlEscaped() + QLatin1Char(':'),
                                 this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, kNameColumn);
        // Each version's value is a flat button: a click puts it in the result.
        for (int side = 0; side < 2; ++side) {
            const QString value = side == 0 ? mine[i] : theirs[i];
            auto* button = new QPushButton(Shown(value).section(QLatin1Char('\n'), 0, 0), this);
            button->setFlat(true);
            button->setToolTip(Shown(value));
            button->setMinimumWidth(kValueWidth);
            button->setStyleSheet(QStringLiteral("text-align: left; padding: 2px;"));
            button->setAccessibleName(names[i]);
            button->setEnabled(differs && i != kKey);
            connect(button, &QPushButton::clicked, this, [this, i, value] { setResult(i, value); });
            grid->addWidget(button, row, side == 0 ? kMineColumn : kTheirColumn);
            (side == 0 ? mineButtons_ : theirButtons_).push_back(button);
        }
        QWidget* editor = nullptr;
        if (i == kNotes) {
            auto* notes = new QPlainTextEdit(this);
            notes->setFixedHeight(notes->fontMetrics().lineSpacing() * kNotesLines + 2 * notes->frameWidth() + 8);
            editor = notes;
        } else {
            auto* line = new QLineEdit(this);
            line->setReadOnly(i == kKey);  // the contact stays the one both versions belong to
            editor = line;
        }
        editor->setMinimumWidth(kResultWidth);
        editor->setAccessibleName(names[i]);
        label->setBuddy(editor);
        grid->addWidget(editor, row, kResultColumn);
        results_.push_back(editor);
        const bool mineChosen = i < static_cast<int>(edited.size()) && edited[static_cast<std::size_t>(i)];
        setResult(i, mineChosen ? mine[i] : theirs[i]);
    }
    grid->setColumnStretch(kResultColumn, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = buttons->addButton(ContactText(kMsgChangedSave), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    save->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &ChangedDataDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ChangedDataDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // Grabar takes Enter wherever the focus starts.
    save->setFocus(Qt::OtherFocusReason);
}

QWidget* ChangedDataDialog::resultEditor(int field) const {
    return field >= 0 && field < static_cast<int>(results_.size()) ? results_[static_cast<std::size_t>(field)] : nullptr;
}

QPushButton* ChangedDataDialog::valueButton(int field, bool mine) const {
    const std::vector<QPushButton*>& list = mine ? mineButtons_ : theirButtons_;
    return field >= 0 && field < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(field)] : nullptr;
}

void ChangedDataDialog::setResult(int field, const QString& value) {
    if (auto* line = qobject_cast<QLineEdit*>(resultEditor(field))) {
        line->setText(value);
        line->setCursorPosition(0);
    } else if (auto* notes = qobject_cast<QPlainTextEdit*>(resultEditor(field))) {
        notes->setPlainText(Shown(value));
    }
}

QStringList ChangedDataDialog::chosen() const {
    QStringList values;
    for (QWidget* editor : results_) {
        if (auto* line = qobject_cast<QLineEdit*>(editor)) values << line->text();
        else if (auto* notes = qobject_cast<QPlainTextEdit*>(editor))
            values << notes->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    return values;
}

void ChangedDataDialog::accept() {
    // Nothing is cut: a result longer than its field is named, and the window stays for the person
    // to shorten it.
    const QStringList values = chosen();
    for (int i = 0; i < static_cast<int>(values.size()) && i < static_cast<int>(widths_.size()); ++i) {
        const int width = widths_[static_cast<std::size_t>(i)];
        if (width <= 0 || values[i].size() <= width) continue;
        QMessageBox::warning(this, windowTitle(), ContactFilled(kMsgChangedTooLong, {names_[i], QString::number(width)}));
        if (QWidget* editor = resultEditor(i)) editor->setFocus();
        return;
    }
    QDialog::accept();
}

}  // namespace rt
