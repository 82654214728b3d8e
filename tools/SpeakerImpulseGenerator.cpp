// Synthesises the speaker impulse responses that the speaker emulation embeds:
// one mono 32-bit float WAV file per sample-rate class, all 121.95 ms long with
// their main peak of 1.0 about 1.04 ms in.
//
// Plain C++ without JUCE, so it can always be built with the build machine's
// own compiler, also when the plug-in itself is cross-compiled.
//
// The model is a small full-range driver in a small closed box, miked close:
//
//   excitation  a unit impulse (the cone's direct sound), a dull inverted copy
//               0.55 ms later (the wave diffracted back from the baffle edge)
//               and a short burst of decaying noise (the box's diffuse ringing,
//               about 5 ms time constant);
//   box         two high-passes: a resonant one at 130 Hz (the bump where the
//               cone and the trapped air resonate) and a gentle one at 70 Hz,
//               together the steep roll-off of a tiny cone below resonance;
//   body        a broad +3 dB bump at 850 Hz (the boxy, nasal middle);
//   presence    +5 dB around 2.6 kHz, where a small cone is most efficient;
//   break-up    a narrow +6 dB resonance at 4.3 kHz where the cone stops moving
//               as one piece, then two low-passes (5.2 kHz and 6.5 kHz) for the
//               steep loss of everything above it;
//   distance    the whole response delayed so that its peak lands at the
//               given frame (the mike about 36 cm from the cone).
//
// Every filter is specified by its analogue frequency and Q and made digital
// per rate, so the five files describe the same speaker.
//
// Usage: vandrel_speaker_irs <output folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.141592653589793;

struct ResponseClass
{
    int sampleRate;
    int frames;
    int peakFrame;
    bool withFactAndPeakChunks;
};

// Length 121.95 ms at every rate; the peak 1.04 ms in.
constexpr ResponseClass responseClasses[] = {
    { 44100, 5378, 46, false },
    { 48000, 5854, 50, true },
    { 88200, 10756, 92, true },
    { 96000, 11707, 100, false },
    { 192000, 23414, 200, true },
};

struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;

    double process (double x)
    {
        const auto y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    static Biquad normalised (double b0, double b1, double b2, double a0, double a1, double a2)
    {
        Biquad f;
        f.b0 = b0 / a0;
        f.b1 = b1 / a0;
        f.b2 = b2 / a0;
        f.a1 = a1 / a0;
        f.a2 = a2 / a0;
        return f;
    }

    static Biquad highPass (double fs, double f0, double q)
    {
        const auto w = 2.0 * pi * f0 / fs, c = std::cos (w), alpha = std::sin (w) / (2.0 * q);
        return normalised ((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }

    static Biquad lowPass (double fs, double f0, double q)
    {
        const auto w = 2.0 * pi * f0 / fs, c = std::cos (w), alpha = std::sin (w) / (2.0 * q);
        return normalised ((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }

    static Biquad peak (double fs, double f0, double q, double gainDb)
    {
        const auto a = std::pow (10.0, gainDb / 40.0);
        const auto w = 2.0 * pi * f0 / fs, c = std::cos (w), alpha = std::sin (w) / (2.0 * q);
        return normalised (1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
    }
};

// A fixed generator, so every build writes the same files.
struct Lcg
{
    uint32_t state = 0x5eed1234u;

    double next()
    {
        state = state * 1664525u + 1013904223u;
        return (double) (state >> 8) / (double) (1u << 24) * 2.0 - 1.0;
    }
};

std::vector<double> synthesise (const ResponseClass& rc)
{
    const double fs = rc.sampleRate;
    // Room for the pre-delay to be taken off the front.
    const auto length = rc.frames + rc.peakFrame;

    std::vector<double> e ((size_t) length, 0.0);
    e[0] = 1.0;

    // Baffle-edge diffraction: an inverted copy, weaker and duller than the direct sound.
    {
        const auto at = (size_t) std::lround (0.00055 * fs);
        const auto coefficient = std::exp (-2.0 * pi * 2500.0 / fs);
        double state = 0.0;
        for (size_t i = at; i < e.size(); ++i)
        {
            state = (1.0 - coefficient) * (i == at ? 1.0 : 0.0) + coefficient * state;
            e[i] -= 0.3 * state;
        }
    }

    // The box's diffuse ringing: noise from 0.3 ms on, decaying with a 5 ms time constant.
    {
        Lcg random;
        const auto start = (size_t) std::lround (0.0003 * fs);
        // White noise spreads its power over the whole band, so its level
        // falls with the rate to give the same ringing at every rate.
        const auto level = 0.02 * std::sqrt (44100.0 / fs);
        for (size_t i = start; i < e.size(); ++i)
            e[i] += level * random.next() * std::exp (-(double) (i - start) / (0.005 * fs));
    }

    Biquad chain[] = {
        Biquad::highPass (fs, 130.0, 1.2),
        Biquad::highPass (fs, 70.0, 0.7),
        Biquad::peak (fs, 850.0, 1.2, 3.0),
        Biquad::peak (fs, 2600.0, 1.5, 5.0),
        Biquad::peak (fs, 4300.0, 5.0, 6.0),
        Biquad::lowPass (fs, 5200.0, 0.9),
        Biquad::lowPass (fs, 6500.0, 0.6),
    };

    std::vector<double> y (e.size());
    for (size_t i = 0; i < e.size(); ++i)
    {
        auto x = e[i];
        for (auto& f : chain)
            x = f.process (x);
        y[i] = x;
    }

    // Move the main peak to its frame and scale it to exactly 1.
    size_t peakAt = 0;
    for (size_t i = 1; i < y.size(); ++i)
        if (std::abs (y[i]) > std::abs (y[peakAt]))
            peakAt = i;

    if ((int) peakAt > rc.peakFrame)
        return {};

    const auto scale = 1.0 / y[peakAt];
    std::vector<double> out ((size_t) rc.frames, 0.0);
    const auto shift = (size_t) rc.peakFrame - peakAt;
    for (size_t i = 0; i + shift < out.size(); ++i)
        out[i + shift] = y[i] * scale;

    // Fade the last 5 ms so a player that reads the whole file hears no click.
    const auto fade = (size_t) std::lround (0.005 * fs);
    for (size_t i = 0; i < fade; ++i)
        out[out.size() - 1 - i] *= 0.5 - 0.5 * std::cos (pi * (double) i / (double) fade);

    return out;
}

void put16 (std::string& s, uint32_t v)
{
    s += (char) (v & 0xff);
    s += (char) ((v >> 8) & 0xff);
}

void put32 (std::string& s, uint32_t v)
{
    put16 (s, v & 0xffff);
    put16 (s, v >> 16);
}

void putFloat (std::string& s, float f)
{
    uint32_t bits;
    static_assert (sizeof (bits) == sizeof (f), "32-bit floats expected");
    std::copy_n (reinterpret_cast<const char*> (&f), sizeof (f), reinterpret_cast<char*> (&bits));
    put32 (s, bits);
}

// RIFF WAVE, IEEE float, mono; optionally with the "fact" and "PEAK" chunks
// that many editors write before the data.
std::string makeWav (const ResponseClass& rc, const std::vector<double>& samples)
{
    const auto frames = (uint32_t) samples.size();

    std::string body = "WAVE";
    body += "fmt ";
    put32 (body, 16);
    put16 (body, 3); // IEEE float
    put16 (body, 1);
    put32 (body, (uint32_t) rc.sampleRate);
    put32 (body, (uint32_t) rc.sampleRate * 4u);
    put16 (body, 4);
    put16 (body, 32);

    if (rc.withFactAndPeakChunks)
    {
        body += "fact";
        put32 (body, 4);
        put32 (body, frames);

        body += "PEAK";
        put32 (body, 16);
        put32 (body, 1); // version
        put32 (body, 0); // time stamp
        putFloat (body, (float) std::abs (samples[(size_t) rc.peakFrame]));
        put32 (body, (uint32_t) rc.peakFrame);
    }

    body += "data";
    put32 (body, frames * 4u);
    for (auto x : samples)
        putFloat (body, (float) x);

    std::string file = "RIFF";
    put32 (file, (uint32_t) body.size());
    return file + body;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }

    const std::string folder = argv[1];

    for (const auto& rc : responseClasses)
    {
        const auto samples = synthesise (rc);
        if (samples.empty())
        {
            std::fprintf (stderr, "the %d Hz response peaks too late\n", rc.sampleRate);
            return 1;
        }

        const auto path = folder + "/speaker_" + std::to_string (rc.sampleRate) + ".wav";
        std::ofstream out (path, std::ios::binary | std::ios::trunc);
        const auto wav = makeWav (rc, samples);
        out.write (wav.data(), (std::streamsize) wav.size());
        if (! out)
        {
            std::fprintf (stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }

    return 0;
}
