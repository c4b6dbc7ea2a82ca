// The seams the runtime's upper layers install into the lower ones at start-up.
#include "runtime/start/runtime_layers.h"

#include "runtime/access/file_read.h"
#include "runtime/access/fn_records.h"
#include "runtime/expr/builtin_functions.h"
#include "runtime/mant/mant_action.h"
#include "runtime/sql/sql_connect.h"
#include "runtime/sql/sql_write.h"
#include "runtime/text/err_codes.h"
#include "runtime/ui/accept.h"
#include "runtime/ui/screen.h"
#include "runtime/ui/win_keys.h"
#include "runtime/vars/variables.h"

namespace rt {

namespace {

const FnRecordLayer kRecordFunctions{FnFileFind, FnFileRel, FnFileLocate, FnFileSelectList, FnFileRows};

// The credentials dialog of the SQL login is a field-entry dialog. A desktop that cannot show one
// (the terminal) answers as the login's own default does: cancelled.
SqlCredentialsAnswer AskCredentials(StrDesc title, StrDesc form) {
    const AcceptResult r = Accept(title, form);
    if (r.status == kNone) return SqlCredentialsAnswer{kErrCancelled, StrEmpty(), false};
    return SqlCredentialsAnswer{r.status, r.values, KeyIsAccept(r.key)};
}

}  // namespace

// Every seam has one shape: XxxSet(function or table) gives the one it replaces, and null means none.
void RuntimeLayersInstall() {
    // Record access serves the data files' first read and close, and the SQL layer's re-read after a delete.
    FileReadLayerSet(AccessReadLayer());
    SqlFileFindSet(FileFind);
    // The data-file built-ins of the function table.
    FnRecordLayerSet(&kRecordFunctions);
    // Names starting with '_' reach the fields of the current screen; the window layer's procedures
    // reach the screens.
    VarScreenHookSet(ScreenFieldHook);
    ScreenInstall();
    // The SQL login asks for credentials in a field-entry dialog.
    SqlCredentialsAskSet(AskCredentials);
}

void RuntimeLayersUninstall() {
    FileReadLayerSet(nullptr);
    SqlFileFindSet(nullptr);
    FnRecordLayerSet(nullptr);
    VarScreenHookSet(nullptr);
    SqlCredentialsAskSet(nullptr);
}

}  // namespace rt
