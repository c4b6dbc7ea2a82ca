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
    // A card inside a card is refused, named by its line; the outer card goes on without its lines.
    std::vector<ContactCard> cards = VcardRead(
        "begin:vcard\nfn;encoding=quoted-printable:A=ZZ=4\nn:;;;;\nadr:;;;;;;\nTEL\nnote:fin\\\nend:vcard\n"
        "BEGIN:VCARD\r\nBEGIN:VCARD\r\nFN:Dentro\r\nEND:VCARD\r\nORG:Fuera\r\nEND:VCARD\r\n", &notes);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].fullName, "A=ZZ=4");
    EXPECT_EQ(cards[0].street, "");
    EXPECT_EQ(cards[0].note, "fin\\");
    EXPECT_EQ(cards[1].fullName, "");
    EXPECT_EQ(cards[1].organization, "Fuera");
    EXPECT_EQ(notes.refused, 1u);
    EXPECT_EQ(notes.firstRefused, 9u);
}

// Whatever the input, the reader holds at most about one card: a card longer than kVcardCardBytes is
// refused whole and named by its line, 100,000 cards nested without an end keep the outer card, and
// bytes in which no card begins stop the reading once a card's size has gone by (a stream of zeros
// once grew until the allocation failed). The cards are the same in whatever pieces the bytes come.
TEST(ContactFormatsTest, CardsAreBoundedInSizeAndNestingAndReadTheSameInAnyPieces) {
    VcardReadNotes notes;
    std::string big = "BEGIN:VCARD\r\nORG:Grande\r\nPHOTO:" + std::string(kVcardCardBytes, 'A') +
                      "\r\nEND:VCARD\r\nBEGIN:VCARD\r\nORG:Chica\r\nNOTE:" + std::string(70000, 'n') + "\r\nEND:VCARD\r\n";
    std::vector<ContactCard> cards = VcardRead(big, &notes);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].organization, "Chica");
    EXPECT_EQ(cards[0].note.size(), 70000u);
    EXPECT_EQ(notes.refused, 1u);
    EXPECT_EQ(notes.firstRefused, 1u);

    std::string nested = "BEGIN:VCARD\r\nORG:Fuera\r\n";
    for (int i = 0; i < 100000; ++i) nested += "BEGIN:VCARD\r\nFN:dentro\r\n";
    cards = VcardRead(nested + "TEL:1\r\n", &notes);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].organization, "Fuera");
    EXPECT_TRUE(cards[0].phones.empty());  // a line of the innermost card, not of the outer one
    EXPECT_TRUE(notes.cutOff);
    EXPECT_EQ(notes.refused, 1u);
    EXPECT_EQ(notes.firstRefused, 3u);

    VcardReader zeros;
    std::string piece(1 << 16, '\0');
    std::size_t fed = 0;
    std::vector<ContactCard> none;
    while (!zeros.NoCardAhead() && fed < 64 * kVcardCardBytes) {
        zeros.Feed(piece.data(), piece.size(), &none);
        fed += piece.size();
    }
    EXPECT_LE(fed, kVcardCardBytes + piece.size());
    EXPECT_TRUE(none.empty());

    // Pieces of one to seven bytes cut CR LF pairs, UTF-8 and UTF-16 characters, marks and folds.
    const std::string files[] = {
        "\xEF\xBB\xBF" "BEGIN:VCARD\r\nFN:Jos\xC3\xA9\r\n  Mar\xC3\xAD" "a\r\nNOTE;ENCODING=QUOTED-PRINTABLE:a=\r\n=C3=B1\r\n"
        "END:VCARD\r\n",
        std::string("\xFF\xFE" "B\0E\0G\0I\0N\0:\0V\0C\0A\0R\0D\0\r\0\n\0F\0N\0:\0\x3D\xD8\x00\xDE\xE9\0\n\0"
                    "E\0N\0D\0:\0V\0C\0A\0R\0D\0", 50),
        "BEGIN:VCARD\rFN:Ana\rORG:Caf\xE9\rEND:VCARD\rBEGIN:VCARD\nFN:B\n",
    };
    for (const std::string& file : files) {
        VcardReadNotes whole;
        std::vector<ContactCard> expected = VcardRead(file, &whole);
        VcardReader reader;
        std::vector<ContactCard> got;
        for (std::size_t at = 0, n = 1; at < file.size(); at += n, n = n % 7 + 1)
            reader.Feed(file.data() + at, std::min(n, file.size() - at), &got);
        reader.End(&got);
        ASSERT_EQ(got.size(), expected.size()) << file;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].fullName, expected[i].fullName) << file;
            EXPECT_EQ(got[i].organization, expected[i].organization) << file;
            EXPECT_EQ(got[i].note, expected[i].note) << file;
        }
        EXPECT_EQ(reader.notes().cutOff, whole.cutOff);
    }
    EXPECT_EQ(VcardRead(files[0])[0].fullName, "Jos\xC3\xA9 Mar\xC3\xAD" "a");
    EXPECT_EQ(VcardRead(files[0])[0].note, "a\xC3\xB1");
    EXPECT_EQ(VcardRead(files[1])[0].fullName, "\xF0\x9F\x98\x80\xC3\xA9");
}

}  // namespace
}  // namespace rt::test
