// The contact dialog: its controls and menu built from the template tables, the keys it takes and
// leaves, and the commands it runs through the runtime adapter.
#include "app/contact_dialog.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QIcon>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

#include "app/about_dialog.h"
#include "app/changed_data_dialog.h"
#include "app/contact_help.h"
#include "app/contact_list.h"
#include "app/contact_runtime.h"
#include "app/contact_shown.h"
#include "app/contact_sync.h"
#include "app/contact_template.h"
#include "app/control_names.h"
#include "app/dialog_stretch.h"
#include "app/edit_limits.h"
#include "app/phone_link.h"
#include "app/print_preview.h"
#include "app/template_widgets.h"
#include "app/duplicates_runtime.h"
#include "app/duplicates_window.h"
#include "app/history_window.h"
#include "app/trash_window.h"
#include "app/window_place.h"
#include "contacts/contact_catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"

// The icons are compiled into the application's library; its resources are registered once, from
// outside any namespace as the resource system's initialiser has to be named.
static void InitAppResources() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Q_INIT_RESOURCE(app);
}

namespace rt {

namespace {

// The record keeps a multi-line text's line ends as CR LF; the edit works with LF.
QString ToRecordLineEnds(QString text) { return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }
QString ToEditLineEnds(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

bool IsEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

constexpr int kKeyEdit = kIdEditRazonSocial - kIdEditFirst;

}  // namespace

QIcon QuintaraIcon() {
    InitAppResources();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/quintara-%1.png").arg(size), QSize(size, size));
    return icon;
}

ContactDialog::ContactDialog(QWidget* parent) : QDialog(parent) {
    const DialogTemplate& spec = ContactDialogTemplate();
    // Caption, system menu, minimise, maximise and close boxes; no parent, so it has its own
    // task-bar entry.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QuintaraIcon());

    client_ = new QWidget(this);
    client_->setFont(DialogFont(QString::fromLatin1(spec.face), spec.points));
    base_ = MeasureBaseUnits(client_->font());
    // The template's layout is the smallest size; a larger window gives its room to the fields.
    client_->setMinimumSize(DialogClientSize(spec, base_));

    menuBar_ = new QMenuBar(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar_);
    layout->addWidget(client_);
    statusLine_ = new QStatusBar(this);
    statusLine_->setSizeGripEnabled(false);
    // One line high: a larger window gives its room to the fields, never to the status line.
    statusLine_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(statusLine_);
    layout->setStretchFactor(client_, 1);
    sync_ = new ContactSync(this, statusLine_);

    buildControls();
    buildMenu();
    new DialogStretch(this);
    new WindowPlace(this);
    GuideKeyInstall();
    applyTexts();
    if (auto* notes = qobject_cast<QPlainTextEdit*>(control(kIdEditObservaciones)))
        notesLimit_ = new PlainTextLimit(notes);
}

void ContactDialog::applyTexts() {
    setWindowTitle(ContactText(ContactDialogTemplate().caption));
    for (const auto& [target, code] : catalogTexts_) {
        const QString text = ContactText(code);
        if (auto* menu = qobject_cast<QMenu*>(target)) menu->setTitle(text);
        else if (auto* action = qobject_cast<QAction*>(target)) action->setText(text);
        else if (auto* button = qobject_cast<QPushButton*>(target)) button->setText(text);
        else if (auto* label = qobject_cast<QLabel*>(target)) label->setText(text);
    }
    NameTemplateControls(ContactDialogTemplate(), client_);
    if (list_ != nullptr) list_->applyTexts();
}

void ContactDialog::buildControls() {
    const DialogTemplate& spec = ContactDialogTemplate();
    const QIcon icon = windowIcon();
    for (const ControlTemplate& c : spec.controls) {
        QWidget* widget = MakeControl(c, base_, icon, client_);
        if (c.msg != nullptr) catalogTexts_.emplace_back(widget, c.msg);
        if (c.id == kIdStatic) continue;
        controls_.insert(c.id, widget);
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            const std::uint16_t id = c.id;
            connect(button, &QPushButton::clicked, this, [this, id] { runCommand(id); });
        } else {
            widget->installEventFilter(this);
        }
    }
    QWidget* previous = nullptr;
    for (std::uint16_t id : ContactTabOrder()) {
        QWidget* next = control(id);
        if (previous != nullptr && next != nullptr) setTabOrder(previous, next);
        if (next != nullptr) previous = next;
    }
}

void ContactDialog::buildMenu() {
    std::vector<QMenu*> open;
    for (const MenuEntry& entry : ContactMenu()) {
        switch (entry.kind) {
            case MenuEntryKind::kPopup: {
                const QString title = ContactText(entry.text);
                open.push_back(open.empty() ? menuBar_->addMenu(title) : open.back()->addMenu(title));
                catalogTexts_.emplace_back(open.back(), entry.text);
                break;
            }
            case MenuEntryKind::kEnd:
                if (!open.empty()) open.pop_back();
                break;
            case MenuEntryKind::kSeparator:
                if (!open.empty()) open.back()->addSeparator();
                break;
            case MenuEntryKind::kItem: {
                if (open.empty()) break;
                QAction* action = open.back()->addAction(ContactText(entry.text));
                catalogTexts_.emplace_back(action, entry.text);
                const std::uint16_t id = entry.id;
                if (entry.shortcut != nullptr) {
                    const QKeySequence keys(QString::fromLatin1(entry.shortcut), QKeySequence::PortableText);
                    action->setShortcut(keys);
                    commandKeys_ << keys;
                    // Held by the dialog as well, so the keys work wherever the focus is in it.
                    addAction(action);
                }
                connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
                actions_.insert(id, action);
                break;
            }
        }
    }
}

QString ContactDialog::widgetText(int index) const {
    QWidget* widget = control(static_cast<std::uint16_t>(kIdEditFirst + index));
    if (auto* line = qobject_cast<QLineEdit*>(widget)) return line->text();
    if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) return multi->toPlainText();
    return QString();
}

QStringList ContactDialog::editTexts() const {
    QStringList texts;
    for (int i = 0; i < kContactEditCount; ++i) {
        const QString text = widgetText(i);
        // An edit the user has not touched gives back exactly the text it was given, whatever the
        // widget made of its line ends or control characters.
        if (text == asShown_[i]) texts << asGiven_[i];
        else if (i == kIdEditObservaciones - kIdEditFirst) texts << ToRecordLineEnds(text);
        else texts << text;
    }
    return texts;
}

void ContactDialog::setWidgetText(int index, const QString& text) {
    QWidget* widget = control(static_cast<std::uint16_t>(kIdEditFirst + index));
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        LimitLineEdit(line, limits_[index], text);
        line->setText(text);
        line->setCursorPosition(0);
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
        const QString shown = ToEditLineEnds(text);
        if (notesLimit_ != nullptr) notesLimit_->setLimit(limits_[index], shown);
        multi->setPlainText(shown);
    }
}

void ContactDialog::setEditTexts(const QStringList& texts) {
    for (int i = 0; i < texts.size() && i < kContactEditCount; ++i) {
        setWidgetText(i, texts[i]);
        asGiven_[i] = texts[i];
        asShown_[i] = widgetText(i);
    }
}

void ContactDialog::applyFieldLimits() {
    for (int i = 0; i < kContactEditCount; ++i) {
        limits_[i] = link_.FieldWidth(i);
        QWidget* widget = control(static_cast<std::uint16_t>(kIdEditFirst + i));
        if (auto* line = qobject_cast<QLineEdit*>(widget)) LimitLineEdit(line, limits_[i], line->text());
        else if (notesLimit_ != nullptr && widget == notesLimit_->parent())
            notesLimit_->setLimit(limits_[i], widgetText(i));
    }
}

void ContactDialog::dialogToRecord() { link_.ToRecord(editTexts()); }

void ContactDialog::recordToDialog() {
    setEditTexts(link_.FromRecord());
    // An open list shows the contact the window moved to.
    if (list_ != nullptr && list_->isVisible()) list_->follow(ContactShownKey());
}

ContactDialog::Typed ContactDialog::typedNow() const {
    Typed typed;
    typed.texts = editTexts();
    for (int i = 0; i < kContactEditCount; ++i) typed.edited[i] = widgetText(i) != asShown_[i];
    typed.stored = ContactStoredKey(&typed.key);
    return typed;
}

void ContactDialog::runAction(std::uint16_t code) {
    runGuarded(code, [code] { return ContactRunAction(code); });
}

ErrCode ContactDialog::runGuarded(std::uint16_t code, const std::function<ErrCode()>& op) {
    const Typed typed = typedNow();
    dialogToRecord();
    ErrCode r = op();
    recordToDialog();
    if (IsStatus(r, ReadStatus::kDataChanged)) r = resolveChange(typed);
    afterSave(code, r);
    return r;
}

ErrCode ContactDialog::resolveChange(Typed typed) {
    // Until a save lands or the person leaves the window: another change in between asks again.
    for (;;) {
        QString now;
        const bool same = ContactStoredKey(&now) && typed.stored && now == typed.key;
        if (!same) {
            // Gone, the contact leaves what was typed as a new one to save; another contact in its
            // place keeps its own values (the edits belong to no row of it).
            keepTyped(typed);
            return StatusCode(ReadStatus::kDataChanged);
        }
        const QStringList theirs = editTexts();
        std::vector<bool> edited(typed.edited.begin(), typed.edited.end());
        std::vector<int> widths;
        for (int i = 0; i < kContactEditCount; ++i) widths.push_back(link_.FieldWidth(i));
        if (typed.texts == theirs) return 0;  // the other user saved just what was typed
        ChangedDataDialog compare(typed.texts, theirs, edited, DuplicateFieldNames(), widths, this);
        const bool save = compare.exec() == QDialog::Accepted;
        activateWindow();
        if (!save) {
            keepTyped(typed);
            return StatusCode(ReadStatus::kDataChanged);
        }
        // The choice is saved over the version just read: it is the record's reference now, so the
        // save is refused again only when yet another change came in between.
        const QStringList chosen = compare.chosen();
        for (int i = 0; i < chosen.size() && i < kContactEditCount; ++i) setWidgetText(i, ToEditLineEnds(chosen[i]));
        typed = typedNow();
        dialogToRecord();
        const ErrCode r = ContactRunAction(kMantSave);
        recordToDialog();
        if (!IsStatus(r, ReadStatus::kDataChanged)) return r;
    }
}

void ContactDialog::afterSave(std::uint16_t code, ErrCode result) {
    // Whatever the user types next belongs in RAZON SOCIAL: a new contact starts with its key, and
    // a refused key is the one thing to change.
    if ((code == kMantNew && result == 0) || ContactKeyRefused(result)) {
        if (auto* key = qobject_cast<QLineEdit*>(control(kIdEditRazonSocial))) {
            key->setFocus(Qt::OtherFocusReason);
            key->selectAll();
        }
    }
}

void ContactDialog::runCommand(std::uint16_t id) {
    const Command command = CommandFor(id);
    // Any command after a failed close starts over: the next close saves again.
    closeSaveFailed_ = false;
    switch (command.kind) {
        case CommandKind::kAction:
            runAction(command.action);
            break;
        case CommandKind::kLetter:
            dialogToRecord();
            ContactRunFind(command.letter);
            recordToDialog();
            break;
        case CommandKind::kAboutRuntime:  // one About box: the runtime's version is a line of it
        case CommandKind::kAboutApplication:
            showAboutBox();
            break;
        case CommandKind::kExit:
            reject();
            break;
        case CommandKind::kDial: {
            auto* phone = qobject_cast<QLineEdit*>(control(kIdEditTelefono));
            const DialOutcome outcome = DialPhone(phone != nullptr ? phone->text() : QString());
            if (outcome == DialOutcome::kNoNumber) ContactShowMessage(kMsgPhoneEmpty);
            else if (outcome == DialOutcome::kNoApplication) ContactShowMessage(kMsgPhoneNoApp);
            break;
        }
        case CommandKind::kRename:
            runRename();
            break;
        case CommandKind::kExport:
        case CommandKind::kImportStandard:
        case CommandKind::kImportExternal:
        case CommandKind::kImportVcard:
        case CommandKind::kExportVcard:
        case CommandKind::kExportSheet: {
            // The edits stay as they are: a transfer works on the file, not on the shown contact.
            const GuideTransferScope help(command.kind == CommandKind::kExport ||
                                          command.kind == CommandKind::kExportVcard);
            ContactRunTransfer(command.kind);
            break;
        }
        case CommandKind::kFind:
            runFind(true);
            break;
        case CommandKind::kFindNext:
            runFind(findText_.trimmed().isEmpty());
            break;
        case CommandKind::kContactList:
            openList();
            break;
        case CommandKind::kTrash:
            // A contact put back is shown, as a choice in the list is.
            if (const std::optional<std::string> key = RunTrashWindow(this)) chooseKey(*key);
            break;
        case CommandKind::kManual:
            OpenGuideForActiveWindow();
            break;
        case CommandKind::kPrint: {
            // The printout reads the file, as a transfer does; the card is the contact as shown.
            const bool listed = list_ != nullptr && list_->isVisible();
            PrintPreview preview(this, editTexts(), listed ? list_->model()->filter() : QString());
            preview.exec();
            // The keyboard comes back to the dialog, whatever the desktop makes active afterwards.
            activateWindow();
            break;
        }
        case CommandKind::kDuplicates: {
            // The window reads the contacts as stored: the shown one is saved first when it changed,
            // and a save the engine refused (and said why) keeps the window closed and the edit on screen.
            if (runGuarded(kMantSave, [] { return ContactRunAction(kMantSave); }) != 0 || ContactRecordChanged())
                break;
            if (const std::optional<std::string> key = RunDuplicatesWindow(this)) chooseKey(*key);
            break;
        }
        case CommandKind::kHistory: {
            // The versions are those of the contact as stored: a changed one is saved first, as for
            // the duplicates; a version put back is read again.
            if (runGuarded(kMantSave, [] { return ContactRunAction(kMantSave); }) != 0 || ContactRecordChanged())
                break;
            const std::string key = ContactShownKey();
            if (!key.empty() && RunHistoryWindow(this, key)) chooseKey(key);
            break;
        }
        case CommandKind::kSyncAccount:
            sync_->editAccount();
            break;
        case CommandKind::kSyncNow:
            sync_->runNow();
            break;
        case CommandKind::kNone:
            break;
    }
}

bool ContactDialog::editsChanged() const {
    for (int i = 0; i < kContactEditCount; ++i)
        if (widgetText(i) != asShown_[i]) return true;
    return false;
}

bool ContactDialog::saveShown() {
    closeSaveFailed_ = false;
    return runGuarded(kMantSave, [] { return ContactRunAction(kMantSave); }) == 0 && !ContactRecordChanged();
}

void ContactDialog::rereadAfterSync() {
    const std::string key = ContactShownKey();
    if (!key.empty() && !editsChanged()) {
        // The contact may have gone to the trash or changed its key on the server: the window then
        // shows the contact that now stands in its place.
        std::vector<ContactListRow> rows;
        if (ContactListPage(QString(), ContactPage::kAtOrAfter, key, 1, &rows) && rows.empty())
            ContactListPage(QString(), ContactPage::kLast, std::string(), 1, &rows);
        if (!rows.empty()) {
            chooseKey(rows.front().key);
            return;
        }
    }
    if (list_ != nullptr) list_->refresh();
}

void ContactDialog::runFind(bool ask) {
    if (ask) {
        QInputDialog question(this);
        question.setWindowTitle(ContactText(kMsgFindCaption));
        question.setLabelText(ContactText(kMsgFindPrompt));
        question.setTextValue(findText_);
        const bool given = question.exec() == QDialog::Accepted && !question.textValue().trimmed().isEmpty();
        // The keyboard comes back to the dialog, whatever the desktop makes active after the question.
        activateWindow();
        if (!given) return;
        findText_ = question.textValue();
    }
    runGuarded(kMantSave, [this] { return ContactRunFindText(findText_); });
}

void ContactDialog::runRename() {
    dialogToRecord();
    QString stored;
    if (!ContactStoredKey(&stored)) {
        // A blank form (a new contact, or after "Fin de fichero"): there is no contact to rename.
        ContactShowMessage(kMsgRenameNothingShown);
        return;
    }
    // A refused name (one another contact has, or none) is asked for again as typed, to be mended.
    QString typed = stored;
    for (;;) {
        QInputDialog question(this);
        question.setWindowTitle(ContactText(kMsgRenameCaption));
        question.setLabelText(ContactText(kMsgRenamePrompt));
        question.setTextValue(typed);
        if (auto* field = question.findChild<QLineEdit*>()) {
            LimitLineEdit(field, limits_[kKeyEdit], stored);
            // As wide as RAZON SOCIAL itself, so that a long key is seen whole.
            if (QWidget* key = control(kIdEditRazonSocial)) field->setMinimumWidth(key->width());
        }
        const bool given = question.exec() == QDialog::Accepted;
        activateWindow();
        if (!given) return;
        typed = question.textValue();
        const ErrCode r = ContactRenameKey(typed);
        recordToDialog();
        afterSave(kMantSave, r);
        if (!ContactKeyRefused(r)) break;
    }
    // The list shows the contact under its new name.
    if (list_ != nullptr) list_->refresh();
}

void ContactDialog::openList() {
    if (list_ == nullptr) {
        list_ = new ContactList(this);
        connect(list_, &ContactList::chosen, this, &ContactDialog::chooseKey);
    }
    list_->openBeside(this, ContactShownKey());
}

void ContactDialog::chooseKey(const std::string& key) {
    closeSaveFailed_ = false;
    runGuarded(kMantSave, [&key] { return ContactGoToKey(key); });
    // The contact saved before the move shows as it was stored.
    if (list_ != nullptr) list_->refresh();
}

void ContactDialog::showAboutBox() {
    AboutDialog about(this);
    about.exec();
}

void ContactDialog::reject() {
    if (saveBeforeClose()) QDialog::reject();
}

bool ContactDialog::saveBeforeClose() {
    // Without its runtime screen the dialog has no record to save.
    if (!screenOpen_) return true;
    const Typed typed = typedNow();
    dialogToRecord();
    if (!ContactRecordChanged()) return true;
    if (closeSaveFailed_ && editTexts() == failedEdit_) {
        // The reason the save failed has been shown; now the user may let the edit go.
        if (ContactAskNoDefault(kMsgDiscardQuestion)) return true;
        activateWindow();
        return false;
    }
    ErrCode r = ContactRunAction(kMantSave);
    recordToDialog();
    if (IsStatus(r, ReadStatus::kDataChanged)) r = resolveChange(typed);
    if (r == 0 && !ContactRecordChanged()) return true;
    closeSaveFailed_ = true;
    failedEdit_ = editTexts();
    afterSave(kMantSave, r);
    activateWindow();
    return false;
}

void ContactDialog::keepTyped(const Typed& typed) {
    QString now;
    const bool same = ContactStoredKey(&now) && typed.stored && now == typed.key;
    // The same contact read again: the user's edits go over it, so that the next save writes only
    // them. Gone, the contact leaves what was typed as a new one to save. Another contact in its
    // place keeps its own values: the edits belong to no row of it.
    if (!same && ContactStoredKey(&now)) return;
    for (int i = 0; i < kContactEditCount && i < typed.texts.size(); ++i)
        if (typed.edited[i] || !same) setWidgetText(i, ToEditLineEnds(typed.texts[i]));
}

bool ContactDialog::restoreStoredKey() {
    auto* edit = qobject_cast<QLineEdit*>(control(kIdEditRazonSocial));
    QString stored;
    if (edit == nullptr || !ContactStoredKey(&stored) || edit->text() == stored) return false;
    edit->setText(stored);
    edit->selectAll();
    return true;
}

void ContactDialog::done(int result) {
    if (list_ != nullptr) list_->close();
    // However the dialog ends (Cancel is its only command for it), its screen goes first.
    if (screenOpen_) {
        ContactCloseScreen();
        screenOpen_ = false;
    }
    QDialog::done(result);
}

void ContactDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each time the dialog opens (a window shown again after Cancel opens anew).
    if (!screenOpen_) initialise();
}

void ContactDialog::initialise() {
    // The runtime screen bound to the current file; without it the dialog still opens.
    screenOpen_ = ContactOpenScreen();
    closeSaveFailed_ = false;
    applyFieldLimits();
    // The sync at start runs once the window is on screen, so that its progress has an owner.
    if (!syncStarted_) {
        syncStarted_ = true;
        QTimer::singleShot(0, sync_, &ContactSync::start);
    }
    // The first tab stop takes the focus, as the template's own system does when a dialog opens.
    if (QWidget* first = control(ContactTabOrder().front())) first->setFocus(Qt::OtherFocusReason);
}

void ContactDialog::contextMenuEvent(QContextMenuEvent* event) {
    // The window manager offers no application system menu; its About item lives here.
    QMenu menu(this);
    QAction* about = menu.addAction(ContactText(AboutItemText()));
    connect(about, &QAction::triggered, this, [this] { runCommand(kMenuAboutApplication); });
    menu.exec(event->globalPos());
}

bool ContactDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // The command shortcuts win over the edits' own use of the same keys (Page Down, Ctrl+Home,
        // Ctrl+Delete ...): the edit does not claim them, so the menu command runs.
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QKeySequence& keys : commandKeys_) {
            if (keys.matches(pressed) == QKeySequence::ExactMatch) {
                event->ignore();
                return true;
            }
        }
    } else if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched) != nullptr) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter in a single-line edit does nothing at all.
        if (IsEnter(key)) return true;
        // Escape in an edited RAZON SOCIAL of a stored contact puts its stored key back (the way out
        // of a refused key change); otherwise Escape closes the dialog.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier &&
            watched == control(kIdEditRazonSocial) && restoreStoredKey())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace rt
