// The file registry: numbers, names, limits, field lookups and companion file names.
#include "runtime/data/file_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/env/errors.h"
#include "runtime/text/dyn_strings.h"
#include "tests/runtime/data/data_fixture.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace rt::test {
namespace {

// Each test registers its own files with AddFile from the data fixture.
class FileTableTest : public DataTest {};

TEST_F(FileTableTest, NumbersOutsideTheTableStandForTheCurrentFile) {
    AddFile("uno", {{"A", 1, 'A'}});
    AddFile("dos", {{"A", 1, 'A'}});
    ASSERT_EQ(SysVarSet(kSysCurFil, 2), 0);
    // 0, 255 and any number above the count (3, 30) resolve to the current file 2; the registered
    // numbers 1 and 2 resolve to themselves.
    struct Case { std::uint8_t given, resolved; } cases[] = {{0, 2}, {255, 2}, {3, 2}, {30, 2}, {1, 1}, {2, 2}};
    for (const Case& c : cases) EXPECT_EQ(FileResolve(c.given), c.resolved) << int{c.given};

    EXPECT_EQ(FileSelect(1), 1);
    EXPECT_EQ(SysVar(kSysCurFil), 1);
    // FileSelect answers with the current file after the call, so an unregistered 7, and likewise
    // 0, give back 1.
    EXPECT_EQ(FileSelect(7), 1) << "an unregistered number leaves _CURFIL alone";
    EXPECT_EQ(FileSelect(0), 1);
}

TEST_F(FileTableTest, NamesAreStoredAndSoughtInLowerCaseUnlessAuxStatBit8) {
    AddFile("Contactos", {});
    EXPECT_EQ(Str(FileName(1, 1)), "contactos");
    EXPECT_EQ(FileByName(S("CONTACTOS")), 1);
    EXPECT_EQ(FileByName(S("contactos")), 1);
    EXPECT_EQ(FileByName(S("otros")), 0);

    // AuxStat 8 stops lower-casing for files registered afterwards and for lookups. "contactos",
    // already stored in lower case, is then found only under that exact spelling.
    ASSERT_EQ(SysVarSet(kSysAuxStat, 8), 0);
    AddFile("Clientes", {});
    EXPECT_EQ(Str(FileName(2, 1)), "Clientes");
    EXPECT_EQ(FileByName(S("Clientes")), 2);
    EXPECT_EQ(FileByName(S("clientes")), 0);
    EXPECT_EQ(FileByName(S("CONTACTOS")), 0) << "with the bit set only the exact spelling matches";
    // Stored names are joined with commas in file-number order, each in the spelling it was stored
    // with.
    EXPECT_EQ(Str(FileNameList(1)), "contactos,Clientes");
}

TEST_F(FileTableTest, NumbersAndTheEmptyTextAreTakenAsGiven) {
    AddFile("uno", {});
    AddFile("dos", {});
    ASSERT_EQ(SysVarSet(kSysCurFil, 2), 0);
    // A text that reads as a number comes back as that number without checking the table, so 7 is
    // returned though only two files exist. The empty text gives the current file.
    EXPECT_EQ(FileByName(S("7")), 7) << "a number is returned unchecked";
    EXPECT_EQ(FileByName(S("1")), 1);
    EXPECT_EQ(FileByName(S("")), 2);
}

TEST_F(FileTableTest, ThirtyFilesAtMostAndTheThirtiethTakesNoFields) {
    // FieldAdd takes no file number and adds to the last registered file; with none registered it
    // fails with 161.
    EXPECT_EQ(FieldAdd(S("A"), 1, 'A'), 161) << "no file yet";
    for (int i = 1; i <= 29; ++i) ASSERT_EQ(FileRegister(0, StrFromC(("f" + std::to_string(i)).c_str()), S("")), 0);
    EXPECT_EQ(FieldAdd(S("A"), 3, 'A'), 0);
    ASSERT_EQ(FileRegister(0, S("f30"), S("")), 0);
    EXPECT_EQ(FileCount(), 30);
    // After the thirtieth registration, adding a field fails with 161 and the file keeps no
    // fields.
    EXPECT_EQ(FieldAdd(S("A"), 3, 'A'), 161);
    EXPECT_EQ(FieldCount(30), 0);
    // A 31st registration is refused, and the count stays 30.
    EXPECT_EQ(FileRegister(0, S("f31"), S("")), 161);
    EXPECT_EQ(FileCount(), 30);
}

TEST_F(FileTableTest, FieldsAreLaidEndToEnd) {
    AddFile("uno", {{"X", 2, 'A'}});
    AddFile("dos", {{"CODIGO", 10, 'A'}, {"IMPORTE", 8, '2'}, {"FECHA", 8, 'D'}});
    // 10 + 8 + 8 = 26; field X belongs to file 1 and does not count.
    EXPECT_EQ(RecordLength(2), 26);
    FieldDesc f = FieldInfo(2, 2);
    EXPECT_EQ(f.status, 0);
    EXPECT_EQ(f.file, 2);
    EXPECT_EQ(f.field, 2);
    // IMPORTE starts where CODIGO's 10 bytes end.
    EXPECT_EQ(f.offset, 10);
    EXPECT_EQ(f.width, 8);
    EXPECT_EQ(f.type, '2');
    EXPECT_EQ(Str(FieldName(2, 3)), "FECHA");
    EXPECT_EQ(FieldByName(2, S("IMPORTE")), 2);
    // Names are sought only within the given file; 0xFFFF is the not-found answer.
    EXPECT_EQ(FieldByName(2, S("X")), 0xFFFF) << "a field of another file";
    EXPECT_EQ(Str(FieldRefName(2, 1)), "CODIGO{2}");
    EXPECT_EQ(Str(FieldNameList(2, false)), "CODIGO,IMPORTE,FECHA");
    EXPECT_EQ(Str(FieldNameList(2, true)), "CODIGO{2},IMPORTE{2},FECHA{2}");
    ASSERT_EQ(SysVarSet(kSysCurFil, 2), 0);
    // File 0 stands for the current file, and its reference leaves the braces empty.
    EXPECT_EQ(Str(FieldRefName(0, 2)), "IMPORTE{}");
    // Any other number names the file it stands for, so that the reference reads back.
    EXPECT_EQ(Str(FieldRefName(255, 2)), "IMPORTE{2}");
    // 9 resolves to the current file 2, so each name carries {2}.
    EXPECT_EQ(Str(FieldNameList(9, true)), "CODIGO{2},IMPORTE{2},FECHA{2}");

    // An unnamed field keeps its place in the list: positions stand for field numbers.
    AddFile("tres", {{"", 1, 'A'}, {"B", 1, 'A'}, {"", 1, 'A'}});
    // The unnamed first and third fields each give an empty entry at their position.
    EXPECT_EQ(Str(FieldNameList(3, false)), ",B,");
}

TEST_F(FileTableTest, BadFieldNumbersFailWithTheirNumbersInTheDetail) {
    AddFile("uno", {{"A", 1, 'A'}, {"B", 1, 'A'}});
    EXPECT_EQ(FieldCheck(1, 2), 0);
    // kFileOnly checks the file alone, without any field.
    EXPECT_EQ(FieldCheck(1, kFileOnly), 0);
    struct Case { std::uint8_t file; std::uint16_t field; const char* detail; } cases[] = {
        {1, 3, "(File:1, Field:3)"}, {1, 0, "(File:1, Field:0)"}, {2, 1, "(File:2, Field:1)"},
        {0, kFileOnly, "(File:0, Field:65535)"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FieldCheck(c.file, c.field), 168);
        EXPECT_EQ(Str(ErrDetail()), c.detail);
    }
    // FieldInfo reports the same failure through its status field.
    EXPECT_EQ(FieldInfo(1, 3).status, 168);
}

TEST_F(FileTableTest, RecordsLongerThanTwoImagesCanHoldAreRefused) {
    AddFile("uno", {{"A", 30000, 'A'}});
    // B brings the record to exactly 32767 bytes and is accepted. C would make it 32768, so it
    // fails with 168 and is not added.
    EXPECT_EQ(FieldAdd(S("B"), 2767, 'A'), 0);
    EXPECT_EQ(FieldAdd(S("C"), 1, 'A'), 168);
    EXPECT_EQ(RecordLength(1), 32767);
    EXPECT_EQ(FieldCount(1), 2);
}

TEST_F(FileTableTest, CompanionNamesTakeFolderExtensionAndCompatibilityBits) {
    AddFile("clientesviejos", {}, "C:\\datos");
    AddFile("sql", {});
    // Kind 1 gives the bare name, 2 .FD, 3 .DIR, or .NDX under compat 2, and 6 .TXT under compat 8
    // with the name cut to its first eight characters. Kind 0 gives folder plus name, and 5 .TMP
    // for a file registered without a folder.
    struct Case { std::uint16_t compat; std::uint8_t file, kind; const char* name; } cases[] = {
        {0, 1, 1, "clientesviejos"},
        {0, 1, 2, "C:\\datos\\clientesviejos.FD"},
        {0, 1, 3, "C:\\datos\\clientesviejos.DIR"},
        {2, 1, 3, "C:\\datos\\clientesviejos.NDX"},
        {8, 1, 6, "C:\\datos\\clientes.TXT"},
        {0, 1, 0, "C:\\datos\\clientesviejos"},
        {0, 2, 5, "sql.TMP"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(SysVarSet(kSysCompat, static_cast<std::int16_t>(c.compat)), 0);
        EXPECT_EQ(Str(FileName(c.file, c.kind)), c.name);
    }
}

TEST_F(FileTableTest, DisplayWidthGrowsForDigitTypesUnderCompatBit64) {
    // Under compat 64, '2' grows from 8 to 11, '0' from 5 to 6 and '8' from 5 to 14. '9', 'A' and
    // 'N' keep their width, as does every type without the bit.
    struct Case { std::uint16_t compat; char type; std::uint16_t width, shown; } cases[] = {
        {0, '2', 8, 8}, {64, '2', 8, 11}, {64, '0', 5, 6}, {64, '8', 5, 14}, {64, '9', 5, 5}, {64, 'A', 5, 5},
        {64, 'N', 5, 5}};
    for (const Case& c : cases) {
        ASSERT_EQ(SysVarSet(kSysCompat, static_cast<std::int16_t>(c.compat)), 0);
        EXPECT_EQ(DisplayWidth(c.type, c.width), c.shown) << c.type;
    }
}

TEST_F(FileTableTest, ControlBlocksStartAtTheirInitialValues) {
    AddFile("uno", {});
    DataFileCtrl& ctrl = FileCtrl(1);
    EXPECT_EQ(ctrl.activeKey, 1);
    EXPECT_EQ(ctrl.status.Code(), 2);
    EXPECT_EQ(ctrl.handle, 0xFFFF);
    EXPECT_EQ(ctrl.multiSlot, 0xFFFF);
    EXPECT_EQ(ctrl.relationMark, 0xFFFF);
    EXPECT_EQ(ctrl.openMode, 0);
    ctrl.status = ReadStatus::kRead;
    // CtrlReset brings the status back to code 2, its start value.
    CtrlReset(1);
    EXPECT_EQ(FileCtrl(1).status.Code(), 2);
}

TEST_F(FileTableTest, ControlBlockOfAnUnregisteredFileIsABrokenContract) {
    AddFile("uno", {});
    // The child writes assertions.log into a folder of its own.
    TempFolder folder;
    // The child changes into this folder, so its assertions.log lands here and not in the test's
    // working directory.
    const fs::path dir = folder.path();
    ASSERT_FALSE(dir.empty());
    // If chdir fails, the child exits with 0, which is not SIGABRT, so the death test fails
    // instead of aborting somewhere else.
    EXPECT_EXIT(
        {
            if (chdir(dir.c_str()) != 0) std::_Exit(0);
            FileCtrl(2);
        },
        ::testing::KilledBySignal(SIGABRT), "");
    std::ifstream in(dir / "assertions.log", std::ios::binary);
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Asking for the control block of an unregistered file writes the check's name to the log
    // before aborting.
    EXPECT_NE(log.find("DataFileCtrl"), std::string::npos) << log;
}

}  // namespace
}  // namespace rt::test
