// Draws the editor's raster pictures at build time: the macro knob's film
// strips (128 frames of 288 x 288, one file per frame, so an editor decodes only
// the frames it shows) and the two 1586 x 1020
// backgrounds, for the dark and the light theme, and the effect menu's icon strips, as PNG files;
// and, in a run of its own, the help tour's seven pages, whose text is set in
// the editor's typefaces; and, in a third, the effect cards' pictures.
//
//   EditorArtGenerator OUTPUT_DIR
//   EditorArtGenerator --help-pages OUTPUT_DIR MEDIUM_FONT REGULAR_FONT
//   EditorArtGenerator --cards OUTPUT_DIR
//
// It runs on the build machine, also in 32-bit and Windows cross builds, so it
// is plain C++17 with zlib and FreeType and no JUCE: a small anti-aliased
// rasteriser (signed distances turned into pixel coverage) and a PNG writer.
// The output depends on nothing but this file (and, for the help pages, the
// two font files and FreeType's rasteriser), byte for byte.

#include "../Source/EffectCatalogue.h"
#include "../Source/ui/ArtSurfaces.h"
#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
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
        : file (std::fopen (path.c_str(), "wb")), bytesPerPixel (withAlpha ? 4 : 3)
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
    const int bytesPerPixel;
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

// The surfaces come from the editor's own table, which its contrast checks read too.
constexpr Theme themeOn (bool dark, uint32_t knobBody, uint32_t knobEdge, uint32_t knobShadow, uint32_t track, uint32_t pointer)
{
    const auto& s = ArtSurfaces::of (dark);
    return { dark, s.base, s.header, s.headerEdge, s.panel, s.panelEdge, s.inset, s.insetEdge,
             knobBody, knobEdge, knobShadow, track, pointer };
}

const Theme darkTheme = themeOn (true, 0xff2f2f2f, 0xff3d3d3d, 0x80000000, 0xff3a3a3a, 0xffe6e6e6);
const Theme lightTheme = themeOn (false, 0xfffafafa, 0xffcdcdcd, 0x40000000, 0xffd2d2d2, 0xff333333);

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

/** Frame i of a theme's strip in its own file, "PREFIX-NNN.png". */
void writeFilmStrip (const std::string& prefix, const Theme& t)
{
    std::vector<uint8_t> row;
    for (int i = 0; i < numFrames; ++i)
    {
        char number[8];
        std::snprintf (number, sizeof (number), "-%03d", i);
        PngWriter png (prefix + number + ".png", frameSize, frameSize, true);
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
// dark theme) of one tile per menu item at twice the 74 x 78 design size, tile 0 "CLEAR",
// tile id + 1 the effect of that id. The upper part holds a small picture of
// what the effect does; the editor writes the effect's name into the lower part
// with its own typeface when it loads a strip.
constexpr int iconScale = 2, iconWidth = 74 * iconScale, iconHeight = 78 * iconScale, numIconTiles = numEffectMenuItems;

enum class Glyph { clear, wave, bars, stairs, clipped, lowpass, steepLowpass, noise, arrowsUp, squash, pump, spread, gauge, sweep, loop, reverse, speaker, eq, bank, warp };

Glyph glyphOf (int id)
{
    static constexpr Glyph glyphs[] = {
        Glyph::spread,  Glyph::stairs, Glyph::wave,     Glyph::bars,    Glyph::clipped, Glyph::lowpass, Glyph::steepLowpass,
        Glyph::sweep,   Glyph::noise,  Glyph::wave,     Glyph::squash,  Glyph::sweep,   Glyph::arrowsUp, Glyph::pump,
        Glyph::bars,    Glyph::spread, Glyph::wave,     Glyph::gauge,   Glyph::bars,    Glyph::squash,   Glyph::warp,
        Glyph::arrowsUp, Glyph::reverse, Glyph::loop,   Glyph::speaker, Glyph::wave,    Glyph::eq,       Glyph::bank };
    static_assert (std::size (glyphs) == NumProcessorIds, "one glyph per effect, in id order");
    return id >= 0 && id < NumProcessorIds ? glyphs[id] : Glyph::clear;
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
// Help tour pages: seven 1586 x 1020 pictures with alpha that the help overlay
// lays over the editor, which it has switched to the light theme for them. Each
// page veils the editor but for the part it explains, rings that part, points at
// it from a white text box and carries the box's text. The overlay draws the page
// arrows into the box's top-right corner at run time and takes the clicks on them,
// on the box's bottom strip and on the last page's button, so the boxes and that
// button must stay exactly where the overlay expects them.

[[noreturn]] void fail (const std::string& message)
{
    std::fprintf (stderr, "EditorArtGenerator: %s\n", message.c_str());
    std::exit (1);
}

/** The code points of UTF-8 text; the texts below are ours, so no validation. */
std::vector<uint32_t> codePoints (const std::string& text)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();)
    {
        const auto b = (uint8_t) text[i];
        const int extra = b < 0x80 ? 0 : b < 0xe0 ? 1 : b < 0xf0 ? 2 : 3;
        uint32_t cp = extra == 0 ? b : (uint32_t) (b & (0x3f >> extra));
        for (int k = 1; k <= extra && i + (size_t) k < text.size(); ++k)
            cp = (cp << 6) | ((uint8_t) text[i + (size_t) k] & 0x3f);
        out.push_back (cp);
        i += (size_t) extra + 1;
    }
    return out;
}

/** One font file at one pixel height. Glyphs sit at fractional pen positions
    (FreeType shifts each outline by the pen's fraction before rendering), so
    the spacing is the font's own and not rounded per glyph. */
class TextFace
{
public:
    TextFace (FT_Library library, const std::string& path, double pixelHeight)
    {
        if (FT_New_Face (library, path.c_str(), 0, &face) != 0)
            fail ("cannot read the font " + path);
        FT_Set_Char_Size (face, 0, (FT_F26Dot6) std::lround (pixelHeight * 64.0), 72, 72);
    }

    ~TextFace() { FT_Done_Face (face); }
    TextFace (const TextFace&) = delete;
    TextFace& operator= (const TextFace&) = delete;

    double width (const std::string& text) { return layout (text, nullptr, 0.0, 0, {}); }

    /** Draws one line with its pen starting at x on the (whole-pixel) baseline. */
    void draw (Canvas& c, double x, int baseline, const std::string& text, Rgba colour) { layout (text, &c, x, baseline, colour); }

    void drawCentred (Canvas& c, double centreX, int baseline, const std::string& text, Rgba colour)
    {
        draw (c, centreX - width (text) * 0.5, baseline, text, colour);
    }

    /** Greedy word wrap into lines no wider than maxWidth. */
    std::vector<std::string> wrap (const std::string& text, double maxWidth)
    {
        std::vector<std::string> lines;
        std::string line, word;
        const auto flushWord = [&] {
            if (word.empty())
                return;
            const auto candidate = line.empty() ? word : line + " " + word;
            if (! line.empty() && width (candidate) > maxWidth)
            {
                lines.push_back (line);
                line = word;
            }
            else
            {
                line = candidate;
            }
            word.clear();
        };
        for (const char ch : text)
        {
            if (ch == ' ')
                flushWord();
            else
                word += ch;
        }
        flushWord();
        if (! line.empty())
            lines.push_back (line);
        return lines;
    }

private:
    double layout (const std::string& text, Canvas* canvas, double x, int baseline, Rgba colour)
    {
        double pen = x;
        FT_UInt previous = 0;
        for (const auto cp : codePoints (text))
        {
            const auto glyph = FT_Get_Char_Index (face, cp);
            if (previous != 0 && glyph != 0 && FT_HAS_KERNING (face))
            {
                FT_Vector kerning {};
                FT_Get_Kerning (face, previous, glyph, FT_KERNING_UNFITTED, &kerning);
                pen += (double) kerning.x / 64.0;
            }

            const double whole = std::floor (pen);
            FT_Vector shift { (FT_Pos) std::lround ((pen - whole) * 64.0), 0 };
            FT_Set_Transform (face, nullptr, &shift);
            if (FT_Load_Glyph (face, glyph, FT_LOAD_TARGET_LIGHT | (canvas != nullptr ? FT_LOAD_RENDER : 0)) != 0)
                fail ("cannot load a glyph");

            const auto* slot = face->glyph;
            if (canvas != nullptr && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
            {
                const auto& bitmap = slot->bitmap;
                const int left = (int) whole + slot->bitmap_left, top = baseline - slot->bitmap_top;
                const int w = (int) bitmap.width, h = (int) bitmap.rows;
                canvas->fill (left, top, left + w, top + h, colour, [&] (double px, double py) {
                    const int bx = (int) px - left, by = (int) py - top;
                    if (bx < 0 || by < 0 || bx >= w || by >= h)
                        return 0.0;
                    return bitmap.buffer[by * bitmap.pitch + bx] / 255.0;
                });
            }

            pen += (double) slot->linearHoriAdvance / 65536.0;
            previous = glyph;
        }
        FT_Set_Transform (face, nullptr, nullptr);
        return pen - x;
    }

    FT_Face face = nullptr;
};

struct Area
{
    double x, y, w, h;
};

/** A lit hole in the veil; a circle when the radius is half of a square's side. */
struct Spot
{
    Area area;
    double radius;
};

struct Pointer
{
    double fromX, fromY, toX, toY;
};

struct HelpPage
{
    Area box;
    const char* title;
    const char* text;
    std::vector<Spot> spots;
    std::vector<Pointer> pointers;
};

constexpr int numHelpPages = 7;
constexpr double titleRowHeight = 38.0, endStripHeight = 38.0;
// The last page's box and its closing button; the button's place is fixed in the overlay.
constexpr Area lastPageBox { 250, 86, 496, 240 };
constexpr Area closeButton { 300, 270, 396, 40 };

// Pages 0 to 5 keep the boxes the overlay knows; they point at the macro knob,
// the mode area's title, the first card, a card of the lower row, the footer
// and the header's random, lock and erase buttons. The last page points at the
// settings button and the preset bar.
const std::array<HelpPage, numHelpPages> helpPages { {
    { { 455, 180, 593, 210 }, "The macro knob",
      "One knob drives the whole chain. Every effect knob in motion has a start and an end value, "
      "and the macro moves all of them from start to end at once. Automate it in your host, map it "
      "to a MIDI controller, or let a modulation mode turn it for you.",
      { { { 66, 143, 300, 300 }, 150 } },
      { { 455, 292, 370, 293 } } },

    { { 455, 165, 593, 210 }, "Modulation modes",
      "Click the title of this panel to choose what moves the amount: the macro knob, a tempo-synced "
      "sequencer, an envelope follower, a gate, an LFO or the side-chain input. With the padlock closed, "
      "loading a preset keeps the mode you have set here.",
      { { { 46, 95, 342, 38 }, 12 } },
      { { 455, 196, 394, 122 } } },

    { { 840, 180, 593, 210 }, "The effect chain",
      "Up to seven effects run in order, the top row first. Click the title of a card to pick one of "
      "28 effects; each can sit in the chain once. Drag a card by its handle onto another to reorder "
      "the chain, and use the switch in its header to turn the effect on or off.",
      { { { 410, 96, 382, 378 }, 16 } },
      { { 840, 216, 730, 142 } } },

    { { 574, 200, 730, 210 }, "Start and end values",
      "Each knob has a start and an end handle: drag them to set where its sweep begins and ends, and "
      "the macro moves the knob between the two. The small round switch turns motion off, so the knob "
      "keeps one value. The curve in the centre bends the sweep. Hold Shift to move both handles together, "
      "Ctrl for fine steps; right-click swaps start and end, and a double-click resets a handle.",
      { { { 794, 520, 382, 378 }, 16 } },
      { { 985, 410, 985, 510 } } },

    { { 805, 274, 593, 210 }, "Mix and output",
      "Mix blends the processed signal with the dry input, and Out sets the final level. Click the small "
      "circle beside either slider to give it a start and an end of its own: it then follows the amount "
      "like every effect knob in motion.",
      { { { 48, 948, 500, 48 }, 14 }, { { 1038, 948, 506, 48 }, 14 } },
      { { 930, 484, 420, 938 }, { 1230, 484, 1270, 938 } } },

    { { 840, 14, 593, 210 }, "Randomise, lock and erase",
      "The dice builds a new random chain with random settings. The lock beside it shows what the dice "
      "may change: click a badge to lock an effect or a knob, and drag the green arcs to set each knob's "
      "random range. The eraser resets the plug-in after a second click; the logo switches bypass.",
      { { { 1464, 12, 100, 38 }, 12 } },
      { { 1433, 104, 1506, 58 } } },

    { lastPageBox, "Presets and settings",
      "Browse, load and save presets in the bar at the top; its arrows step through the list. The gear "
      "opens the settings: theme, tooltips, MIDI learn, the safety limiter and more; Show Quick-Start "
      "there brings this tour back. With tooltips on, controls explain themselves under the mouse.",
      { { { 22, 10, 40, 40 }, 20 }, { { 517, 10, 560, 42 }, 14 } },
      { { 250, 132, 60, 48 }, { 600, 86, 680, 58 } } },
} };

constexpr uint32_t veilColour = 0xa8000000;
constexpr uint32_t boxColour = 0xffffffff, boxShadow = 0x60000000;
constexpr uint32_t titleColour = 0xff1e1e1e, bodyColour = 0xff474747, ruleColour = 0xffe6e6e6;
constexpr uint32_t stripColour = 0xfff3f3f3, stripTextColour = 0xff5f5f5f;

void drawPointer (Canvas& c, const Pointer& p)
{
    const auto colour = fromArgb (accent);
    fillCircle (c, p.fromX, p.fromY, 5.0, colour);
    fillCapsule (c, p.fromX, p.fromY, p.toX, p.toY, 3.0, colour);

    // An open head of two strokes, 16 pixels long, 30 degrees off the shaft.
    const double angle = std::atan2 (p.fromY - p.toY, p.fromX - p.toX);
    for (const double side : { -1.0, 1.0 })
    {
        const double a = angle + side * pi / 6.0;
        fillCapsule (c, p.toX, p.toY, p.toX + 16.0 * std::cos (a), p.toY + 16.0 * std::sin (a), 3.0, colour);
    }
}

struct HelpFaces
{
    TextFace title, step, body, strip, button;
};

void drawHelpPage (Canvas& c, const HelpPage& page, int index, HelpFaces& faces)
{
    const bool last = index == numHelpPages - 1;
    const auto& b = page.box;

    // The veil, with soft-edged holes over the parts this page explains.
    c.fill (0, 0, c.width, c.height, fromArgb (veilColour), [&] (double x, double y) {
        double lit = 0.0;
        for (const auto& s : page.spots)
            lit = std::max (lit, coverage (roundedRectDistance (x, y, s.area.x, s.area.y, s.area.w, s.area.h, s.radius), 2.0));
        return 1.0 - lit;
    });
    for (const auto& s : page.spots)
        strokeRoundedRect (c, s.area.x, s.area.y, s.area.w, s.area.h, s.radius, 2.5, fromArgb (accent));

    // Pointers first: the box covers half of each one's starting dot.
    for (const auto& p : page.pointers)
        drawPointer (c, p);

    fillRoundedRect (c, b.x, b.y + 6, b.w, b.h, 12, fromArgb (boxShadow), 18.0);
    fillRoundedRect (c, b.x, b.y, b.w, b.h, 12, fromArgb (boxColour));

    // Title row: the step in an accent pill, then the title. The overlay's page
    // arrows take the row's last 70 pixels.
    const auto step = std::to_string (index + 1) + " / " + std::to_string (numHelpPages);
    const double pillWidth = faces.step.width (step) + 20.0;
    fillRoundedRect (c, b.x + 16, b.y + 8, pillWidth, 22, 11, fromArgb (accent));
    faces.step.drawCentred (c, b.x + 16 + pillWidth * 0.5, (int) (b.y + 24), step, fromArgb (titleColour));
    const double titleX = b.x + 16 + pillWidth + 12;
    if (titleX + faces.title.width (page.title) > b.x + b.w - 72)
        fail ("help page " + std::to_string (index + 1) + ": the title is too long");
    faces.title.draw (c, titleX, (int) (b.y + 26), page.title, fromArgb (titleColour));
    fillRoundedRect (c, b.x, b.y + titleRowHeight, b.w, 1, 0, fromArgb (ruleColour));

    // Body text between the title row and the strip (or the button) below.
    const double padding = 22.0, lineHeight = 23.0;
    const double bodyBottom = last ? closeButton.y - 12 : b.y + b.h - endStripHeight - 8;
    const auto lines = faces.body.wrap (page.text, b.w - 2 * padding);
    double baseline = b.y + titleRowHeight + 28;
    for (const auto& line : lines)
    {
        if (baseline + 5 > bodyBottom)
            fail ("help page " + std::to_string (index + 1) + ": the text does not fit its box");
        faces.body.draw (c, b.x + padding, (int) baseline, line, fromArgb (bodyColour));
        baseline += lineHeight;
    }

    if (last)
    {
        const auto& k = closeButton;
        fillRoundedRect (c, k.x, k.y, k.w, k.h, 9, fromArgb (accent));
        faces.button.drawCentred (c, k.x + k.w * 0.5, (int) (k.y + 26), "Got it", fromArgb (titleColour));
        return;
    }

    // The strip that skips to the last page: the box's bottom, in grey, under a rule.
    const double stripTop = b.y + b.h - endStripHeight;
    c.fill (b.x, stripTop, b.x + b.w, b.y + b.h, fromArgb (stripColour), [&] (double x, double y) {
        return y < stripTop ? 0.0 : coverage (roundedRectDistance (x, y, b.x, b.y, b.w, b.h, 12));
    });
    fillRoundedRect (c, b.x, stripTop, b.w, 1, 0, fromArgb (ruleColour));
    faces.strip.drawCentred (c, b.x + b.w * 0.5, (int) (stripTop + 24), "Skip to the end", fromArgb (stripTextColour));
}

void writeHelpPages (const std::string& dir, const std::string& mediumFont, const std::string& regularFont)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType (&library) != 0)
        fail ("cannot start FreeType");

    {
        HelpFaces faces { { library, mediumFont, 18.0 }, { library, mediumFont, 13.0 }, { library, regularFont, 16.0 },
                          { library, mediumFont, 14.0 }, { library, mediumFont, 17.0 } };
        for (int i = 0; i < numHelpPages; ++i)
        {
            Canvas c (1586, 1020);
            drawHelpPage (c, helpPages[(size_t) i], i, faces);
            writePng (dir + "/help-page-" + std::to_string (i + 1) + ".png", c, true);
        }
    }
    FT_Done_FreeType (library);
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

/** A knob's well: a sunk disc with a soft shadow below it and a hairline edge. */
void drawWell (Canvas& c, const Theme& t, double cx, double cy, double r)
{
    fillCircle (c, cx, cy + 2, r + 1, fromArgb (t.dark ? 0x50000000 : 0x18000000), 5.0);
    fillCircle (c, cx, cy, r, fromArgb (t.inset));
    strokeCircle (c, cx, cy, r, 1.0, fromArgb (t.insetEdge));
}

/** The Follower and Sidechain panels; with the LFO's marks the wave knob's well gets its ring and ticks. */
void writeKnobWellsPanel (const std::string& path, const Theme& t, bool waveWell)
{
    auto c = modePanelPlate (t);
    // Centres of the range, rate or detection, wave or attack, and smooth or release knobs.
    const double centres[4][2] = { { 88, 131 }, { 240, 131 }, { 88, 282 }, { 240, 282 } };
    for (const auto& centre : centres)
        drawWell (c, t, centre[0], centre[1], 49);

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

//==============================================================================
// The effect cards' pictures, 330 x 372: one per picture family and the empty
// card's, for each theme. The card draws its view, and the view this picture,
// over the background's card panel, so the picture is transparent but for its
// marks: the dashed rule under the card's header, a well behind every knob of
// the view's grid (with the unlit track of a range knob or the sectors of a
// choice knob), a seat behind each motion switch, and the family's signal drawn
// between the two rows of knobs. All places are the view's grid cells.
namespace cardart
{
constexpr int width = 330, height = 372;

// What sits in a slot, and so which well it gets.
enum class Seat { range, choice, fixed };

struct Cell
{
    double knobX, knobY, motionX, motionY;
};

// The view's grid by slot count: knob cells 84 x 84, motion switch cells 18 x 18.
const std::vector<Cell>& gridCells (int slots)
{
    static const std::vector<Cell> two   { { 46, 88, 143, 185 }, { 198, 240, 169, 211 } };
    static const std::vector<Cell> three { { 46, 88, 140, 177 }, { 198, 88, 174, 177 }, { 124, 240, 157, 196 } };
    static const std::vector<Cell> four  { { 46, 88, 143, 185 }, { 198, 88, 168, 185 }, { 46, 240, 142, 211 }, { 198, 240, 169, 211 } };
    // The views with a display put their two knobs in the bottom row.
    static const std::vector<Cell> display { four[2], four[3] };
    return slots == 2 ? two : slots == 3 ? three : slots == -2 ? display : four;
}

enum class Signal { none, spread, stairs, chorus, pan, lowpass, clipped, pump, decay, spring, chirp, octave, reverse };

struct Family
{
    int slots;                // 2, 3 or 4; -2: a display above two knobs
    std::vector<Seat> seats;  // one per slot
    int choices;              // sectors of the choice knob, if there is one
    Signal signal;
    // The signal lower and flatter than the others', to pass below a control
    // that one of the family's views has between its rows (the delay's ping-pong switch).
    bool lowSignal = false;
};

// Picture families 1 to numPictureFamilies, in the catalogue's numbering (Source/ProcessorId.cpp).
const Family (&families())[numPictureFamilies]
{
    using S = Seat;
    static const Family list[] = {
        { 2, { S::range, S::range }, 0, Signal::spread },                                 // Spread
        { 3, { S::range, S::range, S::range }, 0, Signal::stairs },                       // Bitcrusher, Loop
        { 4, { S::range, S::range, S::range, S::range }, 0, Signal::chorus, true },       // chorus, delay, flanger, ...
        { 3, { S::choice, S::range, S::range }, 4, Signal::pan },                         // Autopan, Tremolo
        { 4, { S::choice, S::range, S::range, S::range }, 4, Signal::lowpass },           // filters, noise, oscillator
        { 4, { S::choice, S::range, S::range, S::range }, 5, Signal::clipped },           // Distortion
        { -2, { S::range, S::range }, 0, Signal::none },                                  // the views with a display
        { 4, { S::fixed, S::range, S::range, S::range }, 0, Signal::pump },               // Pump
        { 4, { S::range, S::range, S::fixed, S::range }, 0, Signal::decay },              // Reverb
        { 4, { S::range, S::range, S::range, S::range }, 0, Signal::spring },             // Retro Reverb
        { 3, { S::range, S::range, S::range }, 0, Signal::chirp },                        // Warp
        { 4, { S::range, S::range, S::range, S::range }, 0, Signal::octave },             // Pitch+
        { 4, { S::choice, S::range, S::range, S::range }, 3, Signal::reverse },           // Reverser
    };
    static_assert (std::size (list) == numPictureFamilies, "one picture per family of the catalogue");
    return list;
}

// Radii around a knob cell's centre: the knobs draw their value arc at 35,
// 11 thick, and a choice knob lights one sector of a band from 27 to 45.
constexpr double wellRadius = 47, trackRadius = 35, trackThickness = 11;
constexpr double sectorRadius = 36, sectorThickness = 18;
constexpr double headerRuleY = 40;

// The signal runs between the rows of knobs, clear of the wells, and leaves
// the middle to the motion switches.
constexpr double signalY = 206, signalAmplitude = 17, signalX0 = 20, signalX1 = 310;
constexpr double middleX0 = 128, middleX1 = 202;

Rgba ruleColour (const Theme& t) { return fromArgb (modeRuleColour (t)); }

void drawHeaderRule (Canvas& c, const Theme& t)
{
    dashedLine (c, 24, headerRuleY, 306, headerRuleY, 6, 6, 1.5, ruleColour (t));
}

void drawSeat (Canvas& c, const Theme& t, const Cell& cell, Seat seat, int choices)
{
    const double cx = cell.knobX + 42, cy = cell.knobY + 42;
    drawWell (c, t, cx, cy, wellRadius);

    if (seat != Seat::choice)
    {
        strokeCircle (c, cx, cy, trackRadius, trackThickness, fromArgb (t.track));
        if (seat == Seat::fixed)
        {
            // A knob that holds one value: a dial's fine scale round its track, and no motion switch.
            for (int i = 0; i < 24; ++i)
            {
                const double a = 2.0 * pi * i / 24.0;
                fillCapsule (c, pointX (cx, 42, a), pointY (cy, 42, a), pointX (cx, 44, a), pointY (cy, 44, a), 1.5, ruleColour (t));
            }
        }
        else
        {
            fillCircle (c, cell.motionX + 9, cell.motionY + 9, 12, fromArgb (t.inset));
            strokeCircle (c, cell.motionX + 9, cell.motionY + 9, 12, 1.0, fromArgb (t.insetEdge));
        }
        return;
    }

    // The sectors' band, cut at each border between two choices; sector 0 starts at 12 o'clock.
    strokeCircle (c, cx, cy, sectorRadius, sectorThickness, fromArgb (t.track));
    for (int i = 0; i < choices; ++i)
    {
        const double a = 2.0 * pi * i / choices;
        fillCapsule (c, pointX (cx, sectorRadius - 10, a), pointY (cy, sectorRadius - 10, a),
                     pointX (cx, sectorRadius + 10, a), pointY (cy, sectorRadius + 10, a), 2.0, fromArgb (t.inset));
    }
}

bool keptOut (double x) { return x > middleX0 && x < middleX1; }

/** y = signalY - amplitude * shape (x) across the card, 2 thick, broken in the middle. */
template <typename Shape>
void strokeSignal (Canvas& c, const Family& f, Rgba colour, Shape&& shape)
{
    constexpr double step = 2.0;
    // Low: the band from 214 to 230, below the delay's ping-pong switch (183 to 211) and above the wells.
    const double middle = f.lowSignal ? signalY + 16 : signalY, amplitude = f.lowSignal ? 8.0 : signalAmplitude;
    for (double x = signalX0; x + step <= signalX1; x += step)
    {
        if (keptOut (x) || keptOut (x + step))
            continue;
        const auto y = [&] (double px) { return middle - amplitude * shape ((px - signalX0) / (signalX1 - signalX0)); };
        fillCapsule (c, x, y (x), x + step, y (x + step), 2.0, colour);
    }
}

/** Upright strokes from the signal's middle line, one every `pitch` pixels, as tall as barHeight (u) of the amplitude. */
template <typename Height>
void strokeBars (Canvas& c, Rgba colour, double pitch, Height&& barHeight)
{
    for (double x = signalX0; x <= signalX1; x += pitch)
        if (! keptOut (x - 2) && ! keptOut (x + 2))
        {
            const double h = signalAmplitude * barHeight ((x - signalX0) / (signalX1 - signalX0));
            fillCapsule (c, x, signalY - h, x, signalY + h, 2.0, colour);
        }
}

void drawSignal (Canvas& c, const Theme& t, const Family& f)
{
    const auto ink = ruleColour (t);
    const auto sine = [] (double u, double cycles, double phase = 0.0) { return std::sin (2.0 * pi * cycles * u + phase); };

    switch (f.signal)
    {
        case Signal::none:
            break;
        case Signal::spread:
            // One line that opens into two towards both sides: the stereo image made wider.
            for (const double side : { -1.0, 1.0 })
                strokeSignal (c, f, ink, [side] (double u) { return side * std::pow (std::abs (2.0 * u - 1.0), 1.5); });
            break;
        case Signal::stairs:
            strokeSignal (c, f, ink, [&] (double u) { return std::round (sine (u, 2.0) * 3.0) / 3.0; });
            break;
        case Signal::chorus:
            // Two voices a little apart in pitch.
            strokeSignal (c, f, ink, [&] (double u) { return sine (u, 3.0); });
            strokeSignal (c, f, ink, [&] (double u) { return 0.6 * sine (u, 3.3, 1.0); });
            break;
        case Signal::pan:
            // Left and right in opposite phase.
            strokeSignal (c, f, ink, [&] (double u) { return sine (u, 1.5); });
            strokeSignal (c, f, ink, [&] (double u) { return -sine (u, 1.5); });
            break;
        case Signal::lowpass:
            // A low-pass response with its resonance, falling to the right.
            strokeSignal (c, f, ink, [] (double u) {
                const double bump = 0.55 * std::exp (-std::pow ((u - 0.7) * 14.0, 2.0));
                return u < 0.7 ? 0.35 + bump : std::max (-1.0, 0.35 + bump - 9.0 * (u - 0.7) * (u - 0.7) * 2.0); });
            break;
        case Signal::clipped:
            strokeSignal (c, f, ink, [&] (double u) { return std::tanh (3.0 * sine (u, 2.0)) / std::tanh (3.0); });
            break;
        case Signal::pump:
            // The level ducks on every beat and swells back.
            strokeSignal (c, f, ink, [] (double u) { const double k = std::fmod (u * 4.0, 1.0); return 2.0 * (1.0 - std::exp (-k * 6.0)) - 1.0; });
            break;
        case Signal::decay:
            strokeBars (c, ink, 8.0, [] (double u) { return 0.08 + 0.92 * std::exp (-u * 3.5); });
            break;
        case Signal::spring:
            strokeSignal (c, f, ink, [&] (double u) { return std::exp (-u * 2.5) * sine (u, 5.0); });
            break;
        case Signal::chirp:
            strokeSignal (c, f, ink, [] (double u) { return std::sin (2.0 * pi * (1.0 + 2.5 * u) * u); });
            break;
        case Signal::octave:
            // The same wave, and an octave above it on the right.
            strokeSignal (c, f, ink, [&] (double u) { return u < 0.5 ? sine (u, 2.0) : sine (u, 4.0); });
            break;
        case Signal::reverse:
            strokeBars (c, ink, 8.0, [] (double u) { return 0.08 + 0.92 * std::exp (-(1.0 - u) * 3.5); });
            break;
    }
}

/** The views with a display: its sunk plate over the card's upper part, where the view draws it (1, 40, 328, 148). */
void drawDisplayWell (Canvas& c, const Theme& t)
{
    fillRoundedRect (c, 3, 44 + 2, 324, 144, 10, fromArgb (t.dark ? 0x50000000 : 0x18000000), 5.0);
    fillRoundedRect (c, 3, 44, 324, 144, 10, fromArgb (t.inset));
    strokeRoundedRect (c, 3.5, 44.5, 323, 143, 9.5, 1.0, fromArgb (t.insetEdge));
}

void writeFamily (const std::string& path, const Theme& t, const Family& f)
{
    Canvas c (width, height);
    if (f.slots == -2)
        drawDisplayWell (c, t);
    else
        drawHeaderRule (c, t);

    drawSignal (c, t, f);
    const auto& cells = gridCells (f.slots);
    for (size_t i = 0; i < f.seats.size(); ++i)
        drawSeat (c, t, cells[i], f.seats[i], f.choices);
    writePng (path, c, true);
}

/** The empty card: a dashed frame round the body, with faint stripes inside. */
void writeEmpty (const std::string& path, const Theme& t)
{
    Canvas c (width, height);
    drawHeaderRule (c, t);

    constexpr double x = 12, y = 54, w = 306, h = 302, r = 14;
    const auto stripes = fromArgb (modeRuleColour (t), 0.45f);
    c.fill (x, y, x + w, y + h, stripes, [&] (double px, double py) {
        // Stripes 8 wide on a pitch of 24, rising to the right.
        const double d = std::fmod (px + py, 24.0);
        const double stripe = coverage (std::abs (d - 12.0) - 4.0);
        return stripe * coverage (roundedRectDistance (px, py, x + 6, y + 6, w - 12, h - 12, r - 4));
    });

    const auto frame = ruleColour (t);
    dashedLine (c, x + r, y, x + w - r, y, 6, 6, 1.5, frame);
    dashedLine (c, x + r, y + h, x + w - r, y + h, 6, 6, 1.5, frame);
    dashedLine (c, x, y + r, x, y + h - r, 6, 6, 1.5, frame);
    dashedLine (c, x + w, y + r, x + w, y + h - r, 6, 6, 1.5, frame);
    for (const auto& corner : { std::array<double, 3> { x + r, y + r, -pi / 2 }, { x + w - r, y + r, 0.0 },
                                { x + w - r, y + h - r, pi / 2 }, { x + r, y + h - r, pi } })
        fillArc (c, corner[0], corner[1], r, 1.5, corner[2], corner[2] + pi / 2, frame);

    writePng (path, c, true);
}

/** Files card-empty-THEME.png and card-N-THEME.png, N the family 1..numPictureFamilies. */
void writeCardPictures (const std::string& dir)
{
    for (const auto* theme : { &darkTheme, &lightTheme })
    {
        const std::string suffix = theme->dark ? "-dark.png" : "-light.png";
        writeEmpty (dir + "/card-empty" + suffix, *theme);
        for (int i = 0; i < numPictureFamilies; ++i)
            writeFamily (dir + "/card-" + std::to_string (i + 1) + suffix, *theme, families()[i]);
    }
}
} // namespace cardart
} // namespace

int main (int argc, char** argv)
{
    if (argc == 5 && std::string (argv[1]) == "--help-pages")
    {
        writeHelpPages (argv[2], argv[3], argv[4]);
        return 0;
    }
    if (argc == 3 && std::string (argv[1]) == "--cards")
    {
        cardart::writeCardPictures (argv[2]);
        return 0;
    }
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s OUTPUT_DIR\n       %s --help-pages OUTPUT_DIR MEDIUM_FONT REGULAR_FONT\n       %s --cards OUTPUT_DIR\n", argv[0], argv[0], argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    writeFilmStrip (dir + "/macro-knob-dark", darkTheme);
    writeFilmStrip (dir + "/macro-knob-light", lightTheme);
    writeBackground (dir + "/background-dark.png", darkTheme);
    writeBackground (dir + "/background-light.png", lightTheme);
    writeMenuIcons (dir + "/effect-icons-light.png", unlitLightIcons);
    writeMenuIcons (dir + "/effect-icons-lit.png", litIcons);
    writeMenuIcons (dir + "/effect-icons-dark.png", unlitDarkIcons);
    for (const auto* theme : { &darkTheme, &lightTheme })
    {
        const std::string suffix = theme->dark ? "-dark.png" : "-light.png";
        writeKnobWellsPanel (dir + "/mode-follower" + suffix, *theme, false);
        writeKnobWellsPanel (dir + "/mode-lfo" + suffix, *theme, true);
        writeRulePanel (dir + "/mode-sequencer" + suffix, *theme);
    }
    return 0;
}
