#!/usr/bin/env bash
# Builds the fuzz targets (clang + libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer) in
# build/fuzz and runs each one over its kept corpus for a short budget.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default 30 s, every target)
# New inputs go to build/fuzz/corpus/<target>; a crash leaves its input in build/fuzz/artifacts/
# and fails the run. Without clang or libFuzzer it says so and exits 0: the fuzz step is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

budget=${1:-${SHELFTOWN_FUZZ_SECONDS:-30}}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_saved_record fuzz_server_answer fuzz_server_request fuzz_template fuzz_level)
fi

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/p.cpp"
if ! command -v clang++ >/dev/null 2>&1 || ! clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  echo "fuzz: SKIPPED - clang++ with libFuzzer is not installed (Debian: clang libclang-rt-14-dev)"
  exit 0
fi

build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
  -DSHELFTOWN_FUZZ=ON -DSHELFTOWN_TESTS=OFF -DSHELFTOWN_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzzers

mkdir -p "$build/artifacts"
failed=()
for target in "${targets[@]}"; do
  work="$build/corpus/$target"
  mkdir -p "$work"
  echo "fuzz: $target for ${budget}s"
  if ! ASAN_OPTIONS=detect_leaks=1 "$build/bin/$target" "$work" "fuzz/corpus/$target" \
      -max_total_time="$budget" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$target-" 2>"$build/$target.log"; then
    failed+=("$target")
    tail -40 "$build/$target.log"
  else
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$build/$target.log" | sed "s/^/fuzz: $target /"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: FAILED: ${failed[*]} (inputs in $build/artifacts/)"
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran ${budget}s without a crash"
