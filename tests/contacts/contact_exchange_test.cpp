// Contacts in from and out to other programs, on the default table: UTF-8 and UTF-16 sources with
// characters the code page lacks, spreadsheet lines with a trailing separator, vCard files of every
// version, the CSV files of the mail programs imported without a map, and the sample contacts exported
// to vCard and read back into an emptied table.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "runtime/env/errors.h"
#include "contacts/card_import.h"
#include "runtime/import/import_commands.h"
#include "runtime/import/import_config.h"
#include "runtime/import/import_run.h"
#include "runtime/trans/trans_parms.h"
#include "runtime/text/err_codes.h"
#include "tests/runtime/access/access_fixture.h"

namespace rt::test {
namespace {

class ContactExchangeTest : public AccessTest {
protected:
    void SetUp() override {
        AccessTest::SetUp();
        setenv("TEMP", temp_.path().c_str(), 1);
        // The default schema and the sample contacts; this connection reads and writes UTF-8.
        PQsetClientEncoding(db().conn(), "UTF8");
        std::ifstream in(QUINTARA_SOURCE_DIR "/app/data/contactos.sql", std::ios::binary);
        db().ExecOk(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    void TearDown() override {
        TransParmsClear();
        AccessTest::TearDown();
    }
    void Open() {
        file_ = OpenTable("contactos");
        FileSelect(file_);
    }
    // How Rows shows a field without a value.
    enum class Nulls { kEmpty, kMarked, kEmptyMarked };
    // Every field of every contact, '|'-separated, in key order (UTF-8). A NULL shows as nothing, or
    // as <NULL> (kMarked), or so does an empty text too (kEmptyMarked).
    std::vector<std::string> Rows(const char* where = "TRUE", Nulls nulls = Nulls::kEmpty) {
        std::string columns = "\"RAZON_SOCIAL\"";
        for (const char* field :
             {"NOMBRE", "DIRECCION", "CP", "POBLACION", "TELEFONO", "MOVIL", "EMAIL", "OTROS", "OBSERVACIONES"}) {
            std::string value = std::string("\"") + field + "\"";
            if (nulls == Nulls::kEmptyMarked) value = "nullif(" + value + ", '')";
            columns += ", coalesce(" + value + (nulls == Nulls::kEmpty ? ", '')" : ", '<NULL>')");
        }
        std::vector<std::string> rows;
        PgResultPtr r = db().ExecOk("SELECT concat_ws('|', " + columns + ") FROM contactos WHERE " + where +
                                    " ORDER BY \"RAZON_SOCIAL\" COLLATE \"C\";");
        for (int i = 0; i < PQntuples(r.get()); ++i) rows.push_back(PQgetvalue(r.get(), i, 0));
        return rows;
    }
    std::string Path(const std::string& name) { return folder_.RuntimePath() + "\\" + name; }
    ErrCode External(const std::string& name, const std::string& map) {
        ImportSource source;
        ErrCode e = ImportSourceOpen(D(Path(name)), &source);
        if (e != 0) return e;
        e = ImportExternalWithMap(&source, map, TransHooks{}, false);
        ImportSourceClose(&source);
        return e;
    }
    // The format the import's one read of the file tells, as the window and qrt ask it.
    KnownCsv FormatOf(const std::string& name, std::string* utf8) {
        ImportSource source;
        if (ImportSourceOpen(D(Path(name)), &source) != 0) return KnownCsv::kNone;
        KnownCsv format = KnownCsvOfSource(D(Path(name)), source, utf8);
        ImportSourceClose(&source);
        return format;
    }
    ErrCode Known(const std::string& name, KnownCsv expected) {
        std::string utf8;
        KnownCsv format = FormatOf(name, &utf8);
        EXPECT_EQ(static_cast<int>(format), static_cast<int>(expected)) << name;
        if (format != expected) return kErrData;
        return ImportKnownCsv(utf8, format, file_, TransHooks{}, false);
    }
    std::uint8_t file_ = 0;
    TempFolder temp_;
};

constexpr const char* kOurs = "\"RAZON_SOCIAL\" LIKE 'T%'";

// A UTF-8 file with its mark: the mark is not part of the first column, accented letters arrive as
// themselves, characters Windows-1252 lacks become '?' and are counted with the first contact that
// lost one, and a line with a trailing separator imports its columns and is counted.
TEST_F(ContactExchangeTest, Utf8SourcesConvertCountReplacedCharactersAndIgnoreTrailingValues) {
    db().ExecOk("DELETE FROM contactos;");
    Open();
    // The header loses a character too: a column title is neither counted nor named as a contact.
    folder_.Write("u8.csv", "\xEF\xBB\xBF" "EMPRESA,NOMBRE,TEL№\r\n"
                            "Talleres Muñoz,José 张伟,911\r\n"
                            "Taller Мир,Ana,912,\r\n"
                            "Tintes €,Eva,913\r\n");
    ASSERT_EQ(External("u8.csv", "EMPRESA=RAZON_SOCIAL,NOMBRE=NOMBRE,TEL?=TELEFONO"), kErrDetailMessage) << Detail();
    EXPECT_EQ(Detail(), "Contados 3 registros en contactos\r\n"
                        "5 caracteres sin equivalente sustituidos por '?' (el primero en Talleres Mu\xF1oz)\r\n"
                        "1 l\xEDnea con m\xE1s valores que columnas: los sobrantes se han ignorado");
    EXPECT_EQ(Rows(kOurs), (std::vector<std::string>{"Taller ???|Ana||||912||||",
                                                     "Talleres Muñoz|José ??||||911||||",
                                                     "Tintes €|Eva||||913||||"}));
    std::string stored;
    EXPECT_TRUE(ImportConfigFind(kImportConfigFile, "EMPRESA,NOMBRE,TEL?", &stored));

    // The same file without its mark is told by its valid UTF-8; UTF-16 in both byte orders likewise.
    db().ExecOk("DELETE FROM contactos;");
    std::string plain = "EMPRESA;TEL\r\nCafé Ñu;1\r\n";
    folder_.Write("plain.csv", plain);
    ASSERT_EQ(External("plain.csv", "EMPRESA=RAZON_SOCIAL,TEL=TELEFONO"), kErrDetailMessage) << Detail();
    EXPECT_EQ(Detail(), "Contados 1 registros en contactos");
    std::string be = "\xFE\xFF", text = "EMPRESA;TEL\r\nT\xE9 \xD1u;2\r\n";  // Latin-1 letters, one unit each
    for (char c : text) {
        be.push_back('\0');
        be.push_back(c);
    }
    folder_.Write("be.csv", be);
    ASSERT_EQ(External("be.csv", "EMPRESA=RAZON_SOCIAL,TEL=TELEFONO"), kErrDetailMessage) << Detail();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Café Ñu|||||1||||", "Té Ñu|||||2||||"}));

    // A Windows-1252 file is read as it always was.
    folder_.Write("w.csv", "EMPRESA;TEL\r\nTorre \xD1" "and\xFA;3\r\n");
    ASSERT_EQ(External("w.csv", "EMPRESA=RAZON_SOCIAL,TEL=TELEFONO"), kErrDetailMessage) << Detail();
    EXPECT_EQ(Rows("\"TELEFONO\" = '3'"), (std::vector<std::string>{"Torre Ñandú|||||3||||"}));
}

// Cards of each version: 2.1 with quoted-printable values, CHARSET and bare types; 3.0 folded and
// escaped with grouped properties; 4.0 with quoted TYPE lists and tel: URIs. A card with nothing to
// key it by is skipped and counted; an existing contact is updated in the first pass.
TEST_F(ContactExchangeTest, VcardsOfEveryVersionFillEveryField) {
    db().ExecOk("DELETE FROM contactos;"
                "INSERT INTO contactos VALUES ('Transportes Sol', 'viejo', '', '', '', '', '', '', '', '');");
    Open();
    // The card without a key comes first and loses a character: it is neither counted nor named.
    std::string file =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:sin nombre 张\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:2.1\r\n"
        "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:N=C3=BA=C3=B1ez;Jos=C3=A9;;;\r\n"
        "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Jos=C3=A9 N=C3=BA=C3=B1ez\r\n"
        "TEL;CELL:611 222 333\r\nTEL;WORK;VOICE:957 000 111\r\nTEL;HOME:957 999 888\r\n"
        "ADR;WORK;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:;;Calle =D1and=FA, 8;C=F3rdoba;;14001;Espa=F1a\r\n"
        "NOTE;ENCODING=QUOTED-PRINTABLE:Primera l=C3=ADnea=0D=0ASegunda, con una l=C3=ADnea muy larga que se =\r\n"
        "parte en dos\r\n"
        "EMAIL;INTERNET:jose@correo.es\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Marta Gil\r\nN:Gil;Marta;;;\r\n"
        "ORG:Transportes Sol\r\n"
        "item1.TEL;type=CELL;type=pref:600 111 222\r\nitem1.X-ABLabel:móvil\r\n"
        "item2.EMAIL;type=INTERNET;type=WORK:marta@sol.es\r\nitem3.EMAIL;type=INTERNET:marta@casa.es\r\n"
        "EMAIL:tercera@sol.es\r\n"
        "ADR;TYPE=WORK:;Nave 3;Polígono Sur\\, parcela 2;Sevilla;;41010;\r\n"
        "NOTE:Clienta desde 2019\\; paga a 30 dí"
        "as\\nSegunda línea con barra \\\\ y\r\n  un pliegue\r\n"
        "URL:https://sol.es\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:张伟\r\nORG:Tienda 北京;Ventas\r\n"
        "TEL;TYPE=\"work,voice\";VALUE=uri:tel:+34-911-000-000\r\nTEL;TYPE=cell:tel:+34-622-000-000\r\n"
        "URL:https://tienda.cn\r\nEND:VCARD\r\n";
    folder_.Write("tres.vcf", file);
    ASSERT_EQ(ImportVcardFile(D(Path("tres.vcf")), file_, TransHooks{}, false), kErrDetailMessage) << Detail();
    EXPECT_EQ(Detail(), "Contados 3 registros en contactos\r\n"
                        "4 caracteres sin equivalente sustituidos por '?' (el primero en Tienda ??, Ventas)\r\n"
                        "1 tarjeta sin nombre, organizaci\xF3n, correo ni tel\xE9" "fono omitida");
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "José Núñez|José Núñez|Calle Ñandú, 8|14001|Córdoba|957 000 111|611 222 333|"
                          "jose@correo.es||Primera línea\r\nSegunda, con una línea muy larga que se parte en "
                          "dos\r\nhome: 957 999 888",
                          "Tienda ??, Ventas|??||||+34-911-000-000|+34-622-000-000||https://tienda.cn|",
                          "Transportes Sol|Marta Gil|Polígono Sur, parcela 2, Nave 3|41010|Sevilla||600 111 222|"
                          "marta@sol.es|marta@casa.es|Clienta desde 2019; paga a 30 días\r\nSegunda línea con "
                          "barra \\ y un pliegue\r\nemail: tercera@sol.es\r\nweb: https://sol.es"}));
}

// The mail programs' CSV files as they write them (their real headers, here cut to a part and, for
// one, in another order, with a column of another version), in UTF-8 with and without its mark and in
// Windows-1252: imported without any map, nothing written to config.txt, and the characters the code
// page lacks (a non-Latin name in each UTF-8 file) counted with the first contact that lost one.
TEST_F(ContactExchangeTest, MailProgramCsvFilesImportWithoutAMap) {
    db().ExecOk("DELETE FROM contactos;");
    Open();
    folder_.Write("google.csv",
                  "\xEF\xBB\xBF" "First Name,Middle Name,Last Name,Phonetic First Name,Nickname,Organization Name,"
                  "Organization Title,Birthday,Notes,Labels,E-mail 1 - Label,E-mail 1 - Value,E-mail 2 - Label,"
                  "E-mail 2 - Value,Phone 1 - Label,Phone 1 - Value,Phone 2 - Label,Phone 2 - Value,"
                  "Address 1 - Label,Address 1 - Formatted,Address 1 - Street,Address 1 - City,"
                  "Address 1 - PO Box,Address 1 - Region,Address 1 - Postal Code,Address 1 - Country,"
                  "Website 1 - Label,Website 1 - Value\r\n"
                  "Lucía,,Fernández,,,,,,\"Dos\r\nlíneas\",* myContacts,Work,lucia@uno.es,"
                  "Home,lucia@dos.es,Mobile,666 000 111 ::: 666 000 222,Work,910 000 000,Work,\"Gran Ví"
                  "a 1\nMadrid\",Gran Ví" "a 1,Madrid,,,28013,Españ" "a,,\r\n"
                  "Иван,,Петров\r\n");
    folder_.Write("google_old.csv",
                  "Name,Given Name,Additional Name,Family Name,Yomi Name,Notes,Group Membership,"
                  "E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,Phone 1 - Value,Address 1 - Type,"
                  "Address 1 - Street,Address 1 - City,Address 1 - Postal Code,Organization 1 - Type,"
                  "Organization 1 - Name,Website 1 - Type,Website 1 - Value\r\n"
                  "Pere Puig,Pere,,Puig,,,* My Contacts,* Work,pere@puig.cat,Work,933 000 000,Work,Carrer Gran 2,"
                  "Girona,17001,,Puig i Fills,Profile,https://puig.cat\r\n"
                  "张伟,伟,,张,,,,,,Mobile,622 000 000,,,,,,Tienda Pekín\r\n");
    folder_.Write("outlook.csv",
                  "Title,First Name,Middle Name,Last Name,Suffix,Company,Department,Job Title,Business Street,"
                  "Business City,Business State,Business Postal Code,Business Country/Region,Home Street,Home City,"
                  "Business Phone,Home Phone,Mobile Phone,E-mail Address,E-mail Type,E-mail Display Name,"
                  "E-mail 2 Address,Notes,Web Page\r\n"
                  ",Hans,,Müller,,,,,,,,,,Hauptstraß" "e 5,Berlin,,030 123,0170 456,hans@mueller.de,SMTP,"
                  "Hans,,,\r\n"
                  ",Ελένη,,Παππά,,Olympia Café\r\n");
    // The Spanish version, in another order and with a column no version above has, in Windows-1252.
    folder_.Write("outlook_es.csv", Utf8ToCp1252(
                  "Apellidos;Nombre;Organización;Telé" "fono móvil;Telé" "fono del trabajo;"
                  "Dirección de correo electrónico;Calle del trabajo;Ciudad de trabajo;"
                  "Có" "digo postal del trabajo;Notas;Columna nueva\r\n"
                  "Ibáñ" "ez;Marí" "a;Asesorí" "a Ibáñ" "ez;678 334 120;976 23 45 61;"
                  "mj@ibanez.es;Plaza de Españ" "a, 3;Zaragoza;50001;Trimestral;x\r\n"));
    folder_.Write("thunderbird.csv",
                  "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Screen Name,Work Phone,"
                  "Home Phone,Fax Number,Pager Number,Mobile Number,Home Address,Home Address 2,Home City,"
                  "Home State,Home ZipCode,Home Country,Work Address,Work Address 2,Work City,Work State,"
                  "Work ZipCode,Work Country,Job Title,Department,Organization,Web Page 1,Web Page 2,Birth Year,"
                  "Birth Month,Birth Day,Custom 1,Custom 2,Custom 3,Custom 4,Notes,\r\n"
                  "Óscar,Álvarez,Óscar Álvarez,,oscar@mail.es,,,,985 111 222,,,,"
                  "Calle Corrida 18,,Gijón,,33206,,,,,,,,,,,https://oscar.es,,,,,,,,,,\r\n"
                  "美咲,佐藤,佐藤 美咲,,misaki@kyoto.jp,,,,,985 000 000,,,,,,,,,,,,,,,,,Kyoto Shop\r\n");
    const std::string two = "Contados 2 registros en contactos\r\n",
                      replaced = " caracteres sin equivalente sustituidos por '?' (el primero en ";
    struct Import {
        const char* name;
        KnownCsv format;
        std::string detail;  // the closing message (Windows-1252)
    };
    const Import imports[] = {
        {"google.csv", KnownCsv::kGoogle, two + "20" + replaced + "???? ??????" ")"},
        {"google_old.csv", KnownCsv::kGoogleOld, two + "2" + replaced + "Tienda Pek\xEDn)"},
        {"outlook.csv", KnownCsv::kOutlook, two + "10" + replaced + "Olympia Caf\xE9)"},
        {"outlook_es.csv", KnownCsv::kOutlook, "Contados 1 registros en contactos"},
        {"thunderbird.csv", KnownCsv::kThunderbird, two + "4" + replaced + "Kyoto Shop)"},
    };
    for (const Import& i : imports) {
        ASSERT_EQ(Known(i.name, i.format), kErrDetailMessage) << Detail();
        EXPECT_EQ(Detail(), i.detail) << i.name;
    }
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "???? ??????|???? ??????||||||||",
                          "Asesoría Ibáñez|María Ibáñez|Plaza de España, 3|50001|Zaragoza|976 23 45 61|678 334 120|"
                          "mj@ibanez.es||Trimestral",
                          "Hans Müller|Hans Müller|Hauptstraße 5||Berlin|030 123|0170 456|hans@mueller.de||",
                          "Kyoto Shop|?? ??||||||misaki@kyoto.jp||fax: 985 000 000",
                          "Lucía Fernández|Lucía Fernández|Gran Vía 1|28013|Madrid|910 000 000|666 000 111|"
                          "lucia@uno.es|lucia@dos.es|Dos\r\nlíneas\r\nMobile: 666 000 222",
                          "Olympia Café|????? ?????||||||||",
                          "Puig i Fills|Pere Puig|Carrer Gran 2|17001|Girona|933 000 000||pere@puig.cat|"
                          "https://puig.cat|",
                          "Tienda Pekín|??|||||622 000 000|||",
                          "Óscar Álvarez|Óscar Álvarez|Calle Corrida 18|33206|Gijón|985 111 222||oscar@mail.es|"
                          "https://oscar.es|"}));
    std::string stored;
    EXPECT_FALSE(ImportConfigFind(kImportConfigFile, "First Name,Last Name", &stored));
    // A header of none of them is left to the column lists.
    std::string utf8;
    folder_.Write("other.csv", "First Name,Telefono\r\nAna,1\r\n");
    EXPECT_EQ(static_cast<int>(FormatOf("other.csv", &utf8)), static_cast<int>(KnownCsv::kNone));
}

// Two people at one organisation share its name as key: the later card is kept apart as
// "ORG (NOMBRE)" (cut to the key's width, the organisation's part first) instead of being merged into
// the first, also when two long names meet only once cut; the same file read again gives the same
// keys, so it updates and adds nothing.
TEST_F(ContactExchangeTest, TwoPeopleAtOneOrganisationStayTwoContacts) {
    db().ExecOk("DELETE FROM contactos;");
    Open();
    auto card = [](const std::string& org, const std::string& name, const std::string& tel) {
        return "BEGIN:VCARD\r\nVERSION:3.0\r\nORG:" + org + "\r\nFN:" + name + "\r\nTEL:" + tel + "\r\nEND:VCARD\r\n";
    };
    const std::string coop = "Sociedad Cooperativa Andaluza de Olivareros de la Sierra Sur, ";
    folder_.Write("acme.vcf", card("Acme", "Ana Gil", "1") + card("Acme", "Bob Ruiz", "2") +
                                  card(coop + "Norte", "Eva Sanz", "3") + card(coop + "Oeste", "Luis Ortega", "4"));
    const std::vector<std::string> expected = {
        "Acme|Ana Gil||||1||||",
        "Acme (Bob Ruiz)|Bob Ruiz||||2||||",
        "Sociedad Cooperativa Andaluza de Olivareros de (Luis Ortega)|Luis Ortega||||4||||",
        "Sociedad Cooperativa Andaluza de Olivareros de la Sierra Sur|Eva Sanz||||3||||",
    };
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(ImportVcardFile(D(Path("acme.vcf")), file_, TransHooks{}, false), kErrDetailMessage) << Detail();
        // The third card's organisation is longer than the key's field: its end is cut, and said so.
        EXPECT_EQ(Detail(), "Contados 4 registros en contactos\r\n1 valor recortado al ancho del campo ("
                            "en Sociedad Cooperativa Andaluza de Olivareros de la Sierra Sur)")
            << run;
        EXPECT_EQ(Rows(), expected) << run;
    }
}

// The sample contacts written as vCard and read back into an emptied table come back byte for byte,
// multi-line notes, commas, semicolons and backslashes included, and an empty field as NULL.
TEST_F(ContactExchangeTest, AVcardExportReadBackGivesEveryContactBack) {
    db().ExecOk("INSERT INTO contactos VALUES ('Zeta; \\ Coma, S.L.', '', 'C/ Uno; 2', '', '', '', '', '', "
                "'otra@zeta.es', 'Una\r\nDos'), ('Zorro', 'Zorro', '', '', '', '', '', 'z@z.es', 'www.zorro.es', '');");
    Open();
    // The sample script stores empty fields as '', while every write of the runtime (a record saved
    // in the dialog, every import) stores an empty field as NULL and reads both as blank; the import
    // keeps to that, so the sample's '' is expected back as NULL. Any other difference, '' or NULL
    // where the sample has a value, or a value where it has none, still shows.
    std::vector<std::string> before = Rows("TRUE", Nulls::kEmptyMarked);
    ASSERT_GT(before.size(), 30u);
    const TransOutcome exported = ExportVcardFile(file_, D(Path("todos.vcf")));
    ASSERT_EQ(exported.code, 0) << Detail();
    const std::uint32_t count = exported.count;
    EXPECT_EQ(count, before.size());
    std::ifstream in(folder_.path() + "/todos.vcf", std::ios::binary);
    std::string written((std::istreambuf_iterator<char>(in)), {});
    // CR LF lines of at most 75 octets, never a bare LF.
    std::size_t at = 0, longest = 0;
    while (at < written.size()) {
        std::size_t end = written.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        longest = std::max(longest, end - at);
        at = end + 2;
    }
    EXPECT_LE(longest, 75u);
    EXPECT_EQ(written.find('\n', 0) - 1, written.find("\r\n"));
    EXPECT_NE(written.find("ORG:Zeta\\; \\\\ Coma\\, S.L.\r\n"), std::string::npos);
    EXPECT_NE(written.find("X-QUINTARA-OTROS:Proveedor\r\n"), std::string::npos);

    db().ExecOk("DELETE FROM contactos;");
    ASSERT_EQ(ImportVcardFile(D(Path("todos.vcf")), file_, TransHooks{}, false), kErrDetailMessage) << Detail();
    std::vector<std::string> after = Rows("TRUE", Nulls::kMarked);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]);
}

}  // namespace
}  // namespace rt::test
