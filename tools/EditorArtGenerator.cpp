// Draws the editor's raster pictures at build time: the macro knob's film
// strips (128 frames of 288 x 288, stacked top to bottom) and the two 1586 x 1020
// backgrounds, for the dark and the light theme, and the effect menu's icon strips, as PNG files.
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
// The effect menu's icons: one strip per state (unlit light theme, lit, unlit
// dark theme) of 29 tiles at twice the 74 x 78 design size, tile 0 "CLEAR",
// tile id + 1 the effect of that id. The upper part holds a small picture of
// what the effect does; the editor writes the effect's name into the lower part
// with its own typeface when it loads a strip.
constexpr int iconScale = 2, iconWidth = 74 * iconScale, iconHeight = 78 * iconScale, numIconTiles = 29;

enum class Glyph { clear, wave, bars, stairs, clipped, lowpass, steepLowpass, noise, arrowsUp, squash, pump, spread, gauge, sweep, loop, reverse, speaker, eq, bank, warp };

Glyph glyphOf (int id)
{
    static const Glyph glyphs[] = {
        Glyph::spread,  Glyph::stairs, Glyph::wave,     Glyph::bars,    Glyph::clipped, Glyph::lowpass, Glyph::steepLowpass,
        Glyph::sweep,   Glyph::noise,  Glyph::wave,     Glyph::squash,  Glyph::sweep,   Glyph::arrowsUp, Glyph::pump,
        Glyph::bars,    Glyph::spread, Glyph::wave,     Glyph::gauge,   Glyph::bars,    Glyph::squash,   Glyph::warp,
        Glyph::arrowsUp, Glyph::reverse, Glyph::loop,   Glyph::speaker, Glyph::wave,    Glyph::eq,       Glyph::bank };
    return id >= 0 && id < 28 ? glyphs[id] : Glyph::clear;
}

/** A polyline of round-capped segments through y = f (x) for x in 0..1, in the box. */
template <typename Shape>
void strokeCurve (Canvas& c, double x, double y, double w, double h, double thickness, Rgba ink, Shape&& f)
{
    constexpr int steps = 48;
    double px = x, py = y + h * (1.0 - f (0.0));
    for (int i = 1; i <= steps; ++i)
    {
        const double t = (double) i / steps;
        const double nx = x + w * t, ny = y + h * (1.0 - f (t));
        fillCapsule (c, px, py, nx, ny, thickness, ink);
        px = nx;
        py = ny;
    }
}

void drawGlyph (Canvas& c, int ox, Glyph glyph, int variant, Rgba ink)
{
    // The picture's box in the tile: centred above the name.
    const double x = ox + 36.0, y = 18.0, w = 76.0, h = 48.0, t = 5.0;
    const double cx = x + w / 2, cy = y + h / 2;
    const auto sine = [variant] (double u, double cycles) { return 0.5 + 0.42 * std::sin (2.0 * pi * cycles * u + variant); };

    switch (glyph)
    {
        case Glyph::clear:
            fillCapsule (c, cx - 20, cy - 20, cx + 20, cy + 20, t + 2, ink);
            fillCapsule (c, cx - 20, cy + 20, cx + 20, cy - 20, t + 2, ink);
            break;
        case Glyph::wave:
            strokeCurve (c, x, y, w, h, t, ink, [&] (double u) { return sine (u, 1.5 + 0.5 * (variant % 3)); });
            if (variant % 2 == 0)
                strokeCurve (c, x, y + 6, w, h - 6, t * 0.5, ink, [&] (double u) { return sine (u + 0.12, 1.5 + 0.5 * (variant % 3)); });
            break;
        case Glyph::bars:
            for (int i = 0; i < 6; ++i)
            {
                const double bh = h * (1.0 - 0.14 * i) * (variant % 2 == 0 ? 1.0 : 0.8);
                fillRoundedRect (c, x + i * 13.0, y + h - bh, 7.0, bh, 3.0, ink);
            }
            break;
        case Glyph::reverse:
            for (int i = 0; i < 6; ++i)
            {
                const double bh = h * (0.3 + 0.14 * i);
                fillRoundedRect (c, x + i * 13.0, y + h - bh, 7.0, bh, 3.0, ink);
            }
            break;
        case Glyph::stairs:
            strokeCurve (c, x, y, w, h, t, ink, [&] (double u) { return std::floor (sine (u, 1.0) * 5.0) / 5.0 + 0.1; });
            break;
        case Glyph::clipped:
            strokeCurve (c, x, y, w, h, t, ink, [&] (double u) { return std::clamp (0.5 + 0.9 * std::sin (2.0 * pi * 1.5 * u), 0.15, 0.85); });
            break;
        case Glyph::lowpass:
        case Glyph::steepLowpass:
        {
            const double slope = glyph == Glyph::lowpass ? 1.6 : 3.2;
            strokeCurve (c, x, y, w, h, t, ink, [&] (double u) {
                const double bump = 0.12 * std::exp (-std::pow ((u - 0.55) * 10.0, 2.0));
                return u < 0.55 ? 0.7 + bump : std::max (0.02, 0.7 + bump - slope * (u - 0.55) * (u - 0.55) * 4.0); });
            break;
        }
        case Glyph::noise:
            for (int i = 0; i < 12; ++i)
            {
                const double bh = h * (0.25 + 0.7 * std::fabs (std::sin (i * 2.7 + 0.6)));
                fillRoundedRect (c, x + i * 6.5, cy - bh / 2, 4.0, bh, 2.0, ink);
            }
            break;
        case Glyph::arrowsUp:
            for (int k = 0; k < (variant % 2 == 0 ? 1 : 2); ++k)
            {
                const double ax = variant % 2 == 0 ? cx : cx - 14 + 28 * k;
                fillCapsule (c, ax, y + h, ax, y + 4, t, ink);
                fillCapsule (c, ax, y + 4, ax - 12, y + 18, t, ink);
                fillCapsule (c, ax, y + 4, ax + 12, y + 18, t, ink);
            }
            break;
        case Glyph::squash:
            for (int i = 0; i < 3; ++i)
                fillRoundedRect (c, x + 8 + i * 22.0, y + h * (0.25 + 0.15 * ((i + variant) % 3)), 14.0, h * (0.75 - 0.15 * ((i + variant) % 3)), 3.0, ink);
            fillCapsule (c, x, y + 8, x + w, y + 8, t * 0.6, ink);
            break;
        case Glyph::pump:
            strokeCurve (c, x, y, w, h, t, ink, [] (double u) { const double f = std::fmod (u * 2.0, 1.0); return 0.1 + 0.8 * (1.0 - std::exp (-f * 5.0)); });
            break;
        case Glyph::spread:
            strokeCircle (c, cx - 14, cy, 20, t * 0.8, ink);
            strokeCircle (c, cx + 14, cy, 20, t * 0.8, ink);
            break;
        case Glyph::gauge:
            fillArc (c, cx, cy + 14, 30, t, -2.2, 2.2, ink);
            fillCapsule (c, cx, cy + 14, cx + 18, cy - 6, t, ink);
            break;
        case Glyph::sweep:
            strokeCurve (c, x, y, w, h, t, ink, [&] (double u) { return 0.5 + 0.42 * std::sin (2.0 * pi * (1.0 + 2.0 * u) * u + variant); });
            break;
        case Glyph::loop:
            fillArc (c, cx, cy, 24, t, -2.6, 2.6, ink);
            fillCapsule (c, cx - 13, cy - 20, cx - 2, cy - 10, t, ink);
            fillCapsule (c, cx - 13, cy - 20, cx - 1, cy - 30, t, ink);
            break;
        case Glyph::speaker:
            strokeCircle (c, cx, cy, 25, t, ink);
            fillCircle (c, cx, cy, 9, ink);
            break;
        case Glyph::eq:
            for (int i = 0; i < 3; ++i)
            {
                const double sx = x + 12 + i * 26.0;
                fillCapsule (c, sx, y + 2, sx, y + h - 2, t * 0.5, ink);
                fillRoundedRect (c, sx - 7, y + h * (0.2 + 0.3 * ((i * 2 + 1) % 3)), 14, 10, 3, ink);
            }
            break;
        case Glyph::bank:
            for (int i = 0; i < 3; ++i)
                strokeCurve (c, x + i * 22.0, y, 32, h, t * 0.7, ink, [] (double u) { return 0.1 + 0.8 * std::exp (-std::pow ((u - 0.5) * 5.0, 2.0)); });
            break;
        case Glyph::warp:
            strokeCurve (c, x, y, w, h, t, ink, [] (double u) { return 0.5 + 0.42 * std::sin (2.0 * pi * 3.0 * u * u); });
            break;
    }
}

struct IconState
{
    uint32_t tile, clearTile, ink, edge;
};

void writeMenuIcons (const std::string& path, const IconState& s)
{
    Canvas c (iconWidth * numIconTiles, iconHeight);
    for (int tile = 0; tile < numIconTiles; ++tile)
    {
        const int ox = tile * iconWidth;
        fillRoundedRect (c, ox + 4, 4, iconWidth - 8, iconHeight - 8, 18, fromArgb (tile == 0 ? s.clearTile : s.tile));
        strokeRoundedRect (c, ox + 4.5, 4.5, iconWidth - 9, iconHeight - 9, 17.5, 1.5 * iconScale, fromArgb (s.edge));
        drawGlyph (c, ox, glyphOf (tile - 1), tile, fromArgb (s.ink));
    }
    writePng (path, c, true);
}

const IconState unlitLightIcons { 0xfff4f4f4, 0xfff4f4f4, 0xff333333, 0xffc8c8c8 };
const IconState litIcons        { 0xffead03d, 0xffff7f91, 0xff222222, 0xffc9ad1f };
const IconState unlitDarkIcons  { 0xff353535, 0xff353535, 0xffb9b7ac, 0xff464646 };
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
    writeMenuIcons (dir + "/effect-icons-light.png", unlitLightIcons);
    writeMenuIcons (dir + "/effect-icons-lit.png", litIcons);
    writeMenuIcons (dir + "/effect-icons-dark.png", unlitDarkIcons);
    return 0;
}
