// Keeps the column layouts of the mail programs' CSV files and the conversion of their rows to cards.
#include "runtime/formats/known_csv.h"

#include <cstring>

namespace rt {
namespace {

// What a column holds. Numbered Google columns ("Phone 2 - Value") are read by their pattern.
enum class Role : std::uint8_t {
    // Each role says where a non-empty cell goes in RowCard: the three name parts are joined into
    // composedName, the street, city and postal roles fill one of the address groups, and the
    // three phone roles fix the CardPhone kind that AddPhone records beside the phone.
    kGiven, kMiddle, kFamily, kFullName, kOrganization, kStreet, kStreet2, kStreet3, kCity, kPostal,
    kPhone, kMobile, kFaxOrPager, kEmail, kWeb, kNotes
};

// A column is matched when its name, lowered, equals the trimmed and lowered header cell, so
// "first name" or "FIRST NAME " in a header still finds "First Name".
struct Column {
    const char* name;
    Role role;
    // The group is the index into RowCard's addresses array; index 0 is kept for Google's numbered
    // addresses, so it comes before business, home and other when the address is chosen.
    std::uint8_t group;  // addresses: 1 business/work, 2 home, 3 other; the first non-empty one wins
    const char* label;   // the label a phone or e-mail of this column carries into OBSERVACIONES
};

// Outlook, English and Spanish names (the Spanish version writes some columns in English).
constexpr Column kOutlook[] = {
    {"First Name", Role::kGiven, 0, nullptr}, {"Nombre", Role::kGiven, 0, nullptr},
    {"Middle Name", Role::kMiddle, 0, nullptr}, {"Segundo nombre", Role::kMiddle, 0, nullptr},
    {"Last Name", Role::kFamily, 0, nullptr}, {"Apellidos", Role::kFamily, 0, nullptr},
    {"Company", Role::kOrganization, 0, nullptr}, {"Organizaci\xC3\xB3n", Role::kOrganization, 0, nullptr},
    {"Business Street", Role::kStreet, 1, nullptr}, {"Calle del trabajo", Role::kStreet, 1, nullptr},
    {"Business Street 2", Role::kStreet2, 1, nullptr}, {"Calle del trabajo 2", Role::kStreet2, 1, nullptr},
    {"Business Street 3", Role::kStreet3, 1, nullptr}, {"Calle del trabajo 3", Role::kStreet3, 1, nullptr},
    {"Business City", Role::kCity, 1, nullptr}, {"Ciudad de trabajo", Role::kCity, 1, nullptr},
    {"Business Postal Code", Role::kPostal, 1, nullptr},
    {"C\xC3\xB3" "digo postal del trabajo", Role::kPostal, 1, nullptr},
    {"Home Street", Role::kStreet, 2, nullptr}, {"Calle del domicilio", Role::kStreet, 2, nullptr},
    {"Home Street 2", Role::kStreet2, 2, nullptr}, {"Calle del domicilio 2", Role::kStreet2, 2, nullptr},
    {"Home Street 3", Role::kStreet3, 2, nullptr}, {"Calle del domicilio 3", Role::kStreet3, 2, nullptr},
    {"Home City", Role::kCity, 2, nullptr}, {"Ciudad de residencia", Role::kCity, 2, nullptr},
    {"Home Postal Code", Role::kPostal, 2, nullptr},
    {"C\xC3\xB3" "digo postal de residencia", Role::kPostal, 2, nullptr},
    {"Other Street", Role::kStreet, 3, nullptr}, {"Otra calle", Role::kStreet, 3, nullptr},
    {"Other Street 2", Role::kStreet2, 3, nullptr}, {"Otra calle 2", Role::kStreet2, 3, nullptr},
    {"Other Street 3", Role::kStreet3, 3, nullptr}, {"Otra calle 3", Role::kStreet3, 3, nullptr},
    {"Other City", Role::kCity, 3, nullptr}, {"Otra ciudad", Role::kCity, 3, nullptr},
    {"Other Postal Code", Role::kPostal, 3, nullptr}, {"Otro c\xC3\xB3" "digo postal", Role::kPostal, 3, nullptr},
    {"Business Phone", Role::kPhone, 0, "work"}, {"Tel\xC3\xA9" "fono del trabajo", Role::kPhone, 0, "work"},
    {"Business Phone 2", Role::kPhone, 0, "work"}, {"Tel\xC3\xA9" "fono del trabajo 2", Role::kPhone, 0, "work"},
    {"Company Main Phone", Role::kPhone, 0, "company"},
    {"N\xC3\xBAmero de centralita de la organizaci\xC3\xB3n", Role::kPhone, 0, "company"},
    {"Primary Phone", Role::kPhone, 0, "main"}, {"Tel\xC3\xA9" "fono principal", Role::kPhone, 0, "main"},
    {"Home Phone", Role::kPhone, 0, "home"}, {"Particular", Role::kPhone, 0, "home"},
    {"Home Phone 2", Role::kPhone, 0, "home"}, {"Particular 2", Role::kPhone, 0, "home"},
    {"Other Phone", Role::kPhone, 0, "other"}, {"Otro tel\xC3\xA9" "fono", Role::kPhone, 0, "other"},
    {"Mobile Phone", Role::kMobile, 0, "mobile"}, {"Tel\xC3\xA9" "fono m\xC3\xB3vil", Role::kMobile, 0, "mobile"},
    {"Tel\xC3\xA9" "fono movil", Role::kMobile, 0, "mobile"}, {"M\xC3\xB3vil", Role::kMobile, 0, "mobile"},
    {"Car Phone", Role::kMobile, 0, "car"}, {"Tel\xC3\xA9" "fono del autom\xC3\xB3vil", Role::kMobile, 0, "car"},
    {"Business Fax", Role::kFaxOrPager, 0, "work fax"}, {"Fax del trabajo", Role::kFaxOrPager, 0, "work fax"},
    {"Home Fax", Role::kFaxOrPager, 0, "home fax"}, {"Fax particular", Role::kFaxOrPager, 0, "home fax"},
    {"Other Fax", Role::kFaxOrPager, 0, "other fax"}, {"Otro fax", Role::kFaxOrPager, 0, "other fax"},
    {"Pager", Role::kFaxOrPager, 0, "pager"}, {"Localizador", Role::kFaxOrPager, 0, "pager"},
    {"E-mail Address", Role::kEmail, 0, "email"},
    {"Direcci\xC3\xB3n de correo electr\xC3\xB3nico", Role::kEmail, 0, "email"},
    {"E-mail 2 Address", Role::kEmail, 0, "email"},
    {"Direcci\xC3\xB3n de correo electr\xC3\xB3nico 2", Role::kEmail, 0, "email"},
    {"E-mail 3 Address", Role::kEmail, 0, "email"},
    {"Direcci\xC3\xB3n del correo electr\xC3\xB3nico 3", Role::kEmail, 0, "email"},
    {"Direcci\xC3\xB3n de correo electr\xC3\xB3nico 3", Role::kEmail, 0, "email"},
    {"Web Page", Role::kWeb, 0, nullptr}, {"P\xC3\xA1gina web", Role::kWeb, 0, nullptr},
    {"Notes", Role::kNotes, 0, nullptr}, {"Notas", Role::kNotes, 0, nullptr},
};

// Chosen only when the header has First Name, Last Name, Display Name and Primary Email, which
// KnownCsvRecognise checks before the Outlook rules.
constexpr Column kThunderbird[] = {
    {"First Name", Role::kGiven, 0, nullptr}, {"Last Name", Role::kFamily, 0, nullptr},
    {"Display Name", Role::kFullName, 0, nullptr}, {"Organization", Role::kOrganization, 0, nullptr},
    {"Work Address", Role::kStreet, 1, nullptr}, {"Work Address 2", Role::kStreet2, 1, nullptr},
    {"Work City", Role::kCity, 1, nullptr}, {"Work ZipCode", Role::kPostal, 1, nullptr},
    {"Home Address", Role::kStreet, 2, nullptr}, {"Home Address 2", Role::kStreet2, 2, nullptr},
    {"Home City", Role::kCity, 2, nullptr}, {"Home ZipCode", Role::kPostal, 2, nullptr},
    {"Work Phone", Role::kPhone, 0, "work"}, {"Home Phone", Role::kPhone, 0, "home"},
    {"Mobile Number", Role::kMobile, 0, "mobile"},
    {"Fax Number", Role::kFaxOrPager, 0, "fax"}, {"Pager Number", Role::kFaxOrPager, 0, "pager"},
    {"Primary Email", Role::kEmail, 0, "email"}, {"Secondary Email", Role::kEmail, 0, "email"},
    {"Web Page 1", Role::kWeb, 0, nullptr}, {"Web Page 2", Role::kWeb, 0, nullptr},
    {"Notes", Role::kNotes, 0, nullptr},
};

// Google's fixed columns, both layouts; the numbered ones are matched by pattern below.
constexpr Column kGoogle[] = {
    {"First Name", Role::kGiven, 0, nullptr}, {"Given Name", Role::kGiven, 0, nullptr},
    {"Middle Name", Role::kMiddle, 0, nullptr}, {"Additional Name", Role::kMiddle, 0, nullptr},
    {"Last Name", Role::kFamily, 0, nullptr}, {"Family Name", Role::kFamily, 0, nullptr},
    {"Name", Role::kFullName, 0, nullptr},
    {"Organization Name", Role::kOrganization, 0, nullptr}, {"Organization 1 - Name", Role::kOrganization, 0, nullptr},
    {"Notes", Role::kNotes, 0, nullptr},
};

// Only ASCII letters are lowered: the UTF-8 bytes of an accented letter stay as they are, so
// "Organización" matches "organización" but an upper-case accented letter does not match its
// lower-case form.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Trims blanks, tabs, carriage returns and line feeds at both ends; a cell of nothing but these
// gives the empty text, which RowCard then skips.
std::string Clean(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return std::string();
    std::size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// A linear scan that lowers each table name on every call and returns the first match; the tables
// hold no name twice except where the same column appears in two languages.
template <std::size_t N>
const Column* Find(const Column (&table)[N], const std::string& lowered) {
    for (const Column& c : table)
        if (Lower(c.name) == lowered) return &c;
    return nullptr;
}

// True when every one of names appears among the lowered headers; each name is lowered here, so
// callers pass them in their usual case.
bool HasAll(const std::vector<std::string>& lowered, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        bool found = false;
        for (const std::string& l : lowered) found |= l == Lower(n);
        if (!found) return false;
    }
    return true;
}

// A numbered Google column: "<kind> <n> - <part>"; kind and part lower case.
bool GoogleNumbered(const std::string& lowered, std::string* kind, int* n, std::string* part) {
    std::size_t dash = lowered.find(" - ");
    if (dash == std::string::npos) return false;
    std::string head = lowered.substr(0, dash);
    std::size_t blank = head.rfind(' ');
    if (blank == std::string::npos || blank + 1 >= head.size()) return false;
    int number = 0;
    for (std::size_t i = blank + 1; i < head.size(); ++i) {
        if (head[i] < '0' || head[i] > '9' || number > 999) return false;
        number = number * 10 + (head[i] - '0');
    }
    *kind = head.substr(0, blank);
    *n = number;
    *part = lowered.substr(dash + 3);
    return true;
}

// Google puts several values of one item in a cell, separated by " ::: ".
std::vector<std::string> GoogleValues(const std::string& cell) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        std::size_t sep = cell.find(":::", at);
        std::string v = Clean(cell.substr(at, sep == std::string::npos ? std::string::npos : sep - at));
        if (!v.empty()) out.push_back(v);
        if (sep == std::string::npos) break;
        at = sep + 3;
    }
    return out;
}

// One address as its columns give it; it counts as empty only when all five parts are empty, and
// only a non-empty one is chosen.
struct Address {
    std::string street, street2, street3, city, postal;
    bool Empty() const {
        return street.empty() && street2.empty() && street3.empty() && city.empty() && postal.empty();
    }
};

// Pushing to both vectors together keeps phones and phoneKinds the same length and in the same
// order, one kind per phone.
void AddPhone(ContactCard& card, const std::string& label, const std::string& value, CardPhone kind) {
    card.phones.push_back({label, value});
    card.phoneKinds.push_back(kind);
}

// The parts that are not empty, with between them.
std::string JoinParts(const std::string& a, const std::string& b, const std::string& c, const char* between) {
    std::string out;
    for (const std::string* p : {&a, &b, &c}) {
        if (p->empty()) continue;
        if (!out.empty()) out += between;
        out += *p;
    }
    return out;
}

// One row as a card: the fixed columns of table, and for Google the numbered items.
template <std::size_t N>
ContactCard RowCard(const Column (&table)[N], bool google, const std::vector<std::string>& header,
                    const std::vector<std::string>& row) {
    ContactCard card;
    std::string given, middle, family;
    // Index 0 gets the first non-empty Google numbered address, 1 business or work, 2 home and 3
    // other; the first non-empty one in that order becomes the card's address.
    Address addresses[4];
    // Google items by number: the label and value of phones, e-mails, web pages and addresses.
    struct Item { std::string label, value; Address address; };
    // The kinds are kept in the order they are first seen in the header, so the phones and e-mails
    // of the card follow that order.
    std::vector<std::pair<std::string, std::vector<Item>>> numbered;  // kind -> items by number
    // Finds or adds the kind, grows its list to at least n, and returns item n; numbers skipped in
    // the header stay as empty items, which add nothing later.
    auto item = [&](const std::string& kind, int n) -> Item& {
        for (auto& [k, items] : numbered)
            if (k == kind) {
                if (items.size() < static_cast<std::size_t>(n)) items.resize(n);
                return items[n - 1];
            }
        numbered.push_back({kind, std::vector<Item>(n)});
        return numbered.back().second[n - 1];
    };
    // Cells past the shorter of header and row are ignored, so a short row leaves the remaining
    // columns unfilled.
    for (std::size_t i = 0; i < header.size() && i < row.size(); ++i) {
        std::string value = Clean(row[i]);
        // Skipping empty cells keeps a later empty column from erasing a value an earlier column
        // of the same role gave.
        if (value.empty()) continue;
        std::string lowered = Lower(Clean(header[i]));
        // A fixed column of the table wins over the numbered pattern; for Google, "Organization 1
        // - Name" is taken here.
        if (const Column* c = Find(table, lowered)) {
            switch (c->role) {
                // Given, middle, family and full name keep the last non-empty column of their
                // role; organization keeps the first.
                case Role::kGiven: given = value; break;
                case Role::kMiddle: middle = value; break;
                case Role::kFamily: family = value; break;
                case Role::kFullName: card.fullName = value; break;
                case Role::kOrganization: if (card.organization.empty()) card.organization = value; break;
                case Role::kStreet: addresses[c->group].street = value; break;
                case Role::kStreet2: addresses[c->group].street2 = value; break;
                case Role::kStreet3: addresses[c->group].street3 = value; break;
                case Role::kCity: addresses[c->group].city = value; break;
                case Role::kPostal: addresses[c->group].postal = value; break;
                case Role::kPhone: AddPhone(card, c->label, value, CardPhone::kVoice); break;
                case Role::kMobile: AddPhone(card, c->label, value, CardPhone::kMobile); break;
                case Role::kFaxOrPager: AddPhone(card, c->label, value, CardPhone::kFaxOrPager); break;
                case Role::kEmail: card.emails.push_back({c->label, value}); break;
                case Role::kWeb: card.webPages.push_back({std::string(), value}); break;
                // The note takes the cell untrimmed, so its line breaks and blanks at the ends
                // stay; a later notes column replaces it.
                case Role::kNotes: card.note = row[i]; break;
            }
            continue;
        }
        std::string kind, part;
        int n = 0;
        // Numbered columns are read only for Google; kind and part arrive lower-cased, as the
        // header was lowered.
        if (!google || !GoogleNumbered(lowered, &kind, &n, &part) || n < 1 || n > 99) continue;
        Item& it = item(kind, n);
        // Both "label" and "type" fill the label, which covers the two Google layouts; the street,
        // city and postal parts count only for the kind "address".
        if (part == "label" || part == "type") it.label = value;
        else if (part == "value") it.value = value;
        else if (kind == "address" && part == "street") it.address.street = value;
        else if (kind == "address" && part == "extended address") it.address.street2 = value;
        else if (kind == "address" && part == "city") it.address.city = value;
        else if (kind == "address" && part == "postal code") it.address.postal = value;
    }
    // Items are read kind by kind in first-seen order and, within a kind, by number, so "Phone 1"
    // comes before "Phone 2".
    for (auto& [kind, items] : numbered) {
        for (Item& it : items) {
            // Google marks the primary item's label with "* " and may list several values in a cell.
            std::string label = it.label.rfind("* ", 0) == 0 ? it.label.substr(2) : it.label;
            for (const std::string& v : GoogleValues(it.value)) {
                // The phone's kind comes from its label: "Mobile" gives kMobile, "Work Fax"
                // kFaxOrPager, and an empty or unknown label kVoice.
                if (kind == "phone") AddPhone(card, label, v, CardLabelPhone(label));
                else if (kind == "e-mail" || kind == "email") card.emails.push_back({label, v});
                else if (kind == "website") card.webPages.push_back({label, v});
            }
            // An empty numbered address leaves slot 0 empty, so the first non-empty one in number
            // order is kept; a later one is ignored.
            if (kind == "address" && addresses[0].Empty()) addresses[0] = it.address;
        }
    }
    card.composedName = JoinParts(given, middle, family, " ");
    // With no full-name column the composed name stands in; when both are empty, so is the full
    // name.
    if (card.fullName.empty()) card.fullName = card.composedName;
    // The first non-empty address by index wins, its street lines joined with ", ".
    for (const Address& a : addresses) {
        if (a.Empty()) continue;
        card.street = JoinParts(a.street, a.street2, a.street3, ", ");
        card.locality = a.city;
        card.postalCode = a.postal;
        break;
    }
    return card;
}

}  // namespace

// The order of the tests matters: both Google layouts also carry First Name or Last Name style
// columns, so their numbered E-mail 1 or Phone 1 column is checked before Outlook, whose English
// header also has First Name and Last Name.
KnownCsv KnownCsvRecognise(const std::vector<std::string>& columns) {
    std::vector<std::string> lowered;
    for (const std::string& c : columns) lowered.push_back(Lower(Clean(c)));
    // Google's numbered items are its own; its two layouts differ in how they name the person.
    if (HasAll(lowered, {"Given Name", "Family Name"}) &&
        (HasAll(lowered, {"E-mail 1 - Value"}) || HasAll(lowered, {"Phone 1 - Value"})))
        return KnownCsv::kGoogleOld;
    // The newer Google layout names the person with First Name and Last Name, so it needs a
    // numbered column to be told from Outlook.
    if (HasAll(lowered, {"First Name", "Last Name"}) &&
        (HasAll(lowered, {"E-mail 1 - Value"}) || HasAll(lowered, {"Phone 1 - Value"})))
        return KnownCsv::kGoogle;
    // Thunderbird is told from Outlook by Display Name and Primary Email, which the Outlook names
    // in kOutlook do not include.
    if (HasAll(lowered, {"First Name", "Last Name", "Display Name", "Primary Email"})) return KnownCsv::kThunderbird;
    if (HasAll(lowered, {"First Name", "Last Name"}) &&
        (HasAll(lowered, {"E-mail Address"}) || HasAll(lowered, {"Business Phone"}) ||
         HasAll(lowered, {"Mobile Phone"})))
        return KnownCsv::kOutlook;
    // The Spanish Outlook header may name the person in Spanish and other columns in English, so
    // either language's e-mail or phone column qualifies it.
    if (HasAll(lowered, {"Nombre", "Apellidos"}) &&
        (HasAll(lowered, {"Direcci\xC3\xB3n de correo electr\xC3\xB3nico"}) ||
         HasAll(lowered, {"Tel\xC3\xA9" "fono del trabajo"}) || HasAll(lowered, {"Tel\xC3\xA9" "fono m\xC3\xB3vil"}) ||
         HasAll(lowered, {"Tel\xC3\xA9" "fono movil"}) ||
         HasAll(lowered, {"E-mail Address"}) || HasAll(lowered, {"Mobile Phone"})))
        return KnownCsv::kOutlook;
    return KnownCsv::kNone;
}

// kNone and any other value give the empty text.
const char* KnownCsvName(KnownCsv format) {
    switch (format) {
        case KnownCsv::kGoogle: return "Google Contacts";
        case KnownCsv::kGoogleOld: return "Google Contacts (anterior)";
        case KnownCsv::kOutlook: return "Outlook";
        case KnownCsv::kThunderbird: return "Thunderbird";
        case KnownCsv::kNone: break;
    }
    return "";
}

// Counts the candidate separators outside quotes; a doubled quote toggles twice and changes
// nothing. A tab wins only with strictly more than both others, and a tie between semicolons and
// commas gives ','; for example "a;b;c,d" has two semicolons to one comma and gives ';'.
char KnownCsvDelimiter(const std::string& headerLine) {
    std::size_t commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (char c : headerLine) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        commas += c == ',';
        semicolons += c == ';';
        tabs += c == '\t';
    }
    if (tabs > commas && tabs > semicolons) return '\t';
    return semicolons > commas ? ';' : ',';
}

// A quote opens a quoted value only at the start of a value; inside it, "" is one quote and line
// breaks and delimiters are kept. After the closing quote, further bytes are added to the same
// value, and a quote in the middle of a plain value is an ordinary byte.
std::vector<std::vector<std::string>> KnownCsvRecords(const std::string& text, char delimiter) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string value;
    // The flag any marks that the current line has given something, even an empty quoted value or
    // a lone delimiter, so that such a line still makes a record.
    bool quoted = false, valueStart = true, any = false;
    auto endValue = [&] {
        record.push_back(std::move(value));
        value.clear();
        valueStart = true;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    value += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                value += c;
            }
            continue;
        }
        if (c == '"' && valueStart) {
            quoted = true;
            valueStart = false;
            any = true;
        } else if (c == delimiter) {
            endValue();
            any = true;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            // Example: "a,\n" ends with any set by the delimiter, so the empty last value is kept
            // and the record is {"a", ""}; a blank line sets nothing and makes no record.
            if (any || !value.empty()) endValue();
            if (!record.empty()) records.push_back(std::move(record));
            record.clear();
            any = false;
            valueStart = true;
        } else {
            value += c;
            valueStart = false;
            any = true;
        }
    }
    // A last line without a line break is closed here the same way.
    if (any || !value.empty()) endValue();
    if (!record.empty()) records.push_back(std::move(record));
    return records;
}

// The first record is taken as the header and each later one makes one card; both Google layouts
// use the kGoogle table with the numbered columns read. No records, or kNone, gives no cards.
std::vector<ContactCard> KnownCsvCards(KnownCsv format, const std::vector<std::vector<std::string>>& records) {
    std::vector<ContactCard> cards;
    if (records.empty() || format == KnownCsv::kNone) return cards;
    const std::vector<std::string>& header = records[0];
    for (std::size_t r = 1; r < records.size(); ++r) {
        const std::vector<std::string>& row = records[r];
        if (format == KnownCsv::kOutlook) cards.push_back(RowCard(kOutlook, false, header, row));
        else if (format == KnownCsv::kThunderbird) cards.push_back(RowCard(kThunderbird, false, header, row));
        else cards.push_back(RowCard(kGoogle, true, header, row));
    }
    return cards;
}

}  // namespace rt
