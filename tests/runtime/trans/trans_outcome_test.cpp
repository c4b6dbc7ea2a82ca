// A run's outcome carries its failure's own words: taken once from the layer that failed, kept
// whatever the steps after the failure leave in the error detail, and told from the outcome.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/env/errors.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/error_note.h"
#include "runtime/trans/trans_outcome.h"
#include "tests/runtime/trans/trans_fixture.h"

namespace rt::test {
namespace {

using TransOutcomeTest = TransTextTest;

TEST_F(TransOutcomeTest, TheFailuresWordsAreTheOutcomesWhateverTheDetailSaysLater) {
    struct Case {
        const char* what;
        std::string left;                // the error detail the failing layer left
        bool lost;                       // the run stopped by a lost connection
        std::vector<std::string> words;  // the outcome's words
        std::string told;                // the error detail once the outcome is told
    } cases[] = {
        {"a server's refusal: words, message, statement", "Permiso denegado en clientes\r\nERROR: x\r\nINSERT 1", false,
         {"Permiso denegado en clientes", "ERROR: x", "INSERT 1"}, "Permiso denegado en clientes\r\nERROR: x\r\nINSERT 1"},
        {"a lost connection leaves its statement out and tells what was written",
         "Se ha perdido la conexi\xF3n\r\nserver closed\r\nSELECT 1", true, {"Se ha perdido la conexi\xF3n", "server closed"},
         "Se ha perdido la conexi\xF3n\r\nserver closed\r\n7 registros quedaron grabados en clientes antes del fallo"},
        {"one line is the message alone: nothing to leave out", "server closed", true, {"server closed"},
         "server closed\r\n7 registros quedaron grabados en clientes antes del fallo"},
        {"an empty line and a line end at the end stay", "a\r\n\r\nb\r\n", false, {"a", "", "b", ""}, "a\r\n\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ErrSetText(kErrSqlError, D(c.left));
        TransOutcome outcome = TransOutcomeOf(kErrSqlError, 7, file_);
        if (c.lost) TransOutcomeLost(&outcome);
        // What a closing step says after the failure is not the failure's.
        ErrSetText(kErrSqlError, S("closing the run said otherwise"));
        EXPECT_EQ(outcome.detail, c.words);
        EXPECT_EQ(TransOutcomeDetail(outcome), kErrSqlError);
        EXPECT_EQ(Str(ErrDetail()), c.told);
    }
}

TEST_F(TransOutcomeTest, TheOutcomesTextIsTheCodesWithItsWords) {
    ErrSetText(kErrWrite, S("stale words of an earlier step"));
    TransOutcome failed;
    failed.code = kErrWrite;
    failed.detail = {"out.txt: No space left on device", "second line"};
    EXPECT_EQ(TransOutcomeText(failed), "Error de Escritura: out.txt: No space left on device\r\nsecond line");
    EXPECT_EQ(TransOutcomeFirstLine(failed), "Error de Escritura: out.txt: No space left on device");
    EXPECT_TRUE(ErrTextHoldsDetail(kErrWrite));
    // A cancellation and "No hay datos" are told by their name alone; a success takes no words.
    TransOutcome cancelled;
    cancelled.code = kErrCancelled;
    cancelled.detail = {"whatever was said"};
    EXPECT_EQ(TransOutcomeFirstLine(cancelled), "Cancelado por el usuario");
    EXPECT_FALSE(ErrTextHoldsDetail(kErrCancelled));
    EXPECT_TRUE(TransOutcomeOf(0, 3, file_).detail.empty());
    EXPECT_TRUE(TransOutcomeOf(kErrNoData, 0, file_).detail.empty());
}

}  // namespace
}  // namespace rt::test
