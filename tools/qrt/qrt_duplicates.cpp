// Keeps qrt --duplicates: the search of the dialog's Buscar duplicados, as lines.
#include "tools/qrt/qrt_duplicates.h"

#include <cstdio>
#include <string>
#include <vector>

#include "contacts/contact_duplicates.h"
#include "platform/cp1252.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/str_bridge.h"
#include "tools/qrt/qrt_output.h"
#include "tools/qrt/qrt_progress.h"

namespace rt::qrt {
namespace {

// The most pairs one run lists.
constexpr std::uint16_t kMostPairs = 0xFFFF;

// Joins the set reason bits into comma-separated words in a fixed order (email, phone, name), so a
// pair with both the email and the name bit set gives "email,name" and a pair with no bit set
// gives an empty third column.
std::string Reasons(std::uint8_t reasons) {
    std::string words;
    const auto add = [&](std::uint8_t bit, const char* word) {
        if (reasons & bit) words += (words.empty() ? "" : ",") + std::string(word);
    };
    add(kDuplicateEmail, "email");
    add(kDuplicatePhone, "phone");
    add(kDuplicateName, "name");
    return words;
}

}  // namespace

int QrtDuplicates(std::uint8_t file) {
    std::vector<SqlDuplicatePair> pairs;
    // The pairs come back already ordered and capped at kMostPairs; any failure ends the command
    // before a line is written.
    if (ErrCode e = SqlDuplicatePairs(file, ContactDuplicateRule(), kMostPairs, &pairs)) {
        DynScope scope;
        return PrintFailure(e, FailureText(e));
    }
    // OneLine turns a tab or a line break inside a key into \t or \n, so each pair stays one line
    // of exactly three tab-separated columns.
    for (const SqlDuplicatePair& pair : pairs) {
        if (!WriteOut(OneLine(Cp1252ToUtf8(pair.keyA)) + "\t" + OneLine(Cp1252ToUtf8(pair.keyB)) + "\t" +
                          Reasons(pair.reasons) + "\n",
                      false))
            return 1;
    }
    // The final flush must succeed before the count is printed, so a count never follows lines
    // that did not leave the process.
    if (!WriteOut(std::string(), true)) return 1;
    PrintCount(kMsgDuplicatesCount, pairs.size());
    return 0;
}

}  // namespace rt::qrt
