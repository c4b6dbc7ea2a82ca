// The readers and writers of other programs' contacts, without a database: encoding detection and
// conversion, vCard folding and reading of malformed input. The fields a card gives are the contacts'
// (tests/contacts/card_fields_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/formats/contact_card.h"
#include "runtime/formats/text_encoding.h"
#include "runtime/formats/vcard_read.h"
#include "runtime/formats/vcard_write.h"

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

}  // namespace
}  // namespace rt::test
