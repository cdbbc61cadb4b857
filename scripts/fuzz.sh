#!/usr/bin/env bash
# Builds every libFuzzer target (clang, ASan and UBSan, in build-fuzz, nothing but the targets and what
# they link, or in a sanitized build that already has them) and runs each from its seed corpus for 30
# seconds, as many at once as this process has cores. A crash, a leak or a hang fails the script and keeps
# the input that caused it.
set -euo pipefail

usage() {
  cat <<'TEXT'
usage: scripts/fuzz.sh [--seconds N] [--build-only] [--build-dir DIR]

Builds the fuzz targets (fuzz_<what>, with -DRUMMY_FUZZ=ON and clang, in build-fuzz) and runs each for N
seconds (default 30) from its seed corpus fuzz/<room>/corpus-<what>/, several at once: one per core this
process may run on (taskset limits it), or RUMMY_FUZZ_JOBS. The corpora in the repository are only read;
what a run finds goes to build-fuzz/fuzz-run/<target>/. A target that crashes, leaks or hangs fails the
script: its log is printed and its reproducer stays in build-fuzz/fuzz-run/<target>/ (crash-*, leak-*,
timeout-*); replay it with build-fuzz/fuzz/<room>/<target> <file>.

  --seconds N      how long each target runs
  --build-only     build the targets and stop
  --build-dir DIR  use the targets of the build in DIR, configured with -DRUMMY_FUZZ=ON (./test --sanitize
                   makes one in build-asan, which CI uses), instead of configuring build-fuzz; what a run
                   finds goes to DIR/fuzz-run/<target>/
  --help, -h       print this and exit
TEXT
}

seconds=30
build_only=""
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    --help|-h) usage; exit 0 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --build-only) build_only=1; shift ;;
    --build-dir) build="$2"; shift 2 ;;
    *) echo "fuzz.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."
root=$PWD
jobs=${RUMMY_FUZZ_JOBS:-$(nproc)}

if [ -n "$build" ]; then
  # A build made for something else as well (CI's one sanitized build): its targets are used as they are.
  grep -q '^RUMMY_FUZZ:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null ||
    { echo "fuzz.sh: $build is not a build configured with -DRUMMY_FUZZ=ON" >&2; exit 2; }
else
  build=build-fuzz
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  # -O1 builds in about 70% of the time -O2 takes (the instrumented build is most of what this script costs)
  # for up to a third fewer executions; -g1 keeps file and line in a crash's stack.
  cmake -S . -B build-fuzz -G Ninja -DRUMMY_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" -DRUMMY_BENCHMARKS=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j "$jobs" --target fuzz_targets
[ -n "$build_only" ] && exit 0

# Extra options of a target whose inputs are costly: see the README's fuzzing section.
extra_options() {
  case "$1" in
    fuzz_table_logic) echo "-max_len=1024 -entropic=0" ;;
    *) echo "" ;;
  esac
}

run_one() {
  local binary=$1
  local target room corpus work
  target=$(basename "$binary")
  room=$(basename "$(dirname "$binary")")
  corpus="$root/fuzz/$room/corpus-${target#fuzz_}"
  work="$root/$build/fuzz-run/$target"
  rm -rf "$work" && mkdir -p "$work/found"
  if [ ! -d "$corpus" ]; then
    echo "$target: no seed corpus at fuzz/$room/corpus-${target#fuzz_}" >"$work/log"
    return 1
  fi
  (cd "$work" && ASAN_OPTIONS=malloc_context_size=0 "$binary" found "$corpus" -max_total_time="$seconds" \
    -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/" \
    $(extra_options "$target") >"$work/log" 2>&1)
}

mapfile -t binaries < <(find "$build/fuzz" -type f -executable -name 'fuzz_*' | sort)
[ ${#binaries[@]} -gt 0 ] || { echo "fuzz.sh: no fuzz targets were built" >&2; exit 1; }
echo "fuzz.sh: ${#binaries[@]} targets, ${seconds} s each, ${jobs} at a time"

# Each run leaves its exit status beside its log; the pool only keeps `jobs` of them going.
rm -rf "$build/fuzz-run" && mkdir -p "$build/fuzz-run"
for binary in "${binaries[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  target=$(basename "$binary")
  ( if run_one "$root/$binary"; then echo 0; else echo 1; fi >"$root/$build/fuzz-run/$target.status" ) &
done
wait

failed=()
for binary in "${binaries[@]}"; do
  target=$(basename "$binary")
  log="$build/fuzz-run/$target/log"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  printf '%-22s %10s runs %8s per second\n' "$target" "$runs" "$speed"
  [ "$(cat "$build/fuzz-run/$target.status")" = 0 ] || failed+=("$target")
done
if [ ${#failed[@]} -gt 0 ]; then
  for target in "${failed[@]}"; do
    echo "=== $target failed; its log ends:" >&2
    tail -n 40 "$build/fuzz-run/$target/log" >&2
    ls "$build/fuzz-run/$target"/{crash,leak,timeout,oom}-* 2>/dev/null >&2 || true
  done
  exit 1
fi
echo "fuzz.sh: no target crashed"
