// The editing of a kept card: whatever card another program wrote (3.0 or 4.0, URI phones, grouped
// and folded lines, an address with a post-office box, several notes), a contact's fields written into
// it read back as those fields, and every line that holds no changed field stays byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sync/card_edit.h"

namespace rt::sync {
namespace {

constexpr FieldWidths kWidths = {60, 60, 60, 5, 40, 20, 20, 60, 60, 250};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::string unfolded = text;
    for (std::size_t at; (at = unfolded.find("\r\n ")) != std::string::npos;) unfolded.erase(at, 3);
    for (std::size_t at = 0, end; (end = unfolded.find("\r\n", at)) != std::string::npos; at = end + 2)
        out.push_back(unfolded.substr(at, end - at));
    return out;
}

struct Case {
    const char* name;
    std::string card;
    CardField field;
    std::string value;
    std::vector<std::string> kept;  // lines that must come back as they were
};

TEST(CardEditTest, AChangedFieldReadsBackAndEveryOtherLineStays) {
    const std::string photo = "PHOTO;VALUE=uri:data:image/jpeg;base64,/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAP////////////////"
                              "//////////////////////////////////////////////////////////////////////wAALCAABAAEBAREA";
    const std::string v4 = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:1\r\nFN:Ana Ruiz\r\nN:Ruiz;Ana;;;\r\n"
                           "ORG:Bodegas Ruiz;Ventas\r\nTEL;VALUE=uri;TYPE=work:tel:+34-941-001122\r\n"
                           "TEL;VALUE=uri;TYPE=cell:tel:+34-600-111222\r\nitem1.EMAIL:ana@ruiz.es\r\n"
                           "item1.X-ABLabel:trabajo\r\n" + photo + "\r\nBDAY:19700304\r\nEND:VCARD\r\n";
    const std::string v3 = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:2\r\nFN:Luis Vega\r\nORG:Vega Hermanos\r\n"
                           "ADR;TYPE=WORK:Apartado 12;Nave 3;Calle Alta 2;Zaragoza;Aragón;50001;España\r\n"
                           "NOTE:primera\\nsegunda\r\nNOTE:otra nota\r\nURL:https://vega.example\r\n"
                           "CATEGORIES:Proveedores\r\nX-CUSTOM;X-PARAM=\"a:b\":valor\r\nEND:VCARD\r\n";
    const Case cases[] = {
        {"URI phone", v4, kCardTelefono, "+34 941 99 88 77",
         {"TEL;VALUE=uri;TYPE=cell:tel:+34-600-111222", photo, "BDAY:19700304", "item1.X-ABLabel:trabajo"}},
        {"mobile", v4, kCardMovil, "611 22 33 44", {"TEL;VALUE=uri;TYPE=work:tel:+34-941-001122", photo}},
        {"grouped e-mail", v4, kCardEmail, "pedidos@ruiz.es", {"item1.X-ABLabel:trabajo", "FN:Ana Ruiz"}},
        {"organisation with a unit", v4, kCardRazonSocial, "Bodegas Ruiz e Hijos", {"FN:Ana Ruiz", photo}},
        {"name", v4, kCardNombre, "Ana María Ruiz", {"ORG:Bodegas Ruiz;Ventas", photo}},
        {"a phone removed", v4, kCardTelefono, "", {"TEL;VALUE=uri;TYPE=cell:tel:+34-600-111222", photo}},
        {"street over a post-office box", v3, kCardDireccion, "Calle Baja 9",
         {"NOTE:primera\\nsegunda", "CATEGORIES:Proveedores", "X-CUSTOM;X-PARAM=\"a:b\":valor"}},
        {"town", v3, kCardPoblacion, "Huesca", {"URL:https://vega.example", "CATEGORIES:Proveedores"}},
        {"notes", v3, kCardObservaciones, "una\r\ndos", {"URL:https://vega.example", "X-CUSTOM;X-PARAM=\"a:b\":valor"}},
        {"OTROS from a web page", v3, kCardOtros, "https://vega.example/tienda", {"CATEGORIES:Proveedores"}},
        {"a phone added", v3, kCardMovil, "622 00 11 22", {"NOTE:otra nota", "X-CUSTOM;X-PARAM=\"a:b\":valor"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardFields want = FitFields(CardTextFields(c.card), kWidths);
        want[c.field] = c.value;
        const std::string edited = CardEdit(c.card, want, kWidths);
        EXPECT_EQ(FitFields(CardTextFields(edited), kWidths), want) << edited;
        const std::vector<std::string> lines = Lines(edited);
        for (const std::string& line : c.kept)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << edited;
        EXPECT_EQ(CardUid(edited), CardUid(c.card));
        // Nothing changed, nothing touched.
        const CardFields same = FitFields(CardTextFields(c.card), kWidths);
        EXPECT_EQ(Lines(CardEdit(c.card, same, kWidths)), Lines(c.card));
    }
}

TEST(CardEditTest, AValueTheTableHoldsCutLeavesTheCardsWholeValue) {
    const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:3\r\nFN:Eva Sanz\r\nORG:Sanz\r\n"
                             "ADR:;;Calle;Madrid;;28001234;\r\nEND:VCARD\r\n";
    CardFields fields = FitFields(CardTextFields(card), kWidths);
    EXPECT_EQ(fields[kCardCp], "28001");
    fields[kCardTelefono] = "910 00 00 00";
    const std::string edited = CardEdit(card, fields, kWidths);
    EXPECT_NE(edited.find("ADR:;;Calle;Madrid;;28001234;\r\n"), std::string::npos) << edited;
}

TEST(CardEditTest, WhatAServerSentOddlyComesBackAsSentAndAnEditStaysDoneOnce) {
    // A line without a colon is no line of ours: it goes back without one.
    const std::string odd = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Bar;Foo\r\nX-RARO\r\nEND:VCARD\r\n";
    CardFields fields = FitFields(CardTextFields(odd), kWidths);
    fields[kCardPoblacion] = "Soria";
    std::string edited = CardEdit(odd, fields, kWidths);
    EXPECT_EQ(Lines(edited)[3], "X-RARO") << edited;

    // A text holding no card becomes a card of the fields, with the UID it named.
    fields = CardFields{};
    fields[kCardRazonSocial] = "Vega";
    fields[kCardTelefono] = "976 00 11 22";
    edited = CardEdit("UID:vega-1\r\n", fields, kWidths);
    EXPECT_EQ(Lines(edited).front(), "BEGIN:VCARD") << edited;
    EXPECT_NE(edited.find("\r\nUID:vega-1\r\n"), std::string::npos) << edited;
    EXPECT_EQ(FitFields(CardTextFields(edited), kWidths), fields) << edited;

    // A phone of blanks reads as none: it adds no line, so a second edit adds none either.
    const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:4\r\nFN:Vega\r\nORG:Vega\r\nEND:VCARD\r\n";
    fields = FitFields(CardTextFields(card), kWidths);
    fields[kCardMovil] = " ";
    fields[kCardPoblacion] = "Teruel";
    edited = CardEdit(card, fields, kWidths);
    EXPECT_EQ(edited.find("TEL"), std::string::npos) << edited;
    EXPECT_EQ(CardEdit(edited, fields, kWidths), edited);

    // Lines ended by CR alone, as the reader takes them: an edit lands inside the card.
    const std::string cr = "BEGIN:VCARD\rVERSION:3.0\rUID:5\rFN:Vega\rORG:Vega\rEND:VCARD\r";
    fields = FitFields(CardTextFields(cr), kWidths);
    fields[kCardPoblacion] = "Calatayud";
    edited = CardEdit(cr, fields, kWidths);
    EXPECT_EQ(FitFields(CardTextFields(edited), kWidths), fields) << edited;

    // Our own property twice: the reader gives the last, so the edit changes that one.
    const std::string twice = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:6\r\nORG:Vega\r\nX-QUINTARA-OTROS:dos\r\n"
                              "X-QUINTARA-OTROS:dos\r\nEND:VCARD\r\n";
    fields = FitFields(CardTextFields(twice), kWidths);
    fields[kCardOtros] = "tres";
    edited = CardEdit(twice, fields, kWidths);
    EXPECT_EQ(FitFields(CardTextFields(edited), kWidths), fields) << edited;
    EXPECT_NE(edited.find("X-QUINTARA-OTROS:dos\r\nX-QUINTARA-OTROS:tres\r\n"), std::string::npos) << edited;

    // An address in OTROS on a card without an e-mail is no e-mail of the card: it reads back as OTROS.
    fields = FitFields(CardTextFields(card), kWidths);
    fields[kCardOtros] = "ventas@vega.es";
    edited = CardEdit(card, fields, kWidths);
    EXPECT_EQ(FitFields(CardTextFields(edited), kWidths), fields) << edited;
}

TEST(CardEditTest, BothSidesChangedKeepTheLocalValueAndNoteTheServers) {
    CardFields snapshot{}, local{}, base{}, server{};
    snapshot[kCardRazonSocial] = local[kCardRazonSocial] = base[kCardRazonSocial] = server[kCardRazonSocial] = "Vega";
    snapshot[kCardTelefono] = base[kCardTelefono] = "1";
    local[kCardTelefono] = "2";
    server[kCardTelefono] = "3";
    server[kCardPoblacion] = "Huesca";  // the server's alone
    local[kCardEmail] = "a@vega.es";     // ours alone
    local[kCardObservaciones] = snapshot[kCardObservaciones] = base[kCardObservaciones] = server[kCardObservaciones] = "nota";
    const FieldMerge m = MergeFields(snapshot, local, base, server);
    EXPECT_EQ(m.fields[kCardTelefono], "2");
    EXPECT_EQ(m.fields[kCardPoblacion], "Huesca");
    EXPECT_EQ(m.fields[kCardEmail], "a@vega.es");
    EXPECT_EQ(m.fields[kCardObservaciones], "nota\r\nTELEFONO: 3");
    EXPECT_EQ(m.conflicts, std::vector<CardField>{kCardTelefono});
    // The same change on both sides is no conflict.
    server[kCardTelefono] = "2";
    EXPECT_TRUE(MergeFields(snapshot, local, base, server).conflicts.empty());
}

}  // namespace
}  // namespace rt::sync
