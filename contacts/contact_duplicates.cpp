// The contacts' duplicate rule as the typed request of the pair search.
#include "contacts/contact_duplicates.h"

#include <string>

namespace rt {

namespace {

// The folds written out as SQL, for a table of one's own in a database without the default schema's
// functions; each is the same expression as its function in contactos.sql. The e-mail has no function:
// the default schema writes this same expression into its stored column.
std::string EmailFold(const std::string& column) { return "nullif(lower(btrim(" + column + "::text)), '')"; }
std::string PhoneFold(const std::string& column) {
    return "nullif(regexp_replace(regexp_replace(" + column +
           "::text, '[^0-9]+', '', 'g'), '^(0034|34(?=[0-9]{9}$))', ''), '')";
}
// Windows-1252, as the connection's statements are.
std::string NameFold(const std::string& column) {
    return "nullif(regexp_replace(btrim(regexp_replace(lower(translate(regexp_replace(" + column +
           "::text, '\\s*\\(\\d+\\)\\s*$', ''), '\xC1\xC0\xC2\xC4\xC3\xC9\xC8\xCA\xCB\xCD\xCC\xCE\xCF\xD3\xD2\xD4\xD6\xD5\xDA\xD9\xDB\xDC\xD1\xC7\xDD"
           "\xE1\xE0\xE2\xE4\xE3\xE9\xE8\xEA\xEB\xED\xEC\xEE\xEF\xF3\xF2\xF4\xF6\xF5\xFA\xF9\xFB\xFC\xF1\xE7\xFD\xFF', "
           "'AAAAAEEEEIIIIOOOOOUUUUNCYaaaaaeeeeiiiiooooouuuuncyy')), '[^a-z0-9]+', ' ', 'g')), "
           "' (s l u|s l|s a u|s a|s c|c b|s coop|s l l|sll|slu|sau|sl|sa|cb)$', ''), '')";
}

// The default schema's fold functions.
constexpr const char* kPhoneFunction = "quintara_phone";
constexpr const char* kNameFunction = "quintara_name_key";
// A phone needs six digits to identify anyone.
constexpr std::uint8_t kPhoneDigits = 6;

// The kinds in the order their pairs are gathered: e-mail, the phones (a telephone meets a mobile),
// the organisation's name, the person's (which needs two words: a first name alone names many).
constexpr SqlDuplicateKind kKinds[] = {
    {{{"EMAIL", "quintara_correo"}, {}}, nullptr, EmailFold, {}, SqlDuplicatePairing::kAnywhere, kDuplicateEmail},
    {{{"TELEFONO", "quintara_telefono"}, {"MOVIL", "quintara_movil"}}, kPhoneFunction, PhoneFold,
     {kPhoneDigits, false}, SqlDuplicatePairing::kAnywhere, kDuplicatePhone},
    {{{"RAZON_SOCIAL", "quintara_razon"}, {}}, kNameFunction, NameFold, {}, SqlDuplicatePairing::kSamePlace,
     kDuplicateName},
    {{{"NOMBRE", "quintara_nombre"}, {}}, kNameFunction, NameFold, {0, true}, SqlDuplicatePairing::kSamePlace,
     kDuplicateName},
};

constexpr SqlDuplicateRequest kRule{kKinds, "POBLACION", kDuplicateMostShared};

}  // namespace

const SqlDuplicateRequest& ContactDuplicateRule() { return kRule; }

}  // namespace rt
