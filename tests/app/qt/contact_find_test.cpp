// Buscar, Buscar siguiente and the contact list on the real database, driven through the windows:
// any text of any field found case- and accent-insensitively, the next match and the wrap, a miss, a
// changed contact saved before moving (and a changed key refused), the list filtered as the user
// types, a contact chosen with Enter or a double click, and the list read in pages past its ends.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

#include "app/contact_list.h"
#include "tests/app/box_answers.h"
#include "tests/app/contact_db_fixture.h"

namespace rt::test {
namespace {

class ContactFindTest : public ContactDbTest {
protected:
    // Ctrl+F with text typed into the question and Return; what the question offered first.
    std::string Find(const QString& text) {
        std::string offered;
        bool answered = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* question = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (answered || question == nullptr || !question->isVisible()) return;
            answered = true;
            auto* edit = question->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            offered = edit->text().toStdString();
            KeyToWindow(edit, Qt::Key_A, Qt::ControlModifier);
            TypeToWindow(edit, text);
            KeyToWindow(edit, Qt::Key_Return);
        });
        poll.start(5);
        KeyToWindow(dialog_.get(), Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(answered);
        return offered;
    }
    void FindNext() { KeyToWindow(dialog_.get(), Qt::Key_F3); }
    ContactList* OpenList() {
        KeyToWindow(dialog_.get(), Qt::Key_L, Qt::ControlModifier);
        ContactList* list = dialog_->contactList();
        EXPECT_NE(list, nullptr);
        if (list == nullptr) return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list));
        return list;
    }
    // The RAZON SOCIAL column of the rows the list holds.
    static std::vector<std::string> Rows(ContactList* list) {
        std::vector<std::string> rows;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            rows.push_back(list->model()->index(r, 0).data().toString().toStdString());
        return rows;
    }
    static std::string Current(ContactList* list) {
        return list->view()->currentIndex().siblingAtColumn(0).data().toString().toStdString();
    }
};

TEST_F(ContactFindTest, BuscarFindsAnyTextAndBuscarSiguienteGoesOnAndWraps) {
    BoxAnswers robot;
    Find("NUNEZ");  // José Ñúñez, by its key without accents and in capitals
    EXPECT_EQ(Shown(), "José Ñúñez");
    EXPECT_EQ(Find(QString::fromUtf8("córdoba")), "NUNEZ");  // the question offers the last text
    EXPECT_EQ(Shown(), "José Ñúñez");
    // "calle" is in DIRECCION of three contacts: each in key order, then the first again.
    Find("calle");
    EXPECT_EQ(Shown(), "Zapatería Elche");  // the first after José Ñúñez
    FindNext();
    EXPECT_EQ(Shown(), "Alfa Distribuciones");
    FindNext();
    EXPECT_EQ(Shown(), "José Ñúñez");
    Find("915 00");  // TELEFONO
    EXPECT_EQ(Shown(), "Alfa Distribuciones");
    EXPECT_TRUE(robot.texts().empty()) << robot.texts()[0];
}

TEST_F(ContactFindTest, AMissSaysSoAndKeepsTheContact) {
    BoxAnswers robot;
    Click(kIdButtonFirst);
    Find("no existe");
    ASSERT_EQ(robot.texts().size(), 1u);
    EXPECT_EQ(robot.texts()[0], "Clave no encontrada");
    EXPECT_EQ(Shown(), "Alfa Distribuciones");
    EXPECT_EQ(Line(kIdEditNombre)->text().toStdString(), "Ana Martín");
}

TEST_F(ContactFindTest, AChangedContactIsSavedBeforeTheFindOrTheListMovesAway) {
    BoxAnswers robot;
    Click(kIdButtonFirst);
    Retype(kIdEditNombre, "Ana Cambiada");
    Find("elche");
    EXPECT_EQ(Shown(), "Zapatería Elche");
    EXPECT_EQ(Stored("SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Alfa Distribuciones'"), "Ana Cambiada");

    Retype(kIdEditNombre, "Vicente Cambiado");
    ContactList* list = OpenList();
    ASSERT_NE(list, nullptr);
    TypeToWindow(list->searchField(), "haro");
    KeyToWindow(list->searchField(), Qt::Key_Return);
    EXPECT_EQ(Shown(), "Bodegas Peñalba");
    EXPECT_EQ(Stored("SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Zapatería Elche'"), "Vicente Cambiado");
    EXPECT_TRUE(robot.texts().empty()) << robot.texts()[0];
    // After a choice the list shows the contact saved before the move as it is stored now.
    KeyToWindow(list->searchField(), Qt::Key_A, Qt::ControlModifier);
    KeyToWindow(list->searchField(), Qt::Key_Delete);
    for (int i = 0; i < 3; ++i) KeyToWindow(list->searchField(), Qt::Key_Down);
    KeyToWindow(list->searchField(), Qt::Key_Return);
    EXPECT_EQ(Shown(), "Zapatería Elche");
    Retype(kIdEditNombre, "Otro Nombre");
    KeyToWindow(list->searchField(), Qt::Key_Up);
    KeyToWindow(list->searchField(), Qt::Key_Return);
    EXPECT_EQ(Shown(), "José Ñúñez");
    EXPECT_EQ(list->model()->index(3, 1).data().toString().toStdString(), "Otro Nombre");
    EXPECT_EQ(Current(list), "José Ñúñez");

    // A changed key is refused, as by every navigation, and nothing moves.
    dialog_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    Retype(kIdEditRazonSocial, "José Otro");
    Find("alfa");
    ASSERT_EQ(robot.texts().size(), 1u);
    EXPECT_EQ(robot.texts()[0], kKeyRefusedText);
    EXPECT_EQ(Line(kIdEditNombre)->text().toStdString(), "José Ñúñez Córdoba");
    EXPECT_EQ(Stored("SELECT count(*) FROM contactos WHERE \"RAZON_SOCIAL\" LIKE 'José%'"), "1");
}

TEST_F(ContactFindTest, TheListFiltersAsTheUserTypesAndEnterOrADoubleClickChooses) {
    BoxAnswers robot;
    ContactList* list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), list->searchField());
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"Alfa Distribuciones", "Bodegas Peñalba", "José Ñúñez",
                                                     "Zapatería Elche"}));
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), "RAZON SOCIAL");
    TypeToWindow(list->searchField(), "CO");
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"José Ñúñez", "Zapatería Elche"}));  // Córdoba, Corredora
    TypeToWindow(list->searchField(), "r");
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"José Ñúñez", "Zapatería Elche"}));
    KeyToWindow(list->searchField(), Qt::Key_Down);
    EXPECT_EQ(Current(list), "Zapatería Elche");
    KeyToWindow(list->searchField(), Qt::Key_Return);
    EXPECT_EQ(Shown(), "Zapatería Elche");
    EXPECT_TRUE(list->isVisible());  // the list stays open

    // Typing while the rows have the focus goes to the search field.
    KeyToWindow(list->searchField(), Qt::Key_A, Qt::ControlModifier);
    KeyToWindow(list->searchField(), Qt::Key_Delete);
    EXPECT_EQ(Rows(list).size(), 4u);
    const QRect second = list->view()->visualRect(list->model()->index(1, 0));
    ClickAt(list->view()->viewport(), second.center());
    EXPECT_EQ(QApplication::focusWidget(), list->view());
    TypeToWindow(list->view(), "haro");
    EXPECT_EQ(list->searchField()->text(), "haro");
    EXPECT_EQ(Rows(list), std::vector<std::string>{"Bodegas Peñalba"});
    DoubleClickAt(list->view()->viewport(), list->view()->visualRect(list->model()->index(0, 0)).center());
    EXPECT_EQ(Shown(), "Bodegas Peñalba");

    KeyToWindow(list->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(robot.texts().empty()) << robot.texts()[0];
}

TEST_F(ContactFindTest, TheListReadsPagesPastWhatItHoldsInKeyOrder) {
    BoxAnswers robot;
    db_.ExecOk("INSERT INTO contactos (\"RAZON_SOCIAL\", \"POBLACION\") "
               "SELECT 'Cliente ' || lpad(n::text, 4, '0'), CASE WHEN n % 100 = 0 THEN 'Talavera' END "
               "FROM generate_series(1, 1000) AS n;");
    PgResultPtr ordered = db_.ExecOk("SELECT \"RAZON_SOCIAL\" FROM contactos ORDER BY \"RAZON_SOCIAL\"");
    auto keyAt = [&](int i) { return std::string(PQgetvalue(ordered.get(), i, 0)); };
    const int total = PQntuples(ordered.get());
    ASSERT_EQ(total, 1004);

    ContactList* list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->rowCount(), ContactListModel::kPageRows);
    QWidget* field = list->searchField();
    int at = 0;
    for (int step : {150, 300}) {
        for (int i = 0; i < step; ++i) KeyToWindow(field, Qt::Key_Down);
        at += step;
        EXPECT_EQ(Current(list), keyAt(at));
        EXPECT_LE(list->model()->rowCount(), ContactListModel::kMostRows);
    }
    EXPECT_FALSE(list->model()->atStart());  // the first rows were let go
    // A choice far down what the list holds: the dialog shows it and the list, read again, stays on it.
    KeyToWindow(field, Qt::Key_Return);
    EXPECT_EQ(Shown(), keyAt(at));
    EXPECT_EQ(Current(list), keyAt(at));
    for (int i = 0; i < at; ++i) KeyToWindow(field, Qt::Key_Up);
    EXPECT_EQ(Current(list), keyAt(0));
    EXPECT_TRUE(list->model()->atStart());

    // The end of all at once, and a page up from it.
    KeyToWindow(field, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Current(list), keyAt(total - 1));
    EXPECT_EQ(list->model()->rowCount(), ContactListModel::kPageRows);
    for (int i = 0; i < 120; ++i) KeyToWindow(field, Qt::Key_Up);
    EXPECT_EQ(Current(list), keyAt(total - 121));
    KeyToWindow(field, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Current(list), keyAt(0));

    // Scrolled to the end of what it holds, the view asks for the next page.
    list->view()->verticalScrollBar()->setValue(list->view()->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_GT(list->model()->rowCount(), ContactListModel::kPageRows);

    // A filter pages through its matches only: ten, then the one shown after Enter.
    TypeToWindow(field, "talavera");
    EXPECT_EQ(list->model()->rowCount(), 10);
    KeyToWindow(field, Qt::Key_End, Qt::ControlModifier);
    KeyToWindow(field, Qt::Key_Return);
    EXPECT_EQ(Shown(), "Cliente 1000");
    EXPECT_TRUE(robot.texts().empty()) << robot.texts()[0];
}

}  // namespace
}  // namespace rt::test
