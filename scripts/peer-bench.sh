#!/usr/bin/env bash
# peer-bench.sh [CORE [URI-PATTERN]]: times Debian's open LV2 peers of our kernels with lv2bench
# on one pinned core (default 7), only those whose URI matches the extended regex URI-PATTERN
# when one is given, 512-sample blocks, and prints each one's share of one core
# at 48 kHz (median of 5 runs of 10 s of audio). Installs nothing: it needs lilv-utils
# and the plug-in packages (zam-plugins calf-plugins dpf-plugins-lv2 swh-lv2 rubberband-lv2).
# Debian 12's lv2bench offers no options feature; when liblilv-dev is installed, our own host
# (tools/Lv2PeerBench.cpp, built into a temporary folder) times every peer instead, with it.
# Otherwise plug-ins that require the feature are listed as skipped.
set -euo pipefail
core="${1:-7}"
pattern="${2:-}"
block=512
frames=480000
runs=5

peers=(
    urn:zamaudio:ZamDelay
    urn:zamaudio:ZamEQ2
    urn:zamaudio:ZamCompX2
    urn:zamaudio:ZaMultiCompX2
    urn:zamaudio:ZamVerb
    http://calf.sourceforge.net/plugins/Crusher
    http://distrho.sf.net/plugins/MaBitcrush
    http://plugin.org.uk/swh-plugins/decimator
    http://distrho.sf.net/plugins/3BandEQ
    http://plugin.org.uk/swh-plugins/dj_eq
    http://calf.sourceforge.net/plugins/Reverb
    http://plugin.org.uk/swh-plugins/gverb
    http://distrho.sf.net/plugins/MVerb
    http://calf.sourceforge.net/plugins/MultibandCompressor
    http://calf.sourceforge.net/plugins/MultiChorus
    http://plugin.org.uk/swh-plugins/multivoiceChorus
    http://calf.sourceforge.net/plugins/Flanger
    http://plugin.org.uk/swh-plugins/flanger
    http://calf.sourceforge.net/plugins/Phaser
    http://plugin.org.uk/swh-plugins/lfoPhaser
    http://calf.sourceforge.net/plugins/Pitch
    http://distrho.sf.net/plugins/MaPitchshift
    http://breakfastquay.com/rdf/lv2-rubberband#stereo
)

root="$(cd "$(dirname "$0")/.." && pwd)"
host=(lv2bench -b "$block" -n "$frames")
if pkg-config --exists lilv-0 2>/dev/null; then
    tmp="$(mktemp -d)"
    trap 'rm -rf "$tmp"' EXIT
    # shellcheck disable=SC2046
    c++ -O2 -std=c++17 -o "$tmp/lv2-peer-bench" "$root/tools/Lv2PeerBench.cpp" $(pkg-config --cflags --libs lilv-0)
    host=("$tmp/lv2-peer-bench")
    echo "# host: tools/Lv2PeerBench.cpp (options feature offered)"
else
    command -v lv2bench >/dev/null || { echo "lv2bench missing: apt-get install lilv-utils" >&2; exit 1; }
    echo "# host: lv2bench"
fi

number='^[0-9.eE+-]+$'
printf '%-52s %s\n' "plug-in URI" "fraction of one core (48 kHz, $block)"
for uri in "${peers[@]}"; do
    [ -z "$pattern" ] || grep -Eq "$pattern" <<<"$uri" || continue
    times=()
    note=""
    for _ in $(seq "$runs"); do
        if [ "${host[0]}" = lv2bench ]; then
            out="$(taskset -c "$core" "${host[@]}" "$uri" 2>&1 || true)"
        else
            out="$(taskset -c "$core" "${host[@]}" "$uri" "$block" "$frames" 2>&1 || true)"
        fi
        line="$(grep -v '^#' <<<"$out" | grep -F " $uri" | tail -1 || true)"
        first="${line%% *}"
        if [[ -n "$line" && "$first" =~ $number ]]; then
            times+=("$first")
        else
            note="skipped: $(head -1 <<<"$out" | sed -e "s|<$uri> ||" -e 's|, skipping||')"
            [ -n "$out" ] || note="skipped: not installed"
            break
        fi
    done
    if [ -n "$note" ]; then
        printf '%-52s %s\n' "$uri" "$note"
        continue
    fi
    # Seconds per $frames frames -> seconds per sample x 48000 samples per second.
    median="$(printf '%s\n' "${times[@]}" | sort -g | sed -n "$(( (runs + 1) / 2 ))p")"
    printf '%-52s %.5f\n' "$uri" "$(awk -v t="$median" -v n="$frames" 'BEGIN { print t / n * 48000 }')"
done
