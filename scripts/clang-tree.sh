# Sourced by sanitizers.sh and fuzz.sh: the clang trees they build in.
#
#   build/sanitize   ASan + UBSan with libFuzzer coverage: the tests and the
#                    fuzzers share it, so JUCE is compiled once for both
#   build/tsan       ThreadSanitizer, for the threaded tests and the VST3
#                    module that the threaded host case loads
#
# Only x86-64 and only what the tests need: no VST2 module, no benchmarks.
# -O1 -g1 compiles fast and still gives file and line in every report; lld
# links these executables in a few seconds where GNU ld takes four times as long
# (and the VST3 module in seconds where GNU ld took over a quarter of an hour).
# VANDREL_JOBS limits the parallel compiles (default: ninja's own choice).
# VANDREL_FACTORY_ARCHIVE (set by ./test.sh) names a native tree's factory
# library for them to embed; without it they make their own.

clang_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sanitize_build="$clang_root/build/sanitize"
tsan_build="$clang_root/build/tsan"

# Debian's clang, its sanitizer and libFuzzer runtimes and its symbolizer,
# installed when missing.
ensure_clang() {
    "$clang_root/scripts/setup.sh" clang libclang-rt-14-dev llvm-14 lld
}

# configure_clang_tree DIR SANITIZERS [cmake args...]
configure_clang_tree() {
    local dir="$1" sanitizers="$2"; shift 2
    "$clang_root/scripts/configure.sh" "$dir" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" \
        -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld \
        -DVANDREL_SANITIZE="$sanitizers" -DVANDREL_BUILD_BENCH=OFF \
        -DVANDREL_FACTORY_ARCHIVE_IN="${VANDREL_FACTORY_ARCHIVE:-}" "$@"
}

configure_sanitize_tree() {
    configure_clang_tree "$sanitize_build" address,undefined -DVANDREL_BUILD_FUZZERS=ON
}

# build_targets DIR TARGET...
build_targets() {
    local dir="$1"; shift
    cmake --build "$dir" ${VANDREL_JOBS:+-j "$VANDREL_JOBS"} --target "$@"
}

# Every report with file and line (the symbolizer of the same LLVM) and a
# stack; a finding stops the run at once, and nothing may leak.
symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:check_initialization_order=1:strict_init_order=1}:external_symbolizer_path=$symbolizer"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}:external_symbolizer_path=$symbolizer"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}:external_symbolizer_path=$symbolizer"
