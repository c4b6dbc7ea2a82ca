// The trash from the contact dialog, driven with real clicks and keys: Borrar keeps the contact, and
// Commandos -> Papelera lists it first and Recuperar brings it back into the window; a key in use
// asks for another one; Historial shows a deleted contact's versions before its delete; a database
// without the trash says so and deletes as ever; the start purges old entries.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTableWidget>

#include <functional>
#include <string>
#include <vector>

#include "app/history_window.h"
#include "app/trash_window.h"
#include "runtime/data/file_open.h"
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

template <typename T>
QWidget* Modal() {
    return qobject_cast<T*>(QApplication::activeModalWidget());
}

class ContactTrashTest : public ContactDbTest {
protected:
    // The entries the fixture's own delete of the sample contacts left are not this test's.
    void SetUp() override {
        ContactDbTest::SetUp();
        db_.ExecOk("DELETE FROM papelera;");
    }
    void Delete() {
        BoxAnswers robot(QMessageBox::Yes);
        Click(kIdButtonDelete);
    }
    // Alt+C, as a user opens Commandos; the dialog is active again after the boxes of a command.
    void OpenCommandos() {
        dialog_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
        KeyTo(Line(kIdEditNombre), Qt::Key_C, Qt::AltModifier);
    }
    // Commandos -> Papelera through the menu's keys; while the trash window is up, inside gets it.
    void OpenTrash(const std::function<void(TrashWindow*)>& inside) {
        bool reached = false;
        WhenShown(dialog_.get(), Modal<TrashWindow>, [&](QWidget* w) {
            reached = true;
            inside(static_cast<TrashWindow*>(w));
        });
        OpenCommandos();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        KeyToWindow(menu, Qt::Key_P);
        EXPECT_TRUE(reached) << "no trash window";
    }
    // The rows of the window as "key | name".
    static std::vector<std::string> Rows(TrashWindow* w) {
        std::vector<std::string> rows;
        for (int r = 0; r < w->table()->rowCount(); ++r)
            rows.push_back(w->table()->item(r, 0)->text().toStdString() + " | " +
                           w->table()->item(r, 1)->text().toStdString());
        return rows;
    }
    // A real click on a row, then on Recuperar.
    static void RestoreRow(TrashWindow* w, int row) {
        QTableWidget* table = w->table();
        ClickAt(table->viewport(), table->visualItemRect(table->item(row, 0)).center());
        rt::test::Click(w->restoreButton());
    }
    std::string Row(const std::string& key) {
        return Stored("SELECT c::text FROM contactos c WHERE \"RAZON_SOCIAL\" = '" + key + "'");
    }
};

TEST_F(ContactTrashTest, BorrarKeepsTheContactAndRecuperarBringsItBackIntoTheWindow) {
    Click(kIdButtonFirst);
    Click(kIdButtonNext);
    ASSERT_EQ(Shown(), "Bodegas Peñalba");
    const std::string before = Row("Bodegas Peñalba");
    Delete();
    Click(kIdButtonFirst);
    Delete();  // Alfa Distribuciones, the newer entry
    EXPECT_EQ(Count(), "2");
    EXPECT_EQ(Stored("SELECT string_agg((\"FILA\"->>'RAZON_SOCIAL') || '/' || (\"USUARIO\" = current_user), ',' "
                     "ORDER BY \"ID\") FROM papelera"),
              "Bodegas Peñalba/true,Alfa Distribuciones/true");

    const std::string deleted = Stored("SELECT to_char(\"BORRADO\", 'YYYY-MM-DD HH24:MI:SS') FROM papelera "
                                       "WHERE \"FILA\"->>'RAZON_SOCIAL' = 'Bodegas Peñalba'");
    std::vector<std::string> rows;
    std::string when, who;
    OpenTrash([&](TrashWindow* w) {
        rows = Rows(w);
        when = w->table()->item(1, 2)->text().toStdString();
        who = w->table()->item(1, 3)->text().toStdString();
        // Every title and every value fits at the window's first size: no column cut, no scroll bar.
        QTableWidget* table = w->table();
        QHeaderView* header = table->horizontalHeader();
        for (int c = 0; c < table->columnCount(); ++c) {
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << "title " << c;
            for (int r = 0; r < table->rowCount(); ++r)
                EXPECT_GT(header->sectionSize(c), table->fontMetrics().horizontalAdvance(table->item(r, c)->text()))
                    << "value " << r << "," << c;
        }
        EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
        RestoreRow(w, 1);
    });
    EXPECT_EQ(rows, (std::vector<std::string>{"Alfa Distribuciones | Ana Martín", "Bodegas Peñalba | Íñigo Peñalba"}));
    EXPECT_EQ(when, deleted);
    EXPECT_EQ(who, Stored("SELECT session_user"));  // who deleted it: the role that logged in
    // The window closed and the dialog shows the contact, exactly as it was stored.
    EXPECT_EQ(Shown(), "Bodegas Peñalba");
    EXPECT_EQ(Line(kIdEditNombre)->text().toStdString(), "Íñigo Peñalba");
    EXPECT_EQ(Row("Bodegas Peñalba"), before);
    EXPECT_EQ(Stored("SELECT string_agg(\"FILA\"->>'RAZON_SOCIAL', ',') FROM papelera"), "Alfa Distribuciones");
}

// From the trash, Alt+H opens the deleted contact's history: its change by another client, old beside
// the value it had when deleted; putting that version back is refused in words (the contact comes
// back from the trash first), and nothing changes.
TEST_F(ContactTrashTest, HistorialShowsADeletedContactsVersionsAndSendsItsRestoreToTheTrash) {
    db_.ExecOk("UPDATE contactos SET \"NOMBRE\" = 'Íñigo P.' WHERE \"RAZON_SOCIAL\" = 'Bodegas Peñalba'");
    Click(kIdButtonFirst);
    Click(kIdButtonNext);
    ASSERT_EQ(Shown(), "Bodegas Peñalba");
    Delete();
    const std::string papelera = "SELECT count(*) FROM papelera";
    ASSERT_EQ(Stored(papelera), "1");

    BoxAnswers boxes;
    std::vector<std::string> versions, changes;
    std::string label, title, versionsName, described;
    bool trashStayed = false, historyClosed = false;
    OpenTrash([&](TrashWindow* w) {
        WhenShown(w, Modal<HistoryWindow>, [&](QWidget* shown) {
            auto* h = static_cast<HistoryWindow*>(shown);
            for (int r = 0; r < h->versions()->rowCount(); ++r)
                versions.push_back(h->versions()->item(r, 1)->text().toStdString() + " | " +
                                   h->versions()->item(r, 2)->text().toStdString());
            for (int r = 0; r < h->changes()->rowCount(); ++r)
                changes.push_back(h->changes()->item(r, 0)->text().toStdString() + " | " +
                                  h->changes()->item(r, 1)->text().toStdString() + " | " +
                                  h->changes()->item(r, 2)->text().toStdString());
            label = h->findChild<QLabel*>()->text().toStdString();
            title = h->windowTitle().toStdString();
            versionsName = h->versions()->accessibleName().toStdString();
            described = h->versions()->accessibleDescription().toStdString();
            h->versions()->setFocus();
            KeyToWindow(h, Qt::Key_Return);  // Recuperar esta versión
            KeyToWindow(h, Qt::Key_Escape);
            historyClosed = !h->isVisible();
        });
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        // The button's mnemonic clicks it as a mouse would, released a moment later.
        KeyToWindow(w, Qt::Key_H, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return historyClosed; }));
        trashStayed = w->isVisible() && w->table()->rowCount() == 1;
        KeyToWindow(w, Qt::Key_Escape);
    });
    const std::string me = Stored("SELECT session_user");
    EXPECT_EQ(versions, (std::vector<std::string>{me + " | NOMBRE"}));
    EXPECT_EQ(changes, (std::vector<std::string>{"NOMBRE | Íñigo Peñalba | Íñigo P."}));
    EXPECT_EQ(label, "Versiones anteriores al borrado; el contacto está en la papelera");
    EXPECT_EQ(described, label);
    EXPECT_EQ(versionsName, "Versiones anteriores");
    EXPECT_EQ(title, "Historial - Bodegas Peñalba");
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(boxes.texts()[0], "El contacto está en la papelera: recupérelo primero desde Papelera; después podrá "
                                "volver a esta versión desde su Historial");
    EXPECT_TRUE(trashStayed);
    EXPECT_EQ(Stored(papelera), "1");  // the contact is still in the trash only
    EXPECT_EQ(Stored("SELECT count(*) FROM contactos WHERE \"RAZON_SOCIAL\" = 'Bodegas Peñalba'"), "0");
    EXPECT_EQ(Stored("SELECT count(*) FROM quintara.historial"), "1");
}

TEST_F(ContactTrashTest, AKeyInUseAsksForAnotherKeyAndCancelKeepsTheEntry) {
    Click(kIdButtonFirst);
    Delete();  // Alfa Distribuciones
    db_.ExecOk("INSERT INTO contactos (\"RAZON_SOCIAL\", \"NOMBRE\") VALUES ('Alfa Distribuciones', 'Otra');");

    // Recuperar, then Escape on the question: nothing changes, the window stays with the entry.
    std::string caption, label;
    OpenTrash([&](TrashWindow* w) {
        WhenShown(w, Modal<QInputDialog>, [&](QWidget* q) {
            caption = q->windowTitle().toStdString();
            label = static_cast<QInputDialog*>(q)->labelText().toStdString();
            KeyToWindow(q, Qt::Key_Escape);
            WhenShown(w, Modal<TrashWindow>, [](QWidget* t) { KeyToWindow(t, Qt::Key_Escape); });
        });
        RestoreRow(w, 0);
    });
    EXPECT_EQ(caption, "Clave Repetida");
    EXPECT_EQ(label, "Alfa Distribuciones\nRecuperar con la clave:");
    EXPECT_EQ(Stored("SELECT count(*) FROM papelera"), "1");
    EXPECT_EQ(Stored("SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Alfa Distribuciones'"), "Otra");

    // Again, with a new key typed over the one offered and Enter.
    OpenTrash([&](TrashWindow* w) {
        WhenShown(w, Modal<QInputDialog>, [&](QWidget* q) {
            auto* edit = q->findChild<QLineEdit*>();
            EXPECT_EQ(edit->maxLength(), 60);
            KeyTo(edit, Qt::Key_End);
            TypeToWindow(edit, QStringLiteral(" (Ana)"));
            KeyToWindow(edit, Qt::Key_Return);
        });
        RestoreRow(w, 0);
    });
    EXPECT_EQ(Shown(), "Alfa Distribuciones (Ana)");
    EXPECT_EQ(Line(kIdEditNombre)->text().toStdString(), "Ana Martín");
    EXPECT_EQ(Stored("SELECT count(*) FROM papelera"), "0");
}

TEST_F(ContactTrashTest, WithoutTheTrashTheMenuSaysSoAndBorrarDeletesAsEver) {
    db_.ExecOk("DROP TABLE papelera; DROP FUNCTION quintara_papelera() CASCADE;");
    {
        BoxAnswers robot;
        OpenCommandos();
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        KeyToWindow(QApplication::activePopupWidget(), Qt::Key_P);
        ASSERT_EQ(robot.texts().size(), 1u);
        EXPECT_EQ(robot.texts()[0], "La papelera no está disponible en esta base de datos");
    }
    dialog_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    Click(kIdButtonFirst);
    Delete();
    EXPECT_EQ(Count(), "3");
    EXPECT_EQ(Shown(), "Bodegas Peñalba");
}

// An entry another program wrote with a character Windows-1252 lacks: listed with a mark beside the
// others, and restored whole from the stored row.
TEST_F(ContactTrashTest, AnEntryWithACharacterTheConnectionLacksIsListedAndRestoredWhole) {
    Click(kIdButtonFirst);
    Delete();  // Alfa Distribuciones
    db_.ExecOk("SET client_encoding TO 'UTF8';"
               "INSERT INTO contactos (\"RAZON_SOCIAL\", \"NOMBRE\") VALUES ('Ωmega Sistemas', 'Ω ≠ €');"
               "DELETE FROM contactos WHERE \"RAZON_SOCIAL\" = 'Ωmega Sistemas';");
    std::vector<std::string> rows;
    {
        // The window cannot show such a contact after the restore: whatever it says is answered.
        BoxAnswers robot;
        OpenTrash([&](TrashWindow* w) {
            rows = Rows(w);
            RestoreRow(w, 0);
        });
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"?mega Sistemas | ? ? €", "Alfa Distribuciones | Ana Martín"}));
    EXPECT_EQ(Stored("SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Ωmega Sistemas'"), "Ω ≠ €");
    EXPECT_EQ(Stored("SELECT string_agg(\"FILA\"->>'RAZON_SOCIAL', ',') FROM papelera"), "Alfa Distribuciones");
}

// A trash larger than the window lists: the newest entries, and the count of all above them.
TEST_F(ContactTrashTest, ALargeTrashListsItsNewestEntriesAndCountsThemAll) {
    db_.ExecOk("INSERT INTO contactos (\"RAZON_SOCIAL\") SELECT 'Lote ' || lpad(n::text, 4, '0') "
               "FROM generate_series(1, 1005) AS n;"
               "DELETE FROM contactos WHERE \"RAZON_SOCIAL\" LIKE 'Lote %';");
    std::string count, first;
    int rows = 0;
    OpenTrash([&](TrashWindow* w) {
        count = w->findChild<QLabel*>()->text().toStdString();
        rows = w->table()->rowCount();
        first = w->table()->item(0, 0)->text().toStdString();
        KeyToWindow(w, Qt::Key_Escape);
    });
    EXPECT_EQ(count, "1005 contactos en la papelera: se muestran los 1000 más recientes");
    EXPECT_EQ(rows, TrashWindow::kMostRows);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(Count(), "4");  // Escape put nothing back
}

// The application's start purges the entries deleted more than 90 days ago, and only those.
TEST_F(ContactTrashTest, TheStartPurgesOldEntries) {
    db_.ExecOk("DELETE FROM contactos WHERE \"RAZON_SOCIAL\" < 'C';"
               "UPDATE papelera SET \"BORRADO\" = now() - interval '100 days' WHERE \"FILA\"->>'RAZON_SOCIAL' < 'B';");
    FileClose(file_);
    ASSERT_EQ(QuintaraOpenContacts(&file_), 0);
    EXPECT_EQ(Stored("SELECT string_agg(\"FILA\"->>'RAZON_SOCIAL', ',') FROM papelera"), "Bodegas Peñalba");
}

}  // namespace
}  // namespace rt::test
