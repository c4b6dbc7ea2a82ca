#!/usr/bin/env bash
# The embedded default database of the contact directory: a PostgreSQL cluster of the user's own,
# reachable only through a Unix socket in its folder (no TCP port), with the database "quintara"
# holding the table contactos and its sample contacts.
#
# Usage: local-db.sh ensure|stop [--force]|status|params|bindir|backup|restore FILE [--yes] [--force]
#                    |with-lease COMMAND [ARGUMENTS...]
#   ensure      creates the cluster on first use (initdb), starts it when it is not running, and creates
#               and fills the database "quintara" when it does not exist yet; the server then stays
#               up when the lease holders end (it is the user's own until stop)
#   bindir      prints the folder of the server programs the cluster is run with (see below)
#   backup      writes a copy of the database now (see Backups below)
#   restore     puts a copy made by backup (pg_dump's custom format) back into the database, after a
#               question on the terminal (--yes answers it); the current contents are backed up
#               first, and nothing changes when the restore fails. See Restores below.
#   stop        stops the cluster when it is running; while a window or command holds a lease on it
#               (with-lease) it refuses with exit status 1, unless --force is given
#   status      prints whether the server runs, its port and its folder; exit status 0 when the
#               cluster is running, 3 when it is not (the one of pg_ctl status)
#   params      prints the connection-parameter line (sqlparams.dat) that reaches the database
#   with-lease  runs COMMAND (in the current folder, PGPORT set to the socket's port) while holding a
#               lease on the server: ensures the server first, and when COMMAND has ended and no other
#               lease is held, stops the server again if a lease holder started it. The exit status is
#               COMMAND's. launch.sh runs the application this way; run qrt this way too.
#
# Server lifetime: every user of the server through with-lease holds a shared flock on
# <folder>/.server.lease for as long as it runs. The kernel drops the lock of a process that ends in any
# way, so a killed window never keeps the server pinned and never makes a count go wrong. At its end a
# holder tries to take the lock exclusively without waiting: only the last one gets it, and it stops
# the server while still holding it, so a launch that starts meanwhile waits for the stop to finish
# and then starts the server again. A server started or asked for by hand (ensure) is left running. Starts and stops themselves are serialised by <folder>/.server.lock.
#
# Folders: the application's home is ${QUINTARA_HOME:-${XDG_DATA_HOME:-~/.local/share}/quintara}.
# The cluster lives in <folder>/pgdata and listens in <folder>, where <folder> is the home for an
# ordinary user. PostgreSQL refuses to run as root and could not enter /root anyway, so for root the
# cluster belongs to the postgres user and <folder> is ${QUINTARA_DB_DIR:-/var/lib/quintara}.
# QUINTARA_DB_DIR chooses <folder> for an ordinary user too.
#
# Server programs: a cluster can only be run by the programs of the major version that made it (its
# PG_VERSION file). Those are used when installed. When the system also has a newer major version
# (a distribution upgrade installs it beside the old one, and removes the old one later), the cluster
# is upgraded to it once: a backup first, then pg_upgrade into a new folder, which takes the place of
# the old only when everything succeeded (the old one is kept beside it as pgdata.vNN). When the
# cluster's own programs are missing, nothing is started and nothing is touched: the message names the
# package to install. A new cluster is made with the newest version installed. QUINTARA_PG_BINDIR
# chooses the folder of the server programs instead (no version check, no upgrade).
#
# Backups: at the first start of each day (and with the command backup) pg_dump writes the database in
# its custom format to <home>/backups/quintara-YYYY-MM-DD.dump, readable by the user only. The newest
# 7 daily copies are kept, and for the 4 weeks before them the newest copy of each week; older ones are
# removed. A backup that fails is told and never stops the start. The copies a restore writes first
# (quintara-before-restore-*.dump) are kept by the same rule, among themselves.
#
# Restores: a restore is alone with the database and runs the file's data, never its code.
# - The file is checked before anything changes: its table of contents (pg_restore -l) may hold only
#   what the sample file contactos.sql makes (its tables with their data, keys and sequences, its
#   functions, triggers, indexes, schemas and extensions, by name), and must hold the table contactos.
#   Anything else refuses the whole file, naming what it holds.
# - It refuses while a window or command holds a lease on the server, or while any other client is
#   connected to the database, naming how many and which programs; --force ends their sessions instead
#   (their runs fail with a lost connection; what they had committed is in the backup made first).
# - New connections cannot slip in: the database is closed to connections, the others are counted
#   (and ended with --force), and it is renamed to quintara_restoring for the restore, so that a client
#   asking for quintara meanwhile is refused; it takes its name back at the end, whatever happened (and
#   at the next start, should the restore have been cut off). A connection limit would not do: the
#   program connects as the cluster's superuser, whom no limit holds; and a database closed to
#   connections could be neither backed up nor restored, hence the other name.
# - pg_restore runs as quintara_restore, a role without superuser rights made for it, which owns the
#   schema's objects for the time of the restore (their owners are set back after), so the server itself
#   refuses anything only a superuser may do (COPY ... TO PROGRAM, functions in untrusted languages).
#   Extensions, schemas and functions in untrusted languages are never taken from the file: the
#   database's own, made from contactos.sql at its start, stay.
# - It is one transaction: a restore that fails leaves the database as it was.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
db_name=quintara
port=5432

die() {
    echo "local-db: $*" >&2
    exit 1
}

app_home="${QUINTARA_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/quintara}"
if [[ $(id -u) -eq 0 ]]; then
    db_dir="${QUINTARA_DB_DIR:-/var/lib/quintara}"
    db_owner=postgres
    as_owner=(runuser -u postgres --)
else
    db_dir="${QUINTARA_DB_DIR:-$app_home}"
    db_owner="$(id -un)"
    as_owner=()
fi
# Absolute folders: the server resolves a relative one against its own data folder.
app_home="$(realpath -m "$app_home")"
db_dir="$(realpath -m "$db_dir")"
pgdata="$db_dir/pgdata"
server_log="$db_dir/postgresql.log"
lease_file="$db_dir/.server.lease"
control_file="$db_dir/.server.lock"
# The postmaster's process id when a lease holder started the server (see started_by_lease).
started_file="$db_dir/.server.started-by-lease"
lease_fd=""
control_fd=""

# The folder of the server programs of one major version, when they are installed.
pg_root="${QUINTARA_PG_ROOT:-/usr/lib/postgresql}"
bindir_of() {
    local dir="$pg_root/$1/bin"
    [[ -x "$dir/initdb" && -x "$dir/pg_ctl" ]] && echo "$dir"
}

# The major versions whose server programs are installed, newest first.
installed_versions() {
    local dir
    for dir in "$pg_root"/*/bin; do
        [[ -x "$dir/initdb" && -x "$dir/pg_ctl" ]] || continue
        basename "$(dirname "$dir")"
    done | grep -E '^[0-9]+$' | sort -n -r || true
}

# The major version that made the cluster, empty when there is no cluster yet.
cluster_version() {
    [[ -f "$pgdata/PG_VERSION" ]] || return 0
    tr -d '[:space:]' <"$pgdata/PG_VERSION"
}

# The server programs for the cluster: its own version's (see the header), or the newest installed for
# a cluster still to be made.
find_bindir() {
    local dir version newest
    if [[ -n "${QUINTARA_PG_BINDIR:-}" ]]; then
        [[ -x "$QUINTARA_PG_BINDIR/initdb" && -x "$QUINTARA_PG_BINDIR/pg_ctl" ]] \
            || die "QUINTARA_PG_BINDIR: no initdb and pg_ctl in $QUINTARA_PG_BINDIR"
        echo "$QUINTARA_PG_BINDIR"
        return
    fi
    newest="$(installed_versions | head -n 1)"
    version="$(cluster_version)"
    if [[ -z "$version" ]]; then
        if [[ -n "$newest" ]]; then bindir_of "$newest"; return; fi
        # A system that keeps the programs on the PATH (not Debian's layout).
        if command -v pg_ctl >/dev/null 2>&1 && command -v initdb >/dev/null 2>&1; then
            dirname "$(command -v pg_ctl)"
            return
        fi
        die "no PostgreSQL server programs (initdb, pg_ctl) found; install the package postgresql"
    fi
    [[ "$version" =~ ^[0-9]+(\.[0-9]+)?$ ]] || die "$pgdata/PG_VERSION does not name a PostgreSQL version; the database was left as it is"
    dir="$(bindir_of "$version" || true)"
    if [[ -z "$dir" ]]; then
        if [[ -n "$newest" ]] && (( ${version%%.*} < newest )); then
            die "the contacts' database was made by PostgreSQL $version, whose programs are no longer installed;" \
                "install the package postgresql-$version (it is needed once, to move the database to PostgreSQL $newest)." \
                "The database in $pgdata was left as it is."
        fi
        die "the contacts' database was made by PostgreSQL $version, which is not installed; install the package" \
            "postgresql-$version. The database in $pgdata was left as it is."
    fi
    echo "$dir"
}

# A newer major version installed than the cluster's own, whose programs are there too: the version the
# cluster moves to (see upgrade_cluster). Empty when the cluster is at the newest, or programs are chosen
# by hand.
upgrade_target() {
    local version newest
    [[ -z "${QUINTARA_PG_BINDIR:-}" ]] || return 0
    version="$(cluster_version)"
    newest="$(installed_versions | head -n 1)"
    [[ -n "$version" && -n "$newest" ]] || return 0
    [[ -n "$(bindir_of "$version" || true)" ]] || return 0
    if (( ${version%%.*} < newest )); then echo "$newest"; fi
}
# The sample contacts: next to this script when installed, in the source tree otherwise.
find_sample() {
    local candidate
    for candidate in "${QUINTARA_SAMPLE_SQL:-}" "$here/contactos.sql" "$here/../../share/quintara/contactos.sql" \
                     "$here/../app/data/contactos.sql"; do
        [[ -n "$candidate" && -f "$candidate" ]] && { echo "$candidate"; return; }
    done
    die "the sample data contactos.sql was not found"
}

# A text as a single-quoted value of postgresql.conf or of a parameter file.
quoted() {
    printf "'%s'" "${1//\'/\'\'}"
}

# A server program as the cluster's owner, run from / (which the postgres user can always enter).
# The server started through it outlives this script: it must not inherit the lease or the control
# lock, or the lock would stay held for as long as the server runs.
pg() {
    (
        if [[ -n "$lease_fd" ]]; then exec {lease_fd}>&-; fi
        if [[ -n "$control_fd" ]]; then exec {control_fd}>&-; fi
        cd / && "${as_owner[@]}" "$bindir/$1" "${@:2}"
    )
}

# psql of this cluster, on its socket, as its superuser.
cluster_psql() {
    (cd / && "${as_owner[@]}" env -u PGSERVICE -u PGOPTIONS psql -X -q -v ON_ERROR_STOP=1 \
        -h "$db_dir" -p "$port" -U "$db_owner" "$@")
}

is_running() {
    [[ -f "$pgdata/PG_VERSION" ]] || return 3
    pg pg_ctl status -D "$pgdata" >/dev/null 2>&1
}

# The process id of the running postmaster (the first line of its pid file).
postmaster_pid() {
    head -n 1 "$pgdata/postmaster.pid" 2>/dev/null || true
}

# Whether the running server was started by a lease holder: the process id recorded at its start is
# the running postmaster's, so a record left by an earlier server (a crash, a reboot) does not count.
started_by_lease() {
    is_running || return 1
    local recorded current
    recorded="$(cat "$started_file" 2>/dev/null || true)"
    current="$(postmaster_pid)"
    [[ -n "$recorded" && "$recorded" == "$current" ]]
}

# Starts and stops are serialised: two first launches at once must not both run initdb or pg_ctl start.
lock_control() {
    # Already held when a failed start ends a lease (the exit trap runs with the lock still taken).
    [[ -z "$control_fd" ]] || return 0
    exec {control_fd}>>"$control_file"
    flock -x "$control_fd"
}
unlock_control() {
    flock -u "$control_fd"
    exec {control_fd}>&-
    control_fd=""
}

make_folder() {
    mkdir -p "$db_dir"
    if [[ $(id -u) -eq 0 ]]; then
        id -u postgres >/dev/null 2>&1 || die "running as root needs the postgres user (package postgresql)"
        chown postgres: "$db_dir"
    fi
    chmod 700 "$db_dir"
}

# initdb into a folder with the programs of $bindir, set up as the embedded server (a Unix socket in
# our folder only: no TCP port, nothing in /var/run/postgresql).
make_cluster() {
    local folder="$1"
    pg initdb -D "$folder" -U "$db_owner" -E UTF8 --locale=C.UTF-8 \
        --auth-local=trust --auth-host=reject >"$db_dir/initdb.log" 2>&1 \
        || { cat "$db_dir/initdb.log" >&2; rm -rf "$folder"; die "initdb failed"; }
    (cd / && "${as_owner[@]}" tee -a "$folder/postgresql.conf") >/dev/null <<EOF

# The contact directory's embedded database: a Unix socket in its own folder only.
listen_addresses = ''
port = $port
unix_socket_directories = $(quoted "$db_dir")
EOF
}

init_cluster() {
    # A socket path is limited to 107 bytes; a deeper folder would fail only at the first start.
    local socket="$db_dir/.s.PGSQL.$port"
    (( ${#socket} <= 107 )) || die "the socket path $socket is too long; set QUINTARA_DB_DIR to a shorter folder"
    make_folder
    echo "local-db: creating the database cluster in $pgdata"
    # A half-made cluster of an interrupted first run is made again.
    [[ -d "$pgdata" && ! -f "$pgdata/PG_VERSION" ]] && rm -rf "$pgdata"
    make_cluster "$pgdata"
}

start_cluster() {
    echo "local-db: starting the database server"
    pg pg_ctl start -D "$pgdata" -w -t 60 -s -l "$server_log" \
        || { tail -n 20 "$server_log" >&2 2>/dev/null || true; die "the database server did not start"; }
}

# The database and its sample data, in one go: a load that fails leaves no database behind, so the
# next run tries again.
ensure_database() {
    local exists
    settle_restore
    exists=$(cluster_psql -d postgres -tA -c "SELECT 1 FROM pg_database WHERE datname = '$db_name'")
    if [[ "$exists" == 1 ]]; then
        upgrade_database
        return
    fi
    echo "local-db: creating the database $db_name with the sample contacts"
    cluster_psql -d postgres -c "CREATE DATABASE $db_name ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8' TEMPLATE template0"
    if ! cluster_psql -d "$db_name" --single-transaction -f - <"$(find_sample)"; then
        cluster_psql -d postgres -c "DROP DATABASE IF EXISTS $db_name" || true
        die "loading the sample contacts failed"
    fi
}

# A database made by an older version of the program gets what the sample file has added since: each
# section of the file between "-- NAME:begin" and "-- NAME:end" is run alone, in one transaction, when
# contactos is there without what that section makes. A failure is told but does not stop the start
# (the program works without each of them, only slower, without that service or in the older order),
# and the transaction leaves the database as it was.
upgrade_database() {
    upgrade_section_when collation "$(collation_missing)" "the Spanish order of the contacts" \
        "the contacts keep their older order"
    upgrade_section_when find "$(find_column_missing)" "the find index" "finds work without it, only slower"
    upgrade_section trash papelera "the trash of deleted contacts" "deleted contacts are not kept"
    upgrade_section notify "quintara_avisar_cambios()" "the notices of changes for open lists" \
        "open lists show others' changes only when they are opened again"
    upgrade_section_when duplicates "$(duplicate_keys_missing)" "the keys of the duplicate search" \
        "the duplicate search works without them, only slower"
    upgrade_section_when roles "$(trash_guard_missing)" "the roles of a shared server and the trash's guard" \
        "deletes by roles without rights on the trash fail"
    upgrade_section_when history "$(history_missing)" "the history of changed contacts" \
        "changes keep no earlier version"
    upgrade_section_when sync "$(sync_missing)" "the cards of the sync with an address book" \
        "qrt --sync makes them itself where the user may"
}

# Whether contactos is there without the sync's cards.
sync_missing() {
    echo "SELECT to_regclass('public.contactos') IS NOT NULL AND to_regclass('quintara.tarjetas') IS NULL"
}

# Whether contactos is there without the history of its earlier versions.
history_missing() {
    echo "SELECT to_regclass('public.contactos') IS NOT NULL AND to_regclass('quintara.historial') IS NULL"
}

# Whether the trash is there without its guard (made before the roles, or just added by the upgrade).
trash_guard_missing() {
    echo "SELECT to_regclass('public.papelera') IS NOT NULL AND NOT EXISTS (SELECT 1 FROM pg_trigger" \
        "WHERE tgrelid = to_regclass('public.papelera') AND tgname = 'papelera_guarda')"
}

# The query that answers t when contactos is there and its key column is not in the Spanish order.
collation_missing() {
    echo "SELECT coalesce((SELECT c.collname <> 'es-x-icu' FROM pg_attribute a JOIN pg_collation c ON c.oid = a.attcollation" \
        "WHERE a.attrelid = to_regclass('public.contactos') AND a.attname = 'RAZON_SOCIAL'), false)"
}

# Whether contactos lacks the find's stored folded text (never added, only the older index over the
# expression, or set aside by the move to the Spanish order).
find_column_missing() {
    echo "SELECT to_regclass('public.contactos') IS NOT NULL AND NOT EXISTS (SELECT 1 FROM information_schema.columns" \
        "WHERE table_schema = 'public' AND table_name = 'contactos' AND column_name = 'quintara_folded')"
}

# Whether contactos lacks the duplicate search's stored keys (never added, or set aside by the move to
# the Spanish order, which cannot change a column that a stored key is computed from), or holds name
# keys of the older fold that kept a " (2)".
duplicate_keys_missing() {
    echo "SELECT to_regclass('public.contactos') IS NOT NULL AND (NOT EXISTS (SELECT 1 FROM information_schema.columns" \
        "WHERE table_schema = 'public' AND table_name = 'contactos' AND column_name = 'quintara_correo')" \
        "OR EXISTS (SELECT 1 FROM pg_proc WHERE proname = 'quintara_name_key'" \
        "AND position('\\d+' in pg_get_functiondef(oid)) = 0))"
}

# upgrade_section NAME OBJECT WHAT CONSEQUENCE: when contactos is there without OBJECT, a table or index,
# or a function when it ends in its argument list ("name()").
upgrade_section() {
    local lookup=to_regclass
    [[ "$2" != *")" ]] || lookup=to_regprocedure
    upgrade_section_when "$1" "SELECT to_regclass('public.contactos') IS NOT NULL AND $lookup('public.$2') IS NULL" \
        "$3" "$4"
}

# upgrade_section_when NAME QUERY WHAT CONSEQUENCE: when QUERY answers t.
upgrade_section_when() {
    local section="$1" query="$2" what="$3" consequence="$4" missing sample
    sample="$(find_sample)"
    grep -q "^-- $section:begin" "$sample" || return 0
    missing=$(cluster_psql -d "$db_name" -tA -c "$query") || return 0
    [[ "$missing" == t ]] || return 0
    echo "local-db: adding $what to the database $db_name"
    sed -n "/^-- $section:begin/,/^-- $section:end/p" "$sample" | cluster_psql -d "$db_name" --single-transaction -f - \
        || echo "local-db: $what could not be added; $consequence" >&2
}

# The backups' folder, in the user's working folder (root's own too, where the cluster is postgres's).
backup_dir="$app_home/backups"
skip_daily_backup=0

# pg_dump of the cluster's own version when installed (a newer one also reads an older server).
dump_program() {
    if [[ -x "$bindir/pg_dump" ]]; then echo "$bindir/pg_dump"; else command -v pg_dump; fi
}

# Writes the database ($2, quintara when not given) to the file $1 of the backups' folder, through a
# work file that takes the name only once the copy is whole, readable by the user only. The server must
# be running. A failure names the system's reason: the messages are kept in memory, since on a full
# disk a file beside the copy could not hold them either.
write_backup() {
    local name="$1" database="${2:-$db_name}" tmp err status=0
    if ! err="$( { mkdir -p "$backup_dir" && chmod 700 "$backup_dir"; } 2>&1)" \
            || ! tmp="$(umask 077 && mktemp "$backup_dir/.backup.XXXXXX" 2>&1)"; then
        echo "local-db: the backup could not be written to $backup_dir: ${err:-$tmp}" >&2
        return 1
    fi
    err="$( (cd / && "${as_owner[@]}" env -u PGSERVICE -u PGOPTIONS "$(dump_program)" -Fc \
            -h "$db_dir" -p "$port" -U "$db_owner" -d "$database") 2>&1 >"$tmp")" || status=$?
    if (( status == 0 )) && err="$( { chmod 600 "$tmp" && mv -f "$tmp" "$backup_dir/$name"; } 2>&1)"; then
        echo "local-db: backup written to $backup_dir/$name"
        return 0
    fi
    rm -f "$tmp"
    [[ -n "${err//[[:space:]]/}" ]] || err="pg_dump ended with status $status and no message"
    echo "local-db: the backup could not be written to $backup_dir/$name: $(tr '\n' ' ' <<<"$err")" >&2
    return 1
}

# Keeps the newest 7 daily copies and, for the 4 weeks before them, the newest copy of each week; the
# copies made before restores are kept by the same rule among themselves.
prune_backups() {
    prune_series 'quintara-[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9].dump'
    prune_series 'quintara-before-restore-[0-9]*-[0-9]*.dump'
}

# prune_series PATTERN: the files of the backups' folder named like PATTERN, whose names begin with their
# date (YYYY-MM-DD or YYYYMMDD) and sort by time.
prune_series() {
    local pattern="$1" name day week kept=0 weekly=0
    local -A weeks=()
    while IFS= read -r name; do
        day="$(grep -oE '[0-9]{4}-?[0-9]{2}-?[0-9]{2}' <<<"$name" | head -n 1)"
        week="$(date -d "$day" +%G-%V 2>/dev/null)" || continue
        if (( kept < 7 )); then
            kept=$((kept + 1))
            weeks[$week]=1
        elif [[ -z "${weeks[$week]:-}" ]] && (( weekly < 4 )); then
            weekly=$((weekly + 1))
            weeks[$week]=1
        else
            rm -f "$backup_dir/$name"
        fi
    done < <(find "$backup_dir" -maxdepth 1 -type f -name "$pattern" -printf '%f\n' 2>/dev/null | sort -r)
}

# The day's backup, at the first start of the day; a failure is told and the start goes on.
daily_backup() {
    local name
    name="quintara-$(date +%Y-%m-%d).dump"
    [[ ! -f "$backup_dir/$name" ]] || return 0
    if write_backup "$name"; then
        prune_backups
    else
        echo "local-db: the database starts without today's backup" >&2
    fi
}

# Moves the cluster to the newer major version $1, installed beside its own: a backup with the old
# programs first, then pg_upgrade into a new folder with both programs; the new folder takes the place
# of the old one only when the upgrade succeeded, and the old one stays beside it as pgdata.vNN.
# Called holding the control lock, with the server stopped.
upgrade_cluster() {
    local to="$1" from new_bindir old_bindir="$bindir" work fresh kept
    from="$(cluster_version)"
    new_bindir="$(bindir_of "$to")"
    fresh="$db_dir/pgdata.upgrading"
    kept="$db_dir/pgdata.v$from"
    work="$db_dir/upgrade-work"
    [[ ! -e "$kept" ]] || die "the database was not moved to PostgreSQL $to: $kept is in the way" \
        "(the copy an earlier move kept); move it elsewhere first"
    echo "local-db: moving the contacts' database from PostgreSQL $from to PostgreSQL $to"
    start_cluster
    if ! write_backup "quintara-before-upgrade-$from-to-$to-$(date +%Y%m%d-%H%M%S).dump"; then
        pg pg_ctl stop -D "$pgdata" -m fast -w -s || true
        die "the database was not moved to PostgreSQL $to, since no backup could be made first;" \
            "it stays with PostgreSQL $from"
    fi
    pg pg_ctl stop -D "$pgdata" -m fast -w -s
    rm -rf "$fresh" "$work"
    bindir="$new_bindir"
    make_cluster "$fresh"
    mkdir -p "$work"
    [[ $(id -u) -ne 0 ]] || chown postgres: "$work"
    if ! (cd "$work" && "${as_owner[@]}" "$new_bindir/pg_upgrade" -b "$old_bindir" -B "$new_bindir" \
            -d "$pgdata" -D "$fresh" -U "$db_owner" -s "$db_dir" -p 50432 -P 50433 >"$db_dir/upgrade.log" 2>&1); then
        tail -n 20 "$db_dir/upgrade.log" >&2 || true
        rm -rf "$fresh"
        bindir="$old_bindir"
        die "moving the database to PostgreSQL $to failed (the whole report is in $db_dir/upgrade.log);" \
            "it stays with PostgreSQL $from, unchanged"
    fi
    mv "$pgdata" "$kept"
    mv "$fresh" "$pgdata"
    rm -rf "$work"
    echo "local-db: the database now runs on PostgreSQL $to; the PostgreSQL $from copy stays in $kept" \
         "until you remove it"
}

# Creates, starts and fills the cluster as needed. $1 is "lease" when a lease holder asks, so that the
# server it starts is stopped again by the last lease holder. Asked by hand, the server is the user's
# from then on, whoever started it, and the lease holders leave it running.
ensure_server() {
    local target
    lock_control
    [[ -f "$pgdata/PG_VERSION" ]] || init_cluster
    if ! is_running; then
        target="$(upgrade_target)"
        [[ -z "$target" ]] || upgrade_cluster "$target"
        start_cluster
        if [[ "${1:-}" == lease ]]; then postmaster_pid >"$started_file"; fi
    fi
    [[ "${1:-}" == lease ]] || rm -f "$started_file"
    ensure_database
    (( skip_daily_backup )) || daily_backup
    unlock_control
}

# --- Restores (see Restores in the header) ---

restore_role=quintara_restore
# The name the database has during a restore, so that no client asking for it can connect meanwhile.
restoring_db=quintara_restoring
restore_renamed=0

# pg_restore of the cluster's own version when installed.
restore_program() {
    if [[ -x "$bindir/pg_restore" ]]; then echo "$bindir/pg_restore"; else command -v pg_restore; fi
}

# Reads a table of contents (pg_restore -l) on standard input and prints each entry that the sample file
# $1 does not make. The sample file is the one list of what a backup of ours holds: its CREATE TABLE,
# FUNCTION, PROCEDURE, TRIGGER, INDEX, SCHEMA and EXTENSION statements name the objects; a table brings
# its data, its primary key, its identity sequences, its defaults, and the comments and grants on it.
foreign_entries() {
    perl -e '
        use strict; use warnings;
        my $sample = shift;
        open my $fh, "<", $sample or die "$sample: $!\n";
        my $sql = do { local $/; <$fh> };
        $sql =~ s/--[^\n]*//g;
        my $name = qr/(?:"[^"]+"|[\w.]+)/;
        sub qualified { my $n = shift; $n =~ s/"//g; return $n =~ /\./ ? $n : "public.$n"; }
        sub schema_of { my $n = shift; $n =~ s/\..*//; return $n; }
        my (%table, %function, %trigger, %index, %schema, %extension);
        $schema{public} = 1;
        while ($sql =~ /\bCREATE\s+(?:OR\s+REPLACE\s+)?(TABLE|FUNCTION|PROCEDURE|SCHEMA|EXTENSION)\s+(?:IF\s+NOT\s+EXISTS\s+)?($name)/gi) {
            my ($kind, $n) = (uc $1, $2);
            if ($kind eq "TABLE") { $table{qualified($n)} = 1; }
            elsif ($kind eq "SCHEMA" || $kind eq "EXTENSION") { (my $plain = $n) =~ s/"//g; ($kind eq "SCHEMA" ? \%schema : \%extension)->{$plain} = 1; }
            else { $function{qualified($n)} = 1; }
        }
        while ($sql =~ /\bCREATE\s+(?:OR\s+REPLACE\s+)?(?:UNIQUE\s+)?(TRIGGER|INDEX)\s+(?:CONCURRENTLY\s+)?(?:IF\s+NOT\s+EXISTS\s+)?($name)[^;]*?\bON\s+(?:ONLY\s+)?($name)/gi) {
            my ($kind, $n, $on) = (uc $1, $2, qualified($3));
            $n =~ s/"//g;
            if ($kind eq "TRIGGER") { $trigger{"$on/$n"} = 1; } else { $index{schema_of($on) . ".$n"} = 1; }
        }
        my @types = ("TABLE DATA", "SEQUENCE SET", "SEQUENCE OWNED BY", "TABLE", "SEQUENCE", "FUNCTION",
                     "PROCEDURE", "CONSTRAINT", "INDEX", "TRIGGER", "SCHEMA", "EXTENSION", "COMMENT", "ACL", "DEFAULT");
        sub allowed {
            my ($entry, $depth) = @_;
            my ($type, $sch, $tag);
            for my $t (@types) {
                if ($entry =~ /^\Q$t\E (\S+) (.+)$/) { ($type, $sch, $tag) = ($t, $1, $2); last; }
            }
            return 0 unless defined $type;
            if ($type eq "TABLE" || $type eq "TABLE DATA") { return $table{"$sch.$tag"} ? 1 : 0; }
            if ($type =~ /^SEQUENCE/) {
                for my $t (keys %table) {
                    my ($ts, $tn) = split /\./, $t, 2;
                    return 1 if $ts eq $sch && $tag =~ /^\Q$tn\E_.+_seq$/;
                }
                return 0;
            }
            if ($type eq "FUNCTION" || $type eq "PROCEDURE") { return $tag =~ /^([^(]+)\(/ && $function{"$sch.$1"} ? 1 : 0; }
            if ($type eq "CONSTRAINT") { return $tag =~ /^(\S+) (\S+)$/ && $table{"$sch.$1"} && $2 eq "$1_pkey" ? 1 : 0; }
            if ($type eq "INDEX") { return $index{"$sch.$tag"} ? 1 : 0; }
            if ($type eq "TRIGGER") { return $tag =~ /^(\S+) (\S+)$/ && $trigger{"$sch.$1/$2"} ? 1 : 0; }
            if ($type eq "SCHEMA") { return $sch eq "-" && $schema{$tag} ? 1 : 0; }
            if ($type eq "EXTENSION") { return $sch eq "-" && $extension{$tag} ? 1 : 0; }
            if ($type eq "DEFAULT") { return $tag =~ /^(\S+) / && $table{"$sch.$1"} ? 1 : 0; }
            # A comment or a grant: on an object the file may hold.
            return 0 if $depth or $tag !~ /^(TABLE|SEQUENCE|FUNCTION|PROCEDURE|SCHEMA|EXTENSION) (.+)$/;
            return allowed("$1 $sch $2", 1);
        }
        while (my $line = <STDIN>) {
            chomp $line;
            next if $line =~ /^\s*(;|$)/;
            # "ID; CATALOG OID TYPE SCHEMA NAME OWNER", the owner empty for some entries.
            my ($entry) = $line =~ /^\d+;\s*\d+\s+\d+\s+(.*)\s\S*$/;
            $entry = $line unless defined $entry;
            print "$entry\n" unless allowed($entry, 0);
        }
    ' "$1"
}

# Checks the file $1 before anything changes (see Restores in the header); dies naming what refuses it.
check_backup_file() {
    local file="$1" toc foreign count
    [[ -f "$file" && -r "$file" ]] || die "restore: no readable file $file"
    toc="$("$(restore_program)" -l "$file" 2>&1)" \
        || die "restore: $file is not a backup of the database (pg_dump's custom format): $(tr '\n' ' ' <<<"$toc")nothing was restored"
    foreign="$(foreign_entries "$(find_sample)" <<<"$toc")" || die "restore: $file could not be checked; nothing was restored"
    if [[ -n "$foreign" ]]; then
        count="$(wc -l <<<"$foreign")"
        die "restore: $file is not a backup of the contacts: it holds what a Quintara backup does not" \
            "($count $( (( count == 1 )) && echo entry || echo entries): $(head -n 8 <<<"$foreign" | paste -s -d ';' | sed 's/;/; /g')$( (( count > 8 )) && echo "; ..."));" \
            "nothing was restored"
    fi
    grep -qE '^[0-9]+; [0-9]+ [0-9]+ TABLE public contactos ' <<<"$toc" \
        || die "restore: $file holds no table contactos, so it is not a backup of the contacts; nothing was restored"
}

# The other clients connected to the database $1: "COUNT|PROGRAMS" (their application names).
other_clients() {
    cluster_psql -d postgres -tA -c "SELECT count(*) || '|' || coalesce(string_agg(DISTINCT
        coalesce(nullif(application_name, ''), 'a program without a name'), ', '), '') FROM pg_stat_activity
        WHERE datname = '$1' AND backend_type = 'client backend' AND pid <> pg_backend_pid()"
}

# "N other client(s) (PROGRAMS)" from other_clients' answer.
clients_text() {
    local count="${1%%|*}" programs="${1#*|}"
    if (( count == 1 )); then echo "1 other client ($programs)"; else echo "$count other clients ($programs)"; fi
}

# The database back under its name and open to connections, whatever happened to the restore; an
# interrupted restore's temporary owner gives the objects back to the cluster's owner.
settle_restore() {
    local state
    state="$(cluster_psql -d postgres -tA -c "SELECT coalesce((SELECT CASE WHEN datallowconn THEN 'there' ELSE 'closed' END
        FROM pg_database WHERE datname = '$db_name'),
        (SELECT 'restoring' FROM pg_database WHERE datname = '$restoring_db'), 'none')")"
    if [[ "$state" == restoring ]]; then
        [[ "${1:-}" == quiet ]] || echo "local-db: the database $db_name takes its name back after a restore that did not finish"
        cluster_psql -d postgres -c "SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE datname = '$restoring_db'" \
            >/dev/null || true
        cluster_psql -d postgres -c "ALTER DATABASE $restoring_db RENAME TO $db_name"
        state=closed
    fi
    [[ "$state" == there || "$state" == closed ]] || return 0
    [[ "$state" == there ]] || cluster_psql -d postgres -c "ALTER DATABASE $db_name ALLOW_CONNECTIONS true"
    if [[ "$(cluster_psql -d "$db_name" -tA -c "SELECT count(*) FROM pg_shdepend WHERE refobjid = (SELECT oid FROM pg_roles
            WHERE rolname = '$restore_role') AND dbid = (SELECT oid FROM pg_database WHERE datname = current_database())")" != 0 ]]; then
        cluster_psql -d "$db_name" -c "REASSIGN OWNED BY $restore_role TO \"$db_owner\"; REVOKE CREATE ON SCHEMA public FROM $restore_role;
            REVOKE ALL ON DATABASE $db_name FROM $restore_role"
    fi
}

# The exit trap of a restore: the database back under its name, open again.
end_restore() {
    (( restore_renamed )) || return 0
    restore_renamed=0
    settle_restore quiet || echo "local-db: the database $db_name could not take its name back; the next start retries" >&2
}

# The role pg_restore runs as: no superuser rights, no membership in a role that has them (a role left
# from before is set so again), able to log in for the time of the restore.
prepare_restore_role() {
    cluster_psql -d postgres <<SQL
DO \$\$ BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '$restore_role') THEN CREATE ROLE $restore_role; END IF;
END \$\$;
ALTER ROLE $restore_role NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS LOGIN;
ALTER ROLE $restore_role RESET ALL;
DO \$\$ DECLARE g text; BEGIN
    FOR g IN SELECT roleid::regrole::text FROM pg_auth_members WHERE member = '$restore_role'::regrole LOOP
        EXECUTE format('REVOKE %s FROM $restore_role', g);
    END LOOP;
END \$\$;
SQL
}

# Statements that give the objects of the schemas named in $2 (comma list) of the database being restored
# to the role $1, or to their present owners when $1 is empty: tables and their sequences, views,
# functions in trusted languages, the schemas themselves; extensions' members stay as they are.
owner_statements() {
    cluster_psql -d "$restoring_db" -tA -v to="$1" -v schemas="$2" -f - <<'SQL'
WITH spaces AS (SELECT oid, nspname FROM pg_namespace WHERE nspname = ANY (string_to_array(:'schemas', ','))),
objects AS (
    SELECT CASE c.relkind WHEN 'S' THEN 'SEQUENCE' WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATERIALIZED VIEW' ELSE 'TABLE' END AS kind,
           format('%I.%I', s.nspname, c.relname) AS ident, c.relowner AS owner, 'pg_class'::regclass AS cls, c.oid
      FROM pg_class c JOIN spaces s ON s.oid = c.relnamespace WHERE c.relkind IN ('r', 'p', 'S', 'v', 'm')
    UNION ALL
    SELECT CASE p.prokind WHEN 'p' THEN 'PROCEDURE' ELSE 'FUNCTION' END,
           format('%I.%I(%s)', s.nspname, p.proname, pg_get_function_identity_arguments(p.oid)), p.proowner, 'pg_proc'::regclass, p.oid
      FROM pg_proc p JOIN spaces s ON s.oid = p.pronamespace JOIN pg_language l ON l.oid = p.prolang
     WHERE l.lanpltrusted AND p.prokind IN ('f', 'p')
    UNION ALL
    SELECT 'SCHEMA', format('%I', n.nspname), n.nspowner, 'pg_namespace'::regclass, n.oid
      FROM pg_namespace n JOIN spaces s ON s.oid = n.oid WHERE n.nspname <> 'public'
)
SELECT format('ALTER %s %s OWNER TO %I;', kind, ident, coalesce(nullif(:'to', ''), pg_get_userbyid(owner)))
  FROM objects o
 WHERE NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = o.cls AND d.objid = o.oid AND d.deptype IN ('e', 'i', 'a'));
SQL
}

# Puts a backup back into the database (see Restores in the header).
restore_backup() {
    local file="$1" answer="$2" force="$3" clients schemas owners list untrusted failure
    check_backup_file "$file"
    if [[ "$answer" != --yes ]]; then
        [[ -t 0 ]] || die "restore: it asks before it replaces the contacts; give --yes where there is no terminal to ask on"
        read -r -p "Replace the contacts of the embedded database with those of $file? The current ones are backed up first. [y/N] " answer
        [[ "$answer" =~ ^[yYsS] ]] || { echo "local-db: nothing was restored"; return 0; }
    fi
    make_folder
    exec {lease_fd}>>"$lease_file"
    if ! flock -x -n "$lease_fd"; then
        if (( ! force )); then
            clients=""
            if is_running; then clients="$(other_clients "$db_name" 2>/dev/null || true)"; fi
            [[ "$clients" =~ ^[1-9] ]] && clients=" with $(clients_text "$clients") connected to the database" || clients=""
            die "restore: the database server is in use by a Quintara window or command$clients; close them first," \
                "or give --force to end their sessions (their runs then fail); nothing was restored"
        fi
        # Sharing the lease keeps a holder that ends meanwhile from stopping the server under the restore.
        flock -s "$lease_fd"
    fi
    ensure_server
    lock_control
    clients="$(other_clients "$db_name")"
    if [[ "$clients" =~ ^[1-9] ]] && (( ! force )); then
        die "restore: the database $db_name has $(clients_text "$clients") connected; close them first, or give" \
            "--force to end their sessions (their runs then fail); nothing was restored"
    fi
    # From here on nobody connects: the database is closed to connections, the clients that came in
    # before are counted again (and ended when asked), and it is renamed while it is restored.
    trap end_restore EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM HUP
    restore_renamed=1
    cluster_psql -d postgres -c "ALTER DATABASE $db_name ALLOW_CONNECTIONS false"
    clients="$(other_clients "$db_name")"
    if [[ "$clients" =~ ^[1-9] ]]; then
        (( force )) || die "restore: the database $db_name has $(clients_text "$clients") connected; close them first," \
            "or give --force to end their sessions (their runs then fail); nothing was restored"
        echo "local-db: ending the sessions of $(clients_text "$clients")"
        cluster_psql -d postgres -tA -c "SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity
            WHERE datname = '$db_name' AND backend_type = 'client backend' AND pid <> pg_backend_pid()" >/dev/null
    fi
    failure="$(cluster_psql -d postgres -c "ALTER DATABASE $db_name RENAME TO $restoring_db" 2>&1)" \
        || die "restore: the database could not be set apart for the restore: $(tr '\n' ' ' <<<"$failure")nothing was restored"
    cluster_psql -d postgres -c "ALTER DATABASE $restoring_db ALLOW_CONNECTIONS true"
    write_backup "quintara-before-restore-$(date +%Y%m%d-%H%M%S).dump" "$restoring_db" \
        || die "restore: the current contents could not be backed up first; nothing was restored"
    prune_backups
    # What pg_restore runs: the file's entries without the extensions, the schemas and the functions in
    # untrusted languages, which stay the database's own (a role without superuser rights could not make
    # them, and the file has no say in them).
    schemas="$(perl -0777 -ne 'my %s = (public => 1); $s{$1} = 1 while /\bCREATE\s+SCHEMA\s+(?:IF\s+NOT\s+EXISTS\s+)?"?(\w+)/gi;
                              print join(",", sort keys %s)' "$(find_sample)")"
    untrusted="$(cluster_psql -d "$restoring_db" -tA -v schemas="$schemas" -f - <<'SQL'
SELECT string_agg(DISTINCT n.nspname || ' ' || p.proname, E'\n') FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
  JOIN pg_language l ON l.oid = p.prolang WHERE NOT l.lanpltrusted AND n.nspname = ANY (string_to_array(:'schemas', ','));
SQL
)"
    list="$("$(restore_program)" -l "$file" | UNTRUSTED="$untrusted" perl -ne '
        BEGIN { %skip = map { $_ => 1 } grep { length } split /\n/, $ENV{UNTRUSTED}; }
        next if /^\d+;\s*\d+\s+\d+\s+(EXTENSION|SCHEMA) / || /^\d+;\s*\d+\s+\d+\s+(COMMENT|ACL) - (EXTENSION|SCHEMA) /;
        next if /^\d+;\s*\d+\s+\d+\s+(?:(?:COMMENT|ACL) (\S+) FUNCTION|FUNCTION (\S+)) ([^(\s]+)\(/ && $skip{($1 // $2) . " $3"};
        print;')"
    (cd / && "${as_owner[@]}" tee "$db_dir/restore.list" >/dev/null) <<<"$list"
    prepare_restore_role
    owners="$(owner_statements "" "$schemas")"
    {
        owner_statements "$restore_role" "$schemas"
        echo "GRANT CREATE ON SCHEMA public TO $restore_role;"
        echo "GRANT CONNECT, TEMPORARY ON DATABASE $restoring_db TO $restore_role;"
    } | cluster_psql -d "$restoring_db" --single-transaction -f -
    # One transaction: a restore that fails on the way leaves the database as it was. The file goes
    # through standard input, so neither the cluster's owner nor the restoring role need read it.
    local status=0
    failure="$( (cd / && "${as_owner[@]}" env -u PGSERVICE -u PGOPTIONS "$(restore_program)" --clean --if-exists \
            --single-transaction --no-owner -L "$db_dir/restore.list" -h "$db_dir" -p "$port" -U "$restore_role" \
            -d "$restoring_db") <"$file" 2>&1)" || status=$?
    rm -f "$db_dir/restore.list"
    # The objects go to the cluster's owner, then back to the one each had before, when it had another.
    {
        echo "REASSIGN OWNED BY $restore_role TO \"$db_owner\";"
        echo "REVOKE CREATE ON SCHEMA public FROM $restore_role;"
        echo "REVOKE ALL ON DATABASE $restoring_db FROM $restore_role;"
        echo "ALTER ROLE $restore_role NOLOGIN;"
    } | cluster_psql -d "$restoring_db" -f -
    [[ -z "$owners" ]] || cluster_psql -d "$restoring_db" -v ON_ERROR_STOP=0 -f - <<<"$owners" >/dev/null 2>&1 || true
    end_restore
    if (( status != 0 )); then
        [[ -z "$failure" ]] || echo "$failure" >&2
        die "restore: $file could not be restored (pg_restore ended with status $status); the database is as it was"
    fi
    [[ -z "$failure" ]] || echo "$failure" >&2
    unlock_control
    echo "local-db: the database was restored from $file"
}

# Called holding the control lock. Every connection still open is ended (fast shutdown): by now no
# lease holder is left, and a smart shutdown would wait for a stray session while refusing new ones.
stop_server() {
    echo "local-db: stopping the database server"
    pg pg_ctl stop -D "$pgdata" -m fast -w -s
    rm -f "$started_file"
}

# The end of a lease (the exit trap of with-lease).
end_lease() {
    [[ -n "$lease_fd" ]] || return 0
    if flock -x -n "$lease_fd"; then
        # No other holder is left; holding the lock exclusively, a launch that starts now waits.
        lock_control
        if started_by_lease; then
            stop_server || echo "local-db: the database server did not stop" >&2
        fi
        unlock_control
    elif started_by_lease; then
        echo "local-db: the database server stays up for the Quintara windows or commands still using it"
    fi
    # Unlocked explicitly: a process COMMAND left behind shares this open file and would keep the lock.
    flock -u "$lease_fd" || true
}

with_lease() {
    [[ $# -ge 1 ]] || { echo "usage: local-db.sh with-lease COMMAND [ARGUMENTS...]" >&2; exit 2; }
    bindir="$(find_bindir)"
    make_folder
    exec {lease_fd}>>"$lease_file"
    if ! flock -s -n "$lease_fd"; then
        echo "local-db: waiting for the database server to finish stopping"
        flock -s "$lease_fd"
    fi
    trap end_lease EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM HUP
    ensure_server lease
    # The socket file of the embedded server is named after this port, whatever the environment says.
    export PGPORT=$port
    # The server knows the session by the program's name (a restore names the clients it finds).
    export PGAPPNAME="${PGAPPNAME:-$(basename "$1")}"
    # COMMAND inherits the lease: should this script be killed, the server is still not stopped under
    # COMMAND by another holder's end.
    local status=0
    "$@" || status=$?
    exit "$status"
}

command="${1:-}"
case "$command" in
    ensure)
        # The control lock lives in the folder: a first start makes the folder before anything else.
        make_folder
        bindir="$(find_bindir)"
        ensure_server
        ;;
    bindir)
        find_bindir
        ;;
    backup)
        make_folder
        bindir="$(find_bindir)"
        skip_daily_backup=1
        ensure_server
        lock_control
        write_backup "quintara-$(date +%Y-%m-%d).dump" || exit 1
        prune_backups
        unlock_control
        ;;
    restore)
        [[ $# -ge 2 ]] || { echo "usage: local-db.sh restore FILE [--yes] [--force]" >&2; exit 2; }
        answer=""
        force=0
        for option in "${@:3}"; do
            case "$option" in
                --yes) answer=--yes ;;
                --force) force=1 ;;
                *) echo "usage: local-db.sh restore FILE [--yes] [--force]" >&2; exit 2 ;;
            esac
        done
        bindir="$(find_bindir)"
        restore_backup "$2" "$answer" "$force"
        ;;
    stop)
        force=0
        case "${2:-}" in
            "") ;;
            --force) force=1 ;;
            *) echo "usage: local-db.sh stop [--force]" >&2; exit 2 ;;
        esac
        bindir="$(find_bindir)"
        is_running || exit 0
        exec {lease_fd}>>"$lease_file"
        # Holding the lease exclusively, like the last lease holder, so that a launch waits for the stop.
        if ! flock -x -n "$lease_fd"; then
            if (( ! force )); then
                echo "local-db: the database server is in use by a Quintara window or command; not stopped" \
                     "(local-db.sh stop --force stops it anyway and disconnects them)" >&2
                exit 1
            fi
            echo "local-db: stopping the database server while Quintara windows or commands still use it"
        fi
        lock_control
        if is_running; then stop_server; fi
        unlock_control
        ;;
    status)
        # One line a person can act on: whether the server runs, where it listens, where its data is.
        if [[ ! -f "$pgdata/PG_VERSION" ]]; then
            echo "local-db: no database yet in $db_dir (it is made at the first start); not running"
            exit 3
        fi
        bindir="$(find_bindir)"
        if ! is_running; then
            echo "local-db: the database server is not running (PostgreSQL $(cluster_version), folder $db_dir, port $port)"
            exit 3
        fi
        # The running server's own port and process, from its pid file (lines 1 and 4).
        running_port="$(sed -n 4p "$pgdata/postmaster.pid" 2>/dev/null || true)"
        echo "local-db: the database server is running (PostgreSQL $(cluster_version), process $(postmaster_pid))" \
             "on port ${running_port:-$port} of the socket folder $db_dir; its data is in $pgdata"
        ;;
    with-lease)
        shift
        with_lease "$@"
        ;;
    params)
        printf "sqlhost=%s database=%s user=%s passw=''\n" "$(quoted "$db_dir")" "$(quoted "$db_name")" "$(quoted "$db_owner")"
        ;;
    *)
        echo "usage: local-db.sh ensure|stop [--force]|status|params|bindir|backup|restore FILE [--yes] [--force]|with-lease COMMAND [ARGUMENTS...]" >&2
        exit 2
        ;;
esac
