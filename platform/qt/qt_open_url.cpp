// URLs handed to the desktop: its default program for the kind (the browser for a page) opens them.
#include <QDesktopServices>
#include <QUrl>

#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_registry.h"

namespace rt {

bool QtDesktop::OpenUrl(const std::u16string& url) {
    const QUrl target(QtString(url));
    return target.isValid() && QDesktopServices::openUrl(target);
}

}  // namespace rt
