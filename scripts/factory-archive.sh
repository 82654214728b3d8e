#!/usr/bin/env bash
# factory-archive.sh [--path]: prints the path of the factory library's archive
# that a native tree makes, once it is there. Its generator runs the plug-in's
# own code, so it runs on this machine: the 32-bit, Windows and sanitizer trees
# embed the archive made here.
#   (default)  makes it first: in the native release tree (build/release,
#              configured as ./build.sh does), or, when ./test.sh names the
#              archive of its own tree (VANDREL_FACTORY_ARCHIVE), waits until
#              that tree has built it (VANDREL_FACTORY_ARCHIVE_READY appears)
#   --path     only prints where it will be, for a tree's configure: a tree
#              can compile all but its modules before the archive is made
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="$root/build/release"
archive="${VANDREL_FACTORY_ARCHIVE:-$build/resources/factory/factory-library.zip}"

if [ "${1:-}" = --path ]; then
    echo "$archive"
    exit 0
fi

if [ -n "${VANDREL_FACTORY_ARCHIVE:-}" ]; then
    ready="${VANDREL_FACTORY_ARCHIVE_READY:?VANDREL_FACTORY_ARCHIVE_READY names the file that says the archive is made}"
    # ./test.sh ends this script with the run if its tree fails to build.
    while [ ! -e "$ready" ]; do
        sleep 2
    done
    echo "$archive"
    exit 0
fi

mkdir -p "$root/build"
(
    flock 9
    ./scripts/configure.sh "$build" -DVANDREL_BUILD_TESTS=OFF -DVANDREL_BUILD_BENCH=OFF
    cmake --build "$build" --target vandrel_factory_archive >&2
) 9>"$build.lock"
echo "$archive"
