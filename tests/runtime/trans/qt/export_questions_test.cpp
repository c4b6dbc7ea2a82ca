// The export's questions as a person answers them on the offscreen desktop, with logical answers as
// check boxes (the application's _AUXSTAT bit 16): the limits form left blank exports everything, the
// field choice and "Modo añadir" are ticked boxes that Space clears, Ctrl+Return confirms a form from
// any field, "Aceptar" is the default button, the chosen file is shown with '/', and Escape at the
// save question or its name ends the command with nothing written. And the file dialogs of the
// export, the imports and the vCard commands: their own kind first, every file last, their extension.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QPushButton>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/text/err_codes.h"
#include "contacts/card_import.h"
#include "runtime/trans/export_command.h"
#include "runtime/import/import_commands.h"
#include "runtime/ui/screen.h"
#include "runtime/ui/ui_codes.h"
#include "runtime/vars/var_system.h"
#include "tests/support/qt_sql_fixture.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

class ExportQuestionsTest : public SqlUiTest {
protected:
    void SetUp() override {
        SqlUiTest::SetUp();
        SysBitsSet(kSysAuxStat, static_cast<std::uint16_t>(SysBits(kSysAuxStat) | kAuxCheckBoxes));
        db_.ExecOk("CREATE TABLE contactos (\"RAZON_SOCIAL\" varchar(60) PRIMARY KEY, \"NOMBRE\" varchar(60), "
                   "\"TELEFONO\" varchar(20));");
        db_.ExecOk("INSERT INTO contactos VALUES ('LUIS', 'Luis Gil', '222'), ('ANA', 'Ana Ruiz', '111');");
        OpenTable("contactos");
    }
    void TearDown() override {
        SysBitsSet(kSysAuxStat, static_cast<std::uint16_t>(SysBits(kSysAuxStat) & ~kAuxCheckBoxes));
        SqlUiTest::TearDown();
    }
    // The table chosen, the limits form left blank and the field choice kept, each confirmed with
    // Ctrl+Return from its first field.
    static void UpToTheSaveQuestion(UiRobot& robot) {
        robot.OnWindow([](UiView& v) { v.ChooseItem(1); })
            .OnWindow([](UiView& v) { v.Key(Qt::Key_Return, Qt::ControlModifier); })
            .OnWindow([](UiView& v) { v.Key(Qt::Key_Return, Qt::ControlModifier); });
    }
    static std::vector<std::string> ChecksOf(UiView& v) {
        std::vector<std::string> checks;
        for (const UiControl& c : v.controls())
            if (c.kind == "check") checks.push_back(c.text);
        return checks;
    }

    TempFolder folder_{true};
};

TEST_F(ExportQuestionsTest, BlankLimitsTickedBoxesAndThePathAsWrittenExportWhatWasTicked) {
    folder_.Write("salida.txt", "old line\r\n");
    const std::string chosen = folder_.File("salida");
    UiRobot robot(20000);
    std::string note, ok;
    bool okIsDefault = false;
    std::vector<std::string> fieldsShown, fieldsLeft, fileChecks, fileChecksLeft, filters;
    std::string suffix, pathShown, existsText;
    robot.OnWindow([](UiView& v) { v.ChooseItem(1); })
        .OnWindow([&](UiView& v) {  // the limits: nothing marked, confirmed from the first field
            note = v.control(kIdAcceptNote).text;
            ok = v.control(kIdOk).text;
            for (QPushButton* b : v.top()->findChildren<QPushButton*>()) okIsDefault |= b->isDefault();
            v.Key(Qt::Key_Return, Qt::ControlModifier);
        })
        .OnWindow([&](UiView& v) {  // the fields: NOMBRE cleared with Space
            fieldsShown = ChecksOf(v);
            v.Key(Qt::Key_Tab);
            v.Key(Qt::Key_Space);
            fieldsLeft = ChecksOf(v);
            v.Key(Qt::Key_Return, Qt::ControlModifier);
        })
        .OnBox([](UiView& v) { v.ClickButton("No"); })
        .OnFileDialog([&](UiView& v) {
            auto* dialog = qobject_cast<QFileDialog*>(v.top());
            if (dialog != nullptr) {
                for (const QString& f : dialog->nameFilters()) filters.push_back(f.toStdString());
                suffix = dialog->defaultSuffix().toStdString();
            }
            v.AnswerFile(chosen);
        })
        .OnWindow([&](UiView& v) {  // the file, and "Modo añadir" cleared: the file is replaced
            pathShown = v.focused_text();
            fileChecks = ChecksOf(v);
            v.Key(Qt::Key_Tab);
            v.Key(Qt::Key_Space);
            fileChecksLeft = ChecksOf(v);
            v.Key(Qt::Key_Return);
        })
        .OnBox([&](UiView& v) {  // the file holds something: Enter answers as the cleared box did
            existsText = v.text();
            v.Key(Qt::Key_Return);
        })
        .OnBox([](UiView& v) { v.Key(Qt::Key_Return); });  // the count
    EXPECT_EQ(ExportCommand(), kErrDetailMessage);
    EXPECT_EQ(robot.pending(), 0u);

    EXPECT_EQ(existsText, "El fichero " + chosen + ".txt ya existe");
    EXPECT_EQ(note, "L: un rango desde/hasta; S: un valor exacto. Sin marcar nada se exporta todo.");
    EXPECT_EQ(ok, "Aceptar");
    EXPECT_TRUE(okIsDefault) << "the form's button is its default";
    EXPECT_EQ(fieldsShown, (std::vector<std::string>{"1", "1", "1"})) << "every field ticked to start with";
    EXPECT_EQ(fieldsLeft, (std::vector<std::string>{"1", "", "1"})) << "Space clears the focused box";
    EXPECT_EQ(filters, (std::vector<std::string>{"Ficheros de texto (*.txt *.csv)", "Todos los ficheros (*)"}));
    EXPECT_EQ(suffix, "txt");
    EXPECT_EQ(pathShown, chosen + ".txt") << "the path as the system writes it, with the extension added";
    EXPECT_EQ(fileChecks, (std::vector<std::string>{"1"})) << "\"Modo añadir\" ticked to start with";
    EXPECT_EQ(fileChecksLeft, (std::vector<std::string>{""}));
    EXPECT_EQ(folder_.Read("salida.txt"), "\"ANA\",\"111\"\r\n\"LUIS\",\"222\"\r\n")
        << "every contact in key order, the ticked fields only, the old file replaced";
}

// Limits from A to C on RAZON_SOCIAL take in every key that starts with C, as qrt's range does: a
// last value that ends inside its field is a prefix (and C itself is in).
TEST_F(ExportQuestionsTest, ALimitUpToALetterTakesInEveryKeyStartingWithIt) {
    db_.ExecOk("INSERT INTO contactos VALUES ('CERAMICAS', 'Eva', '333'), ('C', 'Ce', '444'), ('DELTA', 'Dora', '555');");
    const std::string chosen = folder_.File("limites.txt");
    UiRobot robot(20000);
    robot.OnWindow([](UiView& v) { v.ChooseItem(1); })
        .OnWindow([](UiView& v) {  // RAZON_SOCIAL as a range
            v.Type("L");
            v.Key(Qt::Key_Return, Qt::ControlModifier);
        })
        .OnWindow([](UiView& v) { v.Key(Qt::Key_Return, Qt::ControlModifier); })
        .OnBox([](UiView& v) { v.ClickButton("No"); })
        .OnFileDialog([&](UiView& v) { v.AnswerFile(chosen); })
        .OnWindow([](UiView& v) { v.Key(Qt::Key_Return, Qt::ControlModifier); })
        .OnWindow([](UiView& v) {  // from A to C
            v.Type("A");
            v.Key(Qt::Key_Tab);
            v.Type("C");
            v.Key(Qt::Key_Return, Qt::ControlModifier);
        })
        .OnBox([](UiView& v) { v.Key(Qt::Key_Return); });  // the count
    EXPECT_EQ(ExportCommand(), kErrDetailMessage);
    EXPECT_EQ(robot.pending(), 0u);
    EXPECT_EQ(folder_.Read("limites.txt"),
              "\"ANA\",\"Ana Ruiz\",\"111\"\r\n\"C\",\"Ce\",\"444\"\r\n\"CERAMICAS\",\"Eva\",\"333\"\r\n");
}

// The question before an export writes onto a file: only a file that holds something is asked
// about; Enter answers as "Modo añadir" did, Escape cancels, and a format that cannot be added to
// offers Reemplazar alone.
TEST_F(ExportQuestionsTest, OnlyAFileThatHoldsSomethingIsAskedAbout) {
    folder_.Write("lleno.txt", "x\r\n");
    folder_.Write("vacio.txt", "");
    using Buttons = std::vector<std::string>;
    const Buttons three{"&Añadir al final", "&Reemplazar", "Cancel"};
    struct Case {
        const char* file;
        bool canAppend, append;
        Qt::Key key;  // the answer; Key_unknown: no question expected
        ExportTarget want;
        Buttons buttons;
    };
    const Case cases[] = {
        {"nuevo.txt", true, true, Qt::Key_unknown, ExportTarget::kWrite, {}},
        {"vacio.txt", true, false, Qt::Key_unknown, ExportTarget::kWrite, {}},
        {"lleno.txt", true, true, Qt::Key_Return, ExportTarget::kAppend, three},
        {"lleno.txt", true, false, Qt::Key_Return, ExportTarget::kReplace, three},
        {"lleno.txt", true, true, Qt::Key_Escape, ExportTarget::kCancel, three},
        {"lleno.txt", false, false, Qt::Key_Return, ExportTarget::kReplace, {"&Reemplazar", "Cancel"}},
        {"lleno.txt", false, false, Qt::Key_Escape, ExportTarget::kCancel, {"&Reemplazar", "Cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.append ? " append" : "") + (c.canAppend ? "" : " no append"));
        UiRobot robot(20000);
        Buttons buttons;
        if (c.key != Qt::Key_unknown) {
            robot.OnBox([&](UiView& v) {
                for (QPushButton* b : v.top()->findChildren<QPushButton*>())
                    if (b->isVisible()) buttons.push_back(b->text().toStdString());
                v.Key(c.key);
            });
        }
        DynScope scope;
        EXPECT_EQ(ExportAskTarget(D(folder_.File(c.file)), c.canAppend, c.append), c.want);
        EXPECT_EQ(robot.pending(), 0u);
        EXPECT_EQ(robot.boxes_seen().size(), c.key != Qt::Key_unknown ? 1u : 0u);
        EXPECT_EQ(buttons, c.buttons);
    }
    EXPECT_EQ(folder_.Read("lleno.txt"), "x\r\n") << "asking writes nothing";
}

// Escape at the save question, or at the name it asks next, leaves the whole command.
TEST_F(ExportQuestionsTest, EscapeAtTheSaveQuestionOrItsNameWritesNothing) {
    for (bool atName : {false, true}) {
        SCOPED_TRACE(atName ? "the name" : "the question");
        UiRobot robot(20000);
        std::string nameCaption;
        UpToTheSaveQuestion(robot);
        if (atName) {
            robot.OnBox([](UiView& v) { v.ClickButton("Yes"); }).OnWindow([&](UiView& v) {
                nameCaption = v.caption();
                v.Key(Qt::Key_Escape);
            });
        } else {
            robot.OnBox([](UiView& v) { v.Key(Qt::Key_Escape); });
        }
        EXPECT_EQ(ExportCommand(), kErrCancelled);
        EXPECT_EQ(robot.pending(), 0u);
        if (atName) EXPECT_EQ(nameCaption, "Nombre de la configuración");
        EXPECT_EQ(robot.boxes_seen().size(), 1u) << "no count";
        EXPECT_TRUE(std::filesystem::is_empty(folder_.path())) << "nothing written";
    }
}

// Each command's file dialog: its kind's filter first, every file last, the extension it adds and
// the name it starts with. Escape chooses nothing and the command ends quietly.
TEST_F(ExportQuestionsTest, TheFileDialogsNameTheirKinds) {
    struct Case {
        const char* what;
        std::function<ErrCode()> run;
        const char* first;
        const char* suffix;  // saving only
        const char* name;
    };
    const Case cases[] = {
        {"standard import", [] { return ImportStandard(); }, "Ficheros de texto (*.txt *.csv)", "", ""},
        {"external import", [] { return ImportExternal(); }, "Ficheros CSV (*.csv *.txt)", "", ""},
        {"vCard import", [] { return ImportVcard(); }, "vCard (*.vcf *.vcard)", "", ""},
        {"vCard export", [] { return ExportVcard(); }, "vCard (*.vcf *.vcard)", "vcf", "contactos.vcf"},
        {"spreadsheet export", [] { return ExportSheet(); }, "Ficheros CSV (*.csv *.txt)", "csv", "contactos.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiRobot robot(20000);
        std::vector<std::string> filters;
        std::string suffix, name;
        robot.OnFileDialog([&](UiView& v) {
            auto* dialog = qobject_cast<QFileDialog*>(v.top());
            if (dialog != nullptr) {
                for (const QString& f : dialog->nameFilters()) filters.push_back(f.toStdString());
                suffix = dialog->defaultSuffix().toStdString();
            }
            name = v.text();
            v.Key(Qt::Key_Escape);
        });
        EXPECT_EQ(c.run(), 0);
        EXPECT_EQ(robot.pending(), 0u);
        EXPECT_EQ(filters, (std::vector<std::string>{c.first, "Todos los ficheros (*)"}));
        EXPECT_EQ(suffix, c.suffix);
        EXPECT_EQ(name, c.name);
    }
}

}  // namespace
}  // namespace rt::test
