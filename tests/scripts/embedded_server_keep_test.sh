#!/usr/bin/env bash
# What the embedded database keeps over the years, on clusters of the test's own (the test run's server
# is never touched):
# - a first start in a working folder that does not exist yet;
# - the day's backup at the first start of a day and not at the second; the copies kept (7 daily, then
#   the newest of each of 4 weeks); a restore that gives the backed-up table back, after backing up what
#   it replaces, and that is refused without a terminal or --yes;
# - the server programs chosen by the cluster's own version: refused, folder untouched, when that
#   version's programs are missing (older or newer than what is installed, or no version at all), and a
#   move to a newer version installed beside the cluster's own, which keeps every contact. The move runs
#   on a stand-in for a newer version: a programs root where the installed version also answers under
#   the next number, so pg_upgrade really runs, from the installed version to itself.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
local_db="$repo/scripts/local-db.sh"

tmp="$(mktemp -d)"
# As root the cluster belongs to the postgres user, who must be able to reach its folder.
chmod 711 "$tmp"
export QUINTARA_HOME="$tmp/home/quintara" QUINTARA_DB_DIR="$tmp/db"
unset QUINTARA_PG_BINDIR QUINTARA_PG_ROOT PGHOST PGDATABASE PGUSER PGSERVICE PGOPTIONS PGPORT

cleanup() {
    bash "$local_db" stop --force >/dev/null 2>&1 || true
    rm -rf "$tmp"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

contacts() {
    psql -X -q -tA -h "$QUINTARA_DB_DIR" -p 5432 -U "$(stat -c %U "$QUINTARA_DB_DIR")" -d quintara -c "$1"
}
# The files of a folder with their contents' sums, to tell whether anything in it changed.
fingerprint() {
    (cd "$1" && find . -type f -exec md5sum {} + | sort)
}

today="quintara-$(date +%Y-%m-%d).dump"
backups="$QUINTARA_HOME/backups"

# A first start where neither the working folder nor the database folder exists yet.
if bash "$local_db" ensure >"$tmp/ensure.log" 2>&1; then
    pass "first start in a folder that did not exist"
else
    fail "first start in a folder that did not exist: $(cat "$tmp/ensure.log")"
fi

# The day's backup, readable by the user only; the second start of the day writes none.
if [[ -f "$backups/$today" ]]; then
    [[ "$(stat -c %a "$backups/$today")" == 600 ]] && pass "today's backup, mode 600" \
        || fail "today's backup has mode $(stat -c %a "$backups/$today")"
else
    fail "no backup $today after the first start: $(ls -A "$backups" 2>&1)"
fi
touch -d '1 hour ago' "$backups/$today"
before="$(stat -c %Y.%i "$backups/$today")"
bash "$local_db" stop >/dev/null
bash "$local_db" ensure >/dev/null 2>&1
[[ "$(stat -c %Y.%i "$backups/$today")" == "$before" ]] && pass "no second backup the same day" \
    || fail "the second start of the day wrote the backup again"
# Yesterday's copy alone: the next start is the first of a new day.
mv "$backups/$today" "$backups/quintara-$(date -d yesterday +%Y-%m-%d).dump"
bash "$local_db" stop >/dev/null
bash "$local_db" ensure >/dev/null 2>&1
[[ -f "$backups/$today" ]] && pass "a new day's first start backs up" || fail "no backup on a new day's first start"

# The copies kept: the 7 newest days, then the newest of each of the 4 weeks before them.
for days_ago in $(seq 1 60); do
    : >"$backups/quintara-$(date -d "$days_ago days ago" +%Y-%m-%d).dump"
done
: >"$backups/notes.txt"
bash "$local_db" backup >/dev/null 2>&1
mapfile -t kept < <(find "$backups" -maxdepth 1 -name 'quintara-*.dump' -printf '%f\n' | sort -r)
expected=()
for days_ago in $(seq 0 6); do expected+=("quintara-$(date -d "$days_ago days ago" +%Y-%m-%d).dump"); done
declare -A weeks=()
for days_ago in $(seq 0 6); do weeks[$(date -d "$days_ago days ago" +%G-%V)]=1; done
weekly=0
for days_ago in $(seq 7 60); do
    week="$(date -d "$days_ago days ago" +%G-%V)"
    [[ -z "${weeks[$week]:-}" ]] || continue
    (( weekly < 4 )) || break
    weekly=$((weekly + 1))
    weeks[$week]=1
    expected+=("quintara-$(date -d "$days_ago days ago" +%Y-%m-%d).dump")
done
if [[ "${kept[*]}" == "${expected[*]}" && ${#kept[@]} == 11 ]]; then
    pass "7 daily and 4 weekly copies kept"
else
    fail "copies kept: ${kept[*]} (expected ${expected[*]})"
fi
[[ -f "$backups/notes.txt" ]] && pass "a file of the user's own in the backups' folder stays" \
    || fail "the pruning removed a file that is not a backup"

# A restore gives the backed-up table back and keeps what it replaced as a backup first.
bash "$local_db" backup >/dev/null 2>&1
cp "$backups/$today" "$tmp/saved.dump"
count="$(contacts 'SELECT count(*) FROM contactos')"
contacts "DELETE FROM contactos WHERE \"RAZON_SOCIAL\" < 'M'" >/dev/null
if bash "$local_db" restore "$tmp/saved.dump" </dev/null >"$tmp/restore.log" 2>&1; then
    fail "a restore without a terminal and without --yes went ahead"
else
    grep -q -- '--yes' "$tmp/restore.log" && pass "restore without a terminal asks for --yes" \
        || fail "restore refused without saying why: $(cat "$tmp/restore.log")"
fi
if bash "$local_db" restore "$tmp/saved.dump" --yes >"$tmp/restore.log" 2>&1 \
   && [[ "$(contacts 'SELECT count(*) FROM contactos')" == "$count" ]] \
   && [[ "$(contacts "SELECT count(*) FROM pg_indexes WHERE indexname = 'contactos_buscar'")" == 1 ]]; then
    pass "restore gives the backed-up table back, its find index included"
else
    fail "restore: $(cat "$tmp/restore.log"); $(contacts 'SELECT count(*) FROM contactos') contacts"
fi
compgen -G "$backups/quintara-before-restore-*.dump" >/dev/null && pass "what the restore replaced was backed up" \
    || fail "no backup of what the restore replaced"
printf 'not a backup' >"$tmp/junk.dump"
before_count="$(contacts 'SELECT count(*) FROM contactos')"
if bash "$local_db" restore "$tmp/junk.dump" --yes >/dev/null 2>&1; then
    fail "a file that is no backup was restored"
else
    [[ "$(contacts 'SELECT count(*) FROM contactos')" == "$before_count" ]] && pass "a file that is no backup is refused" \
        || fail "a refused restore changed the table"
fi

# The programs chosen for the cluster: its own version's.
installed="$(cat "$QUINTARA_DB_DIR/pgdata/PG_VERSION")"
[[ "$(bash "$local_db" bindir)" == "/usr/lib/postgresql/$installed/bin" ]] && pass "the cluster runs with its own version's programs" \
    || fail "bindir for a cluster of $installed: $(bash "$local_db" bindir)"

# A cluster whose version's programs are missing is neither started nor touched, and the message names
# the package to install.
for version in $((installed - 1)) 99 "x"; do
    other="$tmp/other-$version"
    mkdir -p "$other/db/pgdata"
    chmod 711 "$other"
    echo "$version" >"$other/db/pgdata/PG_VERSION"
    echo "contacts" >"$other/db/pgdata/base"
    before="$(fingerprint "$other")"
    if QUINTARA_HOME="$other/home" QUINTARA_DB_DIR="$other/db" bash "$local_db" ensure >"$tmp/refused.log" 2>&1; then
        fail "a cluster of version $version was started"
    elif [[ "$(fingerprint "$other")" != "$before" ]] || [[ -e "$other/home/backups" ]]; then
        fail "a cluster of version $version was touched"
    elif [[ "$version" != x ]] && ! grep -q "postgresql-$version" "$tmp/refused.log"; then
        fail "the refusal for version $version names no package: $(cat "$tmp/refused.log")"
    else
        pass "a cluster of version $version is refused untouched"
    fi
done

# A newer version installed beside the cluster's own: the cluster moves to it once, keeping everything.
root="$tmp/pgroot"
mkdir -p "$root/$installed" "$root/$((installed + 1))"
ln -s "/usr/lib/postgresql/$installed/bin" "$root/$installed/bin"
ln -s "/usr/lib/postgresql/$installed/bin" "$root/$((installed + 1))/bin"
contacts "INSERT INTO contactos (\"RAZON_SOCIAL\") VALUES ('Antes de la subida')" >/dev/null
count="$(contacts 'SELECT count(*) FROM contactos')"
bash "$local_db" stop >/dev/null
if QUINTARA_PG_ROOT="$root" bash "$local_db" ensure >"$tmp/upgrade.log" 2>&1 \
   && [[ -d "$QUINTARA_DB_DIR/pgdata.v$installed" ]] \
   && [[ "$(contacts 'SELECT count(*) FROM contactos')" == "$count" ]] \
   && compgen -G "$backups/quintara-before-upgrade-*.dump" >/dev/null; then
    pass "a move to a newer version keeps every contact, backed up first, the old folder beside"
else
    fail "the move to a newer version: $(cat "$tmp/upgrade.log")"
fi
bash "$local_db" stop >/dev/null
# The stand-in's cluster still names the installed version, so the next start would move it again: the
# copy kept by the first move is in the way, and that stops the move rather than overwrite the copy.
if QUINTARA_PG_ROOT="$root" bash "$local_db" ensure >"$tmp/again.log" 2>&1; then
    fail "a second move went over the kept copy"
else
    grep -q "pgdata.v$installed" "$tmp/again.log" && pass "a second move names the kept copy in its way" \
        || fail "a second move failed without naming the kept copy: $(cat "$tmp/again.log")"
fi

echo "$failures failures"
[[ $failures -eq 0 ]]
