#!/usr/bin/env bash
# fuzz.sh [target...]: builds the libFuzzer targets in the ASan/UBSan tree,
# replays the kept crash inputs (tests/fuzz/crashes/<target>/), writes the seed
# corpora from the processor itself and fuzzes each target for a bounded time.
# Targets: state preset module settings midimap image (all by default).
#
# A crash, leak, timeout or out-of-memory input is copied into
# tests/fuzz/crashes/<target>/ as a fixture to commit with its fix, and the
# script fails.
#
#   VANDREL_FUZZ_SECONDS   time per target (default 60)
#   VANDREL_FUZZ_PARALLEL  targets fuzzed at once (default: one per core)
#   VANDREL_FUZZ_SEED      fixed random seed; the corpora then start afresh from
#                          the seeds, so a run is repeated by running it again
set -euo pipefail
source "$(dirname "$0")/clang-tree.sh"

seconds="${VANDREL_FUZZ_SECONDS:-60}"
parallel="${VANDREL_FUZZ_PARALLEL:-$(nproc)}"
seed="${VANDREL_FUZZ_SEED:-}"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(state preset module settings midimap image)

# Longest input per target: a few times the largest seed, so that libFuzzer can
# grow a state, while a single run stays in the milliseconds.
declare -A max_len=([state]=262144 [preset]=262144 [module]=16384 [settings]=4096 [midimap]=8192 [image]=16384)

ensure_clang
configure_sanitize_tree
build_targets "$sanitize_build" vandrel_fuzzers

fuzz_dir="$sanitize_build/tests/fuzz"
fixtures="$clang_root/tests/fuzz/crashes"
# The harness's stand-in data folder goes below the build tree.
export VANDREL_FUZZ_TMP="$fuzz_dir/tmp"
rm -rf "$VANDREL_FUZZ_TMP" "$fuzz_dir/artifacts" "$fuzz_dir/logs"
mkdir -p "$fuzz_dir/logs"

echo "== crash fixtures"
(cd "$sanitize_build" && ctest -L fuzz-fixtures --output-on-failure)

echo "== seed corpora"
[ -z "$seed" ] || rm -rf "$fuzz_dir/corpus"
"$fuzz_dir/vandrel_fuzz_seeds" "$fuzz_dir/corpus"

# fuzz_one TARGET: fuzzes into the target's corpus; the status tells whether
# it found anything.
fuzz_one() {
    local target="$1"
    local artifacts="$fuzz_dir/artifacts/$target/"
    mkdir -p "$artifacts" "$fuzz_dir/corpus/$target"
    "$fuzz_dir/vandrel_fuzz_$target" "$fuzz_dir/corpus/$target" \
        -max_total_time="$seconds" -max_len="${max_len[$target]}" \
        -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 ${seed:+-seed="$seed"} \
        -artifact_prefix="$artifacts" >"$fuzz_dir/logs/$target.log" 2>&1
}

echo "== fuzzing ${targets[*]}, ${seconds} s each, $parallel at once"
declare -A pids=()
for target in "${targets[@]}"; do
    [ -n "${max_len[$target]:-}" ] || { echo "unknown fuzz target: $target" >&2; exit 2; }
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
        wait -n || true
    done
    fuzz_one "$target" &
    pids[$target]=$!
done

failed=0
for target in "${targets[@]}"; do
    status=0
    wait "${pids[$target]}" || status=$?
    log="$fuzz_dir/logs/$target.log"
    found=("$fuzz_dir/artifacts/$target"/*)
    if [ "$status" -eq 0 ] && [ ! -e "${found[0]}" ]; then
        runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
        echo "$target: clean, ${runs:-?} runs; $(grep -E '^#[0-9]+' "$log" | tail -1)"
        continue
    fi

    failed=1
    echo "$target: FAILED (status $status); the end of $log:"
    tail -n 60 "$log"
    if [ -e "${found[0]}" ]; then
        mkdir -p "$fixtures/$target"
        cp "${found[@]}" "$fixtures/$target/"
        echo "$target: kept as fixtures: $(cd "$fixtures/$target" && ls -1 | tr '\n' ' ')"
    fi
done

exit "$failed"
