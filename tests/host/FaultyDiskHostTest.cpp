// The first-run install of the real VST3 module on a disk that fails and in a
// host that is killed (the file-system shim, preloaded by ctest's FaultyDisk
// run): what is installed is whole, the record names nothing else, and the
// next start completes the install. Linux only, like the shim.
#include "Vst3Plugin.h"

#if JUCE_LINUX

#include "support/FileShimControl.h"
#include <cstdlib>

namespace faulty_disk_host_test
{

using namespace host_test;

namespace
{
/** A data folder of the test's own, so the module's once-per-process work runs for it. */
struct FreshDataFolder
{
    juce::File root;
    juce::String previous = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});

    explicit FreshDataFolder (const juce::String& name) : root (scratchFolder().getChildFile (name))
    {
        root.deleteRecursively();
        root.createDirectory();
        setenv ("XDG_DATA_HOME", root.getFullPathName().toRawUTF8(), 1);
    }

    ~FreshDataFolder()
    {
        setenv ("XDG_DATA_HOME", previous.toRawUTF8(), 1);
        root.deleteRecursively();
    }

    juce::File presets() const { return root.getChildFile ("KELO Audio/presets/Vandrel 2"); }
    juce::File settings() const { return root.getChildFile ("KELO Audio/settings/Vandrel 2"); }
    juce::File record() const { return settings().getChildFile ("factory.kelo"); }

    /** The record's files by path, and whether it says the install is complete. */
    std::map<juce::String, juce::String> recorded (bool& complete) const
    {
        std::map<juce::String, juce::String> hashes;
        const auto json = juce::JSON::parse (record().loadFileAsString());
        complete = json["archive"].toString().isNotEmpty();
        if (const auto* files = json["files"].getArray())
            for (const auto& f : *files)
                hashes[f["path"].toString()] = f["hash"].toString();
        return hashes;
    }

    juce::File fileOf (const juce::String& recordedPath) const
    {
        const auto rest = recordedPath.fromFirstOccurrenceOf ("/", false, false);
        return (recordedPath.startsWith ("presets/") ? presets() : settings()).getChildFile (rest);
    }
};

/** The install record's hash: 64-bit FNV-1a as 16 hex digits. */
juce::String hashOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {};
    auto hash = (juce::uint64) 0xcbf29ce484222325ull;
    for (size_t i = 0; i < bytes.getSize(); ++i)
        hash = (hash ^ static_cast<const juce::uint8*> (bytes.getData())[i]) * 0x100000001b3ull;
    return juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16);
}

/** Every recorded file holds what the record says; every preset and picture has content; no temporary is left. */
::testing::AssertionResult isWholeAndHonest (const FreshDataFolder& data, bool& complete, size_t& recordedFiles)
{
    const auto recorded = data.recorded (complete);
    recordedFiles = recorded.size();
    for (const auto& [path, hash] : recorded)
        if (hashOf (data.fileOf (path)) != hash)
            return ::testing::AssertionFailure() << path << " is recorded as installed but holds something else ("
                                                 << data.fileOf (path).getSize() << " bytes)";
    for (const auto& f : data.root.findChildFiles (juce::File::findFiles, true))
        if (f.getSize() == 0)
            return ::testing::AssertionFailure() << f.getFullPathName() << " is empty";
    if (const auto left = fileshim::temporariesBelow (data.root); ! left.isEmpty())
        return ::testing::AssertionFailure() << "temporary files left: " << left.joinIntoString (", ");
    return ::testing::AssertionSuccess();
}

const juce::String childVariable { "VANDREL_HOST_TEST_INSTALL_CHILD" };

class Vst3FaultyDisk : public Vst3Module
{
protected:
    void SetUp() override
    {
        if (fileshim::find() == nullptr)
            GTEST_SKIP() << "needs the file shim preloaded (ctest runs these cases so)";
        // The killed host works in its parent's data folder, from its first instance on.
        if (const auto parentData = juce::SystemStats::getEnvironmentVariable (childVariable, {}); parentData.isNotEmpty())
            setenv ("XDG_DATA_HOME", parentData.toRawUTF8(), 1);
        Vst3Module::SetUp();
    }
};
} // namespace

TEST_F (Vst3FaultyDisk, AnInstallOnAFailingDiskRecordsOnlyWholeFilesAndTheNextStartCompletesIt)
{
    const FreshDataFolder data ("faulty-install");
    // A disk that fills after a few files and has room again later (so the record
    // can be written); then one whose renames fail, with a full disk beside.
    bool complete = true;
    size_t firstCount = 0;
    for (const auto* rules : { "write=ENOSPC@40#60", "rename=EIO@5#30,write=ENOSPC@200#20" })
    {
        long failed = 0;
        {
            const fileshim::ScopedFaults faults (data.root, rules);
            ASSERT_TRUE (faults.isConfigured());
            // One instance, one install: the scan that made the types ran before the folder was made.
            const auto instance = createInstance();
            ASSERT_NE (instance, nullptr);
            failed = faults.failed();
        }
        EXPECT_GT (failed, 0) << rules;
        size_t count = 0;
        EXPECT_TRUE (isWholeAndHonest (data, complete, count)) << rules;
        EXPECT_FALSE (complete) << rules;
        EXPECT_GE (count, firstCount) << rules;
        firstCount = count;
    }

    // The disk working again: the next start installs the rest.
    ASSERT_NE (createInstance(), nullptr);
    size_t count = 0;
    EXPECT_TRUE (isWholeAndHonest (data, complete, count));
    EXPECT_TRUE (complete);
    EXPECT_GT (count, firstCount);
    EXPECT_TRUE (data.presets().getChildFile ("1 - Essentials/A Fold Before It Starts.kelo").getSize() > 0);
}

TEST_F (Vst3FaultyDisk, AHostKilledDuringTheInstallLeavesNothingTheNextStartCannotFinish)
{
    const FreshDataFolder data ("killed-install");

    // A host of its own, on a disk that answers slowly, killed once it has written a file.
    setenv (childVariable.toRawUTF8(), data.root.getFullPathName().toRawUTF8(), 1);
    setenv ("VANDREL_SHIM_ROOT", data.root.getFullPathName().toRawUTF8(), 1);
    setenv ("VANDREL_SHIM_DELAY_MS", "25", 1);
    // Under an emulator (a 32-bit host on a kernel that runs none) the child runs through it too.
    auto command = juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("VANDREL_TEST_EMULATOR", {}), false);
    command.addArray ({ juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                        "--gtest_filter=Vst3FaultyDisk.ChildHostInstalling",
                        "--vst3=" + modulePaths().vst3 });
    juce::ChildProcess child;
    const auto started = child.start (command);
    unsetenv ("VANDREL_SHIM_DELAY_MS");
    unsetenv ("VANDREL_SHIM_ROOT");
    unsetenv (childVariable.toRawUTF8());
    ASSERT_TRUE (started);

    const auto essentials = data.presets().getChildFile ("1 - Essentials");
    const auto end = juce::Time::getMillisecondCounter() + 120000;
    while (essentials.getNumberOfChildFiles (juce::File::findFiles) == 0 && child.isRunning() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (5);
    ASSERT_TRUE (child.isRunning()) << child.readAllProcessOutput();
    ASSERT_TRUE (child.kill());
    child.waitForProcessToFinish (10000);

    // Killed half way: no complete record yet.
    bool complete = true;
    data.recorded (complete);
    EXPECT_FALSE (complete);
    const auto left = fileshim::temporariesBelow (data.root);
    RecordProperty ("temporaryFilesLeft", left.size());
    // As the next start of a host finds them: from a process that died a while ago.
    for (const auto& name : left)
        data.root.getChildFile (name).setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::seconds (120));

    ASSERT_NE (createInstance(), nullptr);
    size_t count = 0;
    EXPECT_TRUE (isWholeAndHonest (data, complete, count));
    EXPECT_TRUE (complete);
}

// The killed host of the case above: it only runs as that case's child.
TEST_F (Vst3FaultyDisk, ChildHostInstalling)
{
    if (juce::SystemStats::getEnvironmentVariable (childVariable, {}).isEmpty())
        GTEST_SKIP() << "the child host of AHostKilledDuringTheInstall...";
    const auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
}

} // namespace faulty_disk_host_test

#endif
