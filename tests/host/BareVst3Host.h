#pragma once

// A VST3 host of the bare interfaces, for the tests that must say exactly which
// of the host's threads makes each call (JUCE's own hosting decides that
// itself) and for the benchmarks that open the plug-in's window as a host does.
// Linux only: the editor lives in an X11 window and the plug-in's run loop is
// served by poll(). It names interfaces by their inline ids only, so it builds
// without the SDK's compiled id definitions.
#include <JuceHeader.h>

#if JUCE_LINUX

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wextra-semi", "-Wzero-as-null-pointer-constant")
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace host_test
{

/** One parameter as the controller describes it. */
struct BareParameter
{
    Steinberg::Vst::ParamID id = 0;
    juce::String title;
    int stepCount = 0;
    Steinberg::int32 flags = 0; // Vst::ParameterInfo's
    juce::String shortTitle, units;
};

/** A parameter change: its id and normalised value. */
struct BareChange
{
    Steinberg::Vst::ParamID id = 0;
    double value = 0.0;
};

/** The plug-in's component and controller from its VST3 module, connected to
    each other directly as DAWs connect them. Every method says which of the
    host's threads calls it: "GUI thread" is the host's own user-interface
    thread, the one that created this object; "audio thread" the one that
    processes. The host's objects are thread-safe where the plug-in may call
    them from a thread of its own (the component handler, the run loop). */
class BareVst3Host
{
public:
    /** Loads the module in the bundle and creates, initialises and connects
        the component and its controller (GUI thread). */
    explicit BareVst3Host (const juce::File& bundle);
    /** Closes the editor, deactivates, disconnects, releases and unloads (GUI thread). */
    ~BareVst3Host();

    /** Empty when the module loaded and both parts were made (any thread). */
    const juce::String& getError() const noexcept { return error; }

    /** The controller's parameters; fixed after loading (any thread). */
    const std::vector<BareParameter>& getParameters() const noexcept { return parameters; }
    /** The first parameter of this title, or null (any thread). */
    const BareParameter* findParameter (const juce::String& title) const;

    //==============================================================================
    /** Activates every bus, sets the processing up and activates the component (GUI thread). */
    bool activate (double sampleRate, int blockSize);
    /** Stops processing and deactivates (GUI thread, the audio thread stopped). */
    void deactivate();

    /** One block of the given input with these parameter changes at its start;
        the plug-in's own parameter changes are passed to `outputChange`. The
        transport plays or stands still as `playing` says. False when the call
        failed or the output was not finite (audio thread). */
    bool process (const std::vector<BareChange>& changes, bool playing,
                  const std::function<void (const BareChange&)>& outputChange);

    //==============================================================================
    /** IComponent::getState (any thread but the audio thread). */
    juce::MemoryBlock getState();
    /** IComponent::setState (any thread but the audio thread). */
    bool setState (const juce::MemoryBlock& state);
    /** IAudioProcessor::getLatencySamples (any thread). */
    int getLatencySamples();

    /** IEditController::setComponentState, as a host follows a restore (GUI thread). */
    void setComponentState (const juce::MemoryBlock& state);
    /** IEditController::setParamNormalized (GUI thread). */
    void setParamNormalized (Steinberg::Vst::ParamID id, double value);
    /** IEditController::getParamNormalized (GUI thread). */
    double getParamNormalized (Steinberg::Vst::ParamID id);
    /** The parameter whose changes carry this MIDI controller of this channel (0-15) to the
        plug-in, as the controller's IMidiMapping names it; nothing when it names none (GUI thread). */
    std::optional<Steinberg::Vst::ParamID> getMidiControllerParameter (int channel, int controller);

    /** The restartComponent flags the plug-in sent since the last call (any thread). */
    int takeRestartFlags() noexcept;

    //==============================================================================
    /** Creates the plug-in's view and keeps it, attached to no window, as a host
        does that asks whether there is an editor or holds one it shows later;
        false when there is none (GUI thread). */
    bool createView();
    /** Creates the plug-in's view unless one was kept, and attaches it to a window
        of its size below the root window of this X display, mapped or left for
        mapEditorWindow; false when there is none (GUI thread). */
    bool openEditor (void* xDisplay, bool mapWindow = true);
    /** Maps the window the view is attached to (GUI thread). */
    void mapEditorWindow();
    /** Detaches and releases the view and destroys its window (GUI thread). */
    void closeEditor();
    /** Whether a view is attached (GUI thread). */
    bool isEditorOpen() const noexcept;
    /** The X window the view is attached to, 0 while none is (GUI thread). */
    unsigned long getEditorWindow() const noexcept;
    /** The view's size (GUI thread). */
    juce::Rectangle<int> getEditorSize() const;

    /** Serves the plug-in's file descriptors and timers for this long, as a
        host's event loop does while a plug-in window is open (GUI thread). */
    void runEventLoop (int milliseconds);
    /** The longest single call the event loop made into the plug-in since the
        last time this was asked, in milliseconds (GUI thread). */
    double takeLongestEventLoopCall();
    /** The time the event loop spent in calls into the plug-in since the last
        time this was asked, in milliseconds (GUI thread). */
    double takeEventLoopBusyMs();

    BareVst3Host (const BareVst3Host&) = delete;
    BareVst3Host& operator= (const BareVst3Host&) = delete;

private:
    struct Objects;
    std::unique_ptr<Objects> objects;
    std::vector<BareParameter> parameters;
    juce::String error;
};

} // namespace host_test

#endif
