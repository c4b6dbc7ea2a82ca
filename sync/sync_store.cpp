// Keeps the sync's statements. Every text goes to the server as hex of its UTF-8 bytes and comes back
// so, so that the connection's encoding (Windows-1252 for the runtime) never narrows a card's
// characters and no value needs quoting; the card texts come back in pieces, since a result value is
// at most 65,535 bytes here.
#include "sync/sync_store.h"

#include <cstdlib>

#include "platform/cp1252.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_each_row.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/text/str_bridge.h"
#include "sync/sync_texts.h"

namespace rt::sync {
namespace {

// Each piece is 60,000 hex digits, so 30,000 bytes of the card, which keeps the value under the
// 65,535-byte limit whatever the card's characters are.
constexpr std::size_t kPieceHex = 60000;   // hex digits of a card text per result value
constexpr std::uint32_t kPageRows = 20000; // rows per statement (a result holds at most 65,535)

// Keeps one card row per synced table and href, and one state row per table, so several contact
// tables can share these two tables; CAMPOS holds the fields in CardField order, which FieldsArray
// writes and LoadCards reads back.
const char* const kTables =
    "DO $$ BEGIN IF to_regnamespace('quintara') IS NULL THEN CREATE SCHEMA quintara; END IF; END $$;"
    "CREATE TABLE IF NOT EXISTS quintara.tarjetas ("
    " \"TABLA\" text NOT NULL, \"HREF\" text NOT NULL, \"CLAVE\" text NOT NULL, \"ETAG\" text NOT NULL DEFAULT '',"
    " \"UID\" text NOT NULL, \"TARJETA\" text NOT NULL, \"CAMPOS\" text[] NOT NULL,"
    " PRIMARY KEY (\"TABLA\", \"HREF\"));"
    "CREATE TABLE IF NOT EXISTS quintara.sincronias ("
    " \"TABLA\" text PRIMARY KEY, \"URL\" text NOT NULL, \"COLECCION\" text NOT NULL,"
    " \"TOKEN\" text NOT NULL DEFAULT '', \"CTAG\" text NOT NULL DEFAULT '', \"CUANDO\" timestamptz NOT NULL DEFAULT now());";

// Each byte becomes two lowercase digits, high half first: 'A' (65) gives "41", and an empty text
// gives an empty hex.
std::string Hex(const std::string& s) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() * 2);
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string Unhex(const std::string& h) {
    std::string out;
    out.reserve(h.size() / 2);
    // The OR with 32 lowercases 'A' to 'F', so either case of hex reads back the same.
    auto v = [](char c) { return c <= '9' ? c - '0' : (c | 32) - 'a' + 10; };
    // Reads two digits at a time; an odd last digit is dropped.
    for (std::size_t i = 0; i + 1 < h.size(); i += 2) out += static_cast<char>(v(h[i]) * 16 + v(h[i + 1]));
    return out;
}

// A text as an SQL expression of its UTF-8 bytes.
std::string Text(const std::string& s) { return "convert_from('\\x" + Hex(s) + "'::bytea, 'UTF8')"; }
// A column read as hex of its UTF-8 bytes.
std::string Read(const std::string& column) {
    // The column is cast to text so that non-text columns read too, and coalesce turns NULL into
    // an empty text, so a NULL field and an empty field come back alike.
    return "encode(convert_to(coalesce(" + column + "::text, ''), 'UTF8'), 'hex')";
}

// Reads a cell written by Read and gives back its original UTF-8 bytes.
std::string Value(std::uint16_t row, std::uint16_t column, std::uint16_t slot) {
    return Unhex(StrToStd(SqlValueView(row, column, slot)));
}

// One text per field in index order, cast to text[] so that the array has a type even when every
// element is empty.
std::string FieldsArray(const CardFields& f) {
    std::string out = "ARRAY[";
    for (std::size_t i = 0; i < kCardFieldCount; ++i) out += (i == 0 ? "" : ", ") + Text(f[i]);
    return out + "]::text[]";
}

// Runs select (ordered, without LIMIT) page by page, each row to take.
template <typename Take>
ErrCode Paged(const std::string& select, Take take) {
    // OFFSET paging is stable only because select is ordered. A short page ends the loop: 45,000
    // rows take pages at 0, 20,000 and 40,000, the last giving 5,000; exactly 40,000 rows take a
    // third, empty page.
    for (std::uint32_t offset = 0;; offset += kPageRows) {
        std::uint32_t got = 0;
        ErrCode e = SqlEachRow(select + " LIMIT " + std::to_string(kPageRows) + " OFFSET " + std::to_string(offset),
                               [&](std::uint16_t row, std::uint16_t slot) {
                                   ++got;
                                   take(row, slot);
                               });
        if (e != 0) return e;
        if (got < kPageRows) return 0;
    }
}

}  // namespace

ErrCode SyncStore::Open() {
    // Made only where missing: a role that may not create them still syncs where they exist.
    bool present = false;
    // Both tables must exist for the creation to be skipped; PostgreSQL prints a true boolean as
    // "t".
    ErrCode e = SqlEachRow("SELECT to_regclass('quintara.tarjetas') IS NOT NULL AND to_regclass('quintara.sincronias') IS NOT NULL",
                           [&](std::uint16_t row, std::uint16_t slot) { present = StrToStd(SqlValueView(row, 0, slot)) == "t"; });
    if (e != 0) return e;
    if (!present) {
        if (ErrCode c = SqlExecCommand(kTables, nullptr)) return c;
    }
    // Zeroed first so that a field the table lacks, or one without a length limit (coalesced to
    // 0), keeps width 0.
    widths_.fill(0);
    std::string names;
    for (std::size_t i = 0; i < kCardFieldCount; ++i)
        names += std::string(i == 0 ? "" : ", ") + "'" + CardFieldName(static_cast<CardField>(i)) + "'";
    return SqlEachRow("SELECT column_name, coalesce(character_maximum_length, 0), " + Read("collation_name") +
                      " FROM information_schema.columns"
                      " WHERE table_schema = 'public' AND table_name = " + Text(table_) + " AND column_name IN (" + names + ")",
                      [&](std::uint16_t row, std::uint16_t slot) {
                          const std::string name = StrToStd(SqlValueView(row, 0, slot));
                          for (std::size_t i = 0; i < kCardFieldCount; ++i)
                              if (name == CardFieldName(static_cast<CardField>(i)))
                                  widths_[i] = std::strtoul(StrToStd(SqlValueView(row, 1, slot)).c_str(), nullptr, 10);
                          // collation_name is NULL for a column with the default collation, which
                          // Read turns into an empty text and KeyIs into no COLLATE clause.
                          if (name == CardFieldName(kCardRazonSocial)) keyCollation_ = Value(row, 2, slot);
                      });
}

ErrCode SyncStore::LoadContacts(std::map<std::string, CardFields>* contacts) {
    contacts->clear();
    std::string select = "SELECT ";
    for (std::size_t i = 0; i < kCardFieldCount; ++i)
        select += std::string(i == 0 ? "" : ", ") + Read(SqlIdent(std::string(CardFieldName(static_cast<CardField>(i)))));
    // Ordering by the first column gives Paged a stable order for its OFFSET pages.
    select += " FROM public." + SqlIdent(table_) + " ORDER BY 1";
    return Paged(select, [&](std::uint16_t row, std::uint16_t slot) {
        CardFields f;
        // As stored, blanks and all: the key finds its row again only as it is.
        for (std::size_t i = 0; i < kCardFieldCount; ++i) f[i] = Value(row, static_cast<std::uint16_t>(i), slot);
        (*contacts)[f[kCardRazonSocial]] = f;
    });
}

ErrCode SyncStore::LoadCards(std::vector<CardRow>* cards) {
    cards->clear();
    // Maps each href to its index in cards, so the pieces read in the second pass find their row.
    std::map<std::string, std::size_t> byHref;
    std::string select = "SELECT " + Read("\"HREF\"") + ", " + Read("\"ETAG\"") + ", " + Read("\"UID\"") + ", " + Read("\"CLAVE\"");
    // SQL arrays start at 1, so element i of CAMPOS is field i - 1.
    for (std::size_t i = 1; i <= kCardFieldCount; ++i) select += ", " + Read("\"CAMPOS\"[" + std::to_string(i) + "]");
    select += " FROM quintara.tarjetas WHERE \"TABLA\" = " + Text(table_) + " ORDER BY \"HREF\"";
    ErrCode e = Paged(select, [&](std::uint16_t row, std::uint16_t slot) {
        CardRow r;
        r.href = Value(row, 0, slot);
        r.etag = Value(row, 1, slot);
        r.uid = Value(row, 2, slot);
        r.key = Value(row, 3, slot);
        for (std::size_t i = 0; i < kCardFieldCount; ++i) r.snapshot[i] = Value(row, static_cast<std::uint16_t>(4 + i), slot);
        byHref[r.href] = cards->size();
        cards->push_back(std::move(r));
    });
    if (e != 0) return e;
    // generate_series yields one g per 30,000-byte piece: a 65,000-byte card gives g = 0, 1, 2,
    // read from bytes 1, 30,001 and 60,001; a card of exactly 30,000 bytes also gets an empty
    // second piece, which appends nothing.
    const std::string pieces =
        "SELECT " + Read("t.\"HREF\"") + ", encode(substr(convert_to(t.\"TARJETA\", 'UTF8'), g * " +
        std::to_string(kPieceHex / 2) + " + 1, " + std::to_string(kPieceHex / 2) +
        "), 'hex') FROM quintara.tarjetas t, generate_series(0, octet_length(convert_to(t.\"TARJETA\", 'UTF8')) / " +
        std::to_string(kPieceHex / 2) + ") g WHERE t.\"TABLA\" = " + Text(table_) + " ORDER BY t.\"HREF\", g";
    // Pieces arrive ordered by href and then g, so appending them rebuilds each card's bytes in
    // order, even a UTF-8 character cut between two pieces.
    return Paged(pieces, [&](std::uint16_t row, std::uint16_t slot) {
        auto it = byHref.find(Value(row, 0, slot));
        // A piece whose href was not read in the first pass is skipped.
        if (it != byHref.end()) (*cards)[it->second].text += Value(row, 1, slot);
    });
}

ErrCode SyncStore::LoadState(SyncState* state) {
    *state = SyncState{};
    return SqlEachRow("SELECT " + Read("\"URL\"") + ", " + Read("\"COLECCION\"") + ", " + Read("\"TOKEN\"") + ", " +
                          Read("\"CTAG\"") + " FROM quintara.sincronias WHERE \"TABLA\" = " + Text(table_),
                      [&](std::uint16_t row, std::uint16_t slot) {
                          state->url = Value(row, 0, slot);
                          state->collection = Value(row, 1, slot);
                          state->token = Value(row, 2, slot);
                          state->ctag = Value(row, 3, slot);
                      });
}

ErrCode SyncStore::SaveState(const SyncState& s) {
    // An upsert keyed by the table: the first save inserts the row with CUANDO from its default,
    // and later saves replace every value and set CUANDO again.
    return SqlExecCommand("INSERT INTO quintara.sincronias (\"TABLA\", \"URL\", \"COLECCION\", \"TOKEN\", \"CTAG\") VALUES (" +
                              Text(table_) + ", " + Text(s.url) + ", " + Text(s.collection) + ", " + Text(s.token) + ", " +
                              Text(s.ctag) + ") ON CONFLICT (\"TABLA\") DO UPDATE SET \"URL\" = excluded.\"URL\", "
                              "\"COLECCION\" = excluded.\"COLECCION\", \"TOKEN\" = excluded.\"TOKEN\", "
                              "\"CTAG\" = excluded.\"CTAG\", \"CUANDO\" = now()",
                          nullptr);
}

ErrCode SyncStore::ForgetCards() {
    return SqlExecCommand("DELETE FROM quintara.tarjetas WHERE \"TABLA\" = " + Text(table_), nullptr);
}

// Both branches list every field in the same order, so the whole row is always written, never only
// the changed fields.
ErrCode SyncStore::WriteContact(const std::string& oldKey, const CardFields& fields) {
    std::string statement;
    if (oldKey.empty()) {
        statement = "INSERT INTO public." + SqlIdent(table_) + " (";
        for (std::size_t i = 0; i < kCardFieldCount; ++i)
            statement += std::string(i == 0 ? "" : ", ") + SqlIdent(std::string(CardFieldName(static_cast<CardField>(i))));
        statement += ") VALUES (";
        for (std::size_t i = 0; i < kCardFieldCount; ++i) statement += std::string(i == 0 ? "" : ", ") + Text(fields[i]);
        statement += ")";
    } else {
        statement = "UPDATE public." + SqlIdent(table_) + " SET ";
        for (std::size_t i = 0; i < kCardFieldCount; ++i)
            statement += std::string(i == 0 ? "" : ", ") + SqlIdent(std::string(CardFieldName(static_cast<CardField>(i)))) +
                         " = " + Text(fields[i]);
        statement += " WHERE " + KeyIs(oldKey);
    }
    std::uint32_t rows = 0;
    if (ErrCode e = SqlExecCommand(statement, &rows)) return e;
    // A contact deleted or renamed by someone else while the sync ran: said, never taken for written.
    if (rows == 0) return ErrSetText(kErrData, StrFromStd(Utf8ToCp1252(SyncText(kMsgSyncContactGone, {oldKey}))));
    return 0;
}

// The key column equal to key. The text is given the column's own collation: a text made by a
// function has the database's, and two implicit collations cannot be compared; the column's keeps
// its index in use.
std::string SyncStore::KeyIs(const std::string& key) const {
    // With no collation read, the comparison uses the text's own collation.
    return SqlIdent(std::string(CardFieldName(kCardRazonSocial))) + " = " + Text(key) +
           (keyCollation_.empty() ? std::string() : " COLLATE " + SqlIdent(keyCollation_));
}

ErrCode SyncStore::DeleteContact(const std::string& key) {
    // No row count is checked, so deleting a contact already gone succeeds.
    return SqlExecCommand("DELETE FROM public." + SqlIdent(table_) + " WHERE " + KeyIs(key), nullptr);
}

ErrCode SyncStore::SaveCard(const CardRow& r) {
    // Keyed by table and href, so saving a card again replaces its key, ETag, UID, text and
    // snapshot.
    return SqlExecCommand("INSERT INTO quintara.tarjetas (\"TABLA\", \"HREF\", \"CLAVE\", \"ETAG\", \"UID\", \"TARJETA\", \"CAMPOS\") VALUES (" +
                              Text(table_) + ", " + Text(r.href) + ", " + Text(r.key) + ", " + Text(r.etag) + ", " +
                              Text(r.uid) + ", " + Text(r.text) + ", " + FieldsArray(r.snapshot) +
                              ") ON CONFLICT (\"TABLA\", \"HREF\") DO UPDATE SET \"CLAVE\" = excluded.\"CLAVE\", "
                              "\"ETAG\" = excluded.\"ETAG\", \"UID\" = excluded.\"UID\", \"TARJETA\" = excluded.\"TARJETA\", "
                              "\"CAMPOS\" = excluded.\"CAMPOS\"",
                          nullptr);
}

ErrCode SyncStore::DropCard(const std::string& href) {
    // Removes only the one card of this table at that href.
    return SqlExecCommand("DELETE FROM quintara.tarjetas WHERE \"TABLA\" = " + Text(table_) + " AND \"HREF\" = " + Text(href),
                          nullptr);
}

ErrCode SyncStore::Begin() { return SqlExecCommand("BEGIN", nullptr); }
ErrCode SyncStore::Commit() { return SqlExecCommand("COMMIT", nullptr); }
// Rollback ignores its own result, so an error path can call it and still return the first error
// code.
void SyncStore::Rollback() { SqlExecCommand("ROLLBACK", nullptr); }

}  // namespace rt::sync
