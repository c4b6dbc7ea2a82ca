// Keeps when the window syncs and what it says afterwards.
#include "app/contact_sync.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

#include "app/contact_dialog.h"
#include "app/contact_runtime.h"
#include "app/sync_dialog.h"
#include "app/window_place.h"
#include "platform/cp1252.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/catalog.h"
#include "runtime/env/errors.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/str_bridge.h"
#include "runtime/ui/progress.h"
#include "runtime/ui/win_stack.h"
#include "sync/carddav_account.h"
#include "sync/sync_run.h"

namespace rt {
namespace {

constexpr int kDefaultMinutes = 5;
constexpr int kMsPerMinute = 60 * 1000;
// A timed sync that lasts longer than this shows the progress window (with its Cancelar); the usual
// one, a single request when nothing changed, ends unseen.
constexpr qint64 kQuietMs = 1000;

QString Now() { return QTime::currentTime().toString(QStringLiteral("HH:mm")); }

}  // namespace

int SyncIntervalMinutes() {
    const QString path = WindowPlaceFile();
    if (path.isEmpty()) return kDefaultMinutes;
    const QSettings settings(path, QSettings::IniFormat);
    bool ok = false;
    const int minutes = settings.value(QStringLiteral("sync/minutes"), kDefaultMinutes).toInt(&ok);
    return ok && minutes >= 0 ? minutes : kDefaultMinutes;
}

ContactSync::ContactSync(ContactDialog* window, QStatusBar* status)
    : QObject(window), window_(window), status_(status), timer_(new QTimer(this)) {
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
}

void ContactSync::setInterval(int minutes) {
    timer_->stop();
    if (minutes > 0) timer_->start(minutes * kMsPerMinute);
}

void ContactSync::start() {
    setInterval(SyncIntervalMinutes());
    if (QFileInfo::exists(QString::fromLatin1(sync::kAccountFile))) tick();
}

bool ContactSync::tick() {
    // Not over a person's work: a changed contact, a box, a dialog or a run in front of the window.
    if (running_ || !QFileInfo::exists(QString::fromLatin1(sync::kAccountFile))) return false;
    // A runtime window in front means a run of its own (an export, an import, a question of one)
    // whose loop this timer fired in: the sync waits rather than interleave with its statements.
    if (window_->editsChanged() || ProgressGet().window != kNoWindow || WinTop() != kNoWindow) return false;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != window_) return false;
    run(false);
    return true;
}

void ContactSync::runNow() {
    if (running_) return;
    if (!QFileInfo::exists(QString::fromLatin1(sync::kAccountFile))) {
        editAccount();
        return;
    }
    // The contact on screen goes to the server as the person sees it: a changed one is saved first,
    // and a save refused (its reason shown) leaves the sync for later.
    if (!window_->saveShown()) return;
    run(true);
}

void ContactSync::editAccount() {
    SyncDialog dialog(window_);
    const bool saved = dialog.exec() == QDialog::Accepted;
    window_->activateWindow();
    if (saved && window_->saveShown()) run(true);
}

void ContactSync::run(bool inFront) {
    running_ = true;
    sync::DavAccount account;
    sync::SyncOutcome outcome;
    if (ErrCode e = sync::AccountRead(sync::kAccountFile, &account)) {
        outcome.code = e;
        outcome.reason = Cp1252ToUtf8(StrToStd(ErrDetail()));
    } else {
        status_->showMessage(ContactText(kMsgSyncProgressCaption));
        QElapsedTimer clock;
        clock.start();
        bool shown = false;
        // Asked before each request: the progress window once the sync is in front or lasts, and its
        // Cancelar stops the sync before the next request.
        auto goOn = [&]() {
            if (!shown && (inFront || clock.elapsed() >= kQuietMs)) {
                DynScope scope;
                ProgressOpen(0, 0);
                ProgressCaption(MsgText(kMsgSyncProgressCaption));
                shown = true;
            }
            return !shown || ProgressStep(0, 1, StrEmpty()) == 0;
        };
        outcome = sync::SyncRun(account, ContactTableName(), goOn);
        if (shown) ProgressClose();
    }
    QString line;
    if (outcome.code == 0) {
        line = ContactFilled(kMsgSyncDoneAt, {Now(), QString::fromStdString(sync::SyncSummaryLine(outcome.summary))});
        for (const std::string& named : outcome.summary.named) line += QStringLiteral("; ") + QString::fromStdString(named);
    } else {
        line = ContactFilled(kMsgSyncFailedAt, {Now(), QString::fromStdString(outcome.reason)});
    }
    // Shown until the next sync: one line per sync, never a box.
    status_->showMessage(line);
    status_->setToolTip(line);
    running_ = false;
    // What the sync brought in: the list and the shown contact read again, even after a failure
    // (part of the work may have landed).
    window_->rereadAfterSync();
    if (inFront) window_->activateWindow();
}

}  // namespace rt
