#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs them all at once for a bounded
# time over their seed corpora and kept fixtures. Fails on any crash, sanitizer report,
# broken property, hang (-timeout) or unbounded memory (-rss_limit_mb, -malloc_limit_mb).
#   FUZZ_SECONDS   time each target runs (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
seconds=${FUZZ_SECONDS:-60}
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DKANJI_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target kanji_fuzzers

mapfile -t targets < "$build/fuzzers.txt"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for t in "${targets[@]}"; do
  work="$build/fuzz-work/$t"
  rm -rf "$work" && mkdir -p "$work/corpus" "$work/artifacts"
  seeds=(fuzz/corpus/"$t")
  [ -d fuzz/fixtures/"$t" ] && seeds+=(fuzz/fixtures/"$t")
  # New inputs go to the work corpus; the seed folders in the repository stay as they are.
  timeout --kill-after=10 $((seconds + 60)) "$build/fuzzers/$t" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=512 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    "$work/corpus" "${seeds[@]}" > "$work/log" 2>&1 &
  pids+=($!)
done

failed=0
printf '%-16s %10s %14s %8s\n' target seconds executions result
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  work="$build/fuzz-work/$t"
  if wait "${pids[$i]}"; then result=ok; else result=FAILED; failed=$((failed + 1)); fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$work/log" | tail -1)
  printf '%-16s %10s %14s %8s\n' "$t" "${took:-?}" "${runs:-?}" "$result"
  if [ "$result" = FAILED ]; then
    echo "---- $t: last lines of $work/log" >&2
    tail -n 40 "$work/log" >&2
    for a in "$work"/artifacts/*; do
      [ -e "$a" ] || continue
      echo "---- $t: input kept as $a (copy it to fuzz/fixtures/$t/ once fixed):" >&2
      xxd "$a" | head -n 20 >&2
    done
  fi
done
echo "fuzz: $(( ${#targets[@]} - failed )) passed, $failed failed"
[ "$failed" -eq 0 ]
