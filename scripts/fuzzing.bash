# Shared by scripts/fuzz-smoke and scripts/fuzz-long (sourced, not run): builds the
# libFuzzer targets and runs them side by side, failing on any finding.

fuzz_targets=(fuzz_line_reader fuzz_name_resolver fuzz_scan_bulletin fuzz_records)
fuzz_bin=build/fuzz/fuzz

build_fuzzers() {
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)"
}

# run_fuzzers SECONDS CORPUS_ROOT ARTIFACT_ROOT [SEED_ROOT]
# Runs every target for SECONDS on CORPUS_ROOT/<target>, where new inputs are kept,
# reading SEED_ROOT/<target> as well when given. Findings land in ARTIFACT_ROOT/<target>/.
# Returns non-zero when any target reports a crash, leak, timeout, out-of-memory or
# sanitizer finding.
run_fuzzers() {
  local seconds=$1 corpus_root=$2 artifact_root=$3 seed_root=${4:-}
  # UndefinedBehaviorSanitizer only reports and goes on unless told to stop.
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
  local target pids=() failed=0
  for target in "${fuzz_targets[@]}"; do
    local corpora=("$corpus_root/$target")
    [ -n "$seed_root" ] && corpora+=("$seed_root/$target")
    mkdir -p "$corpus_root/$target" "$artifact_root/$target"
    # The outer limit only catches libFuzzer itself hanging; -timeout catches a slow input.
    timeout --kill-after=10 $((seconds + 120)) "$fuzz_bin/$target" \
      -max_total_time="$seconds" -rss_limit_mb=512 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$artifact_root/$target/" "${corpora[@]}" \
      >"$artifact_root/$target.log" 2>&1 &
    pids+=($!)
  done
  local i
  for i in "${!fuzz_targets[@]}"; do
    target=${fuzz_targets[$i]}
    local status=0
    wait "${pids[$i]}" || status=$?
    local log="$artifact_root/$target.log"
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    if [ "$status" -ne 0 ] ||
      grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|property broken' "$log"; then
      echo "FAIL $target (exit $status): see $log; inputs kept in $artifact_root/$target/"
      tail -n 40 "$log"
      failed=1
    else
      echo "ok   $target: ${runs:-?} runs in ${seconds} s"
    fi
  done
  return "$failed"
}
