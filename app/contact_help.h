// The user guide: one HTML page per language (quintara-es.html, quintara-en.html ...), installed with
// the program, shown in the program's guide window at the section of the window or question that has
// the focus (the desktop's browser is a button there). F1 opens it from every window of the program; Ayuda → Manual de Quintara from the menu.
#pragma once
#include <QObject>
#include <QString>

class QWidget;

namespace rt {

enum class GuideSection : std::uint8_t { kWindow, kList, kFind, kExport, kImport, kHistory, kSync };

// The anchor of a section in every language's page.
const char* GuideAnchor(GuideSection section);

// The section for a window: the find's question, the contact list, a runtime window of the export or
// an import while one runs (any runtime window holding a list, the import's column lists, when none
// does; any other, the export's), else the contact window.
GuideSection GuideSectionOf(const QWidget* window);

// The export or an import running: its questions and lists are its section while the object lives.
class GuideTransferScope {
public:
    explicit GuideTransferScope(bool exporting);
    ~GuideTransferScope();
    GuideTransferScope(const GuideTransferScope&) = delete;
    GuideTransferScope& operator=(const GuideTransferScope&) = delete;

private:
    int previous_;
};

// The page of a language ("es", "en" ...), else the Spanish one; empty when no page is found. Looked
// for in QUINTARA_GUIDE_DIR, beside the installed program (share/quintara/manual) and in the source
// tree the program was built from.
QString GuideFile(const QString& language);

// The URL of the page of the run's language at a section; empty when no page is found.
QString GuideUrl(GuideSection section);

// Shows the guide window at the section of a window (of the active window); says so in a box over
// it when no page of the guide is found.
bool OpenGuideFor(QWidget* window);
bool OpenGuideForActiveWindow();

// Makes F1 open the guide in every window of the application, once however many dialogs ask (the
// dialog's own menu shortcut takes F1 first within the dialog).
void GuideKeyInstall();

}  // namespace rt
