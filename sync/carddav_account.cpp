// Keeps the reading of carddav.dat: the file's mode checked before its password is read, its items
// read as the connection parameter file's are, any name the account does not know refused by name.
#include "sync/carddav_account.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/cp1252.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/text/str_bridge.h"
#include "runtime/vars/parm_syntax.h"
#include "sync/sync_texts.h"

namespace rt::sync {
namespace {

constexpr const char* kNames[] = {"url", "user", "password", "sslrootcert"};

ErrCode Refuse(ErrCode code, const std::string& text) {
    ErrSetText(0, StrFromStd(Utf8ToCp1252(text)));
    return code;
}

// The names of the file's items (NAME= outside quotes), lower case.
std::vector<std::string> ItemNames(const std::string& block) {
    std::vector<std::string> names;
    bool quoted = false;
    char quote = 0;
    std::string word;
    for (char c : block) {
        if (quoted) {
            if (c == quote) quoted = false;
            continue;
        }
        if (c == '\'' || c == '"') {
            quoted = true;
            quote = c;
            word.clear();
        } else if (c == '=') {
            if (!word.empty()) names.push_back(word);
            word.clear();
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            word.clear();
        } else {
            word += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        }
    }
    return names;
}

}  // namespace

ErrCode AccountRead(const std::string& path, DavAccount* account) {
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) return Refuse(kErrFileNotFound, SyncText(kMsgSyncAccountMissing, {path}));
    // A password file others may read is refused before it is read, as libpq refuses ~/.pgpass.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) return Refuse(kErrPermissionDenied, SyncText(kMsgSyncAccountOpen, {path}));
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (!in) return Refuse(kErrFileIo, SyncText(kMsgSyncAccountMissing, {path}));
    // The lines joined with blanks, as a parameter block holds them.
    std::string block = bytes.str();
    for (char& c : block)
        if (c == '\r' || c == '\n') c = ' ';
    for (const std::string& name : ItemNames(block)) {
        bool known = false;
        for (const char* k : kNames) known |= name == k;
        if (!known) return Refuse(kErrData, SyncText(kMsgSyncAccountUnknown, {path, name}));
    }
    auto value = [&](const char* name) {
        return Cp1252ToUtf8(StrToStd(ParmValueList(StrFromStd(block), StrFromStd(name))));
    };
    account->url = value("url");
    account->user = value("user");
    account->password = value("password");
    account->sslrootcert = value("sslrootcert");
    if (account->url.empty()) return Refuse(kErrData, SyncText(kMsgSyncAccountNoUrl, {path}));
    return 0;
}

}  // namespace rt::sync
