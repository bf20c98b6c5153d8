#!/usr/bin/env bash
# Installs what is missing, builds the ci preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
phase() { echo "== $1: $(( $(date +%s) - start )) s"; start=$(date +%s); }

bash scripts/install-deps.sh --if-needed
phase install
if command -v ccache >/dev/null; then
  ccache --set-config=max_size=5G >/dev/null
  ccache --zero-stats >/dev/null
fi
cmake --preset ci >/dev/null
phase configure
cmake --build --preset ci
phase build
jobs=$(nproc)
set +e
# The readers' fuzz targets: libFuzzer with ASan and UBSan, about 10 s each (clang build).
fuzz_status=0
if cmake --preset asan >/dev/null && cmake --build --preset asan --target fuzz_all; then
  ctest --test-dir build/asan -L '^fuzz$' --no-tests=error --output-on-failure -j "$jobs" || fuzz_status=1
else
  fuzz_status=1
fi
phase fuzz
# A test that fails once under the load of the whole suite gets two more tries; one that
# fails three times fails the run.
log=build/ci/Testing/test-run.log
mkdir -p "$(dirname "$log")"
ctest --test-dir build/ci -LE pipewire --timeout 300 --no-tests=error --output-on-failure -j "$jobs" \
  --repeat until-pass:3 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
phase test
# PipeWire's pulse server, on a private headless PipeWire; a skip says why it could not start.
ctest --test-dir build/ci -L pipewire --timeout 300 --output-on-failure || status=1
grep -h 'PipeWire cannot run here' build/ci/Testing/Temporary/LastTest.log 2>/dev/null | sort -u || true
phase pipewire
# The retry hides a flaky test; each one listed here is a fault to find.
flaky=$(awk '/Test +#[0-9]+: / {
    name = $0; sub(/.*Test +#[0-9]+: /, "", name); sub(/ .*/, "", name)
    if ($0 ~ /\*\*\*/) failed[name] = 1; else if ($0 ~ / Passed /) passed[name] = 1
  }
  END { for (n in failed) if (n in passed) print n }' "$log" | sort)
if [ -n "$flaky" ]; then
  echo "== passed only on a retry (flaky):"
  echo "$flaky" | sed 's/^/   /'
else
  echo "== passed only on a retry: none"
fi
echo "== slowest tests"
sort -t' ' -k3 -g -r build/ci/Testing/Temporary/CTestCostData.txt 2>/dev/null | grep -v '^---' | head -n 10 || true
command -v ccache >/dev/null && ccache -s | head -n 12
[ "$status" -eq 0 ] && status=$fuzz_status
exit $status
