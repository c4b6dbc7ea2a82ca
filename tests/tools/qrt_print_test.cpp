// qrt --print against the sample contacts, read back with pdftotext: each printout's names with
// their accents, in key order, on the pages expected; the contacts of a find; a card too long for
// one page carried over whole; and the misuses. A printout to a pipe, a device or a symbolic link
// writes through it as the exports do, leaving it what it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/pg_fixture.h"
#include "tests/support/qrt_runner.h"
#include "tests/support/sample_contacts.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/pdf_text.h"

namespace rt::test {
namespace {

class QrtPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadSampleContacts(db_);
        WriteSqlParams(folder_, db_);
    }
    QrtRun Qrt(const std::string& args) { return QrtIn(folder_.path(), args); }
    std::string Pdf() const { return folder_.File("out.pdf"); }
    // The sample's keys in the server's order (UTF-8).
    std::vector<std::string> Keys() {
        std::vector<std::string> keys;
        PgResultPtr r = db_.ExecOk("SELECT \"RAZON_SOCIAL\" FROM contactos ORDER BY \"RAZON_SOCIAL\"");
        for (int i = 0; i < PQntuples(r.get()); ++i) keys.emplace_back(PQgetvalue(r.get(), i, 0));
        return keys;
    }

    PgDatabase db_;
    TempFolder folder_;
};

// Each text appears after the one before it.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& parts) {
    std::size_t at = 0;
    for (const std::string& part : parts) {
        const std::size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << part;
        at = found + part.size();
    }
}

TEST_F(QrtPrintTest, EachPrintoutHoldsEveryContactInKeyOrderOnItsPages) {
    const std::vector<std::string> keys = Keys();
    ASSERT_EQ(keys.size(), 38u);
    // A key's start, which a list cell never breaks.
    std::vector<std::string> starts;
    for (const std::string& key : keys) starts.push_back(key.substr(0, 12));

    struct Case { const char* args; int pages; std::vector<std::string> texts; };
    const Case cases[] = {
        // The header on every page with its "n de m", the column titles, a heading per first letter.
        {"--print list out.pdf", 2,
         {"Lista de teléfonos", "Página 1 de 2", "RAZON SOCIAL", "NOMBRE", "TELEFONO", "MOVIL", "E-MAIL", "\nA\n",
          "Aceites del Guadalquivir", "654 112 908", "\nB\n", "Bodegas Peñalba", "Íñigo Peñalba Ruiz",
          "Página 2 de 2"}},
        // The company, the person, the street, postcode and town.
        {"--print labels out.pdf", 2,
         {"Aceites del Guadalquivir S.A.", "Rocío Martín Peña", "Avda. de Andalucía, 112", "41007 Sevilla",
          "Joaquín Muñoz Gil"}},
        {"--print labels out.pdf --sheet 2x7", 3, {"Rocío Martín Peña", "41007 Sevilla", "Íñigo Peñalba Ruiz"}},
        // One card a page: every label with its value, OBSERVACIONES whole.
        {"--print card out.pdf", 38,
         {"Ficha", "Aceites del Guadalquivir S.A.", "RAZON SOCIAL:", "NOMBRE:", "Rocío Martín Peña", "DIRECCION:",
          "C.P. / POBLACION:", "41007 Sevilla", "TELEFONO:", "MOVIL:", "E-MAIL:", "OTROS:", "OBSERVACIONES:",
          "Aceite de oliva virgen extra. Pedidos mínimos de 200 litros.", "\f"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        QrtRun r = Qrt(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "38 contactos\n");
        const std::string text = PdfText(Pdf());
        EXPECT_EQ(PdfPages(text), c.pages);
        // The list and the cards keep the key order; labels stand side by side across the sheet.
        if (std::string(c.args).find("labels") == std::string::npos) {
            ExpectInOrder(text, c.texts);
            ExpectInOrder(text, starts);
        } else {
            for (const std::string& part : c.texts) EXPECT_NE(text.find(part), std::string::npos) << part;
        }
    }
}

TEST_F(QrtPrintTest, AFindPrintsOnlyTheContactsHoldingItsText) {
    QrtRun r = Qrt("--print list out.pdf --find GRANADA --table contactos");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "2 contactos\n");
    const std::string text = PdfText(Pdf());
    EXPECT_EQ(PdfPages(text), 1);
    ExpectInOrder(text, {"Página 1 de 1", "Construcciones Ortega e Hijos", "Hotel Mirador de la Alhambra"});
    EXPECT_EQ(text.find("Aceites"), std::string::npos);

    // No contact holds it: a list with its header and no rows.
    r = Qrt("--print labels out.pdf --find 'no hay tal cosa'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "0 contactos\n");
    EXPECT_EQ(PdfPages(PdfText(Pdf())), 1);
}

// The lines of a one-label printout, as printed, blank ones left out.
std::vector<std::string> LabelLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size() && text[at] != '\f') {
        std::size_t end = text.find_first_of("\n\f", at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        line.erase(0, line.find_first_not_of(' '));
        line.erase(line.find_last_not_of(' ') + 1);
        if (!line.empty()) lines.push_back(line);
        at = text[end] == '\n' ? end + 1 : end;
    }
    return lines;
}

TEST_F(QrtPrintTest, ALabelReadsCompanyThenPersonThenStreetThenTown) {
    db_.ExecOk("INSERT INTO contactos (\"RAZON_SOCIAL\", \"DIRECCION\", \"CP\", \"POBLACION\") "
               "VALUES ('Zeta Sin Persona SL', 'Calle Mayor, 1', '28013', 'Madrid');");
    struct Case { const char* find; std::vector<std::string> lines; };
    const Case cases[] = {
        {"Guadalquivir", {"Aceites del Guadalquivir S.A.", "Rocío Martín Peña", "Avda. de Andalucía, 112", "41007 Sevilla"}},
        // No person: the company and the address, no empty line between them.
        {"'Zeta Sin Persona'", {"Zeta Sin Persona SL", "Calle Mayor, 1", "28013 Madrid"}},
    };
    for (const Case& c : cases) {
        for (const char* sheet : {"", " --sheet 2x7"}) {
            SCOPED_TRACE(std::string(c.find) + sheet);
            QrtRun r = Qrt(std::string("--print labels out.pdf --find ") + c.find + sheet);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(LabelLines(PdfText(Pdf())), c.lines);
        }
    }
}

TEST_F(QrtPrintTest, ACardTooLongForOnePageGoesOnOverTheNextWhole) {
    // The stored folded text of the find is computed from OBSERVACIONES, whose type cannot change under it.
    db_.ExecOk("CREATE TABLE largas (LIKE contactos INCLUDING ALL);"
               "ALTER TABLE largas DROP COLUMN quintara_folded;"
               "ALTER TABLE largas ALTER COLUMN \"OBSERVACIONES\" TYPE varchar(12000);"
               "INSERT INTO largas (\"RAZON_SOCIAL\", \"OBSERVACIONES\") SELECT 'Larga', "
               "string_agg('palabra' || lpad(n::text, 4, '0'), ' ' ORDER BY n) FROM generate_series(1, 900) AS n;");
    QrtRun r = Qrt("--print card out.pdf --table largas");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string text = PdfText(Pdf());
    EXPECT_GE(PdfPages(text), 2);
    ExpectInOrder(text, {"Larga", "OBSERVACIONES:", "palabra0001", "palabra0450", "palabra0900"});
}

TEST_F(QrtPrintTest, ACardOfAnotherTableLabelsEachFieldByItsOwnName) {
    db_.ExecOk("CREATE TABLE piezas (\"CODIGO\" varchar(10) PRIMARY KEY, \"DESCRIPCION\" varchar(40), "
               "\"ALMACEN\" varchar(20), \"PRECIO\" numeric(8,2));"
               "INSERT INTO piezas VALUES ('T-100', 'Tornillo de latón', 'Norte', 12.50);");
    QrtRun r = Qrt("--print card out.pdf --table piezas");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string text = PdfText(Pdf());
    ExpectInOrder(text, {"T-100", "CODIGO:", "T-100", "DESCRIPCION:", "Tornillo de latón", "ALMACEN:", "Norte",
                         "PRECIO:", "12.50"});
    for (const char* label : {"RAZON SOCIAL:", "DIRECCION:", "C.P. / POBLACION:", "TELEFONO:"})
        EXPECT_EQ(text.find(label), std::string::npos) << label;
}

TEST_F(QrtPrintTest, MisusesAreRefusedAndAFailureLeavesTheOldFile) {
    for (const char* misuse : {"--print", "--print list", "--print list out.pdf --find"}) {
        QrtRun r = Qrt(misuse);
        EXPECT_EQ(r.status, 2) << misuse;
        EXPECT_EQ(r.err.rfind("qrt: --", 0), 0u) << misuse << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << misuse << ": one line";
    }
    for (const char* misuse : {"--print poster out.pdf", "--print list out.pdf --sheet 2x7",
                               "--print labels out.pdf --sheet 4x4"}) {
        QrtRun r = Qrt(misuse);
        EXPECT_EQ(r.status, 2) << misuse;
        EXPECT_EQ(r.err.rfind("usage: qrt", 0), 0u) << misuse;
    }
    folder_.Write("out.pdf", "the old file");
    QrtRun r = Qrt("--print list out.pdf --table nada");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error 163: no data file is named nada\n");
    EXPECT_EQ(folder_.Read("out.pdf"), "the old file");
}

// What a name is, as the system sees it without following a link.
mode_t KindOf(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Prints the list to name in folder, read from the pipe fifo (name itself or a link to it) while qrt writes
// it: the reader is there before qrt opens the pipe and reads while it writes (a printout is more
// than a pipe holds); it stops once qrt has ended and the pipe is drained. Gives what came through.
std::string PrintThroughPipe(const std::string& folder, const std::string& fifo, const std::string& name, QrtRun* run) {
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (reader < 0) return std::string();
    std::atomic<bool> ended{false};
    std::string got;
    std::thread drain([&] {
        char chunk[8192];
        for (;;) {
            const bool last = ended.load();
            const ssize_t n = ::read(reader, chunk, sizeof chunk);
            if (n > 0) {
                got.append(chunk, static_cast<std::size_t>(n));
                continue;
            }
            if (last) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    *run = QrtIn(folder, "--print list " + name);
    ended = true;
    drain.join();
    ::close(reader);
    return got;
}

TEST_F(QrtPrintTest, APipeIsWrittenInPlaceAndStaysAPipe) {
    const std::string fifo = folder_.File("tubo.pdf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink("tubo.pdf", folder_.File("enlace.pdf").c_str()), 0);
    for (const char* name : {"tubo.pdf", "enlace.pdf"}) {
        SCOPED_TRACE(name);
        QrtRun r;
        const std::string got = PrintThroughPipe(folder_.path(), fifo, name, &r);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "38 contactos\n");
        EXPECT_EQ(KindOf(fifo), static_cast<mode_t>(S_IFIFO));
        EXPECT_EQ(KindOf(folder_.File("enlace.pdf")), static_cast<mode_t>(S_IFLNK));
        EXPECT_EQ(got.rfind("%PDF", 0), 0u);
        EXPECT_NE(got.find("%%EOF"), std::string::npos);
    }
}

TEST_F(QrtPrintTest, ADeviceIsWrittenInPlaceAndStaysADevice) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    // A private copy of the null device, named itself or through a link: printing to it must neither
    // replace nor remove it.
    const std::string device = folder_.File("nulo.pdf");
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    ASSERT_EQ(::symlink(device.c_str(), folder_.File("enlace.pdf").c_str()), 0);
    for (const char* name : {"nulo.pdf", "enlace.pdf"}) {
        SCOPED_TRACE(name);
        QrtRun r = Qrt(std::string("--print list ") + name);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(KindOf(device), static_cast<mode_t>(S_IFCHR));
        EXPECT_EQ(KindOf(folder_.File("enlace.pdf")), static_cast<mode_t>(S_IFLNK));
        struct stat st;
        ASSERT_EQ(::stat(device.c_str(), &st), 0);
        EXPECT_EQ(st.st_rdev, ::makedev(1, 3));
    }
}

TEST_F(QrtPrintTest, ASymbolicLinkIsWrittenThroughAndStays) {
    // The link's file is replaced whole (or made, when the link points at nothing yet), in its own
    // folder; the link keeps pointing at it.
    std::filesystem::create_directory(folder_.File("destino"));
    folder_.Write("destino/viejo.pdf", "the old file");
    struct Case { const char* link; const char* to; const char* file; };
    const Case cases[] = {
        {"enlace.pdf", "destino/viejo.pdf", "destino/viejo.pdf"},
        {"colgante.pdf", "destino/nuevo.pdf", "destino/nuevo.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        ASSERT_EQ(::symlink(c.to, folder_.File(c.link).c_str()), 0);
        QrtRun r = Qrt(std::string("--print card ") + c.link + " --find GRANADA");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(KindOf(folder_.File(c.link)), static_cast<mode_t>(S_IFLNK));
        EXPECT_EQ(KindOf(folder_.File(c.file)), static_cast<mode_t>(S_IFREG));
        EXPECT_EQ(PdfPages(PdfText(folder_.File(c.file))), 2);
    }
    // No work file is left beside the files.
    const auto names = std::distance(std::filesystem::directory_iterator(folder_.File("destino")),
                                     std::filesystem::directory_iterator());
    EXPECT_EQ(names, 2);
}

}  // namespace
}  // namespace rt::test
