// Keeps the table of counted texts and their companions for a count of one.
#include "runtime/env/catalog_count.h"

#include <cstring>

#include "runtime/env/catalog_builtin.h"

namespace rt {

namespace {

struct Counted {
    const char* many;
    const char* one;
};

constexpr Counted kCounted[] = {
    {kMsgImportExtraValues, kMsgImportExtraValuesOne},
    {kMsgTrashCount, kMsgTrashCountOne},
    {kMsgDuplicatesCount, kMsgDuplicatesCountOne},
    {kMsgRunLostWritten, kMsgRunLostWrittenOne},
    {kMsgImportRefused, kMsgImportRefusedOne},
    {kMsgImportCut, kMsgImportCutOne},
    {kMsgCountContacts, kMsgCountContactsOne},
    {kMsgCountRestored, kMsgCountRestoredOne},
    {kMsgImportRepeatedKeys, kMsgImportRepeatedKeysOne},
    {kMsgImportOvertaken, kMsgImportOvertakenOne},
    {kMsgImportTooLong, kMsgImportTooLongOne},
    {kMsgImportCardsRefused, kMsgImportCardsRefusedOne},
    {kMsgExportRefused, kMsgExportRefusedOne},
};

}  // namespace

const char* MsgCountCode(const char* code, std::uint64_t count) {
    if (count != 1 || code == nullptr) return code;
    for (const Counted& c : kCounted)
        if (std::strcmp(c.many, code) == 0) return c.one;
    return code;
}

}  // namespace rt
