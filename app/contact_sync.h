// The contact window's sync with its CardDAV address book: "Sincronizar ahora", a sync when the
// window opens (when the working folder has an account) and one every few minutes while it is open
// (window.ini's [sync] minutes, 5 by default, 0 for none). A timed sync never runs while the person
// has changed the shown contact or another window or run is in front: it waits for the next tick.
// Every sync ends in the status line (the summary, or why it failed, with its time); no box.
#pragma once
#include <QObject>
#include <QString>

class QStatusBar;
class QTimer;

namespace rt {

class ContactDialog;

// The minutes between timed syncs of the working folder's window.ini (5 when it says nothing).
int SyncIntervalMinutes();

class ContactSync : public QObject {
    Q_OBJECT
public:
    ContactSync(ContactDialog* window, QStatusBar* status);

    // The sync at start and the timer; called once the window shows its first contact.
    void start();
    // "Sincronizar ahora": the shown contact saved first when changed, then a sync in front with
    // the progress window and its Cancelar. Without an account the account dialog opens instead.
    void runNow();
    // The account dialog; a saved account is synced at once.
    void editAccount();
    // A timed sync, when nothing stands in its way; true when it ran.
    bool tick();

    bool running() const { return running_; }
    // Minutes between timed syncs (0: none), from now on.
    void setInterval(int minutes);

private:
    // Runs one sync; inFront shows the progress window at once, else only when it lasts.
    void run(bool inFront);

    ContactDialog* window_;
    QStatusBar* status_;
    QTimer* timer_;
    bool running_ = false;
};

}  // namespace rt
