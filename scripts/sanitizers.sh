#!/usr/bin/env bash
# sanitizers.sh [asan] [tsan-host] [tsan] [unload]: the unit and processor
# tests (vandrel_tests) once more under AddressSanitizer +
# UndefinedBehaviorSanitizer with the host-loading cases of absurd sample rates
# and block sizes through both modules built there, the real VST3 module in the
# threaded host case and the threaded tests under ThreadSanitizer, and ten load
# and unload cycles of the VST3 module (built in the ASan tree) under
# LeakSanitizer, each in a clang build with JUCE compiled the same way. All four
# by default. Fails on any finding.
#
# The ThreadSanitizer build holds the test files that start threads of their
# own (the thread-model suite, the message-thread updater, the MIDI-learn table
# writer, the convolution's background loader); all their tests run, or those
# VANDREL_TSAN_FILTER names (a gtest filter).
#
# tsan-host: the VST3 module and the host-loading test built with
# ThreadSanitizer in the same tree, and the case that drives the module from a
# DAW's four threads at once (processing, automation, saving and restoring,
# the editor opened and closed) for VANDREL_TSAN_HOST_SECONDS (default 15 per
# core, at most 60) on an X server of its own. It runs in the background while
# the modes after it build and run; the script waits for it at the end, and a
# case that has not ended two minutes after its time (plus a minute for its
# first window on a slow machine) fails.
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

# run_host_settings_cases: the host-loading cases of sample rates and block
# sizes no host should send, through both modules of the ASan tree.
run_host_settings_cases() {
    local artefacts="$sanitize_build/Vandrel_artefacts/RelWithDebInfo"
    echo "== the host settings cases through the sanitized modules"
    xvfb-run -a -s "-screen 0 1920x1080x24" "$sanitize_build/tests/host/vandrel_host_test_artefacts/RelWithDebInfo/vandrel_host_test" \
        "--vst3=$artefacts/VST3/Vandrel 2.vst3" "--vst2=$artefacts/VST/libVandrel 2.so" --gtest_filter='*Settings.*' --gtest_brief=1
}

# start_threaded_host_case: the threaded host case in the background; its pid
# in host_case_pid, its log in host_case_log.
host_case_pid="" host_case_log="" host_case_seconds="${VANDREL_TSAN_HOST_SECONDS:-$(( $(nproc) >= 4 ? 60 : 15 * $(nproc) ))}"
start_threaded_host_case() {
    local host="$tsan_build/tests/host/vandrel_host_test_artefacts/RelWithDebInfo/vandrel_host_test"
    local module="$tsan_build/Vandrel_artefacts/RelWithDebInfo/VST3/Vandrel 2.vst3"
    host_case_log="$tsan_build/tests/host/threads.log"
    echo "== the VST3 module's threads for $host_case_seconds s (log: $host_case_log)"
    timeout -k 10 $(( host_case_seconds + 180 )) xvfb-run -a -s "-screen 0 1920x1080x24" "$host" "--vst3=$module" \
        --gtest_filter='Vst3Threads.*' "--thread-seconds=$host_case_seconds" >"$host_case_log" 2>&1 &
    host_case_pid=$!
    # A mode that fails ends the run, and the case with it.
    trap '[ -z "$host_case_pid" ] || kill "$host_case_pid" 2>/dev/null || true' EXIT
}

# finish_threaded_host_case: waits for it; a report, a failure or a skip (no X
# server) fails the run.
finish_threaded_host_case() {
    [ -n "$host_case_pid" ] || return 0
    local status=0
    wait "$host_case_pid" || status=$?
    host_case_pid=""
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        echo "-- the threaded host case did not end within $(( host_case_seconds + 180 )) s of its $host_case_seconds:"
        cat "$host_case_log"
        return 1
    fi
    if [ "$status" -ne 0 ] || ! grep -q '^\[  PASSED  \] 1 test' "$host_case_log" || grep -q 'SKIPPED' "$host_case_log"; then
        echo "-- the threaded host case failed (exit $status):"
        cat "$host_case_log"
        return 1
    fi
    grep -h ' blocks, ' "$host_case_log" || true
    tail -n 1 "$host_case_log"
}

modes=("$@")
[ ${#modes[@]} -gt 0 ] || modes=(asan tsan-host tsan unload)

ensure_clang
for mode in "${modes[@]}"; do
    mode_start=$SECONDS
    case "$mode" in
        asan)
            configure_sanitize_tree
            build_targets "$sanitize_build" vandrel_tests Vandrel_VST3 Vandrel_VST vandrel_host_test
            run_tests "$sanitize_build/tests/vandrel_tests"
            run_host_settings_cases
            ;;
        tsan-host)
            configure_clang_tree "$tsan_build" thread
            build_targets "$tsan_build" Vandrel_VST3 vandrel_host_test
            start_threaded_host_case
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
            echo "usage: sanitizers.sh [asan] [tsan-host] [tsan] [unload]" >&2
            exit 2
            ;;
    esac
    echo "== $mode: $(( SECONDS - mode_start )) s"
done
finish_threaded_host_case
