// The sample contacts of the default schema (app/data/contactos.sql, UTF-8: the table, its find index,
// trash, notices and duplicate keys, and a few dozen contacts) for a test's own database.
#pragma once
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/pg_fixture.h"

namespace rt::test {

// The sample file's text, as the run command loads it.
inline std::string SampleContactsSql() {
    std::ifstream in(QUINTARA_SOURCE_DIR "/app/data/contactos.sql", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Loads the sample file into db; the test's connection then speaks UTF-8, as the file does.
inline void LoadSampleContacts(PgDatabase& db) {
    PQsetClientEncoding(db.conn(), "UTF8");
    db.ExecOk(SampleContactsSql());
}

}  // namespace rt::test
