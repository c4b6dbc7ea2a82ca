// The CardDAV account: carddav.dat in the working folder, in the syntax of the connection parameter
// file (NAME='value' items): url, user, password and, for a server whose certificate a private
// authority signed, sslrootcert (the authority's PEM file). The file holds a password: it is read only
// when no one but its owner may read it (mode 600), as a password file must be.
#pragma once
#include <string>

#include "runtime/text/err_codes.h"

namespace rt::sync {

inline constexpr const char* kAccountFile = "carddav.dat";

struct DavAccount {
    std::string url;  // UTF-8, as every text of the account
    std::string user;
    std::string password;
    std::string sslrootcert;
};

// Reads the account of path: 0, or an error with its detail set (ErrSetText) naming the file and what
// is wrong: missing, readable by others, without url, or an item the account does not know.
ErrCode AccountRead(const std::string& path, DavAccount* account);

// Writes account to path, created with mode 600 before any byte of the password goes in (an existing
// file is replaced whole, also made 600). A value the file cannot hold as given (both kinds of quote,
// a line end, a character outside Windows-1252) is refused by name and nothing is written: 0, or an
// error with its detail set.
ErrCode AccountWrite(const std::string& path, const DavAccount& account);

}  // namespace rt::sync
