// The command-line tool as a user runs it: its output lines and exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pg_fixture.h"
#include "tests/support/qrt_runner.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

// The third expression fails with error 128, yet the two before it still print their values; one
// failing expression is enough to make the exit status 1.
TEST(QrtTest, PrintsOneLinePerExpressionAndFailsWhenOneFails) {
    QrtRun r = Qrt({"-e", "2+3*4", "-e", "'A'+'B'", "-e", "'A'+1"});
    EXPECT_EQ(r.out, "14\n'AB'\nerror 128: Error Tipos Incompatibles(ExpExec): 'A'+1\n");
    EXPECT_EQ(r.status, 1);
}

// Numbers are printed without a leading zero, as -.25 shows. Texts come back in single quotes. An
// integral result such as 1-1 prints as a bare 0.
TEST(QrtTest, OutputFormats) {
    struct Case { const char* expression; const char* line; };
    const Case cases[] = {
        {"0", "0"},
        {"1-1", "0"},
        {"7/2", "3.5"},
        {"-0.25", "-.25"},
        {"'  x  '", "'  x  '"},  // blanks inside the quotes belong to the text
        {"'Jos\xC3\xA9'", "'Jos\xC3\xA9'"},  // UTF-8 in, Windows-1252 inside, UTF-8 out
        {"''", "''"},
        {"FN$CHRS(65;3)", "'AAA'"},
    };
    for (const Case& c : cases) {
        QrtRun r = Qrt({"-e", c.expression});
        EXPECT_EQ(r.out, std::string(c.line) + "\n") << c.expression;
        EXPECT_EQ(r.status, 0) << c.expression;
    }
}

TEST(QrtTest, AssignmentsPersistAndStandardInputGivesOneExpressionPerLine) {
    // Standard input gives one expression per line, and a line may end in CR LF or in LF alone. N#
    // and A$ keep their values from one line to the next, so N#*2 reads 5.
    QrtRun r = Qrt({}, "N#=5\r\nN#*2\nA$='x'\nA$+A$\n");
    EXPECT_EQ(r.out, "5\n10\n'x'\n'xx'\n");
    EXPECT_EQ(r.status, 0);
}

TEST(QrtTest, RuntimeOptionsReachTheRuntime) {
    // /TRACE:4 comes after the expression in the argument list, yet _TRACE already reads 5.
    // Runtime options are therefore taken from the whole list before any expression runs.
    QrtRun r = Qrt({"-e", "_TRACE", "/TRACE:4"});
    EXPECT_EQ(r.out, "5\n");
    EXPECT_EQ(r.status, 0);
}

TEST(QrtTest, ADictionaryNamedByApNameIsLoadedAndItsFilesAreUsable) {
    TempFolder dir(true);
    // /APNAME:X1 leads the run to X1DICC.DAT in the /DPATH folder. Its file clientes opens as
    // number 1, so NOMBRE{1} reads the value that was just assigned through NOMBRE{clientes}.
    dir.Write("X1DICC.DAT", "01**00clientes\r\n01       030 ANOMBRE\r\n01       006 NCODIGO\r\n");
    QrtRun r = Qrt({"-e", "clientes", "-e", "NOMBRE{clientes}='Ana'", "-e", "FN$TRIM(NOMBRE{1})", "/APNAME:X1:qrt",
                 "/DPATH:'" + dir.RuntimePath() + "'"});
    EXPECT_EQ(r.out, "1\n'Ana'\n'Ana'\n");
    EXPECT_EQ(r.status, 0);
}

// Each outcome must stay on a single output line. CR, LF, tab and other control characters are
// therefore written as backslash escapes, while a literal backslash is left as it is.
TEST(QrtTest, EveryOutcomeIsOneLineWhateverItsTextHolds) {
    struct Case { const char* expression; const char* line; };
    const Case cases[] = {
        {"'a'+.lf$+'b'", "'a\\r\\nb'"},
        {"FN$CHRS(9;1)+FN$CHRS(1;1)+FN$CHRS(31;1)", "'\\t\\x01\\x1F'"},
        {"'a\\b'", "'a\\b'"},  // a backslash is written as it is
        // The error detail holds the failing statement and the rest after a CR LF.
        {"1{}='x'", "error 161: Error FILEOUTBOUND(ExpExec): 1{}\\r\\n1{}='x'"},
    };
    for (const Case& c : cases) {
        QrtRun r = Qrt({"-e", c.expression});
        EXPECT_EQ(r.out, std::string(c.line) + "\n") << c.expression;
    }
}

// SORT$ returns statuses 5 and 127 here, and _$ returns 127. Outcomes below 128 are printed as
// status lines and leave the exit status at 0.
TEST(QrtTest, OutcomesBelow128AreStatusesAndDoNotFailTheRun) {
    QrtRun r = Qrt({"-e", "H$=SORT$('NEW';10;10;1)", "-e", "H$=SORT$('ADD';H$;'x')", "-e", "H$=SORT$('ADD';H$;'x')",
                    "-e", "_$(31;-1)"});
    // The first two outputs, from NEW and the first ADD, are not checked. For "a\nb\nc", third is
    // 4, the offset of 'c'.
    std::size_t third = r.out.find('\n', r.out.find('\n') + 1) + 1;
    EXPECT_EQ(r.out.substr(third), "status 5: Precauci\xC3\xB3n \nstatus 127: No hay datos\n");
    EXPECT_EQ(r.status, 0);
}

TEST(QrtTest, HelpAndMisuse) {
    // The three help spellings each print the usage on standard output and exit 0.
    for (const char* help : {"--help", "-h", "/?"}) {
        QrtRun r = Qrt({help});
        EXPECT_EQ(r.out.rfind("usage: qrt ", 0), 0u) << help;
        EXPECT_EQ(r.status, 0) << help;
    }
    // A -e without its expression: the usage on standard error, nothing read from standard input.
    QrtRun quiet = Qrt({"-e", "1", "-e"}, "2\n");
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.status, 2);
    // The same run is repeated with standard error merged into the output, so that the one-line
    // message can be compared in full.
    QrtRun told = Qrt({"-e", "1", "-e"}, "2\n", QrtErrors::kMerged);
    EXPECT_EQ(told.out, "qrt: -e needs an EXPRESSION (qrt --help shows the usage)\n");
}

// An argument left out is named in one line, the command as given; a wrong one shows the usage.
TEST(QrtTest, AMissingArgumentIsNamedInOneLine) {
    struct Case { std::vector<std::string> args; const char* err; };
    const Case cases[] = {
        {{"--export", "csv"}, "qrt: --export csv needs a FILE (qrt --help shows the usage)\n"},
        {{"--export"}, "qrt: --export needs vcard|csv and a FILE (qrt --help shows the usage)\n"},
        {{"--import", "external", "a.csv", "--map"}, "qrt: --map needs 'COLUMN=FIELD,...' (qrt --help shows the usage)\n"},
        {{"--print", "labels"}, "qrt: --print labels needs a FILE (qrt --help shows the usage)\n"},
        {{"--print", "list", "out.pdf", "--find"}, "qrt: --find needs a TEXT (qrt --help shows the usage)\n"},
        {{"--find", "x", "--table"}, "qrt: --table needs a NAME (qrt --help shows the usage)\n"},
        {{"--restore-deleted"}, "qrt: --restore-deleted needs a KEY (qrt --help shows the usage)\n"},
        {{"--transfer", "52", "out.txt"}, "qrt: --transfer needs MODE, TARGET and BLOCK (qrt --help shows the usage)\n"},
        {{"--lang"}, "qrt: --lang needs a language: es, en, fr, de or it (qrt --help shows the usage)\n"},
    };
    for (const Case& c : cases) {
        // The trace names the case by its first one or two arguments, enough to tell the cases
        // apart.
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : std::string()));
        QrtRun r = Qrt(c.args, "", QrtErrors::kMerged);
        EXPECT_EQ(r.out, c.err);
        EXPECT_EQ(r.status, 2);
    }
    // An unknown export format is a wrong argument rather than a missing one, so the whole usage
    // is shown instead of a one-line message.
    QrtRun wrong = Qrt({"--export", "xml", "a.xml"}, "", QrtErrors::kMerged);
    EXPECT_EQ(wrong.out.rfind("usage: qrt ", 0), 0u);
    EXPECT_EQ(wrong.status, 2);
}

// The version printed is the project's, as its CMakeLists.txt sets it, and nothing else runs.
TEST(QrtTest, VersionPrintsTheProjectsVersionAndEvaluatesNothing) {
    std::ifstream cmake(QUINTARA_SOURCE_DIR "/CMakeLists.txt");
    std::stringstream text;
    text << cmake.rdbuf();
    std::smatch m;
    const std::string cmakeText = text.str();
    // The version is taken from the project() line of CMakeLists.txt; its digits and dots become
    // the expected output.
    ASSERT_TRUE(std::regex_search(cmakeText, m, std::regex(R"(project\(Quintara VERSION ([0-9.]+))")));
    const std::string expected = "qrt " + m[1].str() + "\n";
    // --version wins wherever it stands. An -e expression, a runtime option or the "'A'+1" on
    // standard input would otherwise add an error line or change the status.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"-e", "'A'+1", "--version"}, {"--version", "/TRACE:1"}}) {
        QrtRun r = Qrt(args, "'A'+1\n", QrtErrors::kMerged);
        EXPECT_EQ(r.out, expected) << args[0];
        EXPECT_EQ(r.status, 0) << args[0];
    }
    // Misuse still wins: the usage and status 2.
    EXPECT_EQ(Qrt({"--version", "-e"}).status, 2);
}

// The manual page names every option the usage names, so the two cannot drift apart unnoticed
// (roff writes a dash as \-).
TEST(QrtTest, TheManualPageNamesEveryOptionOfTheUsage) {
    std::ifstream page(QUINTARA_SOURCE_DIR "/doc/man/qrt.1.in");
    std::stringstream text;
    text << page.rdbuf();
    // Every roff \- is turned back into a plain dash, so that option names can be searched for as
    // they appear in the usage.
    const std::string manual = std::regex_replace(text.str(), std::regex(R"(\\-)"), "-");
    const std::string usage = Qrt({"--help"}).out;
    // An option is a dash or two and a lowercase name, found at the start of a line or after a
    // blank, '[' or '|'. Group 2 holds the option's name.
    const std::regex option(R"((^|[ \[|])(--?[a-z][a-z-]*))");
    int named = 0;
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[2].str();
        EXPECT_NE(manual.find(name), std::string::npos) << "qrt(1) does not name " << name;
        ++named;
    }
    // If the regex matched nothing, every check above would pass vacuously; at least ten options
    // show that the usage was actually read.
    EXPECT_GE(named, 10);  // the usage was read at all
}

// --lang gives the run the program's language file of that language: its texts, its dates and
// numbers, the words of its error lines; es is the built-in Spanish; an unknown language is misuse.
TEST(QrtTest, LangChoosesTheRunsLanguage) {
    struct Case { const char* lang; const char* out; };
    // "EN" in capitals is accepted as well.
    const Case cases[] = {
        {"de", "'11. Dezember 2026'\n'11-12-2026'\n'1.234,50'\nerror 128: Fehler Tipos"},
        {"EN", "'December 11, 2026'\n'12-11-2026'\n'1,234.50'\nerror 128: Error Tipos"},
        {"fr", "'11 d\xC3\xA9" "cembre 2026'\n'11-12-2026'\n'1 234,50'\nerror 128: Erreur Tipos"},
        {"es", "'11 de Diciembre de 2026'\n'11-12-2026'\n'1.234,50'\nerror 128: Error Tipos"},
    };
    for (const Case& c : cases) {
        // The four expressions are a long date, a short date, a masked number and a type error
        // whose first word comes from the language file.
        QrtRun r = Qrt({"--lang", c.lang, "-e", "FN$DATE('20261211';4)", "-e", "FN$DATE('20261211';2)", "-e",
                        "FN$MASK('#,###.##';'1234.5')", "-e", "'A'+1"});
        // Only the expected prefix is compared, because the error line goes on past the words that
        // differ between languages.
        EXPECT_EQ(r.out.substr(0, std::string(c.out).size()), c.out) << c.lang;
        // The status is 1 in every language because 'A'+1 fails.
        EXPECT_EQ(r.status, 1) << c.lang;
    }
    EXPECT_EQ(Qrt({"--lang", "xx", "-e", "1"}).status, 2);
    EXPECT_EQ(Qrt({"-e", "1", "--lang"}).status, 2);
}

TEST(QrtTest, ExpressionsOverTheTextLimitAreRefusedAndTheNextOneRuns) {
    // 65533 x's plus the two quotes make 65535 bytes, the largest expression that is evaluated.
    const std::string longest = "'" + std::string(65533, 'x') + "'";  // 65,535 bytes: evaluated
    // 65536 ones is one byte over the limit. "1+" and 70000 zeros make 70002 bytes. The 7 that
    // follows shows the run goes on after a refusal.
    QrtRun r = Qrt({}, longest + "\n" + std::string(65536, '1') + "\n1+" + std::string(70000, '0') + "\n7\n");
    const std::string refused = "error 146: STRINGTOOLONG: an expression of 65536 bytes (at most 65535)\n"
                                "error 146: STRINGTOOLONG: an expression of 70002 bytes (at most 65535)\n"
                                "7\n";
    // EXPECT_TRUE rather than EXPECT_EQ keeps a failure from printing two 65 KB strings; only the
    // size and the tail past byte 65535 are shown.
    EXPECT_TRUE(r.out == longest + "\n" + refused) << r.out.size() << " bytes, ending " << r.out.substr(65535);
    EXPECT_EQ(r.status, 1);
    // An -e argument is held to the same limit, and the next -e still runs after the refused one.
    QrtRun e = Qrt({"-e", std::string(65536, '1'), "-e", "2"});
    EXPECT_EQ(e.out, "error 146: STRINGTOOLONG: an expression of 65536 bytes (at most 65535)\n2\n");
}

TEST(QrtTest, OptionValuesWithBlanksReachTheRuntimeAsGiven) {
    // Double quotes, no quotes, and a dash option with single quotes must all hand the runtime the
    // same value, blank included.
    for (const char* option : {"/PASSW:\"Mi Clave\"", "/PASSW:Mi Clave", "-PASSW='Mi Clave'"}) {
        QrtRun r = Qrt({"-e", "ENVRON$('PASSW')", option});
        EXPECT_EQ(r.out, "'Mi Clave'\n") << option;
    }
    TempFolder dir;
    std::filesystem::create_directory(dir.File("sp ace"));
    dir.Write("sp ace/X1DICC.DAT", "01**00clientes\r\n01       030 ANOMBRE\r\n");
    const std::string folder = dir.File("sp ace");
    // A dictionary folder whose name holds a blank is found both with and without single quotes.
    for (const std::string& option : {"/DPATH:" + folder, "/DPATH:'" + folder + "'"}) {
        QrtRun r = Qrt({"-e", "clientes", "/APNAME:X1:qrt", option});
        EXPECT_EQ(r.out, "1\n") << option;
    }
}

// An option value written in double quotes reaches the runtime unchanged (an unquoted one is upper-cased).
std::string Quoted(const std::string& option, const std::string& value) { return "/" + option + ":\"" + value + "\""; }

TEST(QrtSqlTest, ConnectsFromItsOptionsOrItsParameterFileAndReadsTheTables) {
    PgDatabase db;
    db.ExecOk("CREATE TABLE contactos (\"RAZON_SOCIAL\" varchar(60) PRIMARY KEY, \"NOMBRE\" varchar(60));");
    const std::string host = PgSetting("host"), user = PgSetting("user"), password = PgSetting("password");
    // The connection settings are double-quoted so they reach the runtime unchanged, since an
    // unquoted value would be upper-cased.
    QrtRun r = Qrt({"-e", "contactos", "-e", "FN$TRIM(NOMBRE{contactos})", Quoted("sqlhost", host),
                    Quoted("database", db.name()), Quoted("user", user), Quoted("passw", password)});
    // Opening contactos gives 1. The table is empty, so NOMBRE reads as the empty text.
    EXPECT_EQ(r.out, "1\n''\n");
    EXPECT_EQ(r.status, 0) << r.err;

    // A refused connection ends the start with exit status 2 and the server's message.
    r = Qrt({"-e", "contactos", Quoted("sqlhost", host), Quoted("database", db.name()), Quoted("user", user),
             Quoted("passw", "wrong")});
    // Nothing is evaluated: standard output stays empty while the server's message goes to
    // standard error.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("password authentication failed"), std::string::npos) << r.err;

    TempFolder dir(true);
    // With no connection options given, the run connects through the sqlparams.dat that
    // WriteSqlParams writes into dir.
    WriteSqlParams(dir, db);
    r = Qrt({"-e", "contactos"});
    EXPECT_EQ(r.out, "1\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

// Start failures speak: a parameter file that is there but cannot serve, a table without columns and a
// language file that cannot be read each end the start with exit status 2 and a message on standard
// error that names the file and what is wrong; nothing is evaluated.
TEST(QrtSqlTest, AStartThatCannotUseItsFilesSaysWhy) {
    PgDatabase db;
    db.ExecOk("CREATE TABLE contactos (\"RAZON_SOCIAL\" varchar(60) PRIMARY KEY);");
    TempFolder dir(true);
    const std::string params = dir.path() + "/sqlparams.dat";
    const std::string data = "Error de Datos: " + params + ": ";
    struct Case { std::string content; std::uintmax_t size; std::string message; };
    // A non-zero size grows the written file to that length with resize_file; 100u << 20 is
    // 104857600 bytes. The content "folder" makes params a directory instead of a file.
    const Case cases[] = {
        {"", 0, data + "el fichero est\xC3\xA1 vac\xC3\xADo"},
        {" \r\n\r\n", 0, data + "el fichero est\xC3\xA1 vac\xC3\xADo"},
        {std::string("s\0q\0l\0h\0o\0s\0t\0", 14), 0, data + "no es un fichero de texto"},  // UTF-16 without a mark
        {"\x7F" "ELF\x02\x01", 0, data + "no es un fichero de texto"},
        {std::string(70000, 'x'), 0, data + "demasiado largo (70000 bytes; como mucho 65535)"},
        {"", 100u << 20, data + "demasiado largo (104857600 bytes; como mucho 65535)"},
        {"folder", 0, "Error Fichero I/O: " + params + ": no se puede leer (Is a directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case starts from no params at all, so a file left by the case before cannot hide
        // the failure being tested.
        std::filesystem::remove(params);
        if (c.content == "folder") {
            std::filesystem::create_directory(params);
        } else {
            dir.Write("sqlparams.dat", c.content);
            if (c.size != 0) std::filesystem::resize_file(params, c.size);
        }
        QrtRun r = Qrt({"-e", "1"});
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message + "\n"), std::string::npos) << r.err;
    }
    // The last case left a directory at params; it is removed so that WriteSqlParams can write a
    // file there.
    std::filesystem::remove(params);

    WriteSqlParams(dir, db);
    // A table with no columns stops the start. Once it is dropped, the start succeeds again, so
    // the failure came from that table alone.
    db.ExecOk("CREATE TABLE vacia ();");
    QrtRun r = Qrt({"-e", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Error de Datos: La tabla vacia no tiene columnas\n"), std::string::npos) << r.err;
    db.ExecOk("DROP TABLE vacia;");
    EXPECT_EQ(Qrt({"-e", "1"}).status, 0);

    // A language file of the working folder that cannot be read, or holds no text.
    std::filesystem::create_directory(dir.File("KV_LANG_EN.MSJ"));
    r = Qrt({"-e", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(dir.path() + "/KV_LANG_EN.MSJ: no se puede leer (Is a directory)\n"), std::string::npos)
        << r.err;
    std::filesystem::remove(dir.File("KV_LANG_EN.MSJ"));
    // Four bytes, three of them NUL, are refused as not text.
    dir.Write("KV_LANG_EN.MSJ", std::string("0\0\0\0", 4));
    r = Qrt({"-e", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(dir.path() + "/KV_LANG_EN.MSJ: no es un fichero de texto\n"), std::string::npos) << r.err;
}

TEST(QrtSqlTest, AScriptPagesAndFindsTheRowsOfARealTable) {
    PgDatabase db;
    db.ExecOk("CREATE TABLE contactos (\"RAZON_SOCIAL\" varchar(20) PRIMARY KEY, \"NOMBRE\" varchar(20));");
    db.ExecOk("INSERT INTO contactos VALUES ('GOMEZ', 'Luis'), ('ALFA', 'Ana'), ('GARCIA', 'Pepe');");
    struct Step { const char* expression; const char* line; };
    // The keys page in order: ALFA, GARCIA, GOMEZ. FN$FLDS and KEY$ give RAZON_SOCIAL padded to
    // its width of 20. FILEFIND with 'GB' returns 1 and lands on GOMEZ, the next key. Paging past
    // the end returns 2, sets IER to 2 and leaves the fields blank. A lowercase mode is accepted.
    // The NOMBRE pattern P* finds Pepe, whose row is GARCIA.
    const Step steps[] = {
        {"FN#FLEN('contactos')", "3"},
        {"FILELOCATE('TOP';contactos)", "0"},
        {"FN$FLDS(RAZON_SOCIAL{contactos})", "'ALFA                '"},
        {"KEY$(contactos)", "'ALFA                '"},
        {"FILELOCATE('NXT';contactos)", "0"},
        {"FN$TRIM(RAZON_SOCIAL{contactos})+'/'+FN$TRIM(NOMBRE{contactos})", "'GARCIA/Pepe'"},
        {"IER(contactos)", "0"},
        {"FILEFIND('GA';contactos;1;2)", "0"},
        {"FN$TRIM(RAZON_SOCIAL{contactos})", "'GARCIA'"},
        {"FILEFIND('GB';contactos;1;2)", "1"},
        {"FN$TRIM(RAZON_SOCIAL{contactos})", "'GOMEZ'"},
        {"FILELOCATE('next';contactos)", "2"},
        {"IER(contactos)", "2"},
        {"FN$TRIM(RAZON_SOCIAL{contactos})", "''"},
        {"FILELOCATE('BOT';contactos)", "0"},
        {"FN$TRIM(NOMBRE{contactos})", "'Luis'"},
        {"FILEFIND(\"NOMBRE{contactos}=='P*'\";contactos;1;8)", "0"},
        {"FN$TRIM(RAZON_SOCIAL{contactos})", "'GARCIA'"},
        {"FILESEL('contactos;1')", "0"},
        {"FILESEL('RESTORE')", "0"},
    };
    std::vector<std::string> args;
    std::string expected;
    for (const Step& s : steps) {
        args.push_back("-e");
        args.push_back(s.expression);
        expected += std::string(s.line) + "\n";
    }
    for (const char* option : {"sqlhost", "database", "user", "passw"}) {
        // The option names are mapped to PgSetting keys: sqlhost to host and passw to password.
        // database takes the test's own database name.
        std::string key = option == std::string("sqlhost") ? "host" : option == std::string("passw") ? "password" : option;
        args.push_back(Quoted(option, key == "database" ? db.name() : PgSetting(key)));
    }
    QrtRun r = Qrt(args);
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.status, 0) << r.err;
}

// The server ends qrt's session between two expressions read from standard input (as a restart
// does): the next step reads on the reset connection and goes on from where the script was.
TEST(QrtSqlTest, PagingGoesOnAfterTheServerEndedTheSessionBetweenTwoSteps) {
    PgDatabase db;
    db.ExecOk("CREATE TABLE contactos (\"RAZON_SOCIAL\" varchar(20) PRIMARY KEY, \"NOMBRE\" varchar(20));");
    db.ExecOk("INSERT INTO contactos VALUES ('GOMEZ', 'Luis'), ('ALFA', 'Ana'), ('GARCIA', 'Pepe');");
    std::vector<std::string> args = {QRT_BINARY};
    for (const char* option : {"sqlhost", "database", "user", "passw"}) {
        std::string key = option == std::string("sqlhost") ? "host" : option == std::string("passw") ? "password" : option;
        args.push_back(Quoted(option, key == "database" ? db.name() : PgSetting(key)));
    }
    // A child process with two pipes lets the test write one line, read its answer, and end the
    // session before sending the next line.
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // In the child, the pipe ends become standard input and output. The unused ends are closed so
    // that qrt sees end of input when the parent closes its side. The child exits with 127 if
    // execv fails.
    if (child == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::close(in[1]);
        ::close(out[0]);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    std::FILE* to = ::fdopen(in[1], "w");
    std::FILE* from = ::fdopen(out[0], "r");
    auto step = [&](const std::string& expression) {
        std::fputs((expression + "\n").c_str(), to);
        // Without the flush the line would stay in the stdio buffer, qrt would never receive it,
        // and fgets would wait forever.
        std::fflush(to);
        char line[256] = {};
        // End of output returns "<no line>", so a qrt that has stopped shows up as a failed
        // comparison rather than a hang.
        if (!std::fgets(line, sizeof line, from)) return std::string("<no line>");
        std::string s(line);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    };
    EXPECT_EQ(step("FILELOCATE('TOP';contactos)"), "0");
    EXPECT_EQ(step("FN$TRIM(RAZON_SOCIAL{contactos})"), "'ALFA'");
    // Every other session on the test database is ended. A count of 1 shows that qrt held exactly
    // one session, and that session was the one ended.
    EXPECT_EQ(db.Value("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = '" + db.name() +
                       "' AND pid <> pg_backend_pid();"),
              "1");
    // Paging goes on from ALFA to GARCIA on the new connection, so the position survived the ended
    // session.
    EXPECT_EQ(step("FILELOCATE('NXT';contactos)"), "0");
    EXPECT_EQ(step("FN$TRIM(RAZON_SOCIAL{contactos})"), "'GARCIA'");
    // Closing the write end gives qrt end of input, so it exits, and waitpid then collects a
    // status of 0.
    std::fclose(to);
    std::fclose(from);
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace rt::test
