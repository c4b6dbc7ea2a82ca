// The contact directory across a lost connection: the server ended the program's session, or
// restarted, between two commands or under the open list. The next step simply goes on; a save that
// meets the loss is reported with the edit still on screen and lands at the next save; the open list
// comes back by itself, reads its rows once and shows colleagues' changes again.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTableView>

#include <memory>
#include <string>
#include <vector>

#include "app/contact_list.h"
#include "tests/app/box_answers.h"
#include "tests/app/contact_db_fixture.h"
#include "tests/support/pg_own_server.h"

namespace rt::test {
namespace {

// How long a wait for something the program does by itself may take before the test fails: generous,
// since the sanitized build on a busy machine is slow, and a wait ends as soon as its condition holds.
constexpr int kWaitMs = 30000;

const std::string kSaveLost =
    "Se ha perdido la conexi\xC3\xB3n con el servidor: la operaci\xC3\xB3n sobre la tabla contactos no se ha "
    "completado.";

class ContactRestartTest : public ContactDbTest {
protected:
    // The program's sessions on the test's database (all but the test's own), as a list of pids.
    std::string ProgramSessions() {
        return Stored("SELECT coalesce(string_agg(pid::text, ','), '') FROM pg_stat_activity "
                      "WHERE datname = current_database() AND pid <> pg_backend_pid()");
    }
    // Ends the program's session, as a server restart does, and waits until the server has let it go,
    // so that the program's next statement surely meets a closed session.
    void DropSessions() {
        const std::string before = ProgramSessions();
        ASSERT_FALSE(before.empty()) << "the program has no session to end";
        Db().ExecOk("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                    "WHERE datname = current_database() AND pid <> pg_backend_pid();");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Stored("SELECT count(*) FROM pg_stat_activity WHERE pid IN (" + before + ")") == "0"; },
            kWaitMs));
    }
    std::string NombreOfAlfa() {
        return Stored("SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Alfa Distribuciones'");
    }

    ContactList* OpenList() {
        KeyToWindow(dialog_.get(), Qt::Key_L, Qt::ControlModifier);
        ContactList* list = dialog_->contactList();
        EXPECT_NE(list, nullptr);
        if (list != nullptr) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(list));
        }
        return list;
    }
    // The RAZON SOCIAL column of the rows the list holds.
    static std::vector<std::string> Rows(ContactList* list) {
        std::vector<std::string> rows;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            rows.push_back(list->model()->index(r, 0).data().toString().toStdString());
        return rows;
    }
    static std::string Joined(const std::vector<std::string>& rows) {
        std::string out;
        for (const std::string& r : rows) out += (out.empty() ? "" : " | ") + r;
        return out;
    }
    // A colleague adds, changes and deletes a contact; each shows in the open list by itself, with no
    // step of the user's.
    void ExpectColleaguesChangesShow(ContactList* list) {
        PQsetClientEncoding(Db().conn(), "UTF8");
        Db().ExecOk("INSERT INTO contactos (\"RAZON_SOCIAL\", \"NOMBRE\") VALUES ('Cerrajería Luna', 'Luis Luna');");
        const std::vector<std::string> added{"Alfa Distribuciones", "Bodegas Peñalba", "Cerrajería Luna", "José Ñúñez",
                                             "Zapatería Elche"};
        EXPECT_TRUE(QTest::qWaitFor([&] { return Rows(list) == added; }, kWaitMs)) << Joined(Rows(list));
        Db().ExecOk("UPDATE contactos SET \"NOMBRE\" = 'Ana Martín Sanz' WHERE \"RAZON_SOCIAL\" = 'Alfa Distribuciones';");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return list->model()->index(0, 1).data().toString() == QStringLiteral("Ana Martín Sanz"); }, kWaitMs))
            << list->model()->index(0, 1).data().toString().toStdString();
        Db().ExecOk("DELETE FROM contactos WHERE \"RAZON_SOCIAL\" = 'Zapatería Elche';");
        const std::vector<std::string> left{"Alfa Distribuciones", "Bodegas Peñalba", "Cerrajería Luna", "José Ñúñez"};
        EXPECT_TRUE(QTest::qWaitFor([&] { return Rows(list) == left; }, kWaitMs)) << Joined(Rows(list));
    }
};

// The same on a server of the test's own, which the test stops and starts under the program.
class ContactServerRestartTest : public ContactRestartTest {
protected:
    void SetUp() override {
        server_ = std::make_unique<PgOwnServer>();
        ASSERT_TRUE(server_->ready());
        own_ = std::make_unique<PgDatabase>("UTF8", server_->Server());
        ContactDbTest::SetUp();
    }
    void TearDown() override {
        ContactDbTest::TearDown();
        own_.reset();
        server_.reset();
    }
    PgDatabase& Db() override { return *own_; }
    std::string SqlParams() override {
        return "sqlhost='" + server_->Host() + "' database='" + Db().name() + "' user='" + PgOwnServer::kUser +
               "' passw='' port='" + PgOwnServer::kPort + "'\n";
    }
    // The test's own connection comes back with the server.
    void StartServer() {
        ASSERT_TRUE(server_->Start());
        Db().Reconnect();
        PQsetClientEncoding(Db().conn(), "UTF8");
    }

    std::unique_ptr<PgOwnServer> server_;
    std::unique_ptr<PgDatabase> own_;
};

TEST_F(ContactRestartTest, PagingGoesOnAfterTheConnectionWasLost) {
    BoxAnswers robot;
    Click(kIdButtonFirst);
    ASSERT_EQ(Shown(), "Alfa Distribuciones");
    DropSessions();
    Click(kIdButtonNext);
    EXPECT_EQ(Shown(), "Bodegas Peñalba");
    Click(kIdButtonNext);
    EXPECT_EQ(Shown(), "José Ñúñez");
    EXPECT_TRUE(robot.texts().empty()) << robot.texts().front();
}

TEST_F(ContactRestartTest, ASaveRightAfterTheLossIsReportedWithTheEditKeptAndTheNextSaveLands) {
    BoxAnswers robot;
    Click(kIdButtonFirst);
    ASSERT_EQ(Shown(), "Alfa Distribuciones");
    Retype(kIdEditNombre, "Ana Ruiz");
    DropSessions();
    Click(kIdButtonSave);
    // The write met the closed session: it is not repeated blindly on the new one, the user is told,
    // and what they typed is still there.
    EXPECT_EQ(NombreOfAlfa(), "Ana Martín");
    ASSERT_EQ(robot.texts().size(), 1u);
    EXPECT_NE(robot.texts()[0].find(kSaveLost), std::string::npos) << robot.texts()[0];
    EXPECT_EQ(Line(kIdEditNombre)->text().toStdString(), "Ana Ruiz");
    EXPECT_EQ(Shown(), "Alfa Distribuciones");
    Click(kIdButtonSave);
    EXPECT_EQ(NombreOfAlfa(), "Ana Ruiz");
    Click(kIdButtonNext);
    EXPECT_EQ(Shown(), "Bodegas Peñalba");
    EXPECT_EQ(robot.texts().size(), 1u);
}

TEST_F(ContactServerRestartTest, ASaveWhileTheServerIsDownIsReportedWithTheEditKeptAndLandsOnceItIsBack) {
    BoxAnswers robot;
    Click(kIdButtonFirst);
    ASSERT_EQ(Shown(), "Alfa Distribuciones");
    Retype(kIdEditNombre, "Ana Ruiz");
    ASSERT_TRUE(server_->Stop());
    Click(kIdButtonSave);
    ASSERT_EQ(robot.texts().size(), 1u);
    EXPECT_NE(robot.texts()[0].find(kSaveLost), std::string::npos) << robot.texts()[0];
    EXPECT_EQ(Line(kIdEditNombre)->text().toStdString(), "Ana Ruiz");
    EXPECT_EQ(Shown(), "Alfa Distribuciones");
    StartServer();
    EXPECT_EQ(NombreOfAlfa(), "Ana Martín");
    Click(kIdButtonSave);
    EXPECT_EQ(NombreOfAlfa(), "Ana Ruiz");
    EXPECT_EQ(robot.texts().size(), 1u);
}

TEST_F(ContactRestartTest, TheOpenListShowsColleaguesChangesAfterItsSessionWasEnded) {
    BoxAnswers robot;
    ContactList* list = OpenList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(Rows(list).size(), 4u);
    DropSessions();
    ExpectColleaguesChangesShow(list);
    EXPECT_TRUE(robot.texts().empty()) << robot.texts().front();
}

TEST_F(ContactServerRestartTest, TheOpenListShowsColleaguesChangesAfterTheServerRestarted) {
    BoxAnswers robot;
    ContactList* list = OpenList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(Rows(list).size(), 4u);
    ASSERT_TRUE(server_->Stop());
    StartServer();
    ExpectColleaguesChangesShow(list);
    // The dialog goes on on the new session.
    Click(kIdButtonFirst);
    EXPECT_EQ(Shown(), "Alfa Distribuciones");
    EXPECT_TRUE(robot.texts().empty()) << robot.texts().front();
}

}  // namespace
}  // namespace rt::test
