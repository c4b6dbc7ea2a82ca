#!/usr/bin/env bash
# Checks that no value reaches the server inside SQL text. A statement builder writes each value as a
# mark (SqlParam, SqlParamText) that SqlExec sends as a parameter; the quoting of a value into the text
# (SqlLiteral, SqlQuote) is allowed only in the files named below, each with its reason. Then lists every
# call that sends a statement's text to the server as it is (PQexec, PQsendQuery) with what it sends, and
# fails on a call that is not one of the known ones: a new call must be looked at and added here with
# the reason its text can hold no value.
# Usage: check-sql-values.sh [ROOT]  (ROOT: the tree to check, the repository by default)
set -euo pipefail
root="${1:-$(dirname "${BASH_SOURCE[0]}")/..}"
cd "$root"

failed=0

# Files that may quote a value into SQL text, and why.
declare -A quoting_allowed=(
    [runtime/sql/sql_literals.h]="where the quoting is declared"
    [runtime/sql/sql_literals.cpp]="where the quoting itself is written"
    [runtime/sql/sql_copy_out.cpp]="COPY takes no parameters: the export's range bounds are written as literals"
)

# Calls of the quoting functions outside comments.
while IFS=: read -r file line text; do
    code="${text%%//*}"
    [[ "$code" =~ (^|[^A-Za-z_])Sql(Literal|Quote)\( ]] || continue
    if [[ -z "${quoting_allowed[$file]:-}" ]]; then
        echo "check-sql-values: $file:$line quotes a value into SQL text; build it with SqlParam/SqlParamText:"
        echo "    ${text#"${text%%[![:space:]]*}"}"
        failed=1
    fi
done < <(grep -rnE --include='*.cpp' --include='*.h' 'Sql(Literal|Quote)\(' runtime contacts print sync app tools 2>/dev/null || true)

# Every call that sends text as it is, with the reason its text holds no value. Keyed by file and the
# call's own text, so that moving a line does not matter but changing what it sends does.
declare -A raw_allowed=(
    ["runtime/sql/sql_control.cpp|PQexec(conn, st.text.c_str())"]="a bound statement without parameters: its values were separated by SqlBind"
    ["runtime/sql/sql_control.cpp|PQexec(conn, (\"DEALLOCATE \" + SqlIdent(name) + \";\").c_str())"]="an identifier of the runtime's own"
    ["runtime/sql/sql_control.cpp|PQexec(conn, \"SET standard_conforming_strings = on\")"]="a constant"
    ["runtime/sql/sql_notify.cpp|PQexec(conn, (\"LISTEN \" + SqlIdent(c.name) + \";\").c_str())"]="an identifier (a channel name)"
    ["runtime/sql/sql_bulk.cpp|PQsendQuery(conn, text.c_str())"]="COPY ... FROM STDIN, the move from the work table and COMMIT: the rows go as COPY data"
    ["runtime/sql/sql_copy_out.cpp|PQexec(conn, CopyText(statement, *utf8).c_str())"]="COPY (SELECT ...) TO STDOUT: no parameters possible; bounds quoted by InlineValues"
)

echo "check-sql-values: statements sent as text:"
while IFS=: read -r file line text; do
    code="${text%%//*}"
    call="$(grep -oE '(PQexec|PQsendQuery)\(.*\)' <<<"$code" | head -n1 || true)"
    [[ -n "$call" ]] || continue
    # The call's own parentheses: what follows its closing one (a comparison, a semicolon) is left out.
    depth=0 end=0
    for ((i = 0; i < ${#call}; i++)); do
        c="${call:i:1}"
        if [[ "$c" == "(" ]]; then depth=$((depth + 1)); fi
        if [[ "$c" == ")" ]]; then
            depth=$((depth - 1))
            if ((depth == 0)); then end=$((i + 1)); break; fi
        fi
    done
    call="${call:0:end}"
    why="${raw_allowed["$file|$call"]:-}"
    if [[ -z "$why" ]]; then
        echo "  $file:$line $call  <- not known: send values with PQexecParams, or add it here with the reason its text holds none"
        failed=1
    else
        echo "  $file:$line $call  ($why)"
    fi
done < <(grep -rnE --include='*.cpp' --include='*.h' '(PQexec|PQsendQuery)\(' runtime || true)

if ((failed)); then
    echo "check-sql-values: FAILED"
    exit 1
fi
echo "check-sql-values: no value inside SQL text"
