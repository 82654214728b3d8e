#!/usr/bin/env bash
# sanitizers.sh [asan] [tsan] [unload]: the unit and processor tests
# (vandrel_tests) once more under AddressSanitizer + UndefinedBehaviorSanitizer,
# the threaded tests under ThreadSanitizer, and ten load and unload cycles of
# the VST3 module (built in the ASan tree) under LeakSanitizer, each in a clang
# build with JUCE compiled the same way. All three by default. Fails on any
# finding.
#
# The ThreadSanitizer build holds the test files that start threads of their
# own (the thread-model suite, the message-thread updater, the MIDI-learn table
# writer, the convolution's background loader); all their tests run, or those
# VANDREL_TSAN_FILTER names (a gtest filter).
set -euo pipefail
source "$(dirname "$0")/clang-tree.sh"

# run_tests EXECUTABLE [gtest args...]: in VANDREL_TEST_SHARDS processes at
# once (default: one per core, at most four), since a sanitized run is slow
# and each test runs on one thread. Every process writes into a temporary data
# folder of its own, never the user's, and its pictures beside its log; a
# failing shard prints its whole log.
run_tests() {
    local executable="$1"; shift
    local shards="${VANDREL_TEST_SHARDS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}"
    local logs="$executable.logs" pids=() failed=0 i
    echo "== $(basename "$executable") $*, $shards shards"
    rm -rf "$logs" && mkdir -p "$logs"
    for ((i = 0; i < shards; ++i)); do
        GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$i" VANDREL_CONTACT_SHEET_DIR="$logs/contact-sheet" \
            "$executable" --gtest_brief=1 "$@" >"$logs/$i.log" 2>&1 &
        pids+=($!)
    done
    for ((i = 0; i < shards; ++i)); do
        if wait "${pids[$i]}"; then
            tail -n 2 "$logs/$i.log"
        else
            failed=1
            echo "-- shard $i failed:"
            cat "$logs/$i.log"
        fi
    done
    return "$failed"
}

modes=("$@")
[ ${#modes[@]} -gt 0 ] || modes=(asan tsan unload)

ensure_clang
for mode in "${modes[@]}"; do
    case "$mode" in
        asan)
            configure_sanitize_tree
            build_targets "$sanitize_build" vandrel_tests
            run_tests "$sanitize_build/tests/vandrel_tests"
            ;;
        tsan)
            configure_clang_tree "$tsan_build" thread
            build_targets "$tsan_build" vandrel_thread_tests
            tests="$tsan_build/tests/vandrel_thread_tests"
            run_tests "$tests" --gtest_filter="${VANDREL_TSAN_FILTER:-*}"
            if ! "$tests" --gtest_list_tests --gtest_filter='*ThreadModel*' | grep -q '^  '; then
                echo "note: no ThreadModel tests yet; ran the other threaded tests"
            fi
            ;;
        unload)
            configure_sanitize_tree
            build_targets "$sanitize_build" vandrel_unload_cycles
            (cd "$sanitize_build" && ctest -L unload --output-on-failure)
            ;;
        *)
            echo "usage: sanitizers.sh [asan] [tsan] [unload]" >&2
            exit 2
            ;;
    esac
done
