// The contact window as a person meets it on the default schema: contacts in Spanish order (Ó among
// the O's, Ñ after N), a window that grows its fields when it grows, a list that opens at the contact
// shown and follows it, F1 showing the user guide in a window of its own at the section of the
// focused window, and every control found by its label through the accessibility interface.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTableView>
#include <QTextBrowser>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/contact_help.h"
#include "app/contact_list.h"
#include "app/guide_window.h"
#include "app/window_place.h"
#include "platform/desktop.h"
#include "tests/app/box_answers.h"
#include "tests/app/contact_db_fixture.h"
#include "tests/support/qt_ui_robot.h"

namespace rt::test {
namespace {

// The URLs handed to the desktop while a test runs, instead of starting a browser.
std::vector<std::u16string> g_launched;
bool RecordUrl(const std::u16string& url) {
    g_launched.push_back(url);
    return true;
}

class ContactWindowTest : public ContactDbTest {
protected:
    void SetUp() override {
        ContactDbTest::SetUp();
        g_launched.clear();
        previous_ = OpenUrlSet(RecordUrl);
    }
    void TearDown() override {
        OpenUrlSet(previous_);
        ContactDbTest::TearDown();
    }
    ContactList* OpenList() {
        KeyToWindow(dialog_.get(), Qt::Key_L, Qt::ControlModifier);
        ContactList* list = dialog_->contactList();
        EXPECT_NE(list, nullptr);
        if (list != nullptr) EXPECT_TRUE(QTest::qWaitForWindowExposed(list));
        return list;
    }
    static std::string Current(ContactList* list) {
        return list->view()->currentIndex().siblingAtColumn(0).data().toString().toStdString();
    }
    // The section of the last URL launched, and whether it names an existing page.
    static std::string LaunchedSection() {
        if (g_launched.empty()) return "(nothing launched)";
        const QUrl url(QString::fromStdU16String(g_launched.back()));
        EXPECT_TRUE(url.isLocalFile()) << url.toString().toStdString();
        EXPECT_TRUE(QFileInfo(url.toLocalFile()).isFile()) << url.toString().toStdString();
        return QFileInfo(url.toLocalFile()).fileName().toStdString() + "#" + url.fragment().toStdString();
    }

    OpenUrlFn previous_ = nullptr;
};

TEST_F(ContactWindowTest, ContactsFollowTheSpanishOrder) {
    BoxAnswers robot;
    db_.ExecOk("INSERT INTO contactos (\"RAZON_SOCIAL\") VALUES ('Óptica Visión Clara'), ('Ñandú Viajes'), "
               "('Nube Informática'), ('Oro Joyeros');");
    KeyToWindow(dialog_.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Shown(), "Zapatería Elche");
    const std::vector<std::string> before = {"Oro Joyeros", "Óptica Visión Clara", "Ñandú Viajes", "Nube Informática",
                                             "José Ñúñez"};
    for (const std::string& expected : before) {
        KeyToWindow(dialog_.get(), Qt::Key_PageUp);
        EXPECT_EQ(Shown(), expected);
    }
    // The letter O: the first key at or after it is Óptica, where a Spanish reader looks for it.
    Click(kIdLetterM + 2);
    EXPECT_EQ(Shown(), "Óptica Visión Clara");
}

TEST_F(ContactWindowTest, AResizeGrowsTheFieldsAndKeepsTheButtons) {
    QWidget* company = dialog_->control(kIdEditRazonSocial);
    QWidget* postcode = dialog_->control(kIdEditCp);
    QWidget* town = dialog_->control(kIdEditPoblacion);
    QWidget* notes = dialog_->control(kIdEditObservaciones);
    QWidget* dial = dialog_->control(kIdButtonDial);
    QWidget* letterA = dialog_->control(kIdLetterA);
    QWidget* save = dialog_->control(kIdButtonSave);
    const QRect was[] = {company->geometry(), postcode->geometry(), town->geometry(), notes->geometry(),
                         dial->geometry(),    letterA->geometry(),  save->geometry()};
    const QSize rest = dialog_->size();
    constexpr int dx = 240, dy = 120;
    dialog_->resize(rest + QSize(dx, dy));
    QTRY_COMPARE(dialog_->size(), rest + QSize(dx, dy));
    EXPECT_EQ(company->geometry(), was[0].adjusted(0, 0, dx, 0));
    EXPECT_EQ(postcode->geometry(), was[1]);  // five digits need no more
    EXPECT_EQ(town->geometry(), was[2].adjusted(0, 0, dx, 0));
    EXPECT_EQ(notes->geometry(), was[3].adjusted(0, 0, dx, dy));
    EXPECT_EQ(dial->geometry(), was[4].translated(0, dy));
    EXPECT_EQ(letterA->geometry(), was[5]);
    EXPECT_EQ(save->geometry(), was[6]);
    // The template's layout is the smallest the window gets.
    dialog_->resize(rest - QSize(100, 100));
    QTRY_COMPARE(dialog_->size(), rest);
    EXPECT_EQ(company->geometry(), was[0]);
    EXPECT_EQ(notes->geometry(), was[3]);
}

TEST_F(ContactWindowTest, TheListOpensAtTheContactShownAndFollowsTheWindow) {
    BoxAnswers robot;
    db_.ExecOk("INSERT INTO contactos (\"RAZON_SOCIAL\", \"TELEFONO\", \"EMAIL\") "
               "SELECT 'Cliente ' || lpad(n::text, 4, '0'), '+34 91 555 ' || lpad(n::text, 4, '0'), "
               "'cliente' || n || '@una-empresa-con-nombre-largo.example.es' FROM generate_series(1, 300) AS n;");
    // A contact in the middle, past the list's first page: Alfa, Bodegas, then the clients.
    KeyToWindow(dialog_.get(), Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 151; ++i) KeyToWindow(dialog_.get(), Qt::Key_PageDown);
    ASSERT_EQ(Shown(), "Cliente 0150");
    ContactList* list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Current(list), "Cliente 0150");
    const QRect row = list->view()->visualRect(list->view()->currentIndex());
    EXPECT_TRUE(list->view()->viewport()->rect().contains(row)) << "the row is scrolled into view";
    EXPECT_FALSE(list->model()->atStart());

    // The window moves on; the open list goes with it, also past the rows it holds.
    dialog_->activateWindow();
    QTRY_VERIFY(dialog_->isActiveWindow());
    KeyToWindow(dialog_.get(), Qt::Key_PageDown);
    EXPECT_EQ(Current(list), "Cliente 0151");
    KeyToWindow(dialog_.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Current(list), "Zapatería Elche");
    EXPECT_TRUE(list->model()->atEnd());

    // The columns share the view's width by content: the telephone whole, nothing past the edge.
    QHeaderView* header = list->view()->horizontalHeader();
    const int phone = list->view()->fontMetrics().horizontalAdvance(QStringLiteral("+34 91 555 0150"));
    EXPECT_GE(header->sectionSize(2), phone);
    EXPECT_LE(header->length(), list->view()->viewport()->width());
    EXPECT_TRUE(robot.texts().empty()) << robot.texts()[0];
}

// The list opens wide enough for every column whole (within the screen) and comes back at the size
// the user gave it.
TEST_F(ContactWindowTest, TheListOpensWideEnoughForItsColumnsAndKeepsItsSize) {
    BoxAnswers robot;
    // Columns that fit the screen (the offscreen one is 800 pixels wide), though not beside the dialog.
    db_.ExecOk("UPDATE contactos SET \"EMAIL\" = 'administracion@alfa-distribuciones.es' "
               "WHERE \"RAZON_SOCIAL\" = 'Alfa Distribuciones';");
    ContactList* list = OpenList();
    ASSERT_NE(list, nullptr);
    QTableView* view = list->view();
    const QRect screen = list->screen()->availableGeometry();
    QTRY_VERIFY(view->horizontalHeader()->length() <= view->viewport()->width());
    for (int c = 0; c < list->model()->columnCount(); ++c) {
        int widest = view->horizontalHeader()->sectionSizeHint(c);
        for (int row = 0; row < list->model()->rowCount(); ++row)
            widest = std::max(widest, view->fontMetrics().horizontalAdvance(list->model()->index(row, c).data().toString()));
        EXPECT_GE(view->horizontalHeader()->sectionSize(c), widest) << "column " << c << " is cut";
    }
    EXPECT_TRUE(screen.contains(list->geometry())) << "the list runs past the screen";
    // Made smaller by the user, closed and opened again: the same size.
    const QSize given = list->size() - QSize(60, 40);
    list->resize(given);
    QTRY_COMPARE(list->size(), given);
    KeyToWindow(list->searchField(), Qt::Key_Escape);
    QTRY_VERIFY(!list->isVisible());
    dialog_->activateWindow();
    QTRY_VERIFY(dialog_->isActiveWindow());
    list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), given);
    EXPECT_TRUE(robot.texts().empty()) << robot.texts()[0];
}

// A desktop without a browser: the URL is refused, as xdg-open refuses it.
bool NoBrowser(const std::u16string& url) {
    g_launched.push_back(url);
    return false;
}

// The guide window once it shows, its section's heading in view at the top of the page.
GuideWindow* ShownGuide(const char* section, const char* heading) {
    GuideWindow* guide = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        guide = GuideWindow::Current();
        return guide != nullptr && guide->isVisible() && guide->section() == QLatin1String(section);
    })) << "no guide window at " << section;
    if (guide == nullptr) return nullptr;
    QTextBrowser* text = guide->browser();
    EXPECT_EQ(QFileInfo(text->source().toLocalFile()).fileName(), QStringLiteral("quintara-es.html"));
    // The heading itself, not a link to it.
    QTextCursor at = text->document()->find(QString::fromUtf8(heading));
    while (!at.isNull() && at.blockFormat().headingLevel() == 0)
        at = text->document()->find(QString::fromUtf8(heading), at);
    EXPECT_FALSE(at.isNull()) << heading;
    // Scrolled so that the heading's block stands at the top of the view (or as near as the end of
    // the page lets it).
    QScrollBar* bar = text->verticalScrollBar();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const int top = static_cast<int>(text->document()->documentLayout()->blockBoundingRect(at.block()).top());
        return std::abs(bar->value() - std::min(top, bar->maximum())) <= text->fontMetrics().height();
    })) << heading << " is not at the top of the view: " << bar->value();
    return guide;
}

TEST_F(ContactWindowTest, F1ShowsTheGuideInAWindowOfItsOwnAtTheSectionOfTheFocusedWindow) {
    OpenUrlSet(NoBrowser);
    BoxAnswers robot;
    KeyToWindow(dialog_->control(kIdEditNombre), Qt::Key_F1);
    GuideWindow* guide = ShownGuide("ventana", "La ventana de contactos");
    ASSERT_NE(guide, nullptr);
    // Its pictures are there; the find box goes round the page and says when the text is missing.
    EXPECT_FALSE(guide->browser()->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("img/ventana.png")))
                     .isNull());
    QTRY_VERIFY(guide->isActiveWindow());
    KeyToWindow(guide, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), guide->findField());
    TypeToWindow(guide, QStringLiteral("papelera"));
    KeyToWindow(guide, Qt::Key_Return);
    EXPECT_EQ(guide->browser()->textCursor().selectedText().toLower(), QStringLiteral("papelera"));
    EXPECT_FALSE(guide->note()->isVisible());
    UiView(UiKind::kMessageBox, guide, kNoWindow).Screenshot("guide_window_find");
    KeyToWindow(guide, Qt::Key_A, Qt::ControlModifier);
    TypeToWindow(guide, QStringLiteral("zzqx"));
    KeyToWindow(guide, Qt::Key_Return);
    EXPECT_TRUE(guide->note()->isVisible());
    EXPECT_TRUE(guide->note()->text().contains(QStringLiteral("zzqx")));
    // Escape closes it.
    KeyToWindow(guide, Qt::Key_Escape);
    QTRY_VERIFY(GuideWindow::Current() == nullptr);

    dialog_->activateWindow();
    QTRY_VERIFY(dialog_->isActiveWindow());
    ContactList* list = OpenList();
    ASSERT_NE(list, nullptr);
    KeyToWindow(list->searchField(), Qt::Key_F1);
    guide = ShownGuide("lista", "La lista de contactos");
    ASSERT_NE(guide, nullptr);
    EXPECT_GT(guide->browser()->verticalScrollBar()->value(), 0);
    UiView(UiKind::kMessageBox, guide, kNoWindow).Screenshot("guide_window_list_section");

    // Over the find's question the guide takes the keyboard, and goes when the question goes.
    bool asked = false;
    bool reached = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* question = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (asked || question == nullptr || !question->isVisible()) return;
        asked = true;
        auto* edit = question->findChild<QLineEdit*>();
        KeyToWindow(edit, Qt::Key_F1);
        GuideWindow* over = ShownGuide("buscar", "Buscar un contacto");
        if (over != nullptr) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(over));
            KeyToWindow(over, Qt::Key_F, Qt::ControlModifier);
            TypeToWindow(over, QStringLiteral("lista"));
            reached = over->findField()->text() == QStringLiteral("lista");
            KeyToWindow(over, Qt::Key_Escape);
        }
        QTRY_VERIFY(GuideWindow::Current() == nullptr);
        KeyToWindow(edit, Qt::Key_Escape);
    });
    poll.start(5);
    dialog_->activateWindow();
    QTRY_VERIFY(dialog_->isActiveWindow());
    KeyToWindow(dialog_.get(), Qt::Key_F, Qt::ControlModifier);
    poll.stop();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(reached) << "the keys did not reach the guide over the question";

    // The menu item; the desktop's browser only from the guide's button, at the section shown.
    dialog_->menuAction(kMenuManual)->trigger();
    guide = ShownGuide("ventana", "La ventana de contactos");
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(g_launched.empty()) << "nothing handed to a browser before the button";
    rt::test::Click(guide->browserButton());
    EXPECT_EQ(LaunchedSection(), "quintara-es.html#ventana");
    EXPECT_TRUE(guide->note()->isVisible()) << "a browser that does not start is said";
    guide->close();
    EXPECT_TRUE(robot.texts().empty()) << robot.texts()[0];
}

// Every interface below one, depth first.
void Walk(QAccessibleInterface* node, const std::function<void(QAccessibleInterface*)>& visit) {
    if (node == nullptr) return;
    visit(node);
    for (int i = 0; i < node->childCount(); ++i) Walk(node->child(i), visit);
}

TEST_F(ContactWindowTest, TheAccessibilityTreeNamesEveryFieldByItsLabel) {
    struct Field {
        const char* name;
        std::uint16_t id;
    };
    const Field fields[] = {
        {"RAZON SOCIAL", kIdEditRazonSocial}, {"NOMBRE", kIdEditNombre}, {"DIRECCION", kIdEditDireccion},
        {"C.P.", kIdEditCp},                  {"POBLACION", kIdEditPoblacion}, {"TELEFONO", kIdEditTelefono},
        {"MOVIL", kIdEditMovil},              {"E-MAIL", kIdEditEmail},        {"OTROS", kIdEditOtros},
        {"OBSERVACIONES", kIdEditObservaciones},
    };
    std::vector<QAccessibleInterface*> all;
    Walk(QAccessible::queryAccessibleInterface(dialog_.get()), [&](QAccessibleInterface* i) { all.push_back(i); });
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        int found = 0;
        for (QAccessibleInterface* i : all) {
            if (i->text(QAccessible::Name) != QString::fromUtf8(f.name)) continue;
            if (i->role() != QAccessible::EditableText) continue;
            ++found;
            EXPECT_EQ(i->object(), dialog_->control(f.id));
            EXPECT_FALSE(i->text(QAccessible::Description).isEmpty());
        }
        EXPECT_EQ(found, 1);
    }
    // Every focusable control of the window speaks a name; a letter says where it goes.
    for (QAccessibleInterface* i : all) {
        auto* widget = qobject_cast<QWidget*>(i->object());
        if (widget == nullptr || widget->focusPolicy() == Qt::NoFocus || widget->window() != dialog_.get()) continue;
        if (widget->parentWidget() != dialog_->clientArea()) continue;
        EXPECT_FALSE(i->text(QAccessible::Name).isEmpty()) << widget->metaObject()->className();
    }
    QAccessibleInterface* letterO = QAccessible::queryAccessibleInterface(dialog_->control(kIdLetterM + 2));
    ASSERT_NE(letterO, nullptr);
    EXPECT_EQ(letterO->text(QAccessible::Name), "O");
    EXPECT_EQ(letterO->text(QAccessible::Description), "Ir al primer contacto que empieza por O");
    // The labels point at their fields.
    for (QLabel* label : dialog_->clientArea()->findChildren<QLabel*>()) EXPECT_NE(label->buddy(), nullptr);
}

// A runtime form's fields are named by the labels placed before them, and are their buddies; a list
// without a label takes its window's caption (the import's column lists "Origen" and "Destino").
TEST(RuntimeFormNames, FieldsAreNamedByTheirLabels) {
    QtDesktop desktop;
    WindowRequest form;
    form.class_name = u"Exportar";
    form.caption = u"Exportar";
    form.rect = WinRect{kWinCentred, kWinCentred, 300, 120};
    const WinHandle window = desktop.WindowCreate(form);
    ASSERT_NE(window, kNoWindow);
    auto add = [&](ControlKind kind, std::u16string text, int y) {
        ControlRequest c;
        c.parent = window;
        c.kind = kind;
        c.text = std::move(text);
        c.rect = WinRect{kind == ControlKind::kLabel ? 0 : 120, y, 100, 20};
        return desktop.ControlCreate(c);
    };
    add(ControlKind::kLabel, u"Desde &Clave:", 0);
    add(ControlKind::kEdit, u"", 0);
    add(ControlKind::kLabel, u"Hasta Clave:", 30);
    add(ControlKind::kEdit, u"", 30);
    add(ControlKind::kListBox, u"", 60);
    std::vector<QString> names;
    QWidget* top = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->property("quintaraClass").toString() == "Exportar") top = w;
    ASSERT_NE(top, nullptr);
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) == nullptr && qobject_cast<QListWidget*>(w) == nullptr) continue;
        names.push_back(w->accessibleName());
    }
    EXPECT_EQ(names, (std::vector<QString>{"Desde Clave", "Hasta Clave", "Exportar"}));
    for (QLabel* label : top->findChildren<QLabel*>()) EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
    desktop.WindowDestroy(window);
}

// Two windows of one working folder: the first opens where the last one closed, the second one
// cascade step down and to the right of it; outside a working folder nothing is kept.
TEST(WindowPlaceTest, TheLastPlaceComesBackAndASecondWindowCascades) {
    TempFolder work(true);
    work.Write("sqlparams.dat", "sqlhost='' database='' user='' passw=''\n");
    const QPoint at(120, 90);
    const QSize size(640, 420);
    {
        QWidget first;
        new WindowPlace(&first);
        first.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
        first.resize(size);
        first.move(at);
        QTRY_COMPARE(first.pos(), at);
        first.hide();
    }
    QWidget first, second;
    auto* firstPlace = new WindowPlace(&first);
    auto* secondPlace = new WindowPlace(&second);
    first.show();
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    EXPECT_EQ(firstPlace->cascade(), 0);
    EXPECT_EQ(secondPlace->cascade(), 1);
    EXPECT_EQ(first.size(), size);
    EXPECT_EQ(first.pos(), at);
    EXPECT_EQ(second.pos(), at + QPoint(kCascadeStep, kCascadeStep));
    // The first window's place is the one kept; the cascaded one leaves it alone.
    first.move(at + QPoint(40, 20));
    QTRY_COMPARE(first.pos(), at + QPoint(40, 20));
    first.hide();
    second.hide();
    QWidget again;
    new WindowPlace(&again);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.pos(), at + QPoint(40, 20));

    TempFolder elsewhere(true);
    QWidget outside;
    auto* none = new WindowPlace(&outside);
    outside.show();
    EXPECT_EQ(none->cascade(), -1);
    outside.hide();
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("window.ini")));
}

}  // namespace
}  // namespace rt::test
