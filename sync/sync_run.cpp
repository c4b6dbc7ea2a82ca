// Keeps the order of a sync. The server's side is read first (what changed there since the last
// sync-token, or by ETags where the server has no tokens) and merged into the contacts; then the
// contacts changed, added or deleted here go out. Each card's row is written in the same transaction
// as its contact, and a card is written to the server only after its row names it (with no ETag yet),
// so a sync cut off anywhere leaves nothing the next one would take twice. The token is kept only
// once everything went through.
#include "sync/sync_run.h"

#include <QUrl>
#include <QUuid>
#include <map>
#include <set>

#include "platform/cp1252.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/text/str_bridge.h"
#include "sync/card_edit.h"
#include "sync/dav_client.h"
#include "sync/dav_xml.h"
#include "sync/sync_store.h"
#include "sync/sync_texts.h"

namespace rt::sync {
namespace {

constexpr std::size_t kMultigetBatch = 100;  // cards asked for per addressbook-multiget
constexpr int kWriteAttempts = 5;            // a write that meets a newer card re-reads and merges this often
constexpr std::size_t kPutBatch = 64;        // new cards whose rows are written in one transaction
constexpr int kInFlight = 4;                 // requests open at once (each on a keep-alive connection)
const char* const kNoEtag = "";              // a card's row before the server has the card
const char* const kUnknownEtag = "-";        // written, but the server gave no ETag: the next listing tells it

// Why a sync stops, as an outcome.
struct Stop {
    ErrCode code = 0;
    std::string reason;
};

class Sync {
public:
    Sync(const DavAccount& account, const std::string& table, const SyncGoOn& goOn)
        : account_(account), store_(table), goOn_(goOn) {}
    SyncOutcome Run();
    SyncOutcome Check();

private:
    // Requests.
    DavAnswer Send(const QByteArray& verb, const QString& href, const DavHeaders& headers = {}, const QByteArray& body = {});
    bool Failed(const DavAnswer& a, const char* what, const QString& href);
    bool Discover();
    bool ServerChanges();
    bool Fetch(const std::vector<QString>& hrefs);
    bool GetCard(const std::string& href, std::string* etag, std::string* text, bool* gone);

    // The contacts.
    bool DbFailed(ErrCode e);
    std::string UniqueKey(const std::string& want, const std::string& own);
    bool TakeServerCard(const std::string& href, const std::string& etag, const std::string& text);
    bool TakeServerDelete(const std::string& href);
    bool PushRow(CardRow& row);
    bool PushNew(const std::vector<CardFields>& batch);
    bool Recreate(CardRow& row, const std::string& etag, const std::string& text);
    bool WriteBoth(const std::string& oldKey, const CardFields& fields, const CardRow& row);
    bool PairRenamed();

    const DavAccount& account_;
    SyncStore store_;
    std::unique_ptr<DavClient> client_;
    SyncState state_;
    std::string newToken_;
    std::map<std::string, CardRow> rows_;               // by href
    std::map<std::string, CardFields> contacts_;        // by key
    std::map<std::string, std::string> changed_;        // href -> ETag listed as changed on the server
    std::vector<std::string> removed_;                  // hrefs deleted on the server
    SyncSummary summary_;
    Stop stop_;
    SyncGoOn goOn_;
    bool cancelled_ = false;  // goOn_ said stop: every further request is left unsent
};

std::string Utf8(StrDesc s) { return Cp1252ToUtf8(StrToStd(s)); }

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string Path(const QString& href) {
    // Hrefs are compared as the path the server gives, whole URLs cut to their path.
    QUrl u(href);
    return (u.isRelative() ? href : u.path(QUrl::FullyEncoded)).toStdString();
}

DavAnswer Sync::Send(const QByteArray& verb, const QString& href, const DavHeaders& headers, const QByteArray& body) {
    // A request left unsent reads as no answer: every caller stops there as for a cut connection.
    if (cancelled_ || (goOn_ && !goOn_())) {
        cancelled_ = true;
        return DavAnswer{};
    }
    return client_->Send(verb, client_->Resolve(href), headers, body);
}

// Sets the stop for an answer that is no success: a refused login, no answer, any other status.
bool Sync::Failed(const DavAnswer& a, const char* what, const QString& href) {
    if (a.Ok() || a.status == 207) return false;
    if (cancelled_) {
        stop_ = {kErrCancelled, SyncText(kMsgSyncCancelled)};
        return true;
    }
    const std::string url = client_->Resolve(href).toString().toStdString();
    if (a.status == 401 || a.status == 403) {
        stop_ = {kErrPermissionDenied, SyncText(kMsgSyncRefusedLogin, {account_.url})};
    } else if (a.status == 0) {
        stop_ = {kErrNetwork, SyncText(kMsgSyncUnreachable, {url, a.failure.toStdString()})};
    } else {
        stop_ = {kErrNetwork, SyncText(kMsgSyncServerAnswer, {std::to_string(a.status), what, url})};
    }
    return true;
}

bool Sync::DbFailed(ErrCode e) {
    if (e == 0) return false;
    store_.Rollback();
    stop_ = {e, SyncText(kMsgSyncDatabase, {Utf8(ErrDetail())})};
    return true;
}

// The address book from the account's URL: the URL itself when it is one; else the user's
// addressbook-home-set (from the URL, or from its current-user-principal) and the first address
// book in it.
bool Sync::Discover() {
    const QString start = Q(account_.url);
    auto propfind = [&](const QString& href, const char* depth, const std::vector<QString>& dav,
                        const std::vector<QString>& card, DavMultistatus* ms) {
        DavAnswer a = Send("PROPFIND", href, {{"Depth", depth}}, DavPropfindBody(dav, card));
        if (Failed(a, "PROPFIND", href)) return false;
        *ms = DavParse(a.body);
        return true;
    };
    auto isBook = [](const DavResponse& r) {
        auto it = r.props.find(QStringLiteral("resourcetype"));
        if (it == r.props.end()) return false;
        for (const QString& n : it->second.inside)
            if (n == QLatin1String("addressbook")) return true;
        return false;
    };
    auto firstHref = [](const DavResponse& r, const char* prop) {
        auto it = r.props.find(QString::fromLatin1(prop));
        return it == r.props.end() || it->second.hrefs.empty() ? QString() : it->second.hrefs[0];
    };
    DavMultistatus ms;
    if (!propfind(start, "0", {"resourcetype", "current-user-principal"}, {"addressbook-home-set"}, &ms)) return false;
    QString home;
    if (!ms.responses.empty()) {
        if (isBook(ms.responses[0])) {
            state_.collection = Path(client_->Resolve(start).toString());
            return true;
        }
        home = firstHref(ms.responses[0], "addressbook-home-set");
        const QString principal = firstHref(ms.responses[0], "current-user-principal");
        if (home.isEmpty() && !principal.isEmpty()) {
            if (!propfind(principal, "0", {}, {"addressbook-home-set"}, &ms)) return false;
            if (!ms.responses.empty()) home = firstHref(ms.responses[0], "addressbook-home-set");
        }
    }
    if (home.isEmpty()) home = start;
    if (!propfind(home, "1", {"resourcetype"}, {}, &ms)) return false;
    for (const DavResponse& r : ms.responses) {
        if (isBook(r)) {
            state_.collection = Path(r.href);
            if (state_.collection.empty() || state_.collection.back() != '/') state_.collection += '/';
            return true;
        }
    }
    stop_ = {kErrFileNotFound, SyncText(kMsgSyncNoAddressBook, {account_.url})};
    return false;
}

// What changed on the server: by the sync-token when the server keeps one, else by the collection's
// getctag and the cards' ETags. Either way nothing changed costs one request.
bool Sync::ServerChanges() {
    const QString collection = Q(state_.collection);
    bool listedWhole = state_.token.empty();
    // A server that gave no token but a tag the last time keeps no tokens: its tag is asked for
    // straight away, so that nothing to do stays one request there too.
    const bool byTag = state_.token.empty() && !state_.ctag.empty();
    DavAnswer a;
    if (!byTag) {
        a = Send("REPORT", collection, {}, DavSyncCollectionBody(Q(state_.token)));
        if ((a.status == 403 || a.status == 409 || a.status == 412) && !state_.token.empty()) {
            // The token is no longer valid (the server forgot it): list the whole collection again.
            listedWhole = true;
            a = Send("REPORT", collection, {}, DavSyncCollectionBody(QString()));
        }
    }
    std::vector<std::pair<QString, QString>> listed;  // href, ETag
    if (!byTag && a.status == 207) {
        DavMultistatus ms = DavParse(a.body);
        newToken_ = ms.syncToken.toStdString();
        for (const DavResponse& r : ms.responses) {
            const std::string href = Path(r.href);
            if (href == state_.collection) continue;
            if (r.status == 404) removed_.push_back(href);
            else listed.push_back({Q(href), r.Text(QStringLiteral("getetag")).trimmed()});
        }
    } else if (!byTag && (a.status == 401 || a.status == 0)) {
        return !Failed(a, "REPORT", collection);
    } else {
        // No sync-collection here: the collection's tag first, the cards' ETags when it moved.
        DavAnswer c = Send("PROPFIND", collection, {{"Depth", "0"}}, DavPropfindBody({}, {}, {"getctag"}));
        if (Failed(c, "PROPFIND", collection)) return false;
        DavMultistatus cm = DavParse(c.body);
        const std::string ctag = cm.responses.empty() ? std::string() : cm.responses[0].Text("getctag").trimmed().toStdString();
        if (!ctag.empty() && ctag == state_.ctag) return true;
        DavAnswer l = Send("PROPFIND", collection, {{"Depth", "1"}}, DavPropfindBody({"getetag"}, {}));
        if (Failed(l, "PROPFIND", collection)) return false;
        for (const DavResponse& r : DavParse(l.body).responses) {
            const std::string href = Path(r.href);
            if (href != state_.collection) listed.push_back({Q(href), r.Text(QStringLiteral("getetag")).trimmed()});
        }
        state_.ctag = ctag;
        listedWhole = true;
    }
    std::set<std::string> seen;
    for (const auto& [href, etag] : listed) {
        const std::string h = href.toStdString();
        seen.insert(h);
        auto row = rows_.find(h);
        // A card whose ETag is the one we wrote or read last has not changed.
        if (row != rows_.end() && row->second.etag == etag.toStdString() && !etag.isEmpty()) continue;
        changed_[h] = etag.toStdString();
    }
    if (listedWhole) {
        // A whole listing names every card: a card of ours it leaves out was deleted there.
        for (const auto& [href, row] : rows_)
            if (!seen.count(href) && row.etag != kNoEtag) removed_.push_back(href);
    }
    return true;
}

// The cards of hrefs, asked for in batches, each taken into the contacts as it comes.
bool Sync::Fetch(const std::vector<QString>& hrefs) {
    const QString collection = Q(state_.collection);
    for (std::size_t at = 0; at < hrefs.size(); at += kMultigetBatch) {
        std::vector<QString> batch(hrefs.begin() + static_cast<std::ptrdiff_t>(at),
                                   hrefs.begin() + static_cast<std::ptrdiff_t>(std::min(hrefs.size(), at + kMultigetBatch)));
        DavAnswer a = Send("REPORT", collection, {{"Depth", "1"}}, DavMultigetBody(batch));
        if (Failed(a, "REPORT", collection)) return false;
        for (const DavResponse& r : DavParse(a.body).responses) {
            const std::string href = Path(r.href);
            if (r.status == 404 || !r.Has(QStringLiteral("address-data"))) {
                if (r.status == 404) removed_.push_back(href);
                continue;
            }
            if (!TakeServerCard(href, r.Text(QStringLiteral("getetag")).trimmed().toStdString(),
                                r.Text(QStringLiteral("address-data")).toStdString()))
                return false;
        }
    }
    return true;
}

bool Sync::GetCard(const std::string& href, std::string* etag, std::string* text, bool* gone) {
    DavAnswer a = Send("GET", Q(href));
    *gone = a.status == 404 || a.status == 410;
    if (*gone) return true;
    if (Failed(a, "GET", Q(href))) return false;
    *etag = a.etag.toStdString();
    *text = a.body.toStdString();
    return true;
}

// A key no other contact holds: want itself, else want with " (2)", " (3)" ... within the key's width.
std::string Sync::UniqueKey(const std::string& want, const std::string& own) {
    if (want == own || !contacts_.count(want)) return want;
    const std::size_t width = store_.Widths()[kCardRazonSocial];
    for (int n = 2;; ++n) {
        const std::string suffix = " (" + std::to_string(n) + ")";
        CardFields cut{};
        cut[kCardRazonSocial] = want;
        FieldWidths w{};
        if (width > suffix.size()) w[kCardRazonSocial] = width - suffix.size();
        const std::string key = FitFields(cut, w)[kCardRazonSocial] + suffix;
        if (!contacts_.count(key)) return key;
    }
}

// The contact and its card's row in one transaction.
bool Sync::WriteBoth(const std::string& oldKey, const CardFields& fields, const CardRow& row) {
    if (DbFailed(store_.Begin())) return false;
    if (DbFailed(store_.WriteContact(oldKey, fields))) return false;
    if (DbFailed(store_.SaveCard(row))) return false;
    if (DbFailed(store_.Commit())) return false;
    if (!oldKey.empty() && oldKey != fields[kCardRazonSocial]) contacts_.erase(oldKey);
    contacts_[fields[kCardRazonSocial]] = fields;
    return true;
}

// A card that came from the server: a new contact, or merged into its contact.
bool Sync::TakeServerCard(const std::string& href, const std::string& etag, const std::string& text) {
    const FieldWidths& widths = store_.Widths();
    CardFields server = FitFields(CardTextFields(text), widths);
    auto it = rows_.find(href);
    if (it == rows_.end()) {
        if (server[kCardRazonSocial].empty()) return true;  // a card with nothing to name it by
        CardRow row;
        row.href = href;
        row.etag = etag;
        row.text = text;
        row.uid = CardUid(text);
        CardFields fields = server;
        fields[kCardRazonSocial] = UniqueKey(server[kCardRazonSocial], std::string());
        if (fields[kCardRazonSocial] != server[kCardRazonSocial])
            summary_.named.push_back(SyncText(kMsgSyncRenamedNamed, {server[kCardRazonSocial], fields[kCardRazonSocial]}));
        row.key = fields[kCardRazonSocial];
        row.snapshot = fields;
        if (!WriteBoth(std::string(), fields, row)) return false;
        rows_[href] = row;
        ++summary_.received;
        return true;
    }
    CardRow& row = it->second;
    const CardFields base = FitFields(CardTextFields(row.text), widths);
    // A card that no longer names anything (no organisation, name, e-mail or phone) leaves the key as
    // it was: a contact is never left without one.
    if (server[kCardRazonSocial].empty()) server[kCardRazonSocial] = base[kCardRazonSocial];
    auto local = contacts_.find(row.key);
    if (local == contacts_.end()) {
        // Deleted here. Changed there too: the change wins and the contact comes back.
        if (server == base) {
            row.etag = etag;
            row.text = text;
            return !DbFailed(store_.SaveCard(row));
        }
        return Recreate(row, etag, text);
    }
    FieldMerge m = MergeFields(row.snapshot, local->second, base, server);
    CardFields merged = FitFields(m.fields, widths);
    merged[kCardRazonSocial] = UniqueKey(merged[kCardRazonSocial], row.key);
    // The row now holds the server's card; what the merge kept of this side stays a change to send.
    CardFields snapshot = merged;
    for (std::size_t f = 0; f < kCardFieldCount; ++f) {
        const bool localChanged = local->second[f] != row.snapshot[f];
        if (localChanged && merged[f] != server[f]) snapshot[f] = server[f];
    }
    if (!m.conflicts.empty()) snapshot[kCardObservaciones] = server[kCardObservaciones];
    for (CardField f : m.conflicts) {
        ++summary_.conflicts;
        summary_.named.push_back(SyncText(kMsgSyncConflictNamed, {merged[kCardRazonSocial], CardFieldName(f)}));
    }
    const std::string oldKey = row.key;
    const bool contactChanged = merged != local->second;
    row.etag = etag;
    row.text = text;
    row.key = merged[kCardRazonSocial];
    row.snapshot = snapshot;
    if (contactChanged) {
        if (!WriteBoth(oldKey, merged, row)) return false;
        ++summary_.received;
        return true;
    }
    return !DbFailed(store_.SaveCard(row));
}

// A contact deleted here whose card changed there: it comes back as the server has it.
bool Sync::Recreate(CardRow& row, const std::string& etag, const std::string& text) {
    CardFields fields = FitFields(CardTextFields(text), store_.Widths());
    fields[kCardRazonSocial] = UniqueKey(fields[kCardRazonSocial], std::string());
    row.etag = etag;
    row.text = text;
    row.key = fields[kCardRazonSocial];
    row.snapshot = fields;
    if (!WriteBoth(std::string(), fields, row)) return false;
    summary_.named.push_back(SyncText(kMsgSyncKeptNamed, {row.key}));
    ++summary_.received;
    return true;
}

// A card deleted on the server: its contact goes to the trash, unless it changed here (then it
// stays, and goes back to the server as a new card).
bool Sync::TakeServerDelete(const std::string& href) {
    auto it = rows_.find(href);
    if (it == rows_.end()) return true;
    CardRow& row = it->second;
    auto local = contacts_.find(row.key);
    if (local != contacts_.end()) {
        if (local->second == row.snapshot) {
            if (DbFailed(store_.Begin()) || DbFailed(store_.DeleteContact(row.key)) || DbFailed(store_.DropCard(href)) ||
                DbFailed(store_.Commit()))
                return false;
            contacts_.erase(local);
            ++summary_.deleted;
        } else {
            if (DbFailed(store_.DropCard(href))) return false;
            summary_.named.push_back(SyncText(kMsgSyncKeptNamed, {row.key}));
        }
    } else if (DbFailed(store_.DropCard(href))) {
        return false;
    }
    rows_.erase(it);
    return true;
}

// A contact with a card: deleted here (the card is deleted), changed here (the card is rewritten),
// or never yet on the server (its creation is sent again). A newer card on the server is read,
// merged and the write tried again.
bool Sync::PushRow(CardRow& row) {
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        auto local = contacts_.find(row.key);
        const bool pending = row.etag == kNoEtag;
        DavAnswer a;
        std::string text;
        if (local == contacts_.end()) {
            if (pending) return !DbFailed(store_.DropCard(row.href));
            a = Send("DELETE", Q(row.href), {{"If-Match", QByteArray::fromStdString(row.etag)}});
            if (a.Ok() || a.status == 404 || a.status == 410) {
                if (DbFailed(store_.DropCard(row.href))) return false;
                ++summary_.deleted;
                return true;
            }
        } else {
            if (!pending && local->second == row.snapshot) return true;
            text = CardEdit(row.text, local->second, store_.Widths());
            DavHeaders headers = {{"Content-Type", "text/vcard; charset=utf-8"}};
            headers.push_back(pending ? std::pair<QByteArray, QByteArray>{"If-None-Match", "*"}
                                      : std::pair<QByteArray, QByteArray>{"If-Match", QByteArray::fromStdString(row.etag)});
            a = Send("PUT", Q(row.href), headers, QByteArray::fromStdString(text));
            if (a.Ok()) {
                row.etag = a.etag.isEmpty() ? kUnknownEtag : a.etag.toStdString();
                row.text = text;
                row.snapshot = local->second;
                if (DbFailed(store_.SaveCard(row))) return false;
                ++summary_.sent;
                return true;
            }
            if (a.status == 404 && !pending) {
                // Gone from the server meanwhile while changed here: it is made again.
                row.etag = kNoEtag;
                continue;
            }
        }
        if (a.status != 412) return !Failed(a, local == contacts_.end() ? "DELETE" : "PUT", Q(row.href));
        // Changed on the server since it was read: read it again, merge, write again.
        std::string etag, fresh;
        bool gone = false;
        if (!GetCard(row.href, &etag, &fresh, &gone)) return false;
        if (gone) {
            row.etag = kNoEtag;
            continue;
        }
        if (!TakeServerCard(row.href, etag, fresh)) return false;
    }
    return true;
}

// Contacts the server has never had: each a card of its own under a new UID. Their rows are written
// first (in one transaction), then the cards go out a few at a time; a card the server did not take
// at once goes through PushRow, which reads, merges or says why.
bool Sync::PushNew(const std::vector<CardFields>& batch) {
    std::vector<CardRow*> rows;
    std::vector<DavClient::Request> requests;
    if (DbFailed(store_.Begin())) return false;
    for (const CardFields& fields : batch) {
        CardRow row;
        row.uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        row.href = state_.collection + row.uid + ".vcf";
        row.key = fields[kCardRazonSocial];
        row.text = CardNew(fields, row.uid);
        row.etag = kNoEtag;
        // No fields yet: until the server has the card, what the contact holds is the change to send.
        row.snapshot = CardFields{};
        if (DbFailed(store_.SaveCard(row))) return false;
        auto [it, fresh] = rows_.emplace(row.href, row);
        rows.push_back(&it->second);
        requests.push_back({"PUT", client_->Resolve(Q(row.href)),
                            {{"Content-Type", "text/vcard; charset=utf-8"}, {"If-None-Match", "*"}},
                            QByteArray::fromStdString(row.text)});
    }
    if (DbFailed(store_.Commit())) return false;
    // Stopped here, the rows wait without an ETag: the next sync sends their cards.
    if (cancelled_ || (goOn_ && !goOn_())) {
        cancelled_ = true;
        Failed(DavAnswer{}, "PUT", Q(state_.collection));
        return false;
    }
    const std::vector<DavAnswer> answers = client_->SendMany(requests, kInFlight);
    std::vector<CardRow*> again;
    if (DbFailed(store_.Begin())) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!answers[i].Ok()) {
            again.push_back(rows[i]);
            continue;
        }
        rows[i]->etag = answers[i].etag.isEmpty() ? kUnknownEtag : answers[i].etag.toStdString();
        rows[i]->snapshot = batch[i];
        if (DbFailed(store_.SaveCard(*rows[i]))) return false;
        ++summary_.sent;
    }
    if (DbFailed(store_.Commit())) return false;
    for (CardRow* row : again)
        if (!PushRow(*row)) return false;
    return true;
}

// A contact renamed here (its key changed and nothing else) keeps its card, and so the card's
// photo and every other property: a row whose contact is gone is paired with the one contact without
// a card that holds the same nine other fields, when neither side of the pair could be another's.
bool Sync::PairRenamed() {
    auto signature = [](const CardFields& f) {
        std::string s;
        for (std::size_t i = 0; i < kCardFieldCount; ++i)
            if (i != kCardRazonSocial) s += f[i] + '\x1f';
        return s;
    };
    std::set<std::string> withCard;
    for (const auto& [href, row] : rows_) withCard.insert(row.key);
    std::map<std::string, std::vector<std::string>> fresh;  // signature -> keys of contacts without a card
    for (const auto& [key, fields] : contacts_)
        if (!withCard.count(key)) fresh[signature(fields)].push_back(key);
    std::map<std::string, std::vector<CardRow*>> gone;  // signature -> rows whose contact is gone
    for (auto& [href, row] : rows_)
        if (!contacts_.count(row.key) && row.etag != kNoEtag) gone[signature(row.snapshot)].push_back(&row);
    for (auto& [sig, rows] : gone) {
        auto it = fresh.find(sig);
        if (rows.size() != 1 || it == fresh.end() || it->second.size() != 1) continue;
        rows[0]->key = it->second[0];
        if (DbFailed(store_.SaveCard(*rows[0]))) return false;
    }
    return true;
}

SyncOutcome Sync::Run() {
    SyncOutcome out;
    auto finish = [&]() {
        out.code = stop_.code;
        out.reason = stop_.reason;
        summary_.requests = client_ ? client_->Requests() : 0;
        out.summary = summary_;
        return out;
    };
    QString caFailure;
    client_ = std::make_unique<DavClient>(account_, &caFailure);
    if (!caFailure.isEmpty()) {
        stop_ = {kErrFileIo, SyncText(kMsgSyncBadCa, {caFailure.toStdString()})};
        return finish();
    }
    if (DbFailed(store_.Open()) || DbFailed(store_.LoadState(&state_))) return finish();
    if (state_.url != account_.url || state_.collection.empty()) {
        // Another address book: what was known of the last one says nothing about this one.
        const bool other = !state_.url.empty();
        state_ = SyncState{};
        state_.url = account_.url;
        if (!Discover()) return finish();
        if (other && DbFailed(store_.ForgetCards())) return finish();
    }
    std::vector<CardRow> rows;
    if (DbFailed(store_.LoadCards(&rows)) || DbFailed(store_.LoadContacts(&contacts_))) return finish();
    for (CardRow& r : rows) rows_[r.href] = std::move(r);

    if (!ServerChanges()) return finish();
    std::vector<QString> hrefs;
    for (const auto& [href, etag] : changed_) hrefs.push_back(Q(href));
    if (!Fetch(hrefs)) return finish();
    for (const std::string& href : removed_)
        if (!TakeServerDelete(href)) return finish();

    if (!PairRenamed()) return finish();
    // This side's changes: the rows (deleted or changed contacts), then the contacts without a card.
    std::vector<std::string> hrefsHere;
    for (const auto& [href, row] : rows_) hrefsHere.push_back(href);
    std::set<std::string> withCard;
    for (const std::string& href : hrefsHere) {
        if (!PushRow(rows_[href])) return finish();
    }
    for (const auto& [href, row] : rows_) withCard.insert(row.key);
    std::vector<CardFields> fresh;
    for (const auto& [key, fields] : contacts_)
        if (!withCard.count(key)) fresh.push_back(fields);
    for (std::size_t at = 0; at < fresh.size(); at += kPutBatch) {
        const std::vector<CardFields> batch(fresh.begin() + static_cast<std::ptrdiff_t>(at),
                                            fresh.begin() + static_cast<std::ptrdiff_t>(std::min(fresh.size(), at + kPutBatch)));
        if (!PushNew(batch)) return finish();
    }

    if (!newToken_.empty()) state_.token = newToken_;
    DbFailed(store_.SaveState(state_));
    return finish();
}

SyncOutcome Sync::Check() {
    SyncOutcome out;
    QString caFailure;
    client_ = std::make_unique<DavClient>(account_, &caFailure);
    if (!caFailure.isEmpty()) {
        out.code = kErrFileIo;
        out.reason = SyncText(kMsgSyncBadCa, {caFailure.toStdString()});
    } else if (!Discover()) {
        out.code = stop_.code;
        out.reason = stop_.reason;
    } else {
        out.reason = SyncText(kMsgSyncFound, {client_->Resolve(Q(state_.collection)).toString().toStdString()});
    }
    out.summary.requests = client_->Requests();
    return out;
}

}  // namespace

SyncOutcome SyncRun(const DavAccount& account, const std::string& table, const SyncGoOn& goOn) {
    Sync sync(account, table, goOn);
    return sync.Run();
}

SyncOutcome AccountCheck(const DavAccount& account) {
    // The store is never opened: a check reads nothing of the contacts.
    Sync sync(account, std::string(), {});
    return sync.Check();
}

std::string SyncSummaryLine(const SyncSummary& s) {
    return SyncCount(kMsgSyncSent, kMsgSyncSentOne, s.sent) + ", " +
           SyncCount(kMsgSyncReceived, kMsgSyncReceivedOne, s.received) + ", " +
           SyncCount(kMsgSyncDeleted, kMsgSyncDeletedOne, s.deleted) + ", " +
           SyncCount(kMsgSyncConflicts, kMsgSyncConflictsOne, s.conflicts);
}

}  // namespace rt::sync
