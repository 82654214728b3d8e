#pragma once

#include <cstdint>

/** The surfaces the editor's pictures are painted in, as ARGB: the art
    generator paints them, and the icons and outlines drawn over them take
    their contrast from the same numbers. Plain constants, no JUCE, so the
    generator can share them (any thread). */
namespace ArtSurfaces
{
struct Set
{
    std::uint32_t base, header, headerEdge, panel, panelEdge, inset, insetEdge;
};

/** Base: behind everything; header: the top bar; panel: the cards, the footer
    and the mode panels; inset: the sunk wells of knobs and displays. */
inline constexpr Set dark { 0xff1a1a1a, 0xff222222, 0xff2c2c2c, 0xff202020, 0xff2e2e2e, 0xff1d1d1d, 0xff292929 };
inline constexpr Set light { 0xffe4e4e4, 0xfff3f3f3, 0xffd2d2d2, 0xffededed, 0xffd0d0d0, 0xffe9e9e9, 0xffd8d8d8 };

/** The set of a theme (any thread). */
inline constexpr const Set& of (bool isDark) { return isDark ? dark : light; }
} // namespace ArtSurfaces
