// Reads and writes the contact window's size and place, and takes its cascade place among the open
// windows of the working folder through one advisory lock per place (a lock ends with its process, so
// a window that crashed never keeps its place taken).
#include "app/window_place.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

#include "platform/process.h"

namespace rt {

namespace {

constexpr char kPlaceFile[] = "window.ini";
constexpr char kParamsFile[] = "sqlparams.dat";
// Cascade places tried before a window opens at the last one.
constexpr int kCascadePlaces = 8;

// The place file in the working folder, empty outside one (no sqlparams.dat in the current folder).
QString PlacePath() {
    const QDir here = QDir::current();
    if (!QFileInfo::exists(here.absoluteFilePath(QString::fromLatin1(kParamsFile)))) return QString();
    return here.absoluteFilePath(QString::fromLatin1(kPlaceFile));
}

std::string LockPath(int place) {
    return QDir::current().absoluteFilePath(QStringLiteral(".window-%1.lock").arg(place)).toStdString();
}

}  // namespace

QString WindowPlaceFile() { return PlacePath(); }

WindowPlace::WindowPlace(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

WindowPlace::~WindowPlace() { release(); }

bool WindowPlace::eventFilter(QObject* watched, QEvent* event) {
    // A window shown again after minimising is the same window in the same place.
    if (watched == window_ && !event->spontaneous()) {
        if (event->type() == QEvent::Show && cascade_ < 0) restore();
        else if (event->type() == QEvent::Hide && cascade_ >= 0) {
            save();
            release();
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlace::restore() {
    const QString path = PlacePath();
    if (path.isEmpty()) return;
    cascade_ = kCascadePlaces - 1;
    for (int place = 0; place < kCascadePlaces; ++place) {
        lock_ = PlatformTryLock(LockPath(place));
        if (lock_ >= 0) {
            cascade_ = place;
            break;
        }
    }
    const QSettings settings(path, QSettings::IniFormat);
    // The saved geometry knows the frame the window had, so it comes back exactly where it was.
    const bool restored = window_->restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    QScreen* screen = window_->screen();
    const QSize size = window_->size();
    const QRect room = screen != nullptr ? screen->availableGeometry() : QRect(QPoint(0, 0), size);
    if (!restored) {
        // Without a place of its own the window starts centred, as the desktop would put it.
        window_->move(room.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    if (cascade_ > 0 && !window_->isMaximized()) {
        QRect client = window_->geometry().translated(QPoint(kCascadeStep, kCascadeStep) * cascade_);
        // Inside the screen, the window's top left corner first.
        client.moveLeft(std::max(room.left(), std::min(client.left(), room.right() - client.width())));
        client.moveTop(std::max(room.top(), std::min(client.top(), room.bottom() - client.height())));
        window_->setGeometry(client);
    }
}

void WindowPlace::save() {
    const QString path = PlacePath();
    // The first window's place is the one kept; a cascaded one only passes by.
    if (path.isEmpty() || cascade_ != 0) return;
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("geometry"), window_->saveGeometry());
}

void WindowPlace::release() {
    PlatformUnlock(lock_);
    lock_ = -1;
    cascade_ = -1;
}

}  // namespace rt
