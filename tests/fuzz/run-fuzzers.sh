#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for SECONDS each (default 60) and
# prints, per target, the executions, the corpus it grew and what it found.
#
#   tests/fuzz/run-fuzzers.sh BUILD_DIR [SECONDS]
#
# The corpus of each target lives in BUILD_DIR/fuzz-corpus/<target> and grows
# from run to run; findings (crash-*, leak-*, timeout-*, oom-*) land in
# BUILD_DIR/fuzz-findings/. Exits non-zero when any target found something.
set -euo pipefail

if (($# < 1)); then
    echo "usage: $0 BUILD_DIR [SECONDS]" >&2
    exit 2
fi
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD_DIR="$(cd "$1" && pwd)"
SECONDS_EACH="${2:-60}"
BIN="$BUILD_DIR/tests/fuzz"
SEEDS="$BUILD_DIR/fuzz-seeds"
FINDINGS="$BUILD_DIR/fuzz-findings"
mkdir -p "$FINDINGS"

TARGETS=(fuzz_probe fuzz_cut fuzz_player)
for target in "${TARGETS[@]}"; do
    if [[ ! -x "$BIN/$target" ]]; then
        echo "missing $BIN/$target: configure with -DZORVANI_FUZZ=ON and clang, then build" >&2
        exit 2
    fi
done

# The seeds are cheap to make; making them every time picks up new kinds.
"$HERE/make-corpus.sh" "$SEEDS"

export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$HERE/../lsan.supp:print_suppressions=0"

status=0
summary=()
for target in "${TARGETS[@]}"; do
    corpus="$BUILD_DIR/fuzz-corpus/$target"
    mkdir -p "$corpus"
    log="$BUILD_DIR/fuzz-$target.log"
    echo "==> $target for ${SECONDS_EACH}s (log: $log)"
    before=$(find "$FINDINGS" -name "$target-*" | wc -l)
    set +e
    # New inputs grow the target's own corpus; the seeds stay as generated.
    "$BIN/$target" "$corpus" "$SEEDS" \
        -max_total_time="$SECONDS_EACH" -max_len=65536 -timeout=30 -rss_limit_mb=2560 \
        -print_final_stats=1 -artifact_prefix="$FINDINGS/$target-" >"$log" 2>&1
    rc=$?
    set -e
    after=$(find "$FINDINGS" -name "$target-*" | wc -l)
    execs=$(awk '/stat::number_of_executed_units/ {print $NF}' "$log" | tail -1)
    speed=$(awk '/stat::average_exec_per_sec/ {print $NF}' "$log" | tail -1)
    files=$(find "$corpus" -type f | wc -l)
    found=$((after - before))
    summary+=("$(printf '%-12s %10s executions %6s exec/s  corpus %5d files  findings %d  exit %d' \
        "$target" "${execs:-?}" "${speed:-?}" "$files" "$found" "$rc")")
    if ((rc != 0 || found > 0)); then
        status=1
        grep -E -m 5 'ERROR: |SUMMARY: |runtime error:|Test unit written' "$log" || true
    fi
done

echo
echo "fuzzing summary (${SECONDS_EACH}s per target):"
printf '  %s\n' "${summary[@]}"
exit "$status"
