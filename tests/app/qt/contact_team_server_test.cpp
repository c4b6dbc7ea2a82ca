// The contact directory on a server for the team: the test run's TLS-only server with SCRAM passwords,
// reached through sqlparams.dat with sslmode verify-full. A role that may only read pages through the
// contacts, and its Grabar is refused in words that say what to grant, the edit kept on screen; the open
// list shows a colleague's new, changed and deleted contacts by itself (how soon is measured by
// bench/notices).
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTableView>

#include "app/contact_list.h"
#include "tests/app/box_answers.h"
#include "tests/app/contact_db_fixture.h"

namespace rt::test {
namespace {

// How long a wait for something the program does by itself may take before the test fails: generous,
// since the sanitized build on a busy machine is slow, and a wait ends as soon as its condition holds.
constexpr int kWaitMs = 30000;

// The contact directory on the TLS server, as the role user_ (the server's administrator unless a test
// names another before the program starts).
class ContactTeamServerTest : public ContactDbTest {
protected:
    void SetUp() override {
        if (PgTlsServer().empty()) GTEST_SKIP() << "no TLS server (scripts/test.sh starts one)";
        tls_ = std::make_unique<PgDatabase>("UTF8", PgTlsServer());
        BeforeStart();
        ContactDbTest::SetUp();
    }
    void TearDown() override {
        ContactDbTest::TearDown();
        tls_.reset();
        if (!role_.empty()) {
            PgConnPtr admin(PQconnectdb((PgTlsServer() + " dbname='postgres'").c_str()));
            PgResultPtr dropped(PQexec(admin.get(), ("DROP ROLE IF EXISTS " + role_ + ";").c_str()));
            EXPECT_EQ(PQresultStatus(dropped.get()), PGRES_COMMAND_OK) << PQresultErrorMessage(dropped.get());
        }
    }
    // Runs before the program starts (and before the sample contacts are loaded).
    virtual void BeforeStart() {}

    PgDatabase& Db() override { return *tls_; }
    std::string SqlParams() override {
        return "sqlhost='" + PgTlsSetting("QUINTARA_TLS_HOST") + ":" + PgTlsSetting("QUINTARA_TLS_PORT") +
               "' database='" + Db().name() + "' user='" + user_ + "' passw='" + password_ +
               "' sslmode='verify-full' sslrootcert='" + PgTlsSetting("QUINTARA_TLS_CA") + "'\n";
    }

    std::unique_ptr<PgDatabase> tls_;
    std::string user_ = PgTlsSetting("QUINTARA_TLS_USER");
    std::string password_ = PgTlsSetting("QUINTARA_TLS_PASSWORD");
    std::string role_;
};

// The program as a role that may read the contacts and nothing else.
class ContactReadOnlyRoleTest : public ContactTeamServerTest {
protected:
    void BeforeStart() override {
        role_ = PgUniqueName("lectora");
        user_ = role_;
        password_ = "solo leo";
        tls_->ExecOk("CREATE ROLE " + role_ + " LOGIN PASSWORD 'solo leo';");
        // The tables made next (the sample's) are readable by the role, as an administrator grants it.
        tls_->ExecOk("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO " + role_ + ";");
    }
};

TEST_F(ContactReadOnlyRoleTest, PagesAndItsGrabarIsRefusedInWordsWithTheEditKept) {
    BoxAnswers robot;
    Click(kIdButtonFirst);
    Click(kIdButtonNext);
    ASSERT_EQ(Shown(), "Bodegas Peñalba");
    Retype(kIdEditNombre, QStringLiteral("Íñigo Peñalba Ruiz"));
    KeyToWindow(dialog_.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(robot.texts().size(), 1u);
    EXPECT_NE(robot.texts()[0].find("El servidor no le da permiso sobre la tabla contactos: pida a quien administra la "
                                     "base de datos que le conceda SELECT, INSERT, UPDATE y DELETE sobre ella."),
              std::string::npos)
        << robot.texts()[0];
    // The edit stays on screen, unsaved.
    EXPECT_EQ(Line(kIdEditNombre)->text().toStdString(), "Íñigo Peñalba Ruiz");
    EXPECT_EQ(Stored("SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Bodegas Peñalba'"), "Íñigo Peñalba");
}

// The program as an editor made as the manual says: a member of the default schema's role for editors,
// with no right of its own on the trash.
class ContactEditorRoleTest : public ContactTeamServerTest {
protected:
    void BeforeStart() override {
        role_ = PgUniqueName("editora");
        user_ = role_;
        password_ = "edita todo";
        // The group role is the schema's (loaded next); a cluster that never had the schema has it now.
        tls_->ExecOk("DO $$ BEGIN CREATE ROLE quintara_editor NOLOGIN; "
                     "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$;");
        tls_->ExecOk("CREATE ROLE " + role_ + " LOGIN PASSWORD 'edita todo' IN ROLE quintara_editor;");
    }
};

TEST_F(ContactEditorRoleTest, BorrarPutsTheContactInTheTrashUnderTheEditorsName) {
    BoxAnswers robot(QMessageBox::Yes);
    Click(kIdButtonFirst);
    Click(kIdButtonNext);
    ASSERT_EQ(Shown(), "Bodegas Peñalba");
    Click(kIdButtonDelete);
    EXPECT_EQ(Stored("SELECT count(*) FROM contactos WHERE \"RAZON_SOCIAL\" = 'Bodegas Peñalba'"), "0");
    EXPECT_EQ(Stored("SELECT \"USUARIO\" FROM papelera WHERE \"FILA\"->>'RAZON_SOCIAL' = 'Bodegas Peñalba' "
                     "ORDER BY \"ID\" DESC LIMIT 1"), role_);
    // Only the question was asked: no refusal.
    ASSERT_EQ(robot.texts().size(), 1u);
}

TEST_F(ContactTeamServerTest, TheOpenListShowsAColleaguesChanges) {
    BoxAnswers robot;
    KeyToWindow(dialog_.get(), Qt::Key_L, Qt::ControlModifier);
    ContactList* list = dialog_->contactList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    const auto rows = [list] {
        std::vector<std::string> out;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            out.push_back(list->model()->index(r, 0).data().toString().toStdString());
        return out;
    };
    ASSERT_EQ(rows(), (std::vector<std::string>{"Alfa Distribuciones", "Bodegas Peñalba", "José Ñúñez", "Zapatería Elche"}));

    // A colleague on a connection of their own: a new contact, a change of a shown one, a delete.
    PgConnPtr colleague(PQconnectdb((PgTlsServer() + " dbname='" + Db().name() + "'").c_str()));
    ASSERT_EQ(PQstatus(colleague.get()), CONNECTION_OK) << PQerrorMessage(colleague.get());
    PQsetClientEncoding(colleague.get(), "UTF8");
    const auto colleagueDoes = [&](const char* sql) {
        PgResultPtr res(PQexec(colleague.get(), sql));
        ASSERT_EQ(PQresultStatus(res.get()), PGRES_COMMAND_OK) << PQresultErrorMessage(res.get());
    };
    colleagueDoes("INSERT INTO contactos (\"RAZON_SOCIAL\", \"NOMBRE\") VALUES ('Cerrajería Luna', 'Luis Luna');");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows().size() == 5; }, kWaitMs));
    EXPECT_EQ(rows()[2], "Cerrajería Luna");

    colleagueDoes("UPDATE contactos SET \"NOMBRE\" = 'Ana Martín Sanz' WHERE \"RAZON_SOCIAL\" = 'Alfa Distribuciones';");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return list->model()->index(0, 1).data().toString() == QStringLiteral("Ana Martín Sanz"); }, kWaitMs));
    colleagueDoes("DELETE FROM contactos WHERE \"RAZON_SOCIAL\" LIKE 'Zap%';");
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows().size() == 4 && rows().back() == "José Ñúñez"; }, kWaitMs));
    EXPECT_TRUE(robot.texts().empty());
}

}  // namespace
}  // namespace rt::test
