// The contact directory's process entry: the Qt application, the desktop backend, and the
// application object's one initialisation call, whose result is the exit status.
#include <QApplication>

#include <cstdio>
#include <cstring>

#include "app/contact_dialog.h"
#include "app/quintara_app.h"
#include "contacts/contacts_layers.h"
#include "platform/desktop.h"
#include "platform/process.h"
#include "platform/stop_signals.h"
#include "platform/qt/qt_desktop.h"

int main(int argc, char** argv) {
    // --version needs no desktop and no runtime: it answers before either starts.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("quintara %s\n", QUINTARA_VERSION);
            return 0;
        }
    }
    rt::PlatformSetArgs(argc, argv);
    // SIGINT, SIGTERM and SIGHUP during an export or an import cancel it between records; its work
    // files are removed and the program then ends as the signal asked. At any other time they end it
    // as before.
    rt::PlatformStopSignalsCatch(true);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quintara"));
    QApplication::setDesktopFileName(QStringLiteral("quintara"));
    QApplication::setWindowIcon(rt::QuintaraIcon());

    rt::QtDesktop desktop;
    rt::DesktopSet(&desktop);
    // The dialog is built with the window's texts, which are the contacts' own.
    rt::ContactsTextsInstall();
    int status = 0;
    {
        // The dialog exists before the runtime starts and is destroyed after it has ended.
        rt::ContactDialog dialog;
        status = rt::QuintaraInitInstance(dialog, rt::QuintaraStartHook);
    }
    rt::DesktopSet(nullptr);
    return status;
}
