// The history from the contact dialog, driven with real clicks and keys: two changes by another
// client and one typed in the window are listed newest first with their old values beside the new;
// "Recuperar esta versión" on the oldest puts it back and the window shows it; a change by another
// client while the history is open is refused with "Datos Cambiados" and the list is read again.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTableWidget>

#include <functional>
#include <string>
#include <vector>

#include "app/contact_help.h"
#include "app/history_window.h"
#include "tests/app/box_answers.h"
#include "tests/app/contact_db_fixture.h"

namespace rt::test {
namespace {

// Calls act on the widget find gives, as soon as it gives a visible one (tried every 10 ms for five
// seconds), from within whatever modal loop is running by then.
void WhenShown(QObject* context, std::function<QWidget*()> find, std::function<void(QWidget*)> act, int tries = 500) {
    QTimer::singleShot(10, context, [=] {
        if (QWidget* w = find(); w != nullptr && w->isVisible()) act(w);
        else if (tries > 0) WhenShown(context, find, act, tries - 1);
    });
}

QWidget* HistoryModal() { return qobject_cast<HistoryWindow*>(QApplication::activeModalWidget()); }

constexpr const char* kRow = "SELECT c::text FROM contactos c WHERE \"RAZON_SOCIAL\" = 'Bodegas Peñalba'";

class ContactHistoryTest : public ContactDbTest {
protected:
    void SetUp() override {
        ContactDbTest::SetUp();
        Click(kIdButtonFirst);
        Click(kIdButtonNext);
        ASSERT_EQ(Shown(), "Bodegas Peñalba");
    }
    // Commandos -> Historial through the menu's keys (Alt+C, H); while the window is up, inside gets it.
    void OpenHistory(const std::function<void(HistoryWindow*)>& inside) {
        bool reached = false;
        WhenShown(dialog_.get(), HistoryModal, [&](QWidget* w) {
            reached = true;
            inside(static_cast<HistoryWindow*>(w));
        });
        dialog_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
        KeyTo(Line(kIdEditNombre), Qt::Key_C, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        KeyToWindow(menu, Qt::Key_H);
        EXPECT_TRUE(reached) << "no history window";
    }
    static std::vector<std::string> Texts(QTableWidget* table) {
        std::vector<std::string> rows;
        for (int r = 0; r < table->rowCount(); ++r) {
            std::string row;
            for (int c = 0; c < table->columnCount(); ++c)
                row += (c == 0 ? "" : " | ") + table->item(r, c)->text().toStdString();
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(ContactHistoryTest, ChangesByAnyoneAreListedAndTheOldestComesBackIntoTheWindow) {
    const std::string oldest = Stored(kRow);
    Db().ExecOk("UPDATE contactos SET \"NOMBRE\" = 'Íñigo P.' WHERE \"RAZON_SOCIAL\" = 'Bodegas Peñalba'");
    Db().ExecOk("UPDATE contactos SET \"POBLACION\" = 'Logroño' WHERE \"RAZON_SOCIAL\" = 'Bodegas Peñalba'");
    Click(kIdButtonNext);
    Click(kIdButtonPrevious);  // read again, as a user paging back sees it
    ASSERT_EQ(Line(kIdEditNombre)->text().toStdString(), "Íñigo P.");
    Retype(kIdEditTelefono, QStringLiteral("941 00 00 00"));
    Click(kIdButtonSave);
    ASSERT_EQ(Stored("SELECT \"TELEFONO\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Bodegas Peñalba'"), "941 00 00 00");

    std::vector<std::string> versions, newestChanges, oldestChanges;
    std::string label, versionsName, guide;
    OpenHistory([&](HistoryWindow* w) {
        versions = Texts(w->versions());
        newestChanges = Texts(w->changes());
        label = w->findChild<QLabel*>()->text().toStdString();
        versionsName = w->versions()->accessibleName().toStdString();
        guide = GuideAnchor(GuideSectionOf(w));
        // The arrow keys choose the oldest; its changes follow; Enter puts it back.
        w->versions()->setFocus();
        KeyToWindow(w, Qt::Key_End, Qt::ControlModifier);
        oldestChanges = Texts(w->changes());
        KeyToWindow(w, Qt::Key_Return);
    });
    const std::string me = Stored("SELECT session_user");
    ASSERT_EQ(versions.size(), 3u);
    EXPECT_EQ(versions[0].substr(19), " | " + me + " | TELEFONO");
    EXPECT_EQ(versions[1].substr(19), " | " + me + " | POBLACION");
    EXPECT_EQ(versions[2].substr(19), " | " + me + " | NOMBRE");
    EXPECT_EQ(newestChanges, (std::vector<std::string>{"TELEFONO | 941 31 07 55 | 941 00 00 00"}));
    EXPECT_EQ(oldestChanges, (std::vector<std::string>{"NOMBRE | Íñigo Peñalba | Íñigo P."}));
    EXPECT_EQ(label, "Versiones anteriores");
    EXPECT_EQ(versionsName, "Versiones anteriores");
    EXPECT_EQ(guide, "historial");

    // The contact exactly as it was before the first change, shown by the dialog; the restore is a
    // version too.
    EXPECT_EQ(Stored(kRow), oldest);
    EXPECT_EQ(Line(kIdEditNombre)->text().toStdString(), "Íñigo Peñalba");
    EXPECT_EQ(Line(kIdEditPoblacion)->text().toStdString(), "Haro");
    EXPECT_EQ(Stored("SELECT count(*) FROM quintara.historial"), "4");
}

TEST_F(ContactHistoryTest, AChangeMeanwhileIsRefusedWithDatosCambiadosAndTheListIsReadAgain) {
    Db().ExecOk("UPDATE contactos SET \"NOMBRE\" = 'Otro' WHERE \"RAZON_SOCIAL\" = 'Bodegas Peñalba'");
    Click(kIdButtonNext);
    Click(kIdButtonPrevious);
    BoxAnswers boxes;
    int before = 0, after = 0;
    std::string stored;
    OpenHistory([&](HistoryWindow* w) {
        before = w->versions()->rowCount();
        Db().ExecOk("UPDATE contactos SET \"CP\" = '26201' WHERE \"RAZON_SOCIAL\" = 'Bodegas Peñalba'");
        stored = Stored(kRow);
        rt::test::Click(w->restoreButton());
        after = w->versions()->rowCount();
        KeyToWindow(w, Qt::Key_Escape);
    });
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 2);
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_NE(boxes.texts()[0].find("Datos Cambiados"), std::string::npos) << boxes.texts()[0];
    EXPECT_EQ(Stored(kRow), stored);
}

}  // namespace
}  // namespace rt::test
