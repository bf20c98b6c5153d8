#!/usr/bin/env bash
# Runs every libFuzzer target of the asan build for a given time, a few at once, each growing
# its corpus in a folder outside the source tree, seeded from fuzz/corpus/<target>. Prints each
# target's coverage (edges) when its seeds are loaded and when its time is up, and the inputs
# that made it fail.
#   scripts/fuzz-long.sh [seconds per target] [corpus folder] [targets at once] [target ...]
# Defaults: 300 s, $XDG_CACHE_HOME/mureld-fuzz (~/.cache/mureld-fuzz), 3, every target. The
# build runs as many jobs as targets run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
root=${2:-${XDG_CACHE_HOME:-$HOME/.cache}/mureld-fuzz}
jobs=${3:-3}
shift $(( $# < 3 ? $# : 3 ))
case "$root" in
  "$PWD"|"$PWD"/*) echo "the corpus folder must lie outside the source tree" >&2; exit 2 ;;
esac
cmake --preset asan >/dev/null
cmake --build --preset asan --target fuzz_all -j "$jobs"
if [ $# -gt 0 ]; then
  targets="$*"
else
  targets=$(find build/asan/fuzz -maxdepth 1 -type f -perm -u+x -name 'fuzz_*' ! -name '*_replay' -printf '%f\n' | sort)
fi
mkdir -p "$root"
run() {
  local t=$1 dir="$root/$1"
  mkdir -p "$dir/corpus" "$dir/findings"
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "build/asan/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$dir/findings/" "$dir/corpus" "fuzz/corpus/$t" >"$dir/log" 2>&1 || true
}
export -f run
export root seconds
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run {}'
printf '%-24s %10s %10s  %s\n' target "edges@0" "edges@end" findings
for t in $targets; do
  log="$root/$t/log"
  start=$(grep -m1 -oE 'INITED cov: [0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?')
  end=$(grep -oE '(cov|DONE +cov): [0-9]+' "$log" | tail -n1 | grep -oE '[0-9]+$' || echo '?')
  found=$(find "$root/$t/findings" -type f | wc -l)
  printf '%-24s %10s %10s  %s\n' "$t" "$start" "$end" "$found"
done
