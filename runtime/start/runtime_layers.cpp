// The seams the runtime's upper layers install into the lower ones at start-up.
#include "runtime/start/runtime_layers.h"

#include "runtime/access/file_read.h"
#include "runtime/access/fn_records.h"
#include "runtime/expr/builtin_functions.h"
#include "runtime/mant/mant_action.h"
#include "runtime/sql/sql_write.h"
#include "runtime/ui/screen.h"
#include "runtime/ui/win_procs.h"
#include "runtime/vars/variables.h"

namespace rt {

namespace {

const FnRecordLayer kRecordFunctions{FnFileFind, FnFileRel, FnFileLocate, FnFileSelectList, FnFileRows};

}  // namespace

// Every seam has one shape: XxxSet(function or table) gives the one it replaces, and null means none.
// Three setters look alike but are no seams: ScreenActionSet gives one screen window its handler,
// DesktopSet chooses the desktop backend and TransRunWatchSet lets a test watch a run's records; none
// lets a lower layer call up. The seams that the contacts fill (the imports' ImportExternalOfferSet and
// ImportCaptionsSet, FieldCaptionSet, and the catalog's CatalogTextsSet with the contacts' own texts)
// are installed from above the runtime, by contacts/contacts_layers.cpp.
void RuntimeLayersInstall() {
    // Record access serves the data files' first read and close, and the SQL layer's re-read after a delete.
    FileReadLayerSet(AccessReadLayer());
    SqlFileFindSet(FileFind);
    // The data-file built-ins of the function table.
    FnRecordLayerSet(&kRecordFunctions);
    // Names starting with '_' reach the fields of the current screen; the window layer's procedures
    // reach the screens.
    VarScreenHookSet(ScreenFieldHook);
    WinScreenHooksSet(ScreenWinHooks());
}

void RuntimeLayersUninstall() {
    FileReadLayerSet(nullptr);
    SqlFileFindSet(nullptr);
    FnRecordLayerSet(nullptr);
    VarScreenHookSet(nullptr);
    WinScreenHooksSet(nullptr);
}

}  // namespace rt
