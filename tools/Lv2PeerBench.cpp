// Lv2PeerBench URI [BLOCK [FRAMES [RATE]]]: times one LV2 plug-in as lv2bench does (every
// control at its default, quiet noise on the audio inputs, FRAMES frames in BLOCK-frame
// runs) and prints "SECONDS URI". Unlike Debian 12's lv2bench it offers the options
// feature (block lengths and sample rate), which some plug-ins require.
// Build: c++ -O2 -std=c++17 Lv2PeerBench.cpp $(pkg-config --cflags --libs lilv-0)
#include "Lv2Peer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s URI [BLOCK [FRAMES [RATE]]]\n", argv[0]);
        return 2;
    }
    const char* uriText = argv[1];
    const int32_t block = argc > 2 ? std::atoi (argv[2]) : 512;
    const long frames = argc > 3 ? std::atol (argv[3]) : 480000;
    const float rate = argc > 4 ? (float) std::atof (argv[4]) : 48000.0f;

    Lv2Peer peer (uriText, block, rate);
    if (! peer.error().empty())
    {
        std::fprintf (stderr, "<%s> %s\n", uriText, peer.error().c_str());
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    for (long done = 0; done < frames; done += block)
        peer.run ((uint32_t) std::min<long> (block, frames - done));
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    std::printf ("%f %s\n", elapsed.count(), uriText);
    return 0;
}
