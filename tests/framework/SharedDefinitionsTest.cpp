/*
 * Pins the folder paths and the state type name, so that a change to a shared definition shows up
 * as a failed test.
 */
#include "Source/Parameters.h"
#include "Source/RangeDefaults.h"
#include "kelo/Platform.h"
#include <gtest/gtest.h>

TEST (SharedDefinitions, FoldersHangBelowTheDataRoot)
{
    const auto root = kelo::platform::getCommonApplicationDataFolder();
    EXPECT_EQ (Vandrel2::getPresetsFolder(), root.getChildFile ("KELO Audio").getChildFile ("presets").getChildFile ("Vandrel 2"));
    EXPECT_EQ (Vandrel2::getSettingsFolder(), root.getChildFile ("KELO Audio").getChildFile ("settings").getChildFile ("Vandrel 2"));
    EXPECT_EQ (Vandrel2::getInitPresetFile(), Vandrel2::getPresetsFolder().getChildFile ("00 INIT.kelo"));
    EXPECT_EQ (Vandrel2::stateType, "Vandrel2");

    const auto packs = Vandrel2::getFactoryPackFolders();
    // Stops the test on another count, since the checks below index up to 5. They also fix the
    // order of the packs, not just their names.
    ASSERT_EQ (packs.size(), 6);
    EXPECT_EQ (packs[1].getFileName(), "2 - Motion");
    EXPECT_EQ (packs[5].getFileName(), "V1 Presets");
    for (const auto& p : packs)
        EXPECT_EQ (p.getParentDirectory(), Vandrel2::getPresetsFolder());
}
