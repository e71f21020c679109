#!/usr/bin/env bash
# Builds the libFuzzer targets of the table engine (CDX and DBF readers) and of the
# saved-variables reader with clang-14
# and runs each for a bounded time (RV_FUZZ_SECONDS each, 30 by default), starting from
# a valid file of each kind; a crash, a leak or a hang fails the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${RV_FUZZ_SECONDS:-30}
cmake --preset fuzz >/dev/null
wanted=()
for t in fuzz_cdx fuzz_dbf fuzz_seeds fuzz_savedvars; do
  if cmake --build build/fuzz --target help | grep -q "^$t:"; then wanted+=("$t"); fi
done
if [ ${#wanted[@]} -eq 0 ]; then
  echo "fuzz.sh: no fuzz targets configured" >&2
  exit 1
fi
cmake --build build/fuzz --target "${wanted[@]}" -j "$(nproc)"
bin="$root/build/fuzz/src/platform/tables"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/seeds/fuzz_cdx" "$work/seeds/fuzz_dbf" "$work/seeds/fuzz_savedvars"
if [ -x "$bin/fuzz_seeds" ]; then
  ASAN_OPTIONS=detect_leaks=0 "$bin/fuzz_seeds" "$work/seeds/fuzz_cdx" "$work/seeds/fuzz_dbf"
fi
# The saved calculations of the tests start the saved-variables fuzzer.
cp "$root"/tests/datastore/golden/*.MEC "$work/seeds/fuzz_savedvars/" 2>/dev/null || true
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
for t in fuzz_cdx fuzz_dbf fuzz_savedvars; do
  bin="$root/build/fuzz/src/platform/tables"
  [ "$t" = fuzz_savedvars ] && bin="$root/build/fuzz/src/datastore"
  [ -x "$bin/$t" ] || continue
  mkdir -p "$work/corpus/$t"
  echo "fuzz.sh: running $t for ${seconds}s"
  if ! (cd "$work" && "$bin/$t" "$work/corpus/$t" "$work/seeds/$t" \
          -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
          -print_final_stats=1 >"$work/$t.log" 2>&1); then
    tail -60 "$work/$t.log" >&2
    echo "fuzz.sh: $t failed" >&2
    exit 1
  fi
  grep -E '^Done|stat::number_of_executed_units' "$work/$t.log" | head -2
done
