#!/usr/bin/env bash
# Builds the Debian package quintara_VERSION_amd64.deb from a clean release build, and checks it
# with lintian.
#
# Usage: package.sh [--check]
#   The package is built with CPack's DEB generator from the project's install rules (the same ones
#   `cmake --install` follows) in build/package, with Debian's build flags (dpkg-buildflags), and
#   left there. lintian must report no error; its warnings are printed.
#   --check   then tries the package on this machine (as root): installs it with apt-get, checks the
#             installed commands, manual pages and desktop entry, starts quintara from the installed
#             files on Xvfb as an ordinary user on a fresh embedded database until its window
#             "Quintara de Contactos" appears, closes it, and removes the package again (also when a
#             step failed), checking that none of its files is left behind. Exit status 0 when every
#             step passed.
# The packaging tools (dpkg-dev, fakeroot, lintian, desktop-file-utils) are installed when missing;
# only this script needs them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo="$PWD"
umask 022

check=0
case "${1:-}" in
    "") ;;
    --check) check=1 ;;
    *) echo "usage: package.sh [--check]" >&2; exit 2 ;;
esac

say() { echo "package: $*" >&2; }
die() { say "$*"; exit 1; }

# The check installs the package and starts quintara as another user: say so before building anything.
(( ! check )) || [[ $(id -u) -eq 0 ]] || die "--check runs as root (it installs the package and runs quintara as another user)"

# Run through sudo, the build folder goes back to the user who asked for it, so that a later run
# without sudo can replace it.
hand_back() {
    [[ -n "${SUDO_UID:-}" && -d "$repo/build/package" ]] && chown -R "$SUDO_UID:${SUDO_GID:-$SUDO_UID}" "$repo/build/package"
    return 0
}
trap hand_back EXIT

if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    as_root=()
fi

# The packaging tools, and for --check the X server and the window tools.
tools=(dpkg-dev fakeroot lintian desktop-file-utils)
(( check )) && tools+=(xvfb xdotool imagemagick man-db)
missing=()
for pkg in "${tools[@]}"; do
    [[ "$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)" == installed ]] || missing+=("$pkg")
done
if (( ${#missing[@]} )); then
    say "installing ${missing[*]}"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" \
        || die "could not install ${missing[*]}"
fi
bash scripts/install-deps.sh

# ---- Build ----
build="$repo/build/package"
rm -rf "$build"
mkdir -p "$build"
log="$build/build.log"
say "building the release build in build/package (log: build/package/build.log)"
# Debian's hardening and optimisation flags, as a Debian build would use them.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cppflags="$(dpkg-buildflags --get CPPFLAGS)"
cxxflags="$(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
# CPack installs before it packs; without the skip that install would build every target first
# (benchmarks included), not only the two programs the package holds.
if ! { cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUINTARA_TESTS=OFF \
           -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
           -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" \
           -DCMAKE_EXE_LINKER_FLAGS="$ldflags" &&
       cmake --build "$build" -j2 --target quintara qrt &&
       (cd "$build" && cpack -G DEB); } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    die "the package build failed; the whole output is in $log"
fi
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
deb="$build/quintara_${version}_amd64.deb"
[[ -f "$deb" ]] || die "CPack wrote no $deb"
say "built $deb"

# ---- lintian ----
lintian_out="$build/lintian.txt"
lintian --display-info --fail-on error "$deb" >"$lintian_out" 2>&1 && lintian_status=0 || lintian_status=$?
cat "$lintian_out" >&2
(( lintian_status == 0 )) || die "lintian reports errors (see above)"
say "lintian: no error"

(( check )) || exit 0

# ---- Check: the package installed on this machine ----
# Everything the check starts or changes is undone by cleanup, whatever step failed.
if [[ "$(dpkg-query -W -f='${db:Status-Status}' quintara 2>/dev/null || true)" == installed ]]; then
    die "a quintara package is installed already; the check would remove it, so it does not run"
fi
check_user=quintara-check
check_tmp="$(mktemp -d /tmp/quintara-package-check.XXXXXX)"
chmod 755 "$check_tmp"
failures=0
created_user=0
installed=0
xvfb_pid=""
app_pgid=""

fail() { say "FAIL: $*"; failures=$((failures + 1)); }
pass() { say "ok: $*"; }

# A command as the check's ordinary user, in its home, with a plain environment.
as_user() {
    runuser -u "$check_user" -- env -i -C "$user_home" HOME="$user_home" USER="$check_user" \
        LOGNAME="$check_user" PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="${DISPLAY:-}" \
        XDG_RUNTIME_DIR="$check_tmp/user" "$@"
}

cleanup() {
    local status=$?
    set +e
    if [[ -n "$app_pgid" ]] && kill -0 -- "-$app_pgid" 2>/dev/null; then
        kill -TERM -- "-$app_pgid" 2>/dev/null
        sleep 2
        kill -KILL -- "-$app_pgid" 2>/dev/null
    fi
    # The embedded server of the check's user, should the launcher not have stopped it.
    if (( installed )) && [[ -n "${user_home:-}" ]] && as_user /usr/libexec/quintara/local-db.sh status >/dev/null 2>&1; then
        as_user /usr/libexec/quintara/local-db.sh stop --force >/dev/null 2>&1
    fi
    [[ -n "$xvfb_pid" ]] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
    if (( installed )); then
        say "removing the package"
        DEBIAN_FRONTEND=noninteractive apt-get remove -y quintara >"$check_tmp/remove.log" 2>&1 \
            || { cat "$check_tmp/remove.log" >&2; say "FAIL: apt-get remove failed"; status=1; }
    fi
    (( created_user )) && userdel -r "$check_user" >/dev/null 2>&1
    rm -rf "$check_tmp"
    hand_back
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

say "installing $deb with apt-get"
if ! DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" >"$check_tmp/install.log" 2>&1; then
    cat "$check_tmp/install.log" >&2
    installed=1  # a half-installed package is removed as well
    die "apt-get install failed"
fi
installed=1
dpkg -L quintara >"$check_tmp/files"
pass "installed ($(wc -l <"$check_tmp/files") paths)"

# The files the package must hold.
for path in /usr/bin/quintara /usr/bin/qrt /usr/libexec/quintara/quintara /usr/libexec/quintara/launch.sh \
            /usr/libexec/quintara/local-db.sh /usr/share/quintara/contactos.sql \
            /usr/share/applications/quintara.desktop /usr/share/icons/hicolor/scalable/apps/quintara.svg \
            /usr/share/doc/quintara/copyright /usr/share/doc/quintara/changelog.gz \
            /usr/share/man/man1/quintara.1.gz /usr/share/man/man1/qrt.1.gz; do
    [[ -e "$path" ]] || fail "$path is missing"
done
for size in 16 24 32 48 64 128 256; do
    [[ -f "/usr/share/icons/hicolor/${size}x${size}/apps/quintara.png" ]] || fail "no ${size}x${size} icon"
done
for lang in es en fr de it; do
    [[ -f "/usr/share/quintara/manual/quintara-$lang.html" ]] || fail "no user guide $lang"
done
for lang in DE EN FR IT; do
    [[ -f "/usr/share/quintara/lang/KV_LANG_$lang.MSJ" ]] || fail "no language file $lang"
done

# The commands and their manual pages.
# The installed commands by their path: another install may have put its own earlier on PATH.
qrt=/usr/bin/qrt
[[ "$($qrt --version)" == "qrt $version" ]] && pass "qrt --version: qrt $version" || fail "qrt --version: $($qrt --version)"
[[ "$(/usr/bin/quintara --version)" == "quintara $version" ]] && pass "quintara --version" \
    || fail "quintara --version: $(/usr/bin/quintara --version)"
for page in qrt quintara; do
    where="$(man -w "$page" 2>/dev/null || true)"
    [[ "$where" == /usr/share/man/* ]] && pass "man -w $page: $where" || fail "man -w $page: '$where'"
done
# The installed qrt finds the installed language files.
[[ "$($qrt --lang de -e "'A'+1")" == "error 128: Fehler"* ]] && pass "qrt --lang de" \
    || fail "qrt --lang de: $($qrt --lang de -e "'A'+1")"
# Every option qrt --help names is in its manual page.
man_text="$(MANWIDTH=200 man qrt 2>/dev/null | col -b)"
while read -r option; do
    grep -qF -- "$option" <<<"$man_text" || fail "qrt(1) does not name $option of qrt --help"
done < <($qrt --help | grep -oE '(^|[ [|])--?[a-z]+' | grep -oE -- '--?[a-z]+' | sort -u)
desktop-file-validate /usr/share/applications/quintara.desktop && pass "desktop-file-validate" \
    || fail "desktop-file-validate /usr/share/applications/quintara.desktop"

# quintara from the installed files, as an ordinary user, on a fresh embedded database.
if ! id -u "$check_user" >/dev/null 2>&1; then
    useradd -m -s /bin/bash "$check_user"
    created_user=1
fi
user_home="$(getent passwd "$check_user" | cut -d: -f6)"
[[ ! -e "$user_home/.local/share/quintara" ]] || die "$check_user already has a working folder; remove the user first"
# The user's own corner of the check's folder: the launch's process group id, Qt's runtime folder.
install -d -m 700 -o "$check_user" "$check_tmp/user"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac 3>"$check_tmp/display" 2>"$check_tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$check_tmp/display" ]] && break; sleep 0.1; done
[[ -s "$check_tmp/display" ]] || { cat "$check_tmp/xvfb.log" >&2; die "Xvfb did not start"; }
export DISPLAY=":$(head -n 1 "$check_tmp/display")"
# The launch runs in a session of its own, so that the launcher and the program go together.
as_user setsid bash -c 'echo $$ >"$0" && exec quintara' "$check_tmp/user/app.pgid" >"$check_tmp/app.log" 2>&1 &
for _ in $(seq 50); do [[ -s "$check_tmp/user/app.pgid" ]] && break; sleep 0.1; done
app_pgid="$(cat "$check_tmp/user/app.pgid" 2>/dev/null || true)"
[[ "$app_pgid" =~ ^[0-9]+$ ]] || { cat "$check_tmp/app.log" >&2; die "quintara did not start"; }
window="$(timeout 120 xdotool search --sync --onlyvisible --name '^Quintara de Contactos$' 2>/dev/null | head -n 1 || true)"
if [[ -n "$window" ]]; then
    pass "the window \"Quintara de Contactos\" appeared"
    # Inicio (Ctrl+Home) shows the first contact, read from the new database through the program.
    xdotool windowfocus --sync "$window" key --delay 60 ctrl+Home 2>/dev/null || true
    sleep 2
    import -window root "$build/check-window.png" 2>/dev/null && say "screenshot: $build/check-window.png"
    contacts="$(as_user psql -X -tA -h "$user_home/.local/share/quintara" -d quintara \
        -c 'SELECT count(*) FROM contactos' 2>/dev/null || true)"
    [[ "$contacts" =~ ^[1-9][0-9]*$ ]] && pass "the fresh database holds $contacts sample contacts" \
        || fail "the fresh database holds no sample contacts ($contacts)"
    # Escape ends the program, as a user ends it; the launcher then stops the server it started.
    # (Xvfb has no window manager to activate a window: the keyboard focus is given directly.)
    xdotool windowfocus --sync "$window" key --delay 60 Escape 2>/dev/null || true
    for _ in $(seq 60); do kill -0 -- "-$app_pgid" 2>/dev/null || break; sleep 0.5; done
    if kill -0 -- "-$app_pgid" 2>/dev/null; then fail "quintara did not end on Escape"; else pass "quintara ended"; fi
    if as_user /usr/libexec/quintara/local-db.sh status >/dev/null 2>&1; then
        fail "the embedded server still runs after the window closed"
    else
        pass "the embedded server was stopped"
    fi
else
    fail "the window \"Quintara de Contactos\" did not appear"
    cat "$check_tmp/app.log" >&2
fi
kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""

# Removal leaves none of the package's files (and none of its own folders) behind.
say "removing the package"
if DEBIAN_FRONTEND=noninteractive apt-get remove -y quintara >"$check_tmp/remove.log" 2>&1; then
    installed=0
    left=0
    while IFS= read -r path; do
        [[ "$path" == /. ]] && continue
        if [[ -e "$path" && ! -d "$path" ]]; then fail "$path is left after apt-get remove"; left=1; fi
    done <"$check_tmp/files"
    for folder in /usr/libexec/quintara /usr/share/quintara /usr/share/doc/quintara; do
        [[ ! -e "$folder" ]] || { fail "$folder is left after apt-get remove"; left=1; }
    done
    (( left )) || pass "apt-get remove left no file of the package"
else
    cat "$check_tmp/remove.log" >&2
    fail "apt-get remove failed"
fi

(( failures == 0 )) || die "$failures check(s) failed"
say "the package passed every check"
