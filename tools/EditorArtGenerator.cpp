// Draws the editor's raster pictures at build time: the macro knob's film
// strips (128 frames of 288 x 288, stacked top to bottom) and the two 1586 x 1020
// backgrounds, for the dark and the light theme, as PNG files.
//
//   EditorArtGenerator OUTPUT_DIR
//
// It runs on the build machine, also in 32-bit and Windows cross builds, so it
// is plain C++17 with zlib and no JUCE: a small anti-aliased rasteriser (signed
// distances turned into pixel coverage) and a PNG writer. The output depends on
// nothing but this file, byte for byte.

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

//==============================================================================
// Colours are 0xAARRGGBB, like the editor's palette.
struct Rgba
{
    float r = 0, g = 0, b = 0, a = 0; // premultiplied, 0..1
};

Rgba fromArgb (uint32_t argb, float opacity = 1.0f)
{
    const float a = (float) ((argb >> 24) & 0xff) / 255.0f * opacity;
    return { (float) ((argb >> 16) & 0xff) / 255.0f * a,
             (float) ((argb >> 8) & 0xff) / 255.0f * a,
             (float) (argb & 0xff) / 255.0f * a,
             a };
}

/** A premultiplied float canvas; shapes are composited over it with coverage. */
class Canvas
{
public:
    Canvas (int w, int h) : width (w), height (h), pixels ((size_t) w * (size_t) h) {}

    void clear (Rgba c) { std::fill (pixels.begin(), pixels.end(), c); }

    /** Fills every pixel of the box (x0..x1, y0..y1) whose centre has a coverage,
        given by cover (px, py) in 0..1. */
    template <typename Coverage>
    void fill (double x0, double y0, double x1, double y1, Rgba colour, Coverage&& cover)
    {
        const int ix0 = std::max (0, (int) std::floor (x0) - 1), iy0 = std::max (0, (int) std::floor (y0) - 1);
        const int ix1 = std::min (width, (int) std::ceil (x1) + 1), iy1 = std::min (height, (int) std::ceil (y1) + 1);

        for (int y = iy0; y < iy1; ++y)
            for (int x = ix0; x < ix1; ++x)
            {
                const float c = (float) cover (x + 0.5, y + 0.5);
                if (c <= 0.0f)
                    continue;
                auto& p = pixels[(size_t) y * (size_t) width + (size_t) x];
                const float k = 1.0f - colour.a * c;
                p.r = colour.r * c + p.r * k;
                p.g = colour.g * c + p.g * k;
                p.b = colour.b * c + p.b * k;
                p.a = colour.a * c + p.a * k;
            }
    }

    /** Straight 8-bit RGBA (or RGB) bytes of row y. */
    void row (int y, bool withAlpha, std::vector<uint8_t>& out) const
    {
        out.clear();
        for (int x = 0; x < width; ++x)
        {
            const auto& p = pixels[(size_t) y * (size_t) width + (size_t) x];
            const float a = std::clamp (p.a, 0.0f, 1.0f);
            const auto channel = [a] (float v) {
                const float straight = a > 0.0f ? v / a : 0.0f;
                return (uint8_t) std::lround (std::clamp (straight, 0.0f, 1.0f) * 255.0f);
            };
            const bool visible = a * 255.0f >= 0.5f;
            out.push_back (visible ? channel (p.r) : 0);
            out.push_back (visible ? channel (p.g) : 0);
            out.push_back (visible ? channel (p.b) : 0);
            if (withAlpha)
                out.push_back ((uint8_t) std::lround (a * 255.0f));
        }
    }

    const int width, height;

private:
    std::vector<Rgba> pixels;
};

//==============================================================================
// Signed distances (negative inside), turned into coverage over a soft edge of
// `softness` pixels: 1 gives a crisp anti-aliased edge, more gives a blur.
double coverage (double distance, double softness = 1.0)
{
    return std::clamp (0.5 - distance / softness, 0.0, 1.0);
}

double circleDistance (double px, double py, double cx, double cy, double r)
{
    return std::hypot (px - cx, py - cy) - r;
}

double roundedRectDistance (double px, double py, double x, double y, double w, double h, double radius)
{
    const double hx = w * 0.5, hy = h * 0.5;
    radius = std::min ({ radius, hx, hy });
    const double qx = std::abs (px - (x + hx)) - (hx - radius);
    const double qy = std::abs (py - (y + hy)) - (hy - radius);
    return std::hypot (std::max (qx, 0.0), std::max (qy, 0.0)) + std::min (std::max (qx, qy), 0.0) - radius;
}

double segmentDistance (double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp (((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot (px - (ax + t * dx), py - (ay + t * dy));
}

/** Knob angles are clockwise from 12 o'clock, in radians. */
double pointX (double cx, double r, double angle) { return cx + r * std::sin (angle); }
double pointY (double cy, double r, double angle) { return cy - r * std::cos (angle); }

/** Distance to an arc band of the given thickness with round caps, from angle a0 to a1 (a0 < a1). */
double arcDistance (double px, double py, double cx, double cy, double r, double thickness, double a0, double a1)
{
    const double angle = std::atan2 (px - cx, cy - py); // clockwise from 12 o'clock, -pi..pi
    if (angle >= a0 && angle <= a1)
        return std::abs (std::hypot (px - cx, py - cy) - r) - thickness * 0.5;

    const double d0 = std::hypot (px - pointX (cx, r, a0), py - pointY (cy, r, a0));
    const double d1 = std::hypot (px - pointX (cx, r, a1), py - pointY (cy, r, a1));
    return std::min (d0, d1) - thickness * 0.5;
}

void fillCircle (Canvas& c, double cx, double cy, double r, Rgba colour, double softness = 1.0)
{
    c.fill (cx - r - softness, cy - r - softness, cx + r + softness, cy + r + softness, colour,
            [&] (double x, double y) { return coverage (circleDistance (x, y, cx, cy, r), softness); });
}

void strokeCircle (Canvas& c, double cx, double cy, double r, double thickness, Rgba colour)
{
    const double e = r + thickness;
    c.fill (cx - e, cy - e, cx + e, cy + e, colour, [&] (double x, double y) {
        return coverage (std::abs (circleDistance (x, y, cx, cy, r)) - thickness * 0.5);
    });
}

void fillRoundedRect (Canvas& c, double x, double y, double w, double h, double radius, Rgba colour, double softness = 1.0)
{
    c.fill (x - softness, y - softness, x + w + softness, y + h + softness, colour, [&] (double px, double py) {
        return coverage (roundedRectDistance (px, py, x, y, w, h, radius), softness);
    });
}

void strokeRoundedRect (Canvas& c, double x, double y, double w, double h, double radius, double thickness, Rgba colour)
{
    c.fill (x - thickness, y - thickness, x + w + thickness, y + h + thickness, colour, [&] (double px, double py) {
        return coverage (std::abs (roundedRectDistance (px, py, x, y, w, h, radius)) - thickness * 0.5);
    });
}

void fillArc (Canvas& c, double cx, double cy, double r, double thickness, double a0, double a1, Rgba colour)
{
    const double e = r + thickness;
    c.fill (cx - e, cy - e, cx + e, cy + e, colour, [&] (double x, double y) {
        return coverage (arcDistance (x, y, cx, cy, r, thickness, a0, a1));
    });
}

void fillCapsule (Canvas& c, double ax, double ay, double bx, double by, double thickness, Rgba colour)
{
    const double e = thickness;
    c.fill (std::min (ax, bx) - e, std::min (ay, by) - e, std::max (ax, bx) + e, std::max (ay, by) + e, colour,
            [&] (double x, double y) { return coverage (segmentDistance (x, y, ax, ay, bx, by) - thickness * 0.5); });
}

//==============================================================================
// PNG: signature, IHDR, one zlib stream in IDAT chunks, IEND. Each row gets the
// filter (None, Sub, Up, Average, Paeth) whose output has the smallest sum of
// absolute values, the usual heuristic; flat art then compresses to little.
class PngWriter
{
public:
    PngWriter (const std::string& path, int w, int h, bool withAlpha)
        : file (std::fopen (path.c_str(), "wb")), width (w), bytesPerPixel (withAlpha ? 4 : 3)
    {
        if (file == nullptr)
        {
            std::fprintf (stderr, "cannot write %s\n", path.c_str());
            std::exit (1);
        }
        static const uint8_t signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
        std::fwrite (signature, 1, sizeof (signature), file);

        std::vector<uint8_t> ihdr;
        put32 (ihdr, (uint32_t) w);
        put32 (ihdr, (uint32_t) h);
        ihdr.insert (ihdr.end(), { 8, (uint8_t) (withAlpha ? 6 : 2), 0, 0, 0 });
        chunk ("IHDR", ihdr);

        stream.zalloc = nullptr;
        stream.zfree = nullptr;
        stream.opaque = nullptr;
        deflateInit2 (&stream, 9, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY);
        previous.assign ((size_t) (w * bytesPerPixel), 0);
    }

    ~PngWriter()
    {
        deflateData (nullptr, 0, Z_FINISH);
        flushIdat (true);
        deflateEnd (&stream);
        chunk ("IEND", {});
        std::fclose (file);
    }

    void addRow (const std::vector<uint8_t>& row)
    {
        const size_t n = row.size();
        std::array<std::vector<uint8_t>, 5> candidates;
        for (int f = 0; f < 5; ++f)
        {
            auto& out = candidates[(size_t) f];
            out.resize (n + 1);
            out[0] = (uint8_t) f;
            for (size_t i = 0; i < n; ++i)
            {
                const int a = i >= (size_t) bytesPerPixel ? row[i - (size_t) bytesPerPixel] : 0;
                const int b = previous[i];
                const int c = i >= (size_t) bytesPerPixel ? previous[i - (size_t) bytesPerPixel] : 0;
                int predictor = 0;
                switch (f)
                {
                    case 1: predictor = a; break;
                    case 2: predictor = b; break;
                    case 3: predictor = (a + b) / 2; break;
                    case 4: predictor = paeth (a, b, c); break;
                    default: break;
                }
                out[i + 1] = (uint8_t) (row[i] - predictor);
            }
        }

        size_t best = 0;
        long bestScore = -1;
        for (size_t f = 0; f < candidates.size(); ++f)
        {
            long score = 0;
            for (size_t i = 1; i <= n; ++i)
                score += std::abs ((int) (int8_t) candidates[f][i]);
            if (bestScore < 0 || score < bestScore)
            {
                bestScore = score;
                best = f;
            }
        }

        deflateData (candidates[best].data(), candidates[best].size(), Z_NO_FLUSH);
        previous = row;
    }

private:
    static int paeth (int a, int b, int c)
    {
        const int p = a + b - c, pa = std::abs (p - a), pb = std::abs (p - b), pc = std::abs (p - c);
        return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
    }

    static void put32 (std::vector<uint8_t>& v, uint32_t x)
    {
        v.insert (v.end(), { (uint8_t) (x >> 24), (uint8_t) (x >> 16), (uint8_t) (x >> 8), (uint8_t) x });
    }

    void chunk (const char* type, const std::vector<uint8_t>& data)
    {
        std::vector<uint8_t> out;
        put32 (out, (uint32_t) data.size());
        out.insert (out.end(), type, type + 4);
        out.insert (out.end(), data.begin(), data.end());
        const uLong crc = crc32 (crc32 (0L, nullptr, 0), out.data() + 4, (uInt) (out.size() - 4));
        put32 (out, (uint32_t) crc);
        std::fwrite (out.data(), 1, out.size(), file);
    }

    void deflateData (const uint8_t* data, size_t size, int flush)
    {
        stream.next_in = const_cast<Bytef*> (data);
        stream.avail_in = (uInt) size;
        std::array<uint8_t, 65536> buffer;
        int result = Z_OK;
        do
        {
            stream.next_out = buffer.data();
            stream.avail_out = (uInt) buffer.size();
            result = deflate (&stream, flush);
            idat.insert (idat.end(), buffer.data(), buffer.data() + (buffer.size() - stream.avail_out));
        } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
        flushIdat (false);
    }

    void flushIdat (bool all)
    {
        constexpr size_t chunkSize = 1 << 20;
        while (idat.size() >= chunkSize || (all && ! idat.empty()))
        {
            const size_t n = std::min (chunkSize, idat.size());
            chunk ("IDAT", std::vector<uint8_t> (idat.begin(), idat.begin() + (long) n));
            idat.erase (idat.begin(), idat.begin() + (long) n);
        }
    }

    std::FILE* file;
    const int width, bytesPerPixel;
    z_stream stream {};
    std::vector<uint8_t> previous, idat;
};

void writePng (const std::string& path, const Canvas& canvas, bool withAlpha)
{
    PngWriter png (path, canvas.width, canvas.height, withAlpha);
    std::vector<uint8_t> row;
    for (int y = 0; y < canvas.height; ++y)
    {
        canvas.row (y, withAlpha, row);
        png.addRow (row);
    }
}

//==============================================================================
struct Theme
{
    bool dark;
    uint32_t base, header, headerEdge, panel, panelEdge, inset, insetEdge;
    uint32_t knobBody, knobEdge, knobShadow, track, pointer;
};

const Theme darkTheme { true,
    0xff1a1a1a, 0xff222222, 0xff2c2c2c, 0xff202020, 0xff2e2e2e, 0xff1d1d1d, 0xff292929,
    0xff2f2f2f, 0xff3d3d3d, 0x80000000, 0xff3a3a3a, 0xffe6e6e6 };
const Theme lightTheme { false,
    0xffe4e4e4, 0xfff3f3f3, 0xffd2d2d2, 0xffededed, 0xffd0d0d0, 0xffe9e9e9, 0xffd8d8d8,
    0xfffafafa, 0xffcdcdcd, 0x40000000, 0xffd2d2d2, 0xff333333 };

constexpr uint32_t accent = 0xffead03d;

constexpr int frameSize = 288, numFrames = 128;
constexpr double arcStart = -150.0 * pi / 180.0, arcEnd = 150.0 * pi / 180.0; // 7 o'clock to 5 o'clock

/** One knob frame at value 0..1. */
void drawKnob (Canvas& c, const Theme& t, double value)
{
    const double cx = frameSize * 0.5, cy = frameSize * 0.5;
    const double ringRadius = 122.0, ringThickness = 11.0;

    fillArc (c, cx, cy, ringRadius, ringThickness, arcStart, arcEnd, fromArgb (t.track));
    if (value > 0.0)
        fillArc (c, cx, cy, ringRadius, ringThickness, arcStart, arcStart + (arcEnd - arcStart) * value, fromArgb (accent));

    // A soft shadow below the body gives it its place without a gradient.
    fillCircle (c, cx, cy + 5.0, 98.0, fromArgb (t.knobShadow), 10.0);
    fillCircle (c, cx, cy, 100.0, fromArgb (t.knobEdge));
    fillCircle (c, cx, cy, 97.0, fromArgb (t.knobBody));

    const double angle = arcStart + (arcEnd - arcStart) * value;
    fillCapsule (c, pointX (cx, 40.0, angle), pointY (cy, 40.0, angle),
                 pointX (cx, 80.0, angle), pointY (cy, 80.0, angle), 11.0, fromArgb (t.pointer));
}

void writeFilmStrip (const std::string& path, const Theme& t)
{
    PngWriter png (path, frameSize, frameSize * numFrames, true);
    std::vector<uint8_t> row;
    for (int i = 0; i < numFrames; ++i)
    {
        Canvas frame (frameSize, frameSize);
        drawKnob (frame, t, (double) i / (numFrames - 1));
        for (int y = 0; y < frameSize; ++y)
        {
            frame.row (y, true, row);
            png.addRow (row);
        }
    }
}

/** The fixed places of the 1586 x 1020 design: header, mode area, seven cards, footer. */
void writeBackground (const std::string& path, const Theme& t)
{
    Canvas c (1586, 1020);
    c.clear (fromArgb (t.base));

    fillRoundedRect (c, 0, 0, 1586, 55, 0, fromArgb (t.header));
    fillRoundedRect (c, 0, 54, 1586, 1, 0, fromArgb (t.headerEdge));

    const auto panel = [&] (double x, double y, double w, double h, double radius) {
        fillRoundedRect (c, x, y + 2, w, h, radius, fromArgb (t.dark ? 0x40000000 : 0x14000000), 6.0);
        fillRoundedRect (c, x, y, w, h, radius, fromArgb (t.panel));
        strokeRoundedRect (c, x + 0.5, y + 0.5, w - 1, h - 1, radius - 0.5, 1.0, fromArgb (t.panelEdge));
    };

    panel (52, 98, 330, 372, 14);
    // The macro knob's well: a quiet disc behind the film strip.
    fillCircle (c, 216, 293, 138, fromArgb (t.inset));
    strokeCircle (c, 216, 293, 138, 1.0, fromArgb (t.insetEdge));

    for (int i = 0; i < 7; ++i)
    {
        const double x = i < 3 ? 408 + 384 * i : 408 + 384 * (i - 4);
        const double y = i < 3 ? 94 : 518;
        panel (x + 6, y + 6, 386 - 12, 382 - 12, 14);
    }

    // Footer: one strip holding the two sliders and the logo between them.
    panel (24, 938, 1538, 62, 14);
    fillRoundedRect (c, 720, 942, 168, 42, 10, fromArgb (t.inset)); // behind the logo drawn in (728, 945, 152, 36)

    writePng (path, c, false);
}

//==============================================================================
// The mode panels' pictures, 330 x 372 with transparent corners: the panel
// plate, knob wells behind the Follower and LFO panels' four knobs with a
// dashed cross between them, and a dashed rule under the title of the
// Sequencer and Gate panels.
constexpr int modePanelWidth = 330, modePanelHeight = 372;

void dashedLine (Canvas& c, double ax, double ay, double bx, double by, double dash, double gap, double thickness, Rgba colour)
{
    const double length = std::hypot (bx - ax, by - ay);
    const double ux = (bx - ax) / length, uy = (by - ay) / length;
    for (double t = 0.0; t < length; t += dash + gap)
    {
        const double e = std::min (length, t + dash);
        fillCapsule (c, ax + ux * t, ay + uy * t, ax + ux * e, ay + uy * e, thickness, colour);
    }
}

Canvas modePanelPlate (const Theme& t)
{
    Canvas c (modePanelWidth, modePanelHeight);
    fillRoundedRect (c, 0, 0, modePanelWidth, modePanelHeight, 14, fromArgb (t.panel));
    strokeRoundedRect (c, 0.5, 0.5, modePanelWidth - 1, modePanelHeight - 1, 13.5, 1.0, fromArgb (t.panelEdge));
    return c;
}

uint32_t modeRuleColour (const Theme& t) { return t.dark ? 0xff3c3c3c : 0xffc4c4c4; }

/** The Follower and Sidechain panels; with the LFO's marks the wave knob's well gets its ring and ticks. */
void writeKnobWellsPanel (const std::string& path, const Theme& t, bool waveWell)
{
    auto c = modePanelPlate (t);
    // Centres of the range, rate or detection, wave or attack, and smooth or release knobs.
    const double centres[4][2] = { { 88, 131 }, { 240, 131 }, { 88, 282 }, { 240, 282 } };
    for (const auto& centre : centres)
    {
        fillCircle (c, centre[0], centre[1] + 2, 50, fromArgb (t.dark ? 0x50000000 : 0x18000000), 5.0);
        fillCircle (c, centre[0], centre[1], 49, fromArgb (t.inset));
        strokeCircle (c, centre[0], centre[1], 49, 1.0, fromArgb (t.insetEdge));
    }

    const auto rule = fromArgb (modeRuleColour (t));
    dashedLine (c, 164, 62, 164, 352, 6, 6, 1.5, rule);
    dashedLine (c, 24, 207, 306, 207, 6, 6, 1.5, rule);

    if (waveWell)
    {
        // The four wave sectors' ring and the ticks between them.
        const double cx = centres[2][0], cy = centres[2][1];
        strokeCircle (c, cx, cy, 46, 1.5, fromArgb (accent, 0.85f));
        for (int i = 0; i < 4; ++i)
        {
            const double a = i * pi / 2.0;
            fillCapsule (c, pointX (cx, 42, a), pointY (cy, 42, a), pointX (cx, 49, a), pointY (cy, 49, a), 2.0, fromArgb (accent));
        }
    }

    writePng (path, c, true);
}

/** The Sequencer and Gate panels: the plate and a rule under the title. */
void writeRulePanel (const std::string& path, const Theme& t)
{
    auto c = modePanelPlate (t);
    dashedLine (c, 24, 40, 306, 40, 6, 6, 1.5, fromArgb (modeRuleColour (t)));
    writePng (path, c, true);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    writeFilmStrip (dir + "/macro-knob-dark.png", darkTheme);
    writeFilmStrip (dir + "/macro-knob-light.png", lightTheme);
    writeBackground (dir + "/background-dark.png", darkTheme);
    writeBackground (dir + "/background-light.png", lightTheme);
    for (const auto* theme : { &darkTheme, &lightTheme })
    {
        const std::string suffix = theme->dark ? "-dark.png" : "-light.png";
        writeKnobWellsPanel (dir + "/mode-follower" + suffix, *theme, false);
        writeKnobWellsPanel (dir + "/mode-lfo" + suffix, *theme, true);
        writeRulePanel (dir + "/mode-sequencer" + suffix, *theme);
    }
    return 0;
}
