// Keeps the table of counted texts and their companions for a count of one.
#include "runtime/env/catalog_count.h"

#include <cstring>

#include "runtime/env/catalog_builtin.h"

namespace rt {

namespace {


constexpr CatalogCounted kCounted[] = {
    {kMsgImportExtraValues, kMsgImportExtraValuesOne},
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
    {kMsgImportSkippedCards, kMsgImportSkippedCardsOne},
};

}  // namespace

const char* MsgCountCode(const char* code, std::uint64_t count) {
    if (count != 1 || code == nullptr) return code;
    for (const CatalogCounted& c : kCounted)
        if (std::strcmp(c.many, code) == 0) return c.one;
    // The counted texts of the layer above, with its texts.
    if (const CatalogTexts* texts = CatalogTextsInstalled())
        for (const CatalogCounted& c : texts->counted)
            if (std::strcmp(c.many, code) == 0) return c.one;
    return code;
}

}  // namespace rt
