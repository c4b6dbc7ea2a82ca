// The contacts' own texts in the catalog: installed, each code finds its own record among them and the
// window's words are its Spanish; a language file translates them as it does the runtime's; without
// them installed the runtime has none of them; the trash's count has its companion for a count of one.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "contacts/contact_catalog.h"
#include "contacts/contacts_layers.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_count.h"
#include "runtime/text/slot_table.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

// The contacts' codes outside the window's own run of codes.
const char* const kOtherCodes[] = {
    kMsgMenuImportVcard, kMsgMenuExportVcard, kMsgMenuExportSheet, kMsgMenuManual, kMsgMenuRename,
    kMsgRenameCaption, kMsgRenamePrompt, kMsgDiscardQuestion, kMsgPhoneEmpty, kMsgPhoneNoApp,
    kMsgRenameNothingShown, kMsgPasteCut, kMsgGuideNotOpened, kMsgLetterDescription, kMsgEditDescription,
    kMsgListDescription, kMsgAboutRuntimeLine, kMsgMenuTrash, kMsgTrashCaption, kMsgTrashColumnWhen,
    kMsgTrashRestore, kMsgTrashClose, kMsgTrashMissing, kMsgTrashCount, kMsgTrashCountNewest, kMsgTrashNewKey,
    kMsgTrashColumnUser, kMsgTrashCountOne, kMsgMenuPrint, kMsgPrintList, kMsgPrintLabels3x8,
    kMsgPrintLabels2x7, kMsgPrintCard, kMsgPrintLayout, kMsgPrintWhich, kMsgPrintAll, kMsgPrintFiltered,
    kMsgPrintRange, kMsgPrintRangeTo, kMsgPrintPage, kMsgPrintColumnMobile, kMsgPrintFirstPages,
    kMsgPrintFailed, kMsgPrintSavePdf, kMsgPrintSaved,
};

// A fresh runtime whose default folder (slot 0, 5) is an empty temporary folder, so that no language
// file is found unless a test writes one; the contacts' texts installed.
class ContactCatalogTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        std::string runtimePath = folder_.path();
        for (char& c : runtimePath)
            if (c == '/') c = '\\';
        ASSERT_EQ(SlotSet(0, 5, D(runtimePath)), 0);
        MsgLangReset();
        ContactsTextsInstall();
    }
    void TearDown() override {
        CatalogTextsSet(nullptr);
        MsgLangReset();
        RuntimeTest::TearDown();
    }
    static std::string Msg(const char* code) { return Str(MsgText(code)); }

    TempFolder folder_;
};

TEST_F(ContactCatalogTest, EveryCodeFindsItsOwnRecord) {
    // A code must never be found inside another message, and a text never runs into the next record.
    std::vector<std::string> codes(std::begin(kOtherCodes), std::end(kOtherCodes));
    for (int n = kMsgWinCodeFirst; n <= kMsgWinCodeLast; ++n) {
        char code[8];
        std::snprintf(code, sizeof code, "%04d", n);
        codes.push_back(code);
    }
    const std::string records = Str(ContactCatalog().records);
    EXPECT_EQ(records.substr(0, 1), "\t");
    for (const std::string& code : codes) {
        const std::string text = Msg(code.c_str());
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_EQ(text.find('\t'), std::string::npos) << code;
        EXPECT_NE(records.find("\t" + code + " " + text), std::string::npos) << code;
    }
    // The runtime's own blocks hold none of them: without the contacts' texts a code has no text.
    CatalogTextsSet(nullptr);
    for (const std::string& code : codes) EXPECT_EQ(Msg(code.c_str()), "") << code;
}

TEST_F(ContactCatalogTest, WindowTextsAreTheDialogsSpanish) {
    EXPECT_EQ(Msg(kMsgWinCaption), "Quintara de Contactos");
    EXPECT_EQ(Msg(kMsgWinDial), "Marcar Tel\xE9" "fono");
    EXPECT_EQ(Msg(kMsgMenuImportExternal), "E&xterno");
    EXPECT_EQ(Msg(kMsgAboutVersion), "Quintara Versi\xF3n 1.0");
    EXPECT_EQ(Msg(kMsgAboutItem), "&Acerca de Quintara...");
}

TEST_F(ContactCatalogTest, ALanguageFileTranslatesThemAndTheTrashCountHasItsCompanion) {
    std::ofstream(folder_.path() + "/KV_LANG_EN.MSJ", std::ios::binary)
        << "0009 Error \r\n0200 Quintara Contacts\r\n0356 %s contacts in the trash\r\n";
    EXPECT_EQ(Msg(kMsgWinCaption), "Quintara Contacts");
    EXPECT_EQ(Msg(kMsgTrashCount), "%s contacts in the trash");

    EXPECT_STREQ(MsgCountCode(kMsgTrashCount, 1), kMsgTrashCountOne);
    EXPECT_STREQ(MsgCountCode(kMsgTrashCount, 2), kMsgTrashCount);
    CatalogTextsSet(nullptr);
    EXPECT_STREQ(MsgCountCode(kMsgTrashCount, 1), kMsgTrashCount);
}

}  // namespace
}  // namespace rt::test
