// Keeps the reading of carddav.dat: the file's mode checked before its password is read, its items
// read as the connection parameter file's are, any name the account does not know refused by name.
#include "sync/carddav_account.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

ErrCode AccountWrite(const std::string& path, const DavAccount& account) {
    const std::pair<const char*, const std::string*> items[] = {
        {"url", &account.url}, {"user", &account.user}, {"password", &account.password}, {"sslrootcert", &account.sslrootcert}};
    std::string text;
    for (const auto& [name, value] : items) {
        if (value->empty() && std::strcmp(name, "url") != 0) continue;
        const std::string bytes = Utf8ToCp1252(*value);
        // The file's items are quoted without escapes, one line of items: a value must come back
        // from it exactly as given, or it is not written at all.
        const bool single = value->find('\'') == std::string::npos;
        const bool plain = single || value->find('"') == std::string::npos;
        if (!plain || value->find_first_of("\r\n") != std::string::npos || Cp1252ToUtf8(bytes) != *value)
            return Refuse(kErrData, SyncText(kMsgSyncAccountValue, {path, name}));
        const char quote = single ? '\'' : '"';
        if (!text.empty()) text += ' ';
        text += std::string(name) + '=' + quote + bytes + quote;
    }
    text += "\r\n";
    // Written beside and renamed over: a cut write never leaves half an account, and the new file is
    // 600 from its first byte whatever mode an older one had.
    const std::string temp = path + ".new";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return Refuse(kErrFileIo, SyncText(kMsgSyncAccountWrite, {path, std::strerror(errno)}));
    bool ok = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    for (std::size_t at = 0; ok && at < text.size();) {
        const ssize_t n = write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) at += static_cast<std::size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    const int err = errno;
    ok = close(fd) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(ok ? errno : err);
        std::remove(temp.c_str());
        return Refuse(kErrFileIo, SyncText(kMsgSyncAccountWrite, {path, why}));
    }
    return 0;
}

}  // namespace rt::sync
