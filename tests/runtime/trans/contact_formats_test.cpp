// The readers and writers of other programs' contacts, without a database: encoding detection and
// conversion, vCard folding and reading of malformed input, the fields a card gives, a card written and
// read back, and the recognition of the mail programs' CSV headers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/trans/contact_card.h"
#include "runtime/trans/known_csv.h"
#include "runtime/trans/text_encoding.h"
#include "runtime/trans/vcard_read.h"
#include "runtime/trans/vcard_write.h"

namespace rt::test {
namespace {

TEST(ContactFormatsTest, EncodingDetectionAndConversion) {
    struct Case {
        std::string bytes;
        TextEncoding expected;
    };
    const Case cases[] = {
        {"", TextEncoding::kCp1252},
        {"plain ascii", TextEncoding::kCp1252},
        {"Mu\xC3\xB1oz", TextEncoding::kUtf8},
        {"Mu\xF1oz", TextEncoding::kCp1252},
        {"\xEF\xBB\xBF" "abc", TextEncoding::kUtf8Bom},
        {"\xFF\xFE" "a\0", TextEncoding::kUtf16Le},
        {"\xFE\xFF\0a", TextEncoding::kUtf16Be},
        {"\xC0\xAF", TextEncoding::kCp1252},          // overlong
        {"\xED\xA0\x80", TextEncoding::kCp1252},      // a surrogate
        {"\xF4\x90\x80\x80", TextEncoding::kCp1252},  // beyond U+10FFFF
        {"ok \xC3", TextEncoding::kCp1252},           // cut short
        // UTF-16 without its mark, by where its zero bytes stand; one stray zero byte is no UTF-16.
        {std::string("J\0o\0s\0\xE9\0", 8), TextEncoding::kUtf16Le},
        {std::string("\0J\0o\0s\0\xE9", 8), TextEncoding::kUtf16Be},
        {std::string("abc\0def", 7), TextEncoding::kCp1252},
        {std::string("BEGIN:\r\nFN:A\0B\0C\0D\0E\0F\0G\0H\0I\0J\0K\0L\0M\0", 37), TextEncoding::kCp1252},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(DetectEncoding(c.bytes)), static_cast<int>(c.expected)) << c.bytes;

    // UTF-16: a surrogate pair is one character, a lone one or an odd last byte U+FFFD.
    std::string le("\xFF\xFE" "A\0\x3D\xD8\x00\xDE\x00\xD8" "B\0" "C", 13);
    EXPECT_EQ(DecodeToUtf8(le, TextEncoding::kUtf16Le), "A\xF0\x9F\x98\x80\xEF\xBF\xBD" "B\xEF\xBF\xBD");
    EXPECT_EQ(DecodeToUtf8(le.substr(2), TextEncoding::kUtf16Le), DecodeToUtf8(le, TextEncoding::kUtf16Le));

    // A file with the UTF-8 mark may still hold a byte of the code page: it stays that character.
    EXPECT_EQ(DecodeToUtf8("\xEF\xBB\xBF" "a\xF1\xC3\xB1", TextEncoding::kUtf8Bom), "a\xC3\xB1\xC3\xB1");

    std::uint32_t replaced = 0;
    EXPECT_EQ(Utf8ToCp1252Counted("\xE2\x82\xAC\xC3\xB1\xE5\xBC\xA0?\xF1\xF0\x9F\x98\x80", &replaced),
              "\x80\xF1??\xF1?");
    EXPECT_EQ(replaced, 2u);  // the ideograph and the emoji; a '?' of the text itself is not counted
}

TEST(ContactFormatsTest, FoldingKeepsCharactersWholeAndUnfoldsToTheLine) {
    for (const std::string& unit : {std::string("a"), std::string("\xC3\xB1"), std::string("\xE5\xBC\xA0"),
                                    std::string("\xF0\x9F\x98\x80")}) {
        std::string line = "NOTE:";
        for (int i = 0; i < 100; ++i) line += unit;
        std::string folded = VcardFold(line), unfolded;
        std::size_t at = 0;
        while (at < folded.size()) {
            std::size_t end = folded.find("\r\n", at);
            ASSERT_NE(end, std::string::npos);
            std::string physical = folded.substr(at, end - at);
            EXPECT_LE(physical.size(), 75u);
            if (at != 0) {
                ASSERT_EQ(physical[0], ' ');
                physical.erase(0, 1);
                EXPECT_NE(static_cast<unsigned char>(physical[0]) & 0xC0, 0x80) << "a character was split";
            }
            unfolded += physical;
            at = end + 2;
        }
        EXPECT_EQ(unfolded, line);
    }
}

// Fields as a card of ours carries them, written and read back: every one comes back as it was.
TEST(ContactFormatsTest, ACardWrittenAndReadBackGivesItsFields) {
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

TEST(ContactFormatsTest, CardFieldRules) {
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

// What cannot be understood is left out; nothing fails. A card the end of the file cuts off is
// given as far as it was read, and the reading tells so; a file in which no card begins says that.
TEST(ContactFormatsTest, MalformedVcardsGiveWhatTheyCan) {
    VcardReadNotes notes;
    EXPECT_TRUE(VcardRead("", &notes).empty());
    EXPECT_FALSE(notes.begun);
    std::vector<ContactCard> cut = VcardRead("BEGIN:VCARD\r\nFN:Ana\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:sin fin\r\nTEL:1", &notes);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[1].fullName, "sin fin");
    EXPECT_EQ(cut[1].phones.size(), 1u);
    EXPECT_TRUE(notes.begun && notes.cutOff);
    EXPECT_TRUE(VcardRead("END:VCARD\r\n:\r\n;;;\r\n\r\n \r\n", &notes).empty());
    EXPECT_FALSE(notes.begun || notes.cutOff);
    std::vector<ContactCard> cards = VcardRead(
        "begin:vcard\nfn;encoding=quoted-printable:A=ZZ=4\nn:;;;;\nadr:;;;;;;\nTEL\nnote:fin\\\nend:vcard\n"
        "BEGIN:VCARD\r\nBEGIN:VCARD\r\nFN:Dentro\r\nEND:VCARD\r\nEND:VCARD\r\n");
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].fullName, "A=ZZ=4");
    EXPECT_EQ(cards[0].street, "");
    EXPECT_EQ(cards[0].note, "fin\\");
    EXPECT_EQ(cards[1].fullName, "Dentro");
}

TEST(ContactFormatsTest, MailProgramHeadersAreRecognisedByTheirColumns) {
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
