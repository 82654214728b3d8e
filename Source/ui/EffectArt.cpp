#include "EffectArt.h"
#include "EditorResources.h"
#include "Source/EffectCatalogue.h"
#include <array>
#include <mutex>

namespace EffectArt
{
namespace
{
    constexpr int numFamilies = numPictureFamilies + 1; // 0 is the empty picture
}

juce::Image getCardBackground (int family, bool dark)
{
    // Each theme's set is decoded on its first use and kept for the process's
    // life, so every card and view shares the same pixels.
    static std::array<juce::Image, numFamilies> darkSet, lightSet;
    static std::once_flag darkOnce, lightOnce;

    auto& set = dark ? darkSet : lightSet;
    std::call_once (dark ? darkOnce : lightOnce, [&]
    {
        for (int f = 0; f < numFamilies; ++f)
            set[(size_t) f] = EditorResources::getCardPicture (f, dark);
    });

    return set[(size_t) (family >= 0 && family < numFamilies ? family : 0)];
}

} // namespace EffectArt
