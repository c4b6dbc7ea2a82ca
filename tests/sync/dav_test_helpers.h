// What the sync tests share: a command's output, a variable of the CardDAV servers' start output, and a
// card of the tests' own.
#pragma once
#include <cstdio>
#include <string>

namespace rt::test {

// The standard output of a shell command.
inline std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// A variable of the servers' start output ("export NAME=value" lines).
inline std::string Var(const std::string& vars, const std::string& name) {
    const std::string key = "export " + name + "=";
    std::size_t at = vars.find(key);
    if (at == std::string::npos) return std::string();
    at += key.size();
    return vars.substr(at, vars.find('\n', at) - at);
}

// A vCard 3.0 of uid holding body's lines (each ending in CR LF).
inline std::string Card(const std::string& uid, const std::string& body) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\n" + body + "END:VCARD\r\n";
}

}  // namespace rt::test
