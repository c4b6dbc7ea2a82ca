#!/usr/bin/env bash
# Builds the benchmarks optimised (no sanitizers) and runs them.
# Usage: bash scripts/bench.sh [N]                     the expression benchmark (N rounds)
#        bash scripts/bench.sh navigation [ROWS...]    paging steps against their bare statements
#        bash scripts/bench.sh export [ROWS...]        the delimited export against psql's \copy
#        bash scripts/bench.sh import [ROWS...]        the external import against a \copy upsert
#        bash scripts/bench.sh startup [RUNS]          program start to the contact dialog on Xvfb, peak memory
#        bash scripts/bench.sh find [ROWS...]          finds by any text and list pages, with the index
#        bash scripts/bench.sh duplicates [ROWS...]    qrt --duplicates, 1 % of the contacts entered twice
#        bash scripts/bench.sh sync [N...]             qrt --sync against radicale, beside vdirsyncer's upload
# The database benchmarks run on a throwaway cluster of their own, UTF-8 as a real server would be.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/pg-port.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUINTARA_TESTS=OFF >/dev/null
if [[ "${1:-}" == navigation ]]; then
  shift
  cmake --build build/release -j2 --target bench_navigation
  pg_virtualenv -t -c '--locale=C.UTF-8 --encoding=UTF8' ./build/release/bench/bench_navigation "$@"
  exit
fi
[[ "${1:-}" == export ]] && { cmake --build build/release -j2 --target qrt bench_export && exec pg_virtualenv -t -c '--locale=C.UTF-8 --encoding=UTF8' ./build/release/bench/bench_export ./build/release/tools/qrt/qrt "${@:2}"; }
[[ "${1:-}" == import ]] && { cmake --build build/release -j2 --target qrt bench_import && exec pg_virtualenv -t -o fsync=on -c '--locale=C.UTF-8 --encoding=UTF8' ./build/release/bench/bench_import ./build/release/tools/qrt/qrt "${@:2}"; }
[[ "${1:-}" == startup ]] && { cmake --build build/release -j2 --target quintara bench_startup && exec pg_virtualenv -t -c '--locale=C.UTF-8 --encoding=UTF8' ./build/release/bench/bench_startup ./build/release/app/quintara "${@:2}"; }
[[ "${1:-}" == duplicates ]] && { cmake --build build/release -j2 --target qrt bench_duplicates && exec pg_virtualenv -t -c '--locale=C.UTF-8 --encoding=UTF8' ./build/release/bench/bench_duplicates ./build/release/tools/qrt/qrt "${@:2}"; }
if [[ "${1:-}" == sync ]]; then
  cmake --build build/release -j2 --target qrt bench_sync
  dav_folder=$(mktemp -d)/dav
  trap 'bash scripts/dav-servers.sh stop "$dav_folder"' EXIT
  eval "$(bash scripts/dav-servers.sh start "$dav_folder")"
  export QUINTARA_DAV_FOLDER=$dav_folder
  pg_virtualenv -t -c '--locale=C.UTF-8 --encoding=UTF8' ./build/release/bench/bench_sync ./build/release/tools/qrt/qrt "${@:2}"
  exit
fi
[[ "${1:-}" == find ]] && { cmake --build build/release -j2 --target bench_find && exec pg_virtualenv -t -c '--locale=C.UTF-8 --encoding=UTF8' ./build/release/bench/bench_find "${@:2}"; }
cmake --build build/release -j2 --target bench_expr
./build/release/bench/bench_expr "$@"
