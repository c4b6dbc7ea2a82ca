// What the sync keeps in the database: the contacts of the synced table (read and written in UTF-8
// whatever the connection's encoding, so that no character of a card is lost on the way), the last
// card read from the server for each contact (quintara.tarjetas: href, ETag, UID, the card's text and
// the contact's fields as they were at that sync) and the collection's state (quintara.sincronias).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "contacts/card_fields.h"
#include "runtime/text/err_codes.h"
#include "sync/card_edit.h"

namespace rt::sync {

// One contact's card as last synced.
struct CardRow {
    std::string href, etag, uid, key, text;
    CardFields snapshot;  // the contact's fields right after that sync
};

// The collection's state for one table.
struct SyncState {
    std::string url;         // the account's URL the state belongs to
    std::string collection;  // the address book's href found from it
    std::string token;       // the last sync-token (empty: none yet)
    std::string ctag;        // the last getctag, for servers without sync-token
};

class SyncStore {
public:
    // table: the contact table's name in schema public (its columns the ten fields).
    explicit SyncStore(std::string table) : table_(std::move(table)) {}

    // Makes the sync's tables where the database lacks them, and reads the contact table's widths.
    ErrCode Open();
    const FieldWidths& Widths() const { return widths_; }

    ErrCode LoadContacts(std::map<std::string, CardFields>* contacts);
    ErrCode LoadCards(std::vector<CardRow>* cards);
    ErrCode LoadState(SyncState* state);
    ErrCode SaveState(const SyncState& state);
    // Forgets every card of the table (the account changed).
    ErrCode ForgetCards();

    // Writes a contact: inserted when oldKey is empty, else the row of oldKey updated.
    ErrCode WriteContact(const std::string& oldKey, const CardFields& fields);
    // Deletes a contact (the trash keeps it where the table has one).
    ErrCode DeleteContact(const std::string& key);
    ErrCode SaveCard(const CardRow& row);
    ErrCode DropCard(const std::string& href);

    ErrCode Begin();
    ErrCode Commit();
    void Rollback();

private:
    std::string KeyIs(const std::string& key) const;

    std::string table_;
    FieldWidths widths_{};
    std::string keyCollation_;  // the key column's collation, empty when it has the default
};

}  // namespace rt::sync
