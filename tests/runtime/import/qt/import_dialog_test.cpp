// The external import as a user runs it on the offscreen desktop against a real table: the source
// chosen in the open dialog, the columns matched in the "Origen" and "Destino" windows (UnAssign
// included), the confirmation, the remembered map offered on the next import of the same header,
// a changed map replacing the stored one, a recognised mail-program CSV, the vCard commands, and every
// question's cancellation importing nothing.
#include <gtest/gtest.h>

#include <QListWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/env/errors.h"
#include "runtime/text/err_codes.h"
#include "contacts/card_import.h"
#include "contacts/contacts_layers.h"
#include "runtime/import/import_commands.h"
#include "runtime/trans/trans_parms.h"
#include "runtime/ui/progress.h"
#include "tests/support/pg_fixture.h"
#include "tests/support/qt_sql_fixture.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

// The items of the "Destino" window: the fields in order, then UnAssign.
enum Destino : int { kToRazonSocial = 1, kToNombre = 2, kToDireccion = 3, kToTelefono = 4, kToUnassign = 5 };

class ImportDialogTest : public SqlUiTest {
protected:
    void SetUp() override {
        SqlUiTest::SetUp();
        ContactsLayersInstall();  // the mail programs' CSV files are offered their conversion
        setenv("TEMP", temp_.path().c_str(), 1);  // the work file goes there
        db_.ExecOk("CREATE TABLE contactos (\"RAZON_SOCIAL\" varchar(60) PRIMARY KEY, \"NOMBRE\" varchar(60), "
                   "\"DIRECCION\" varchar(60), \"TELEFONO\" varchar(20));");
        db_.ExecOk("INSERT INTO contactos VALUES ('ANA', 'Ana Ruiz', 'Calle 1', '111');");
        OpenTable("contactos");
        folder_.Write("lista.csv", "NOMBRE;TELEFONO\r\nANA;222\r\nO'Brien;\"\"\"Bar\"\" 5\"\r\n");
    }
    void TearDown() override {
        ContactsLayersUninstall();
        SqlUiTest::TearDown();
        unsetenv("TEMP");
    }

public:  // the helpers are used by the cases' steps too
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        PgResultPtr r = db_.ExecOk("SELECT \"RAZON_SOCIAL\" || '|' || coalesce(\"NOMBRE\", '') || '|' || "
                                   "coalesce(\"DIRECCION\", '') || '|' || coalesce(\"TELEFONO\", '') FROM contactos "
                                   "ORDER BY \"RAZON_SOCIAL\";");
        for (int i = 0; i < PQntuples(r.get()); ++i) rows.push_back(PQgetvalue(r.get(), i, 0));
        return rows;
    }
    void ChooseSource(UiRobot& robot) {
        robot.OnFileDialog([this](UiView& v) { v.AnswerFile(folder_.path() + "/lista.csv"); });
    }
    // One assignment in the two windows: column (1-based) of "Origen", item of "Destino".
    void Assign(UiRobot& robot, int column, int destino) {
        robot.OnWindow([this, column](UiView& v) {
                 origen_.push_back(ListText(v));
                 EXPECT_EQ(v.caption(), "Origen");
                 v.ChooseItem(column);
             })
            .OnWindow([destino](UiView& v) {
                EXPECT_EQ(v.caption(), "Destino");
                v.ChooseItem(destino);
            });
    }
    // Escape in "Origen" ends the matching.
    void EndMatching(UiRobot& robot) {
        robot.OnWindow([this](UiView& v) {
            origen_.push_back(ListText(v));
            v.Key(Qt::Key_Escape);
        });
    }
    static void Answer(UiRobot& robot, const char* button) {
        robot.OnBox([button](UiView& v) { v.ClickButton(button); });
    }
    static std::string ListText(UiView& v) {
        for (const UiControl& c : v.controls())
            if (c.kind == "list") return c.text;
        return "";
    }

    TempFolder folder_{true};  // config.txt lives in the current folder
    TempFolder temp_;
    std::vector<std::string> origen_;  // what "Origen" listed each time it opened
};

const std::vector<std::string> kImported = {"ANA|Ana Ruiz|Calle 1|222", "O'Brien|||\"Bar\" 5"};

TEST_F(ImportDialogTest, TheColumnsMatchedInTheDialogImportAndAreRemembered) {
    UiRobot robot(20000);
    ChooseSource(robot);
    Assign(robot, 1, kToRazonSocial);
    Assign(robot, 2, kToDireccion);
    Assign(robot, 2, kToUnassign);  // taken back, then given its field
    Assign(robot, 2, kToTelefono);
    EndMatching(robot);
    Answer(robot, "Yes");  // the confirmation
    Answer(robot, "OK");   // the count
    EXPECT_EQ(ImportExternal(), kErrDetailMessage) << Str(ErrDetail());
    EXPECT_EQ(robot.pending(), 0u);
    ASSERT_EQ(robot.boxes_seen().size(), 2u);
    EXPECT_NE(robot.boxes_seen()[1].find("Contados 2 registros en contactos"), std::string::npos)
        << robot.boxes_seen()[1];
    EXPECT_EQ(Rows(), kImported) << "ANA updated in its mapped field only, O'Brien added";
    EXPECT_EQ(folder_.Read("config.txt"), "NOMBRE,TELEFONO\r\nNOMBRE=RAZON_SOCIAL,TELEFONO=TELEFONO\r\n");
    ASSERT_EQ(origen_.size(), 5u);
    // The header's columns that name fields start paired with them.
    EXPECT_EQ(origen_[0], "NOMBRE -> NOMBRE,TELEFONO -> TELEFONO");
    EXPECT_EQ(origen_[2], "NOMBRE -> RAZON_SOCIAL,TELEFONO -> DIRECCION");
    EXPECT_EQ(origen_[3], "NOMBRE -> RAZON_SOCIAL,TELEFONO");
}

// After a pair the lists open where it left them: "Origen" at the column just matched, "Destino" at
// that column's field, so that the keyboard goes on from there.
TEST_F(ImportDialogTest, TheListsKeepTheirPlaceAfterAPair) {
    folder_.Write("lista.csv", "A,B,C,D\r\n1,2,ANA,222\r\n");  // names no field: nothing starts paired
    std::vector<int> origen, destino;  // the current row (1-based) each list opened at
    auto current = [](UiView& v) {
        auto* list = v.top()->findChild<QListWidget*>();
        return list == nullptr ? -1 : list->currentRow() + 1;
    };
    UiRobot robot(20000);
    ChooseSource(robot);
    auto pair = [&](int column, int field) {
        robot.OnWindow([&, column](UiView& v) {
                 origen.push_back(current(v));
                 v.ChooseItem(column);
             })
            .OnWindow([&, field](UiView& v) {
                destino.push_back(current(v));
                v.ChooseItem(field);
            });
    };
    pair(4, kToTelefono);
    pair(4, kToTelefono);  // the same column again: its field is where "Destino" opens
    // Enter takes the column "Origen" opened at.
    robot.OnWindow([&](UiView& v) {
             origen.push_back(current(v));
             v.Key(Qt::Key_Return);
         })
        .OnWindow([&](UiView& v) {
            destino.push_back(current(v));
            v.Key(Qt::Key_Escape);
        });
    robot.OnWindow([&](UiView& v) {
        origen.push_back(current(v));
        v.Key(Qt::Key_Escape);
    });
    Answer(robot, "No");
    ImportExternal();
    EXPECT_EQ(robot.pending(), 0u);
    EXPECT_EQ(origen, std::vector<int>({1, 4, 4, 4}));
    EXPECT_EQ(destino, std::vector<int>({1, kToTelefono, kToTelefono}));
}

// A header that names the fields by the window's captions, spelt as a person writes them, starts the
// list with its columns paired: closing the list at once imports with those pairs.
TEST_F(ImportDialogTest, AHeaderInTheWindowsCaptionsStartsThePairing) {
    folder_.Write("lista.csv", "Razon Social;telefono;OTRA\r\nBEA;333;x\r\n");
    UiRobot robot(20000);
    ChooseSource(robot);
    EndMatching(robot);
    Answer(robot, "Yes");  // the confirmation
    Answer(robot, "OK");   // the count
    EXPECT_EQ(ImportExternal(), kErrDetailMessage) << Str(ErrDetail());
    EXPECT_EQ(robot.pending(), 0u);
    ASSERT_EQ(origen_.size(), 1u);
    EXPECT_EQ(origen_[0], "Razon Social -> RAZON_SOCIAL,telefono -> TELEFONO,OTRA");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ANA|Ana Ruiz|Calle 1|111", "BEA|||333"}));

}

TEST_F(ImportDialogTest, TheRememberedMapAnsweredNoImportsWithIt) {
    folder_.Write("config.txt", "NOMBRE,TELEFONO\r\nNOMBRE=RAZON_SOCIAL,TELEFONO=TELEFONO\r\n");
    UiRobot robot(20000);
    ChooseSource(robot);
    Answer(robot, "No");   // show the stored map?
    Answer(robot, "Yes");  // the confirmation
    Answer(robot, "OK");
    EXPECT_EQ(ImportExternal(), kErrDetailMessage) << Str(ErrDetail());
    EXPECT_EQ(robot.pending(), 0u);
    EXPECT_EQ(Rows(), kImported);
    EXPECT_TRUE(origen_.empty());
}

TEST_F(ImportDialogTest, AChangedMapReplacesTheStoredOne) {
    folder_.Write("config.txt", "A\r\nA=NOMBRE\r\nNOMBRE,TELEFONO\r\nNOMBRE=RAZON_SOCIAL,TELEFONO=TELEFONO\r\n");
    UiRobot robot(20000);
    ChooseSource(robot);
    Answer(robot, "Yes");  // show the stored map
    Assign(robot, 2, kToNombre);
    EndMatching(robot);
    Answer(robot, "Yes");
    Answer(robot, "OK");
    EXPECT_EQ(ImportExternal(), kErrDetailMessage) << Str(ErrDetail());
    EXPECT_EQ(robot.pending(), 0u);
    ASSERT_FALSE(origen_.empty());
    EXPECT_EQ(origen_[0], "NOMBRE -> RAZON_SOCIAL,TELEFONO -> TELEFONO") << "the stored map shown to start with";
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ANA|222|Calle 1|111", "O'Brien|\"Bar\" 5||"}));
    EXPECT_EQ(folder_.Read("config.txt"), "A\r\nA=NOMBRE\r\nNOMBRE,TELEFONO\r\nNOMBRE=RAZON_SOCIAL,TELEFONO=NOMBRE\r\n");
}

// A mail program's CSV: the dialog names the format it recognised; Yes imports through the format's
// conversion without any matching (and remembers nothing), No falls back to the column lists.
TEST_F(ImportDialogTest, ARecognisedFormatImportsWithoutMatchingOrFallsBackToTheLists) {
    const std::string header = "First Name,Last Name,Display Name,Primary Email,Work Phone,Work Address";
    folder_.Write("tb.csv", header + "\r\nBea,Gil,Bea Gil,bea@gil.es,333,Calle 2\r\n");
    const std::vector<std::string> before = Rows();
    {
        UiRobot robot(20000);
        robot.OnFileDialog([this](UiView& v) { v.AnswerFile(folder_.path() + "/tb.csv"); });
        Answer(robot, "No");  // choose the columns instead
        EndMatching(robot);
        EXPECT_EQ(ImportExternal(), 0);
        EXPECT_EQ(robot.pending(), 0u);
        ASSERT_EQ(origen_.size(), 1u);
        EXPECT_EQ(origen_[0], header);
        EXPECT_EQ(Rows(), before);
    }
    UiRobot robot(20000);
    robot.OnFileDialog([this](UiView& v) { v.AnswerFile(folder_.path() + "/tb.csv"); });
    Answer(robot, "Yes");
    Answer(robot, "OK");
    EXPECT_EQ(ImportExternal(), kErrDetailMessage) << Str(ErrDetail());
    EXPECT_EQ(robot.pending(), 0u);
    ASSERT_EQ(robot.boxes_seen().size(), 2u);
    EXPECT_NE(robot.boxes_seen()[0].find("Formato Thunderbird reconocido"), std::string::npos) << robot.boxes_seen()[0];
    EXPECT_NE(robot.boxes_seen()[1].find("Contados 1 registros en contactos"), std::string::npos);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ANA|Ana Ruiz|Calle 1|111", "Bea Gil|Bea Gil|Calle 2|333"}));
    EXPECT_FALSE(std::filesystem::exists(folder_.path() + "/config.txt"));
}

// Archivo's vCard commands: the export asks for the file and counts the contacts written; the import
// of that file into the emptied table asks nothing more and gives them back.
TEST_F(ImportDialogTest, TheVcardCommandsWriteAndReadBackTheContacts) {
    const std::vector<std::string> before = Rows();
    {
        UiRobot robot(20000);
        robot.OnFileDialog([this](UiView& v) { v.AnswerFile(folder_.path() + "/todos.vcf"); });
        Answer(robot, "OK");
        EXPECT_EQ(ExportVcard(), kErrDetailMessage) << Str(ErrDetail());
        EXPECT_EQ(robot.pending(), 0u);
        ASSERT_EQ(robot.boxes_seen().size(), 1u);
        EXPECT_NE(robot.boxes_seen()[0].find("Contados 1 registros en contactos"), std::string::npos);
    }
    EXPECT_NE(folder_.Read("todos.vcf").find("\r\nORG:ANA\r\n"), std::string::npos);
    db_.ExecOk("DELETE FROM contactos;");
    UiRobot robot(20000);
    robot.OnFileDialog([this](UiView& v) { v.AnswerFile(folder_.path() + "/todos.vcf"); });
    Answer(robot, "OK");
    EXPECT_EQ(ImportVcard(), kErrDetailMessage) << Str(ErrDetail());
    EXPECT_EQ(robot.pending(), 0u);
    EXPECT_EQ(Rows(), before);
}

// The box tells what landed: a session the server ends in the middle of the standard import (a
// trigger ends its own backend at the key K02100) shows the error with the records written before it,
// never a count; a vCard file in which no card begins shows "No hay datos" and why.
TEST_F(ImportDialogTest, TheBoxShowsTheFailureOrWhyNothingWasImported) {
    db_.ExecOk("DELETE FROM contactos;");
    std::string lines;
    for (int i = 1; i <= 2500; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "K%05d", i);
        lines += std::string(key) + ",n,,1\r\n";
    }
    folder_.Write("muchos.txt", lines);
    folder_.Write("sin.vcf", "VERSION:3.0\r\nFN:Eva\r\nEND:VCARD\r\n");
    db_.ExecOk("CREATE FUNCTION qnt_end() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               "IF NEW.\"RAZON_SOCIAL\" = 'K02100' THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; "
               "RETURN NEW; END $$;");
    db_.ExecOk("CREATE TRIGGER qnt_end BEFORE INSERT ON contactos FOR EACH ROW EXECUTE FUNCTION qnt_end();");
    struct Case {
        const char* file;
        ErrCode (*command)();
        ErrCode outcome;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"muchos.txt", ImportStandard, kErrSqlError,
         {"server closed the connection", "2000 registros quedaron grabados en contactos antes del fallo"}},
        {"sin.vcf", ImportVcard, kErrNoData, {"No hay datos", "No se ha encontrado ninguna tarjeta (falta BEGIN:VCARD)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        UiRobot robot(20000);
        const std::string path = folder_.path() + "/" + c.file;
        robot.OnFileDialog([path](UiView& v) { v.AnswerFile(path); });
        Answer(robot, "OK");
        EXPECT_EQ(c.command(), c.outcome) << Str(ErrDetail());
        EXPECT_EQ(robot.pending(), 0u);
        ASSERT_EQ(robot.boxes_seen().size(), 1u);
        const std::string& box = robot.boxes_seen()[0];
        for (const std::string& text : c.told) EXPECT_NE(box.find(text), std::string::npos) << box;
        EXPECT_EQ(box.find("Contados"), std::string::npos) << box;
    }
    EXPECT_EQ(Rows().size(), 2000u);
}

// A run that cannot begin (here: no work file can be made in TEMP) is told as the error it is, never
// passed over in silence as if the user had not asked.
TEST_F(ImportDialogTest, AnImportThatCannotBeginShowsItsFailure) {
    const std::vector<std::string> before = Rows();
    setenv("TEMP", (temp_.path() + "/gone").c_str(), 1);
    folder_.Write("uno.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Eva\r\nORG:EVA\r\nEND:VCARD\r\n");
    UiRobot robot(20000);
    robot.OnFileDialog([this](UiView& v) { v.AnswerFile(folder_.path() + "/uno.vcf"); });
    Answer(robot, "OK");
    EXPECT_EQ(ImportVcard(), kErrFileIo) << Str(ErrDetail());
    EXPECT_EQ(robot.pending(), 0u);
    ASSERT_EQ(robot.boxes_seen().size(), 1u);
    EXPECT_NE(robot.boxes_seen()[0].find("Fichero I/O"), std::string::npos) << robot.boxes_seen()[0];
    EXPECT_EQ(Rows(), before);
}

// Each question left unanswered imports nothing, shows no count and leaves config.txt alone.
TEST_F(ImportDialogTest, CancellingAnyQuestionImportsNothing) {
    const std::vector<std::string> before = Rows();
    folder_.Write("tb.csv", "First Name,Last Name,Display Name,Primary Email,Work Phone\r\nBea,Gil,Bea Gil,b@g.es,3\r\n");
    folder_.Write("config.txt", "A\r\nA=NOMBRE\r\n");  // a map for another header only
    // Columns that name no field: the list starts with nothing paired.
    folder_.Write("lista.csv", "CLAVE;TEL\r\nANA;222\r\n");
    struct Case {
        const char* name;
        std::function<void(ImportDialogTest*, UiRobot&)> steps;
        ErrCode expected = 0;  // Escape at a question: kErrCancelled; the other ways out: 0
    };
    const std::vector<Case> cases = {
        {"the open dialog", [](ImportDialogTest*, UiRobot& r) {
             r.OnFileDialog([](UiView& v) { v.Key(Qt::Key_Escape); });
         }},
        {"no column matched", [](ImportDialogTest* t, UiRobot& r) {
             t->ChooseSource(r);
             t->EndMatching(r);
         }},
        {"Destino left with Escape", [](ImportDialogTest* t, UiRobot& r) {
             t->ChooseSource(r);
             r.OnWindow([](UiView& v) { v.ChooseItem(1); }).OnWindow([](UiView& v) { v.Key(Qt::Key_Escape); });
             t->EndMatching(r);
         }},
        {"the confirmation", [](ImportDialogTest* t, UiRobot& r) {
             t->ChooseSource(r);
             t->Assign(r, 1, kToRazonSocial);
             t->EndMatching(r);
             Answer(r, "No");
         }},
        {"the confirmation left with Escape", [](ImportDialogTest* t, UiRobot& r) {
             t->ChooseSource(r);
             t->Assign(r, 1, kToRazonSocial);
             t->EndMatching(r);
             r.OnBox([](UiView& v) { v.Key(Qt::Key_Escape); });
         }, kErrCancelled},
        {"the recognised format's question left with Escape", [](ImportDialogTest* t, UiRobot& r) {
             r.OnFileDialog([t](UiView& v) { v.AnswerFile(t->folder_.path() + "/tb.csv"); });
             r.OnBox([](UiView& v) { v.Key(Qt::Key_Escape); });
         }, kErrCancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiRobot robot(20000);
        c.steps(this, robot);
        EXPECT_EQ(ImportExternal(), c.expected) << Str(ErrDetail());
        EXPECT_EQ(robot.pending(), 0u);
        for (const std::string& box : robot.boxes_seen()) EXPECT_EQ(box.find("Contados"), std::string::npos) << box;
        EXPECT_EQ(Rows(), before);
        EXPECT_EQ(folder_.Read("config.txt"), "A\r\nA=NOMBRE\r\n") << "no map remembered";
    }
}

}  // namespace
}  // namespace rt::test
