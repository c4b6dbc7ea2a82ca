#!/usr/bin/env bash
# Measures the designs of designs.sql at each size on a throwaway cluster, three runs and the plans: the default schema's table
# and find column (app/data/contactos.sql up to its sample contacts), filled with bench/find's contacts.
# Usage: bash bench/find/designs.sh [ROWS...]   (default 10000 1000000; from the source tree)
set -euo pipefail
cd "$(dirname "$0")/../.."
[[ $# -gt 0 ]] || set -- 10000 1000000
exec pg_virtualenv -t -c '--locale=C.UTF-8 --encoding=UTF8' bash -s "$@" <<'RUN'
set -euo pipefail
for rows in "$@"; do
    dropdb --if-exists "find_$rows" && createdb "find_$rows"
    sed '/^INSERT INTO/,$d' app/data/contactos.sql | psql -q -v ON_ERROR_STOP=1 -d "find_$rows" >/dev/null 2>&1
    # The contacts of bench/find/main.cpp, in UTF-8.
    psql -q -v ON_ERROR_STOP=1 -d "find_$rows" -v rows="$rows" <<'FILL'
SET client_encoding = 'UTF8';
INSERT INTO contactos SELECT
 (ARRAY['Talleres','Construcciones','Distribuciones','Asesoría','Bodegas','Farmacia','Transportes','Clínica','Ferretería','Panadería','Electricidad','Hotel'])[1 + i % 12] || ' ' || (ARRAY['García','López','Martínez','Sánchez','Pérez','Gómez','Fernández','Ruiz','Díaz','Moreno','Álvarez','Romero','Navarro'])[1 + (i / 12) % 13] || ' ' || lpad(i::text, 7, '0'),
 CASE WHEN i % 400 = 7 THEN 'María Muñoz' ELSE 'Nombre ' || (ARRAY['García','López','Martínez','Sánchez','Pérez','Gómez','Fernández','Ruiz','Díaz','Moreno','Álvarez','Romero','Navarro'])[1 + i % 13] END,
 'Calle Mayor, ' || (i % 300), lpad((i % 52000)::text, 5, '0'),
 CASE WHEN i % 250 = 0 THEN 'Talavera de la Reina' ELSE (ARRAY['Madrid','Sevilla','Málaga','Córdoba','Zaragoza','Bilbao','Valencia','León','Cáceres','Gijón','Alicante','Burgos','Lugo','Vigo','Soria'])[1 + i % 15] END,
 '9' || lpad(((i::bigint * 7919) % 100000000)::text, 8, '0'), '6' || lpad(i::text, 8, '0'),
 'c' || i || '@correo.es', CASE WHEN i = :rows / 2 THEN 'Zurbarán' WHEN i % 10 = 4 THEN 'Cliente preferente' END,
 'Observaciones del contacto ' || i FROM generate_series(1, :rows) AS i;
VACUUM ANALYZE contactos;
FILL
    psql -v ON_ERROR_STOP=1 -d "find_$rows" -f bench/find/designs.sql
done
# Three runs, each over every size in turn, so that a change of the machine's load weighs on all alike;
# the plans after the first.
for run in 1 2 3; do
    for rows in "$@"; do
        echo "=== run $run, $rows contacts, load averages $(cut -d' ' -f1-3 /proc/loadavg)"
        psql -v ON_ERROR_STOP=1 -d "find_$rows" -f bench/find/designs_measure.sql
    done
done
for rows in "$@"; do
    echo "=== plans at $rows contacts"
    psql -v ON_ERROR_STOP=1 -d "find_$rows" -v plans=1 -f bench/find/designs_measure.sql 2>&1
    dropdb "find_$rows"
done
RUN
