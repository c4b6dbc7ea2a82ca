// The contact directory's window: the dialog of template 102 with its menu, showing the current
// record of the open contact file in ten edits and turning every button and menu command into one
// runtime command.
#pragma once
#include <QDialog>
#include <QHash>
#include <QStringList>

#include <array>
#include <functional>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/contact_runtime.h"
#include "app/dialog_units.h"

class QAction;
class QMenuBar;
class QStatusBar;
class QWidget;

namespace rt {

class ContactList;
class ContactSync;
class PlainTextLimit;

class ContactDialog : public QDialog {
    Q_OBJECT
public:
    explicit ContactDialog(QWidget* parent = nullptr);

    // The control of a template id (edits and buttons), null for an unknown id.
    QWidget* control(std::uint16_t id) const { return controls_.value(id, nullptr); }
    // The menu item of a command id, null when the menu has none.
    QAction* menuAction(std::uint16_t id) const { return actions_.value(id, nullptr); }
    // The area below the menu bar in which the template places its controls.
    QWidget* clientArea() const { return client_; }
    QMenuBar* menuBar() const { return menuBar_; }
    const DialogBaseUnits& baseUnits() const { return base_; }
    // The line below the fields: the last sync's time and outcome.
    QStatusBar* statusLine() const { return statusLine_; }
    ContactSync* contactSync() const { return sync_; }

    // Whether the person changed an edit of the shown contact since it was shown.
    bool editsChanged() const;
    // Saves the shown contact when it changed, as before every command that reads the stored
    // contacts: false when the save was refused (the reason has been shown, the edit stays).
    bool saveShown();
    // After a sync: the shown contact read again (or the next one, when it is gone) unless the
    // person is changing it, and the open list read again.
    void rereadAfterSync();

    // Gives the caption, labels, buttons and menus their texts from the run's catalog. The dialog
    // does so when it is built; the application again once the runtime has started, since the
    // language file is known only then.
    void applyTexts();

    // Runs the command of an id as the command table says.
    void runCommand(std::uint16_t id);

    // The list window, null until Lista de contactos first opens it.
    ContactList* contactList() const { return list_; }
    // The text Buscar asked for last (Buscar siguiente finds it again).
    const QString& findText() const { return findText_; }

    // Copies the edits into the current record (before every command that acts on it) and the
    // current record into the edits (after it).
    void dialogToRecord();
    void recordToDialog();

    // The edits' texts, OBSERVACIONES with CR LF line ends as the record keeps them.
    QStringList editTexts() const;
    void setEditTexts(const QStringList& texts);

    // Enter never closes the dialog.
    void accept() override {}
    // Cancel (Escape, the close box, Salir) saves a changed contact first, as every command does,
    // and ends the dialog only when that save succeeded; when it failed, the reason has been shown
    // and the edit stays on screen, and the next Cancel asks whether to discard it.
    void reject() override;
    // Ends the dialog as it is (no save), removing the dialog's runtime screen first.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void initialise();
    void showAboutBox();
    // Buscar asks for the text (offering the last one); Buscar siguiente finds the last one again.
    void runFind(bool ask);
    void openList();
    // Makes the contact of a key value chosen in the list the current record.
    void chooseKey(const std::string& key);
    QString widgetText(int index) const;
    void setWidgetText(int index, const QString& text);
    // Runs a maintenance action between the copies and leads the user on after it.
    void runAction(std::uint16_t code);
    // Runs op (an action, a find, a move to a key) between the copy of the screen to the record and
    // back, shows both versions when another user's change refused its save, and leads the user on as
    // after code: what op gave, or the outcome of the choice made in the window of both versions.
    ErrCode runGuarded(std::uint16_t code, const std::function<ErrCode()>& op);
    // Puts the cursor in RAZON SOCIAL after a new contact was started or its key refused.
    void afterSave(std::uint16_t code, ErrCode result);
    // The save of Cancel: true when the dialog may close.
    bool saveBeforeClose();
    // What the person has on screen before a command: the edits' texts (as the record keeps them),
    // which of them they changed, and the key of the stored contact shown (stored: there is one).
    struct Typed {
        QStringList texts;
        std::array<bool, kContactEditCount> edited{};
        QString key;
        bool stored = false;
    };
    Typed typedNow() const;
    // A save refused as another user's change: the window of both versions, whose choice is saved
    // over the version just read (0 when it landed); cancelled, the typed edits stay on screen
    // (kStatusDataChanged).
    ErrCode resolveChange(Typed typed);
    // After a save refused as another user's change, the edits made on screen go back over the
    // record read again, so the user still sees what they typed.
    void keepTyped(const Typed& typed);
    // Escape in RAZON SOCIAL: the stored key back instead of an edited one; false when there is none.
    bool restoreStoredKey();
    void runRename();
    // Each edit's limit from its field's width (the current file is known once the runtime runs).
    void applyFieldLimits();

    DialogBaseUnits base_;
    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QHash<std::uint16_t, QWidget*> controls_;
    QHash<std::uint16_t, QAction*> actions_;
    // Every label, button, menu and menu item whose text comes from the catalog, with its code.
    std::vector<std::pair<QObject*, const char*>> catalogTexts_;
    QList<QKeySequence> commandKeys_;
    ContactRecordLink link_;
    // Per edit: the text last given to it and the widget's text right after, to tell an untouched
    // edit from an edited one.
    std::array<QString, kContactEditCount> asGiven_;
    std::array<QString, kContactEditCount> asShown_;
    bool screenOpen_ = false;
    // Cancel's save failed: the next Cancel asks whether to discard the edit, unless the user has
    // changed it since (then it saves again).
    bool closeSaveFailed_ = false;
    QStringList failedEdit_;
    // Per edit, the bytes its field stores (0: no limit).
    std::array<int, kContactEditCount> limits_{};
    PlainTextLimit* notesLimit_ = nullptr;
    QString findText_;
    ContactList* list_ = nullptr;
    QStatusBar* statusLine_ = nullptr;
    ContactSync* sync_ = nullptr;
    bool syncStarted_ = false;
};

// The application's icon in all its sizes.
QIcon QuintaraIcon();

}  // namespace rt
