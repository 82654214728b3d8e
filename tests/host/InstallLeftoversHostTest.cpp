// A first-run install killed half way (a host's scanner timing out while the
// module makes its first instance), or a host killed in the middle of a save,
// leaves the hidden temporary files of the writes it was in. Through the real
// module: the next instance removes them, once they are a minute old, and
// nothing else.
#include "Vst3Plugin.h"
#include "support/Eventually.h"

#if JUCE_LINUX

namespace install_leftovers_host_test
{

using namespace host_test;

namespace
{
/** The module's data folder for the test's lifetime: the module looks for
    leftovers once per process and data folder, so this one is its own. */
struct OwnDataFolder
{
    juce::File root = scratchFolder().getChildFile ("leftovers-data");
    juce::String previous = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});

    OwnDataFolder()
    {
        root.createDirectory();
        setenv ("XDG_DATA_HOME", root.getFullPathName().toRawUTF8(), 1);
    }

    ~OwnDataFolder()
    {
        setenv ("XDG_DATA_HOME", previous.toRawUTF8(), 1);
        root.deleteRecursively();
    }

    juce::File presets (const juce::String& path) const { return root.getChildFile ("KELO Audio/presets/Vandrel 2").getChildFile (path); }
    juce::File settings (const juce::String& path) const { return root.getChildFile ("KELO Audio/settings/Vandrel 2").getChildFile (path); }
};

juce::File write (const juce::File& file, int ageSeconds)
{
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (file.replaceWithText ("half a file"));
    EXPECT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::seconds (ageSeconds)));
    return file;
}

class Vst3InstallLeftovers : public Vst3Module {};
} // namespace

TEST_F (Vst3InstallLeftovers, ANewInstanceRemovesAKilledInstallsLeftoversAndNothingElse)
{
    const OwnDataFolder data;
    // One of each of the install's writes: INIT, a preset, its tag, images, the record.
    const juce::File leftovers[] = {
        write (data.presets (".00 INIT_temp1f3a.kelo"), 600),
        write (data.presets ("1 - Essentials/.A Fold Before It Starts_tempab12cd.kelo"), 600),
        write (data.settings ("custom_tags/.1 - Essentials A Fold Before It Starts_temp9.kelo"), 600),
        write (data.settings ("thumbnails/.1 - Essentials_tempc0ffee.png"), 600),
        write (data.settings ("generic/.stock 01_temp7e.png"), 600),
        write (data.settings (".factory_temp77.kelo"), 600),
    };
    // The other writes' leftovers: a save in a user's pack, its tag, a preset of
    // that name in a factory pack, a pack picture (the folder swept last).
    const juce::File writeLeftovers[] = {
        write (data.presets ("Mine/.00 INIT_temp1a.kelo"), 600),
        write (data.settings ("custom_tags/.Mine Lead_temp1a.kelo"), 600),
        write (data.presets ("1 - Essentials/.Not Ours_temp1a.kelo"), 600),
        write (data.settings ("custom/.Mine_tempbeef.png"), 600),
    };
    // A write of the last seconds, names no temporary file of ours has.
    const juce::File kept[] = {
        write (data.presets ("1 - Essentials/.A Fold Before It Starts_temp2.kelo"), 5),
        write (data.presets ("1 - Essentials/.Not Ours_temp1a.txt"), 600),
        write (data.presets ("Mine/.Lead_temp123456789abc.kelo"), 600),
        write (data.settings ("custom_tags/Mine Lead_temp1a.kelo"), 600),
        write (data.settings ("custom/.Mine_tempbeef.gif"), 600),
    };

    scan();
    const auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    // All on a thread of the module's, beside the install: the install's own
    // first, then folder by folder; the last one gone, all are.
    EXPECT_TRUE (testwait::eventually ([&] { return ! writeLeftovers[3].exists(); }));
    for (const auto& f : leftovers)
        EXPECT_FALSE (f.exists()) << f.getFullPathName();
    for (const auto& f : writeLeftovers)
        EXPECT_FALSE (f.exists()) << f.getFullPathName();
    for (const auto& f : kept)
        EXPECT_TRUE (f.existsAsFile()) << f.getFullPathName();
    // The install itself went ahead, at its own pace: each file of it is
    // flushed to the disk, and a busy disk makes that slower than the sweep.
    EXPECT_TRUE (testwait::eventually ([&] { return data.presets ("1 - Essentials/A Fold Before It Starts.kelo").existsAsFile(); }));
}

} // namespace install_leftovers_host_test

#endif
