// Finds the user guide's page for the run's language and shows it in the guide window at the section
// of the active window.
#include "app/contact_help.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QUrl>

#include "app/contact_dialog.h"
#include "app/contact_list.h"
#include "app/contact_runtime.h"
#include "app/guide_window.h"
#include "app/history_window.h"
#include "app/sync_dialog.h"
#include "contacts/contact_catalog.h"
#include "platform/desktop.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/text/slot_map.h"
#include "runtime/text/slot_table.h"
#include "runtime/text/str_bridge.h"

namespace rt {

namespace {

// The built-in catalog speaks Spanish; so does the page used when a language has none of its own.
constexpr char kGuideLanguage[] = "es";
constexpr char kGuideDirVariable[] = "QUINTARA_GUIDE_DIR";
// From the installed program's folder (libexec/quintara) to the installed pages (share/quintara/manual).
constexpr char kInstalledGuide[] = "/../../share/quintara/manual";

// The transfer running: -1 none, else its GuideSection.
int g_transfer = -1;

QString RunLanguage() {
    if (MsgLangState() != LangState::kLoaded || LangIndex() == 0) return QString::fromLatin1(kGuideLanguage);
    return QString::fromStdString(StrToStd(SlotGet(kRunGroup, kSlotLanguage))).toLower();
}

QStringList GuideFolders() {
    QStringList folders;
    const QString given = qEnvironmentVariable(kGuideDirVariable);
    if (!given.isEmpty()) folders << given;
    folders << QCoreApplication::applicationDirPath() + QLatin1String(kInstalledGuide);
#ifdef QUINTARA_GUIDE_SOURCE_DIR
    folders << QStringLiteral(QUINTARA_GUIDE_SOURCE_DIR);
#endif
    return folders;
}

}  // namespace

const char* GuideAnchor(GuideSection section) {
    switch (section) {
        case GuideSection::kWindow: return "ventana";
        case GuideSection::kList: return "lista";
        case GuideSection::kFind: return "buscar";
        case GuideSection::kExport: return "exportar";
        case GuideSection::kImport: return "importar";
        case GuideSection::kHistory: return "historial";
        case GuideSection::kSync: return "sincronizar";
    }
    return "ventana";
}

GuideSection GuideSectionOf(const QWidget* window) {
    if (window == nullptr) return GuideSection::kWindow;
    if (qobject_cast<const QInputDialog*>(window) != nullptr) return GuideSection::kFind;
    if (qobject_cast<const ContactList*>(window) != nullptr) return GuideSection::kList;
    if (qobject_cast<const HistoryWindow*>(window) != nullptr) return GuideSection::kHistory;
    if (qobject_cast<const SyncDialog*>(window) != nullptr) return GuideSection::kSync;
    // Runtime windows carry their class; the import's column lists are the ones with a list.
    if (window->property("quintaraClass").isValid()) {
        if (g_transfer >= 0) return static_cast<GuideSection>(g_transfer);
        return window->findChild<QListWidget*>() != nullptr ? GuideSection::kImport : GuideSection::kExport;
    }
    return GuideSection::kWindow;
}

GuideTransferScope::GuideTransferScope(bool exporting) : previous_(g_transfer) {
    g_transfer = static_cast<int>(exporting ? GuideSection::kExport : GuideSection::kImport);
}

GuideTransferScope::~GuideTransferScope() { g_transfer = previous_; }

QString GuideFile(const QString& language) {
    for (const QString& lang : {language, QString::fromLatin1(kGuideLanguage)}) {
        for (const QString& folder : GuideFolders()) {
            const QFileInfo page(QDir(folder).filePath(QStringLiteral("quintara-%1.html").arg(lang)));
            if (page.isFile()) return page.canonicalFilePath();
        }
    }
    return QString();
}

QString GuideUrl(GuideSection section) {
    const QString file = GuideFile(RunLanguage());
    if (file.isEmpty()) return QString();
    QUrl url = QUrl::fromLocalFile(file);
    url.setFragment(QString::fromLatin1(GuideAnchor(section)));
    return url.toString(QUrl::FullyEncoded);
}

bool OpenGuideForActiveWindow() { return OpenGuideFor(QApplication::activeWindow()); }

bool OpenGuideFor(QWidget* window) {
    // F1 within the guide itself: it is already there.
    if (auto* guide = qobject_cast<GuideWindow*>(window)) {
        guide->raise();
        return true;
    }
    const QString page = GuideFile(RunLanguage());
    if (page.isEmpty()) {
        QString caption = ContactText(kMsgMenuManual);
        caption.remove(QLatin1Char('&'));
        const QString what = QStringLiteral("quintara-%1.html").arg(RunLanguage());
        QMessageBox::warning(window, caption, ContactText(kMsgGuideNotOpened).replace(QLatin1String("%s"), what));
        return false;
    }
    // Owned by the window it was asked from (which the user could reach, a modal question included),
    // so that the guide is reachable too and the keys go back there when it closes.
    QWidget* owner = window != nullptr ? window->window() : QApplication::activeModalWidget();
    GuideWindow::ShowAt(owner, page, QString::fromLatin1(GuideAnchor(GuideSectionOf(window))));
    return true;
}

namespace {

class GuideKey : public QObject {
public:
    explicit GuideKey(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // The press as it reaches its receiver (its window's focus widget, else the window): a press
        // passed on to parents would be seen again.
        QWidget* window = static_cast<QWidget*>(watched)->window();
        QWidget* receiver = window->focusWidget() != nullptr ? window->focusWidget() : window;
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && watched == receiver) {
            OpenGuideFor(window);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void GuideKeyInstall() {
    static GuideKey* installed = nullptr;
    if (installed == nullptr) installed = new GuideKey(qApp);
}

}  // namespace rt
