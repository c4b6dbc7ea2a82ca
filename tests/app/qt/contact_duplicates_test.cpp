// Buscar duplicados through the window, with keys and clicks: the pair of a company entered twice is
// listed with its reasons; Fusionar shows both side by side with a proposal that keeps every value;
// the merge keeps one and sends the other to the trash; Deshacer puts both back; No son el mismo
// hides a pair for good.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <functional>

#include "app/duplicates_window.h"
#include "app/merge_dialog.h"
#include "tests/app/box_answers.h"
#include "tests/app/contact_db_fixture.h"

namespace rt::test {
namespace {

// Calls act on the modal widget of type T as soon as it shows (tried every 10 ms for five seconds).
template <typename T>
void WhenModal(QObject* context, std::function<void(T*)> act, int tries = 500) {
    QTimer::singleShot(10, context, [=] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (w != nullptr && w->isVisible()) act(w);
        else if (tries > 0) WhenModal<T>(context, act, tries - 1);
    });
}

class ContactDuplicatesTest : public ContactDbTest {
protected:
    void SetUp() override {
        ContactDbTest::SetUp();
        // The fixture's Alfa Distribuciones entered again by another hand.
        Db().ExecOk("INSERT INTO contactos (\"RAZON_SOCIAL\", \"NOMBRE\", \"POBLACION\", \"TELEFONO\", \"EMAIL\", "
                    "\"OBSERVACIONES\") VALUES ('Alfa Distribuciones, S.L.', 'Ana Martín López', 'Madrid', "
                    "'+34 915 000 002', 'ANA@alfa.es', 'Factura mensual.');");
        Db().ExecOk("DELETE FROM papelera;");
    }
    // Commandos -> Buscar duplicados through the menu's keys; inside gets the window while it is up.
    void OpenDuplicates(const std::function<void(DuplicatesWindow*)>& inside) {
        bool reached = false;
        WhenModal<DuplicatesWindow>(dialog_.get(), [&](DuplicatesWindow* w) {
            reached = true;
            inside(w);
        });
        dialog_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
        KeyTo(Line(kIdEditNombre), Qt::Key_C, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        KeyToWindow(menu, Qt::Key_D);
        EXPECT_TRUE(reached) << "no window of duplicates";
    }
    std::string Row(const std::string& key) {
        return Stored("SELECT concat_ws('|', coalesce(\"NOMBRE\", ''), coalesce(\"TELEFONO\", ''), coalesce(\"OTROS\", "
                      "''), coalesce(\"OBSERVACIONES\", '')) FROM contactos WHERE \"RAZON_SOCIAL\" = '" + key + "'");
    }
};

TEST_F(ContactDuplicatesTest, APairIsMergedSideBySideKeepingEveryValueAndDeshacerPutsBothBack) {
    BoxAnswers robot;
    const std::string other = Row("Alfa Distribuciones, S.L.");
    std::vector<std::string> listed;
    std::string nombre, otros, notes;
    OpenDuplicates([&](DuplicatesWindow* w) {
        for (int r = 0; r < w->table()->rowCount(); ++r)
            listed.push_back(w->table()->item(r, 0)->text().toStdString() + " | " +
                             w->table()->item(r, 1)->text().toStdString() + " | " +
                             w->table()->item(r, 2)->text().toStdString());
        WhenModal<MergeDialog>(w, [&](MergeDialog* merge) {
            nombre = qobject_cast<QLineEdit*>(merge->resultEditor(1))->text().toStdString();
            otros = qobject_cast<QLineEdit*>(merge->resultEditor(8))->text().toStdString();
            notes = qobject_cast<QPlainTextEdit*>(merge->resultEditor(9))->toPlainText().toStdString();
            KeyToWindow(merge, Qt::Key_Return);  // Fusionar is the default button
        });
        rt::test::Click(w->mergeButton());
        // Merged: one contact, the other in the trash.
        EXPECT_EQ(Row("Alfa Distribuciones"),
                  "Ana Martín López|915 00 00 01|+34 915 000 002|Factura mensual.\r\nRAZON SOCIAL: Alfa "
                  "Distribuciones, S.L.\r\nNOMBRE: Ana Martín");
        EXPECT_EQ(Stored("SELECT count(*) FROM contactos WHERE \"RAZON_SOCIAL\" = 'Alfa Distribuciones, S.L.'"), "0");
        EXPECT_EQ(Stored("SELECT \"FILA\"->>'RAZON_SOCIAL' FROM papelera"), "Alfa Distribuciones, S.L.");
        EXPECT_EQ(w->table()->rowCount(), 0);
        ASSERT_TRUE(w->undoButton()->isEnabled());
        rt::test::Click(w->undoButton());
        EXPECT_EQ(Row("Alfa Distribuciones"), "Ana Martín|915 00 00 01||");
        EXPECT_EQ(Row("Alfa Distribuciones, S.L."), other);
        EXPECT_EQ(Stored("SELECT count(*) FROM papelera"), "0");
        EXPECT_EQ(w->table()->rowCount(), 1);
        KeyToWindow(w, Qt::Key_Escape);
    });
    EXPECT_EQ(listed, std::vector<std::string>{"Alfa Distribuciones | Alfa Distribuciones, S.L. | mismo correo, "
                                               "nombre parecido"});
    EXPECT_EQ(nombre, "Ana Martín López");
    EXPECT_EQ(otros, "+34 915 000 002");
    EXPECT_EQ(notes, "Factura mensual.\nRAZON SOCIAL: Alfa Distribuciones, S.L.\nNOMBRE: Ana Martín");
    ASSERT_EQ(robot.texts().size(), 2u);
    EXPECT_EQ(robot.texts()[0], "Fusionados: se conserva Alfa Distribuciones; Alfa Distribuciones, S.L. está en la "
                                "papelera.");
    EXPECT_EQ(robot.texts()[1], "Fusión deshecha: Alfa Distribuciones, S.L. ha vuelto.");
    // The window shows the contact the merge kept.
    EXPECT_EQ(Shown(), "Alfa Distribuciones");
}

TEST_F(ContactDuplicatesTest, NoSonElMismoHidesThePairForGood) {
    BoxAnswers robot;
    OpenDuplicates([&](DuplicatesWindow* w) {
        ASSERT_EQ(w->table()->rowCount(), 1);
        rt::test::Click(w->rejectButton());
        EXPECT_EQ(w->table()->rowCount(), 0);
        KeyToWindow(w, Qt::Key_Escape);
    });
    OpenDuplicates([&](DuplicatesWindow* w) {
        EXPECT_EQ(w->table()->rowCount(), 0);
        KeyToWindow(w, Qt::Key_Escape);
    });
    EXPECT_EQ(Stored("SELECT count(*) FROM contactos"), "5");
    EXPECT_TRUE(robot.texts().empty());
}

}  // namespace
}  // namespace rt::test
