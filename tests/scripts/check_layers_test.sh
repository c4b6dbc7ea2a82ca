#!/usr/bin/env bash
# The layer check on a copy of the tree: the copy as it is passes, and each planted back-arrow, stray
# backend include, Qt or libpq include and include of another folder's internal header fails with the
# file and the include named. A back-arrow call planted in the bottom layer also fails that layer's link
# check in a build of the copy.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

copy_tree() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree"
    (cd "$repo" && for d in platform runtime contacts print sync app tools bench; do [[ -d $d ]] && cp -r "$d" "$work/tree/"; done; true)
}

status=0
copy_tree
if ! out="$(bash "$repo/scripts/check-layers.sh" "$work/tree" 2>&1)"; then
    echo "FAIL: the untouched tree does not pass:"; echo "$out"; status=1
fi

# file to plant into | line planted | text the report must hold
cases=(
    "runtime/text/str_desc.cpp|#include \"runtime/env/paths.h\"|runtime/text/str_desc.cpp:1: includes \"runtime/env/paths.h\" from a layer above its own"
    "runtime/vars/variables.h|#include \"runtime/expr/evaluator.h\"|runtime/vars/variables.h:1: includes \"runtime/expr/evaluator.h\" from a layer above its own"
    "runtime/ui/message_box.cpp|#include \"runtime/start/runtime_start.h\"|runtime/ui/message_box.cpp:1: includes \"runtime/start/runtime_start.h\""
    "platform/desktop.cpp|#include \"runtime/text/str_desc.h\"|platform/desktop.cpp:1: includes \"runtime/text/str_desc.h\" from a layer above its own"
    "runtime/ui/message_box.cpp|#include \"platform/qt/qt_desktop.h\"|runtime/ui/message_box.cpp:1: includes \"platform/qt/qt_desktop.h\"; only app/"
    "runtime/env/fonts.cpp|#include <QFont>|runtime/env/fonts.cpp:1: includes Qt <QFont>"
    "runtime/data/keys.cpp|#include <libpq-fe.h>|runtime/data/keys.cpp:1: includes libpq <libpq-fe.h>"
    "runtime/mant/mant_screen.cpp|#include \"runtime/ui/screen_internal.h\"|runtime/mant/mant_screen.cpp:1: includes \"runtime/ui/screen_internal.h\", an internal header of another folder"
    "runtime/mystery/odd.cpp|// a folder of its own|runtime/mystery/odd.cpp: its folder has no place"
    "runtime/text/text_build.cpp|#include \"runtime/formats/delimited.h\"|runtime/text/text_build.cpp:1: includes \"runtime/formats/delimited.h\" from a layer above its own"
    "runtime/formats/vcard_read.cpp|#include \"runtime/env/paths.h\"|runtime/formats/vcard_read.cpp:1: includes \"runtime/env/paths.h\" from a layer above its own"
    "runtime/trans/trans_plan.h|#include \"runtime/import/import_text.h\"|runtime/trans/trans_plan.h:1: includes \"runtime/import/import_text.h\" from a layer above its own"
    "runtime/import/import_commands.cpp|#include \"contacts/card_import.h\"|runtime/import/import_commands.cpp:1: includes \"contacts/card_import.h\" from a layer above its own"
    "runtime/start/runtime_layers.cpp|#include \"contacts/contacts_layers.h\"|runtime/start/runtime_layers.cpp:1: includes \"contacts/contacts_layers.h\" from a layer above its own"
    "contacts/card_import.cpp|#include \"app/contact_runtime.h\"|contacts/card_import.cpp:1: includes \"app/contact_runtime.h\" from a layer above its own"
    "contacts/card_fields.cpp|#include <QString>|contacts/card_fields.cpp:1: includes Qt <QString>"
    "contacts/card_fields.cpp|#include \"print/print_layout.h\"|contacts/card_fields.cpp:1: includes \"print/print_layout.h\" from a layer above its own"
    "print/print_text.cpp|#include \"app/contact_runtime.h\"|print/print_text.cpp:1: includes \"app/contact_runtime.h\" from a layer above its own"
    "print/print_text.cpp|#include \"sync/sync_run.h\"|print/print_text.cpp:1: includes \"sync/sync_run.h\" from a layer above its own"
    "sync/sync_run.cpp|#include \"tools/qrt/qrt_output.h\"|sync/sync_run.cpp:1: includes \"tools/qrt/qrt_output.h\" from a layer above its own"
    "tools/qrt/qrt_print.cpp|#include \"app/pdf_name.h\"|tools/qrt/qrt_print.cpp:1: includes \"app/pdf_name.h\" sideways"
)
for c in "${cases[@]}"; do
    IFS='|' read -r file planted expected <<<"$c"
    copy_tree
    mkdir -p "$(dirname "$work/tree/$file")"
    { echo "$planted"; cat "$work/tree/$file" 2>/dev/null || true; } >"$work/planted"
    mv "$work/planted" "$work/tree/$file"
    if out="$(bash "$repo/scripts/check-layers.sh" "$work/tree" 2>&1)"; then
        echo "FAIL: $file with '$planted' passed the check"; status=1
    elif [[ "$out" != *"$expected"* ]]; then
        echo "FAIL: $file with '$planted' reported:"; echo "$out"; status=1
    fi
done
# The build: the bottom layer calling a function of the layer above it no longer links.
rm -rf "$work/tree"
mkdir -p "$work/tree"
for entry in "$repo"/*; do
    [[ "$(basename "$entry")" == build* ]] || cp -r "$entry" "$work/tree/"
done
cat >>"$work/tree/runtime/text/str_desc.cpp" <<'PLANTED'
#include "runtime/env/errors.h"
namespace rt {
StrDesc PlantedBackArrow() { return ErrText(1); }
}  // namespace rt
PLANTED
if ! cmake -S "$work/tree" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUINTARA_TESTS=OFF >"$work/cmake.log" 2>&1; then
    echo "FAIL: the copy does not configure:"; tail -n 20 "$work/cmake.log"; status=1
elif out="$(cmake --build "$work/build" --target quintara_text_link_check -j2 2>&1)"; then
    echo "FAIL: the text layer calling the env layer linked"; status=1
elif [[ "$out" != *"undefined reference to \`rt::ErrText"* ]]; then
    echo "FAIL: the planted call failed to build for another reason:"; echo "$out" | tail -n 20; status=1
fi
[[ $status == 0 ]] && echo "check-layers self-test: ${#cases[@]} planted violations caught, and a planted call fails to link"
exit "$status"
