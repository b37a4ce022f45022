#!/usr/bin/env bash
# Fuzzes the host's parsers of outside input with libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer: builds the targets of tests/fuzz/ with clang
# into build-fuzz/ (or SKVO_FUZZ_BUILD_DIR) and runs each for the given number
# of seconds (default 600), all targets or those named after it.
#   scripts/fuzz.sh             a campaign of ten minutes a target
#   scripts/fuzz.sh 15 base64   a short run of one target
# Inputs that add coverage gather in build-fuzz/corpus/<target>; a crash is
# written to build-fuzz/crashes/<target>/ and fails the run. Keep every crash
# input, once mended, under tests/fuzz/regressions/<target>/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${SKVO_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-600}"
shift || true

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is needed (Debian clang and libclang-rt-14-dev; scripts/setup.sh)" >&2
  exit 1
fi

cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSKVO_BUILD_UI=OFF -DSKVO_BUILD_TESTS=OFF -DSKVO_BUILD_FUZZERS=ON >/dev/null
if (($# > 0)); then
  targets=("$@")
else
  mapfile -t targets <"$dir/fuzz_targets.txt"
fi
cmake --build "$dir" -j2 --target "${targets[@]/#/skvo_fuzz_}"

failed=()
summary=()
for target in "${targets[@]}"; do
  corpus="$dir/corpus/$target"
  crashes="$dir/crashes/$target"
  mkdir -p "$corpus" "$crashes" "$dir/logs"
  inputs=("$corpus" "$root/tests/fuzz/corpus/$target")
  [[ -d $root/tests/fuzz/regressions/$target ]] && inputs+=("$root/tests/fuzz/regressions/$target")
  log="$dir/logs/$target.log"
  echo "fuzz: $target for ${seconds}s (log: $log)"
  if ! "$dir/skvo_fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$crashes/" "${inputs[@]}" \
    >"$log" 2>&1; then
    failed+=("$target")
    tail -n 30 "$log" >&2
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1)
  summary+=("$(printf '%-20s %12s runs  %s' "$target" "${runs:-?}" "${coverage:-cov: ?}")")
done

echo
printf '%s\n' "${summary[@]}"
if ((${#failed[@]})); then
  echo "fuzz: crashes in ${failed[*]} (inputs under $dir/crashes/)" >&2
  exit 1
fi
