/*
 * Checks that effect pictures are shared between ids and that icon look-ups return something.
 */
#include "Source/ui/EffectAssets.h"
#include <gtest/gtest.h>

TEST (EffectAssets, PicturesAreSharedByFamilyAndIconsExist)
{
    // Image equality compares the shared pixel data, not the pixels, so equal-looking copies would
    // fail.
    EXPECT_EQ (getEffectImage (2, true), getEffectImage (27, true));
    EXPECT_NE (getEffectImage (22, true), getEffectImage (22, false));
    // Ids outside 0..27 on either side get one common picture.
    EXPECT_EQ (getEffectImage (-3, false), getEffectImage (40, false));
    EXPECT_EQ (getEffectImage (1, false).getWidth(), 330);
    EXPECT_EQ (getEffectImage (1, false).getHeight(), 372);

    // 28 is one past the last effect and must still yield icons.
    for (int id : { 0, 13, 27, 28 })
    {
        EXPECT_NE (getEffectIcon (id, true), nullptr);
        EXPECT_NE (getEffectIcon (id, false), nullptr);
        EXPECT_NE (getEffectIconData (id), nullptr);
    }
}
