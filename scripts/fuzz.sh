#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, libFuzzer with ASan+UBSan, clang 14) in build/fuzz and runs them.
#
#   scripts/fuzz.sh --ci                 each target for its CI share, all at once (about 1 minute)
#   scripts/fuzz.sh [SECONDS] [TARGET..] each target (default: all) for SECONDS (default 600), one after another
#   scripts/fuzz.sh --build              only build
#
# Targets: settings_fuzz, content_fuzz, script_fuzz, progress_fuzz, replay_fuzz, daily_fuzz. The corpus grows in build/fuzz/corpus/<target>
# (seeded from fuzz/seeds and the game's content); a crash is written to
# build/fuzz/crashes/<target>/ and the run fails. Rerun one input with
#   build/fuzz/<target> build/fuzz/crashes/<target>/crash-...
# Without clang 14 and its libFuzzer (Debian: clang-14, libclang-rt-14-dev) --ci says so and
# passes: the gcc build is the one that must pass everywhere.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/fuzz
targets=(settings_fuzz content_fuzz script_fuzz progress_fuzz replay_fuzz daily_fuzz)
ci_seconds=60

have_libfuzzer() {
  command -v clang++-14 >/dev/null 2>&1 || return 1
  local probe
  probe=$(mktemp -d)
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/p.cpp"
  clang++-14 -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1
  local ok=$?
  rm -rf "$probe"
  return $ok
}

# KORVANE_FUZZ_JOBS sets the build's parallel jobs. The default leaves a core free where there
# are more than two, so the machine stays usable while clang builds the instrumented game.
jobs=${KORVANE_FUZZ_JOBS:-$(( $(nproc) > 2 ? $(nproc) - 1 : 2 ))}

build_targets() {
  cmake -S fuzz -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_CXX_FLAGS="-O1 -g" -DCMAKE_C_FLAGS="-O1 -g" >/dev/null
  cmake --build "$build" -j "$jobs" --target "${targets[@]}"
}

# The script fuzzer's words: the fixed ones of fuzz/script.dict, and every registered class,
# method and class-wide name of the game's sources, so fuzzing reaches every handler.
script_dict() {
  local dict="$build/script.dict"
  {
    cat fuzz/script.dict
    grep -rhoE 'KORVANE_DEFINE_CLASS\([A-Za-z_]+' src | sed -E 's/.*\(//'
    grep -rhoE 'c\.(Method|Static|Field)\("[A-Za-z_0-9]+"' src | sed -E 's/.*\("//; s/"$//'
  } | sed -E 's/^"//; s/"$//' | sort -u | sed 's/.*/"&"/' >"$dict"
  echo "$dict"
}

# The seeds: fuzz/seeds/<kind>, plus the game's own files of that kind.
seed_dirs() {
  local target=$1 seeds="$build/seeds/$1"
  rm -rf "$seeds" && mkdir -p "$seeds"
  case $target in
    settings_fuzz) cp fuzz/seeds/settings/* "$seeds"/ ;;
    content_fuzz)
      # Each content file the game reads, as an input: its path, then its text.
      (cd content && find . -name '*.json' ! -path './sounds/*' ! -name pages.json | sed 's|^\./||') |
        while read -r f; do { echo "$f"; cat "content/$f"; } >"$seeds/$(echo "$f" | tr / _)"; done
      { echo battle/levels.json; cat tests/fixtures/battle/battle/levels.json; } >"$seeds"/fixture_levels.json
      cp fuzz/seeds/content/* "$seeds"/ ;;
    script_fuzz) cp fuzz/seeds/script/* scripts/demo.scn "$seeds"/ ;;
    progress_fuzz) cp fuzz/seeds/progress/* "$seeds"/ ;;
    replay_fuzz) cp fuzz/seeds/replay/* "$seeds"/ ;;
    daily_fuzz) cp fuzz/seeds/daily/* "$seeds"/ ;;
  esac
  echo "$seeds"
}

dict_of() {
  case $1 in
    settings_fuzz) echo fuzz/settings.dict ;;
    content_fuzz) echo fuzz/content.dict ;;
    script_fuzz) script_dict ;;
    progress_fuzz) echo fuzz/progress.dict ;;
    replay_fuzz) echo fuzz/replay.dict ;;
    daily_fuzz) echo fuzz/daily.dict ;;
  esac
}

# run TARGET SECONDS: exit code 0 when no crash was found.
run() {
  local target=$1 seconds=$2
  local corpus="$build/corpus/$target" crashes="$build/crashes/$target/" seeds
  seeds=$(seed_dirs "$target")
  mkdir -p "$corpus" "$crashes"
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  TMPDIR=${TMPDIR:-$( [ -d /dev/shm ] && echo /dev/shm || echo /tmp )} \
    "$build/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
      -dict="$(dict_of "$target")" -artifact_prefix="$crashes" "$corpus" "$seeds" \
      >"$build/$target.log" 2>&1
}

report() {
  local target=$1 code=$2
  local line
  line=$(grep -E '^(stat::number_of_executed_units|stat::new_units_added)' "$build/$target.log" | tr '\n' ' ' || true)
  if [ "$code" -eq 0 ]; then
    echo "fuzz: $target: no crash ($line)"
  else
    echo "fuzz: $target: FAILED (exit $code); log: $build/$target.log, input in $build/crashes/$target/"
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written' "$build/$target.log" | head -8 | sed 's/^/  /'
  fi
}

case ${1:-} in
  --ci)
    if ! have_libfuzzer; then
      echo "fuzz: skipped (clang-14 with libFuzzer is not installed: apt-get install clang-14 libclang-rt-14-dev)"
      exit 0
    fi
    build_targets
    pids=()
    for t in "${targets[@]}"; do run "$t" "$ci_seconds" & pids+=($!); done
    failed=0
    for i in "${!targets[@]}"; do
      code=0
      wait "${pids[$i]}" || code=$?
      report "${targets[$i]}" "$code"
      [ "$code" -eq 0 ] || failed=1
    done
    exit $failed ;;
  --build)
    build_targets
    exit 0 ;;
esac

seconds=${1:-600}
shift || true
[ $# -gt 0 ] && targets=("$@")
have_libfuzzer || { echo "fuzz: clang-14 with libFuzzer is not installed" >&2; exit 1; }
build_targets
failed=0
for t in "${targets[@]}"; do
  code=0
  run "$t" "$seconds" || code=$?
  report "$t" "$code"
  [ "$code" -eq 0 ] || failed=1
done
exit $failed
