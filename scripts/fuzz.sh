#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for the given number of seconds, one after the other.
#   scripts/fuzz.sh SECONDS [TARGET...]     targets: rules_reader rules_scanner tool_output (default: all)
# Each target starts from its seeds in fuzz/corpus/<target>/ and the inputs that once failed, in
# fuzz/regressions/<target>/, and keeps what it learns in build-fuzz/corpus/<target>/. An input
# that makes a target fail is saved in build-fuzz/crashes/<target>/: after the fix, copy it to
# fuzz/regressions/<target>/, where the ordinary test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ ]]; then
  echo "Usage: scripts/fuzz.sh SECONDS [rules_reader] [rules_scanner] [tool_output]" >&2
  exit 64
fi
seconds=$1
shift
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=(rules_reader rules_scanner tool_output)

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKORVEL_FUZZ=ON -DKORVEL_GUI=OFF -DKORVEL_TESTS=OFF >/dev/null
cmake --build build-fuzz --target "${targets[@]/%/_fuzzer}"

status=0
for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target
  crashes=build-fuzz/crashes/$target
  mkdir -p "$corpus" "$crashes"
  echo "== $target for $seconds s"
  if ! "build-fuzz/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -max_len=16384 \
      -dict=fuzz/rules.dict -artifact_prefix="$crashes/" -print_final_stats=1 \
      "$corpus" "fuzz/corpus/$target" "fuzz/regressions/$target"; then
    echo "== $target failed; the input is in $crashes/" >&2
    status=1
  fi
done
exit $status
