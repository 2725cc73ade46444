#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for the given number of seconds, one after the other.
#   scripts/fuzz.sh SECONDS [TARGET...]     targets: those of fuzz/FuzzTargets.cmake (default: all)
# Each target starts from its seeds in fuzz/corpus/<target>/ and the inputs that once failed, in
# fuzz/regressions/<target>/, and keeps what it learns in build-fuzz/corpus/<target>/. An input
# that makes a target fail is saved in build-fuzz/crashes/<target>/: after the fix, copy it to
# fuzz/regressions/<target>/, where the ordinary test run replays it. A target whose input is a
# rules file uses fuzz/rules.dict. Targets that work on files write them under TMPDIR, which is
# /dev/shm when the machine has it, so that the saves' fsync costs nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

# The list may go on over several lines.
all_targets=($(sed -n '/^set(KORVEL_FUZZ_TARGETS /,/)/{s/^set(KORVEL_FUZZ_TARGETS //;s/)$//;p}' fuzz/FuzzTargets.cmake))
if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ ]]; then
  echo "Usage: scripts/fuzz.sh SECONDS [${all_targets[*]}]" >&2
  exit 64
fi
seconds=$1
shift
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=("${all_targets[@]}")
[[ -d /dev/shm && -w /dev/shm ]] && export TMPDIR=/dev/shm

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKORVEL_FUZZ=ON -DKORVEL_GUI=OFF -DKORVEL_TESTS=OFF >/dev/null
cmake --build build-fuzz --target "${targets[@]/%/_fuzzer}"

status=0
for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target
  crashes=build-fuzz/crashes/$target
  mkdir -p "$corpus" "$crashes"
  dict=()
  [[ $target == rules_* ]] && dict=(-dict=fuzz/rules.dict)
  echo "== $target for $seconds s"
  if ! "build-fuzz/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -max_len=16384 \
      "${dict[@]}" -artifact_prefix="$crashes/" -print_final_stats=1 \
      "$corpus" "fuzz/corpus/$target" "fuzz/regressions/$target"; then
    echo "== $target failed; the input is in $crashes/" >&2
    status=1
  fi
done
exit $status
