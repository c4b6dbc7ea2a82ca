// The import's source read once: a file is opened once for reading and one work file is written,
// whatever its encoding and whichever import reads it; a file that stops being UTF-8 part way is read
// as Windows-1252 from its start, with nothing counted as replaced, wherever the chunks end. And the
// external import's request: its map resolved, or what stops it.
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "contacts/card_import.h"
#include "runtime/env/errors.h"
#include "runtime/import/import_commands.h"
#include "runtime/import/import_resolve.h"
#include "runtime/import/import_run.h"
#include "runtime/import/import_source.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "tests/runtime/access/access_fixture.h"

namespace rt::test {
namespace {

// Counts, through the kernel's file events, the opens of one file and the files created in a folder.
class OpenWatch {
public:
    OpenWatch(const std::string& file, const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK)) {
        fileWatch_ = inotify_add_watch(fd_, file.c_str(), IN_OPEN);
        folderWatch_ = inotify_add_watch(fd_, folder.c_str(), IN_CREATE);
    }
    ~OpenWatch() { close(fd_); }
    bool ready() const { return fd_ >= 0 && fileWatch_ >= 0 && folderWatch_ >= 0; }
    // The events since the watch began (or since the last call).
    void Count(int* opens, int* created) {
        *opens = *created = 0;
        alignas(inotify_event) char buffer[1 << 14];
        for (;;) {
            ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            for (char* p = buffer; p < buffer + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                if (e->wd == fileWatch_ && (e->mask & IN_OPEN)) ++*opens;
                if (e->wd == folderWatch_ && (e->mask & IN_CREATE)) ++*created;
                p += sizeof(inotify_event) + e->len;
            }
        }
    }

private:
    int fd_;
    int fileWatch_ = -1;
    int folderWatch_ = -1;
};

class ImportSourceTest : public AccessTest {
protected:
    void SetUp() override {
        AccessTest::SetUp();
        db().ExecOk("CREATE TABLE contactos (\"RAZON_SOCIAL\" varchar(60) PRIMARY KEY, \"NOMBRE\" varchar(60), "
                    "\"DIRECCION\" varchar(60), \"TELEFONO\" varchar(20));");
        setenv("TEMP", temp_.path().c_str(), 1);
    }
    void TearDown() override {
        unsetenv("TEMP");
        AccessTest::TearDown();
    }
    std::string Path(const std::string& name) { return folder_.RuntimePath() + "\\" + name; }
    std::string Names() {
        return db().Value("SELECT string_agg(\"RAZON_SOCIAL\" || '|' || coalesce(\"NOMBRE\", ''), ';' ORDER BY "
                          "\"RAZON_SOCIAL\") FROM contactos;");
    }
    std::size_t TempFiles() {
        std::size_t n = 0;
        for (auto& e : std::filesystem::directory_iterator(temp_.path())) n += e.is_regular_file();
        return n;
    }
    TempFolder temp_;
};

// Latin-1 text in UTF-16, little end first.
std::string Utf16(const std::string& latin1) {
    std::string out;
    for (char c : latin1) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

// Every import from a file opens it once and writes one work file, whatever the file's encoding;
// also the one that is not UTF-8 after all, read again from its start through the same open file.
TEST_F(ImportSourceTest, AFileIsOpenedOnceAndOneWorkFileIsWrittenWhateverItsEncoding) {
    std::uint8_t file = OpenTable("contactos");
    std::string many;
    for (int i = 0; i < 3000; ++i) many += "Empresa " + std::to_string(1000 + i) + ";n\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        const char* rows;  // the first two contacts (Windows-1252)
    };
    const Case cases[] = {
        {"Windows-1252", "EMPRESA;NOMBRE\r\nPe\xF1" "a;uno\r\n" + many, "Empresa 1000|n;Empresa 1001|n"},
        {"UTF-8", "EMPRESA;NOMBRE\r\nPe\xC3\xB1" "a;uno\r\n" + many, "Empresa 1000|n;Empresa 1001|n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "EMPRESA;NOMBRE\r\nPe\xC3\xB1" "a;uno\r\n" + many,
         "Empresa 1000|n;Empresa 1001|n"},
        {"UTF-16", "\xFF\xFE" + Utf16("EMPRESA;NOMBRE\r\nA;\xF1\r\n" + many), "A|\xF1;Empresa 1000|n"},
        {"UTF-8 until a Windows-1252 byte far on", "EMPRESA;NOMBRE\r\nPe\xC3\xB1" "a;uno\r\n" + many + "Mu\xF1oz;dos\r\n",
         "Empresa 1000|n;Empresa 1001|n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().ExecOk("DELETE FROM contactos;");
        folder_.Write("in.csv", c.bytes);
        OpenWatch watch(folder_.path() + "/in.csv", temp_.path());
        ASSERT_TRUE(watch.ready());
        ImportSource source;
        ASSERT_EQ(ImportSourceOpen(D(Path("in.csv")), &source), 0);
        EXPECT_EQ(ImportExternalWithMap(&source, "EMPRESA=RAZON_SOCIAL,NOMBRE=NOMBRE", TransHooks{}, false),
                  kErrDetailMessage)
            << Detail();
        ImportSourceClose(&source);
        int opens = 0, created = 0;
        watch.Count(&opens, &created);
        EXPECT_EQ(opens, 1) << "the source is opened once";
        EXPECT_EQ(created, 1) << "one work file";
        EXPECT_EQ(TempFiles(), 0u) << "the work file is removed";
        EXPECT_EQ(Names().substr(0, std::string(c.rows).size()), c.rows);
    }
    // Without a map, as the window and qrt run it: the mail programs' formats are looked for in what
    // the one read kept, and config.txt's map imports the file.
    {
        SCOPED_TRACE("no map given");
        db().ExecOk("DELETE FROM contactos;");
        folder_.Write("config.txt", "EMPRESA,NOMBRE\r\nEMPRESA=RAZON_SOCIAL,NOMBRE=NOMBRE\r\n");
        folder_.Write("in.csv", cases[1].bytes);
        OpenWatch watch(folder_.path() + "/in.csv", temp_.path());
        ASSERT_TRUE(watch.ready());
        ImportRequest request;
        ASSERT_EQ(ImportResolve(D(Path("in.csv")), file, nullptr, &request), 0);
        std::string utf8;
        EXPECT_EQ(KnownCsvOfSource(D(Path("in.csv")), request.source, &utf8), KnownCsv::kNone);
        EXPECT_EQ(request.from, ImportMapFrom::kStored);
        EXPECT_EQ(ImportRequestOutcome(&request, TransHooks{}).code, kErrDetailMessage) << Detail();
        ImportRequestClose(&request);
        int opens = 0, created = 0;
        watch.Count(&opens, &created);
        EXPECT_EQ(opens, 1);
        EXPECT_EQ(created, 1);
        EXPECT_EQ(Names().substr(0, 27), "Empresa 1000|n;Empresa 1001");
        std::filesystem::remove(folder_.path() + "/config.txt");
    }
    // The standard import of a file an export wrote, its header line a record or not.
    for (const char* header : {"RAZON_SOCIAL,NOMBRE,DIRECCION,TELEFONO\r\n", ""}) {
        SCOPED_TRACE(std::string("standard, header: ") + header);
        db().ExecOk("DELETE FROM contactos;");
        folder_.Write("std.txt", std::string(header) + "ANA,Ana,Calle,1\r\nBEA,Bea,Calle,2\r\n");
        OpenWatch watch(folder_.path() + "/std.txt", temp_.path());
        ASSERT_TRUE(watch.ready());
        EXPECT_EQ(ImportStandardBatch(D(Path("std.txt")), file, TransHooks{}), kErrDetailMessage) << Detail();
        int opens = 0, created = 0;
        watch.Count(&opens, &created);
        EXPECT_EQ(opens, 1);
        EXPECT_EQ(created, 1);
        EXPECT_EQ(TempFiles(), 0u);
        EXPECT_EQ(Names(), "ANA|Ana;BEA|Bea");
    }
}

// Whether a file without a mark is UTF-8 shows only at its end. One whose first lines are valid UTF-8
// and a later byte is not is Windows-1252 throughout, exactly as if it had been known from the start:
// no character counted as replaced, the header and every line as their bytes stand; wherever the
// chunks end, also inside a character or just before the byte that decides.
TEST_F(ImportSourceTest, AFileThatStopsBeingUtf8IsReadAsWindows1252FromItsStart) {
    struct Case {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
        std::uint32_t replaced;
        std::string firstReplaced, header, work;
    };
    const Case cases[] = {
        {"valid UTF-8, a character replaced, then a Windows-1252 byte",
         "EMPRESA,CA\xC3\x91" "A\r\nPe\xC3\xB1" "a,\xE5\x8C\x97\r\nMu\xF1oz,x\r\n", TextEncoding::kCp1252, 0, "",
         "EMPRESA,CA\xC3\x91" "A", "Pe\xC3\xB1" "a,\xE5\x8C\x97\r\nMu\xF1oz,x\r\n"},
        {"ASCII, then a Windows-1252 byte", "EMPRESA,X\r\nPena,1\r\nMu\xF1oz,x\r\n", TextEncoding::kCp1252, 0, "",
         "EMPRESA,X", "Pena,1\r\nMu\xF1oz,x\r\n"},
        {"a character cut short at the end", "EMPRESA,X\r\nPe\xC3\xB1" "a,1\r\nx,\xC3", TextEncoding::kCp1252, 0, "",
         "EMPRESA,X", "Pe\xC3\xB1" "a,1\r\nx,\xC3\r\n"},
        {"valid UTF-8 to its end", "EMPRESA,CA\xC3\x91" "A\r\nPe\xC3\xB1" "a,\xE5\x8C\x97\r\nMu\xC3\xB1oz,x\r\n",
         TextEncoding::kUtf8, 1, "Pe\xF1" "a,?\r\n", "EMPRESA,CA\xD1" "A", "Pe\xF1" "a,?\r\nMu\xF1oz,x\r\n"},
        {"a mark, and a Windows-1252 byte taken as its character", "\xEF\xBB\xBF" "A,B\r\nPe\xC3\xB1" "a,\xF1\r\n",
         TextEncoding::kUtf8Bom, 0, "", "A,B", "Pe\xF1" "a,\xF1\r\n"},
    };
    for (const Case& c : cases) {
        folder_.Write("in.txt", c.bytes);
        for (std::size_t chunk : {4u, 5u, 7u, 13u, 32u * 1024u}) {
            SCOPED_TRACE(std::string(c.what) + ", chunks of " + std::to_string(chunk));
            std::size_t previous = ImportChunkSet(chunk);
            ImportSource source;
            ASSERT_EQ(ImportSourceOpen(D(Path("in.txt")), &source), 0);
            ImportChunkSet(previous);
            EXPECT_EQ(source.encoding, c.encoding);
            EXPECT_EQ(source.replaced, c.replaced);
            // A line is named whole when the chunks hold it whole.
            if (chunk == 32u * 1024u) {
                EXPECT_EQ(source.firstReplaced, c.firstReplaced);
            }
            EXPECT_EQ(source.header, c.header);
            std::string work = source.work;
            std::replace(work.begin(), work.end(), '\\', '/');
            std::ifstream in(work, std::ios::binary);
            EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), c.work);
            ImportSourceClose(&source);
            EXPECT_EQ(TempFiles(), 0u);
        }
    }
}

// The external import's request: a given map is put in the header's order and checked, else the
// stored one, else the header's own field names; what stops the request is typed and names its cause,
// and the source is open whatever the outcome (its work file removed on close).
TEST_F(ImportSourceTest, TheRequestResolvesTheMapOrNamesWhatStopsIt) {
    std::uint8_t file = OpenTable("contactos");
    folder_.Write("in.csv", "EMPRESA;TEL\r\nANA;1\r\n");
    folder_.Write("own.csv", "RAZON_SOCIAL,NOMBRE,DIRECCION,TELEFONO\r\nANA,Ana,,1\r\n");
    struct Case {
        const char* what;
        const char* name;
        const char* given;  // null: none
        const char* config;  // config.txt's text (null: no file)
        ImportMapFault fault;
        ImportMapFrom from;
        std::string map, faultName;
    };
    const Case cases[] = {
        {"given", "in.csv", "TEL=TELEFONO,EMPRESA=RAZON_SOCIAL", nullptr, ImportMapFault::kNone, ImportMapFrom::kGiven,
         "EMPRESA=RAZON_SOCIAL,TEL=TELEFONO", ""},
        {"a column the header lacks", "in.csv", "FAX=TELEFONO", nullptr, ImportMapFault::kUnknownColumn,
         ImportMapFrom::kGiven, "", "FAX"},
        {"a field the file lacks", "in.csv", "TEL=FAX", nullptr, ImportMapFault::kUnknownField, ImportMapFrom::kGiven, "",
         "FAX"},
        {"nothing assigned", "in.csv", "", nullptr, ImportMapFault::kAssignsNothing, ImportMapFrom::kGiven, "", ""},
        {"stored", "in.csv", nullptr, "EMPRESA,TEL\r\nEMPRESA=RAZON_SOCIAL\r\n", ImportMapFault::kNone,
         ImportMapFrom::kStored, "EMPRESA=RAZON_SOCIAL", ""},
        {"the file's own field names", "own.csv", nullptr, nullptr, ImportMapFault::kNone, ImportMapFrom::kFieldNames,
         "RAZON_SOCIAL=RAZON_SOCIAL,NOMBRE=NOMBRE,DIRECCION=DIRECCION,TELEFONO=TELEFONO", ""},
        {"no map at all", "in.csv", nullptr, nullptr, ImportMapFault::kNoMap, ImportMapFrom::kNone, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(folder_.path() + "/config.txt");
        if (c.config != nullptr) folder_.Write("config.txt", c.config);
        const std::string given = c.given != nullptr ? c.given : "";
        ImportRequest request;
        ASSERT_EQ(ImportResolve(D(Path(c.name)), file, c.given != nullptr ? &given : nullptr, &request), 0);
        EXPECT_EQ(request.fault, c.fault);
        EXPECT_EQ(request.from, c.from);
        EXPECT_EQ(request.map, c.map);
        EXPECT_EQ(request.faultName, c.faultName);
        EXPECT_EQ(TempFiles(), 1u) << "the source is open";
        ImportRequestClose(&request);
        EXPECT_EQ(TempFiles(), 0u);
    }
    // A config.txt that is there and cannot be read is named, never taken for one without maps.
    std::filesystem::remove(folder_.path() + "/config.txt");
    std::filesystem::create_directory(folder_.path() + "/config.txt");
    ImportRequest request;
    ASSERT_EQ(ImportResolve(D(Path("in.csv")), file, nullptr, &request), 0);
    EXPECT_EQ(request.fault, ImportMapFault::kConfigUnreadable);
    EXPECT_NE(request.faultCode, 0);
    EXPECT_NE(request.faultName.find("config.txt"), std::string::npos) << request.faultName;
    ImportRequestClose(&request);
    // A file that cannot be opened is the result itself.
    EXPECT_EQ(ImportResolve(D(Path("missing.csv")), file, nullptr, &request), kErrFileIo);
    EXPECT_EQ(TempFiles(), 0u) << "nothing is left behind";
}

}  // namespace
}  // namespace rt::test
