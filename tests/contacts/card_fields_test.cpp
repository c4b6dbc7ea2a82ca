// The ten fields of a contact of ours from other programs' cards, without a database: the fields a
// card gives, a card written and read back, and the recognition of the mail programs' CSV headers with
// what their columns give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contacts/card_fields.h"
#include "contacts/vcard_fields.h"
#include "runtime/formats/known_csv.h"
#include "runtime/formats/vcard_read.h"

namespace rt::test {
namespace {

// Fields as a card of ours carries them, written and read back: every one comes back as it was.
TEST(CardFieldsTest, ACardWrittenAndReadBackGivesItsFields) {
    auto fields = [](std::vector<std::string> v) {
        CardFields f;
        for (std::size_t i = 0; i < v.size(); ++i) f[i] = v[i];
        return f;
    };
    const CardFields cases[] = {
        fields({"Acme, S.A.", "", "Calle; 1", "28001", "Madrid", "91", "600", "a@acme.es", "Proveedor", "Una\r\nDos"}),
        fields({"Ana", "Ana", "", "", "", "", "", "", "b@x.es", ""}),        // OTROS an e-mail, E-MAIL empty
        fields({"Bar \\ Sol", "Luis de la Vega", "", "", "", "", "", "c@x.es", "d@x.es", ""}),
        fields({"Web", "", "", "", "", "", "", "", "https://web.es/a,b", "\xE5\xBC\xA0 \\n"}),
        fields({"Solo tel\xC3\xA9" "fono", "", "", "", "", "", "699", "", "", ""}),
    };
    for (const CardFields& f : cases) {
        std::vector<ContactCard> cards = VcardRead(VcardWrite(f));
        ASSERT_EQ(cards.size(), 1u) << f[0];
        EXPECT_EQ(CardToFields(cards[0], 250), f) << VcardWrite(f);
    }
}

TEST(CardFieldsTest, CardFieldRules) {
    ContactCard onlyMail;
    onlyMail.emails = {{"", "x@y.es"}};
    EXPECT_EQ(CardToFields(onlyMail, 250)[kCardRazonSocial], "x@y.es");
    ContactCard onlyPhone;
    onlyPhone.phones = {{"cell", "600"}};
    onlyPhone.phoneKinds = {CardPhone::kMobile};
    CardFields f = CardToFields(onlyPhone, 250);
    EXPECT_EQ(f[kCardRazonSocial], "600");
    EXPECT_EQ(f[kCardMovil], "600");
    EXPECT_EQ(CardToFields(ContactCard{}, 250)[kCardRazonSocial], "");

    // A phone's label tells a mobile in any case, with or without its accent, and a fax or a pager
    // before anything else.
    struct Label {
        const char* label;
        CardPhone kind;
    };
    const Label labels[] = {
        {"M\xC3\x93VIL", CardPhone::kMobile},   {"m\xC3\xB3vil", CardPhone::kMobile},
        {"MOVIL", CardPhone::kMobile},          {"Celular", CardPhone::kMobile},
        {"Mobile", CardPhone::kMobile},         {"CELL", CardPhone::kMobile},
        {"Handy", CardPhone::kMobile},          {"work", CardPhone::kVoice},
        {"", CardPhone::kVoice},                {"Tel\xC3\xA9" "fono", CardPhone::kVoice},
        {"Work Fax", CardPhone::kFaxOrPager},   {"Pager", CardPhone::kFaxOrPager},
        {"Mobile fax", CardPhone::kFaxOrPager},
    };
    for (const Label& l : labels) EXPECT_EQ(CardLabelPhone(l.label), l.kind) << l.label;

    // A vCard's fax and pager numbers never take TELEFONO or MOVIL: they go to the notes, their
    // types as label.
    std::vector<ContactCard> faxes =
        VcardRead("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ana\r\nTEL;TYPE=WORK,FAX:1\r\nTEL;TYPE=pager:2\r\n"
                  "TEL;TYPE=CELL:3\r\nTEL;TYPE=WORK:4\r\nEND:VCARD\r\n"
                  "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Eva\r\nTEL;FAX:5\r\nEND:VCARD\r\n");
    ASSERT_EQ(faxes.size(), 2u);
    f = CardToFields(faxes[0], 250);
    EXPECT_EQ(f[kCardTelefono] + "|" + f[kCardMovil] + "|" + f[kCardObservaciones], "4|3|work fax: 1\r\npager: 2");
    f = CardToFields(faxes[1], 250);
    EXPECT_EQ(f[kCardTelefono] + "|" + f[kCardMovil] + "|" + f[kCardObservaciones], "||fax: 5");
    EXPECT_EQ(f[kCardRazonSocial], "Eva");

    // Leftover values go to the notes only while they fit.
    ContactCard many;
    many.fullName = "Ana";
    many.note = "Nota";
    many.phones = {{"work", "1"}, {"home", "2"}, {"other", "3"}};
    many.phoneKinds = {CardPhone::kVoice, CardPhone::kVoice, CardPhone::kVoice};
    EXPECT_EQ(CardToFields(many, 250)[kCardObservaciones], "Nota\r\nhome: 2\r\nother: 3");
    EXPECT_EQ(CardToFields(many, 15)[kCardObservaciones], "Nota\r\nhome: 2");
    EXPECT_EQ(CardToFields(many, 3)[kCardObservaciones], "Nota");
}

TEST(CardFieldsTest, MailProgramHeadersAreRecognisedByTheirColumns) {
    struct Case {
        std::vector<std::string> header;
        KnownCsv expected;
    };
    const Case cases[] = {
        {{"First Name", "Middle Name", "Last Name", "Organization Name", "E-mail 1 - Label", "E-mail 1 - Value"},
         KnownCsv::kGoogle},
        {{"Phone 1 - Value", "last name", " First Name "}, KnownCsv::kGoogle},
        {{"Name", "Given Name", "Family Name", "E-mail 1 - Type", "E-mail 1 - Value"}, KnownCsv::kGoogleOld},
        {{"Title", "First Name", "Last Name", "Company", "Business Phone", "Mobile Phone", "E-mail Address"},
         KnownCsv::kOutlook},
        {{"Nombre", "Apellidos", "Tel\xC3\xA9" "fono m\xC3\xB3vil"}, KnownCsv::kOutlook},
        {{"Nombre", "Apellidos", "Tel\xC3\xA9" "fono movil"}, KnownCsv::kOutlook},
        {{"First Name", "Last Name", "Display Name", "Primary Email", "Mobile Number"}, KnownCsv::kThunderbird},
        {{"First Name", "Last Name"}, KnownCsv::kNone},
        {{"EMPRESA", "TEL"}, KnownCsv::kNone},
        {{}, KnownCsv::kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(KnownCsvRecognise(c.header)), static_cast<int>(c.expected))
            << (c.header.empty() ? std::string() : c.header[0]);

    // What columns of each program give: the further streets of an address, the mobile and car phones
    // of the Spanish version, faxes and pagers (to the notes, never TELEFONO or MOVIL).
    struct Row {
        KnownCsv format;
        std::vector<std::string> header, values;
        std::string expected;  // DIRECCION|TELEFONO|MOVIL|OBSERVACIONES
    };
    const Row rows[] = {
        {KnownCsv::kOutlook,
         {"Nombre", "Apellidos", "M\xC3\xB3vil", "Tel\xC3\xA9" "fono del autom\xC3\xB3vil", "Fax del trabajo",
          "Tel\xC3\xA9" "fono del trabajo", "Localizador"},
         {"Ana", "Gil", "600", "601", "912", "913", "914"},
         "|913|600|car: 601\r\nwork fax: 912\r\npager: 914"},
        {KnownCsv::kOutlook,
         {"Nombre", "Apellidos", "Tel\xC3\xA9" "fono movil", "Calle del domicilio 3", "Calle del domicilio"},
         {"Ana", "Gil", "600", "Puerta B", "Calle Mayor 1"},
         "Calle Mayor 1, Puerta B||600|"},
        {KnownCsv::kOutlook,
         {"First Name", "Last Name", "Business Street 3", "Business Street", "Business Street 2", "Home Street",
          "Business Fax", "Home Fax", "Pager", "Car Phone"},
         {"Ann", "Lee", "Suite 3", "1 Main St", "Floor 2", "9 Elm St", "1", "2", "3", "4"},
         "1 Main St, Floor 2, Suite 3||4|work fax: 1\r\nhome fax: 2\r\npager: 3"},
        {KnownCsv::kOutlook, {"First Name", "Last Name", "Home Street 3", "Other Fax"}, {"Ann", "Lee", "Flat 4", "5"},
         "Flat 4|||other fax: 5"},
        {KnownCsv::kThunderbird,
         {"First Name", "Last Name", "Display Name", "Primary Email", "Fax Number", "Work Phone", "Pager Number"},
         {"Ann", "Lee", "Ann Lee", "a@l.es", "1", "2", "3"},
         "|2||fax: 1\r\npager: 3"},
        {KnownCsv::kGoogle,
         {"First Name", "Last Name", "Phone 1 - Label", "Phone 1 - Value", "Phone 2 - Label", "Phone 2 - Value",
          "Phone 3 - Label", "Phone 3 - Value"},
         {"Ann", "Lee", "Work Fax", "1", "Pager", "2", "M\xC3\x93VIL", "3"},
         "||3|Work Fax: 1\r\nPager: 2"},
    };
    for (const Row& r : rows) {
        std::vector<ContactCard> cards = KnownCsvCards(r.format, {r.header, r.values});
        ASSERT_EQ(cards.size(), 1u);
        CardFields f = CardToFields(cards[0], 250);
        EXPECT_EQ(f[kCardDireccion] + "|" + f[kCardTelefono] + "|" + f[kCardMovil] + "|" + f[kCardObservaciones],
                  r.expected)
            << r.header[2];
    }

    EXPECT_EQ(KnownCsvDelimiter("a;b;\"c,d,e\""), ';');
    EXPECT_EQ(KnownCsvDelimiter("a,b"), ',');
    std::vector<std::vector<std::string>> records = KnownCsvRecords("a,\"b\"\"c\r\nd\",\r\n\r\nx", ',');
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], (std::vector<std::string>{"a", "b\"c\r\nd", ""}));
    EXPECT_EQ(records[1], (std::vector<std::string>{"x"}));
}

}  // namespace
}  // namespace rt::test
