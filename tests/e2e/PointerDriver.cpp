/*
 * Turns each mouse or keyboard action into a run of the xdotool program, then mostly waits for
 * JUCE to show its effect. run pumps the message loop until the program exits; moves, presses and
 * wheel steps then poll the position and counters that the DeliveredMouse member fills from JUCE's
 * events. Larger actions are chains of these: a click is a move, a press and a release, and a drag
 * puts more moves in between. A failed step returns false, and the rest of its chain is not sent.
 */
#include "PointerDriver.h"
#include "support/Eventually.h"
#include <iostream>

namespace e2e
{
namespace
{
void pump()
{
    handOverQueuedXEvents();
    // A short slice of 5 ms, so that the awaited condition can be asked again soon.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

juce::String describe (const juce::Component* c)
{
    if (c == nullptr)
        return "nothing";
    // Many components have no name, so the class behind the reference stands in. typeid of a
    // dereferenced null pointer would throw, which is why null is answered first.
    const auto name = c->getName().isNotEmpty() ? c->getName() : juce::String (typeid (*c).name());
    return "'" + name + "' at " + c->getScreenBounds().toString();
}

bool isOrIsInside (const juce::Component* candidate, const juce::Component* c)
{
    // isParentOf holds at any depth, so a label inside a button counts as the button. A null on
    // either side, such as a pointer over no component, is false.
    return c != nullptr && candidate != nullptr && (candidate == c || candidate->isParentOf (c));
}
} // namespace

bool waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    return testwait::eventually (condition, pump, timeoutMs);
}

juce::Point<float> screenPointOf (const juce::Component& c, juce::Point<float> local)
{
    // Through every transform up to the window: the editor scales the whole design.
    return c.localPointToGlobal (local);
}

//==============================================================================
PointerDriver::PointerDriver (juce::String path) : xdotool (std::move (path)) {}

juce::Optional<juce::String> PointerDriver::run (const juce::StringArray& arguments, int timeoutMs)
{
    // Each argument stays an entry of its own, so a text with spaces reaches the program as one
    // argument.
    juce::StringArray command { xdotool };
    command.addArray (arguments);

    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        std::cerr << "cannot start " << command.joinIntoString (" ") << "\n";
        return {};
    }

    // The message loop keeps running: the window answers the server meanwhile.
    if (! waitUntil ([&] { return ! process.isRunning(); }, timeoutMs))
    {
        process.kill();
        std::cerr << command.joinIntoString (" ") << " did not finish within " << timeoutMs << " ms\n";
        return {};
    }

    const auto output = process.readAllProcessOutput();
    // A failed exit gives nothing even if there was output, while success may give an empty
    // string. Callers therefore ask hasValue and do not judge by the text.
    if (process.getExitCode() != 0)
        return {};
    return output;
}

bool PointerDriver::waitForWindow (juce::Component& window)
{
    // Asked first, so that a missing program is told at once from a window that never appears,
    // which takes a minute to find out.
    if (! run ({ "version" }).hasValue())
    {
        std::cerr << "xdotool does not run (" << xdotool << "); scripts/setup.sh installs it\n";
        return false;
    }

    auto* peer = window.getPeer();
    if (peer == nullptr)
    {
        std::cerr << "the window has no peer\n";
        return false;
    }

    // X window ids are what xdotool prints, one per line.
    const auto id = juce::String ((juce::uint64) (juce::pointer_sized_uint) peer->getNativeHandle());
    // Each check is a whole xdotool run, which pumps the message loop itself in a nested
    // waitUntil.
    const auto shown = waitUntil ([&]
    {
        // xdotool takes the name as a regular expression; the anchors keep out longer titles, and
        // the id settles it among windows of the same title.
        const auto found = run ({ "search", "--onlyvisible", "--name", "^" + window.getName() + "$" });
        return found.hasValue() && juce::StringArray::fromLines (*found).contains (id);
    }, 60000);

    if (! shown)
        std::cerr << "window " << id << " was never mapped\n";
    return shown;
}

//==============================================================================
bool PointerDriver::pointerIsAt (juce::Point<float> logical) const
{
    // The distance is a straight line: 0.7 pixels off both ways is about 0.99 and passes, 0.8 both
    // ways is about 1.13 and does not.
    return delivered.position.getDistanceFrom (logical) <= 1.0f;
}

bool PointerDriver::moveToScreen (juce::Point<float> logical)
{
    // At a display scale of 2 a logical x of 10.3 becomes 20.6, is sent as 21 and comes back as
    // 10.5, which is the point to wait for.
    const auto physical = juce::Desktop::getInstance().getDisplays().logicalToPhysical (logical).roundToInt();
    // Whole pixels on the server; JUCE then sees the rounded point.
    const auto seen = juce::Desktop::getInstance().getDisplays().physicalToLogical (physical.toFloat());
    if (! run ({ "mousemove", juce::String (physical.x), juce::String (physical.y) }).hasValue())
        return false;

    // A pointer that is already there may cause no new event and needs none: the last position
    // passes at once.
    if (waitUntil ([&] { return pointerIsAt (seen); }))
        return true;

    std::cerr << "the pointer was sent to " << physical.toString() << " but JUCE's last mouse event was at "
              << delivered.position.toString() << "\n";
    return false;
}

bool PointerDriver::moveTo (juce::Component& target, std::initializer_list<const juce::Component*> acceptedAbove,
                            juce::Optional<juce::Point<float>> localPoint)
{
    if (! target.isShowing())
    {
        std::cerr << describe (&target) << " is not showing\n";
        return false;
    }

    const auto local = localPoint.hasValue() ? *localPoint : target.getLocalBounds().toFloat().getCentre();
    if (! moveToScreen (screenPointOf (target, local)))
        return false;

    // The right position is not enough, since another component can lie on top of the target at
    // that point.
    const auto isOver = [&]
    {
        const auto* under = delivered.under.get();
        if (isOrIsInside (&target, under))
            return true;
        for (const auto* above : acceptedAbove)
            if (isOrIsInside (above, under))
                return true;
        return false;
    };
    if (waitUntil (isOver, 5000))
        return true;

    std::cerr << "the pointer is over " << describe (delivered.under.get())
              << ", not over " << describe (&target) << "\n";
    return false;
}

bool PointerDriver::pressOrRelease (bool press)
{
    auto& count = press ? delivered.presses : delivered.releases;
    // Read before xdotool starts: run pumps the message loop, so the event may be counted before
    // run returns.
    const auto before = count;
    if (! run ({ press ? "mousedown" : "mouseup", "1" }).hasValue())
        return false;

    if (waitUntil ([&] { return count > before; }))
        return true;
    std::cerr << "JUCE never saw the " << (press ? "press" : "release") << "\n";
    return false;
}

bool PointerDriver::click (juce::Component& target, std::initializer_list<const juce::Component*> acceptedAbove)
{
    return moveTo (target, acceptedAbove) && pressOrRelease (true) && pressOrRelease (false);
}

bool PointerDriver::drag (juce::Component& from, juce::Component& to, const std::function<bool()>& whileHeld, int steps)
{
    if (! moveTo (from) || ! pressOrRelease (true))
        return false;

    // Both ends are fixed once, after the press; the path does not follow a component that moves
    // during the drag.
    const auto start = screenPointOf (from, from.getLocalBounds().toFloat().getCentre());
    const auto end = screenPointOf (to, to.getLocalBounds().toFloat().getCentre());
    // Starts at 1 because the pointer is already at the start; the last step is the full fraction,
    // so it lands on the end itself.
    for (int i = 1; i <= steps; ++i)
        if (! moveToScreen (start + (end - start) * ((float) i / (float) steps)))
            return false;

    // Asked when the last step has arrived, with the button still down, and polled for up to ten
    // seconds.
    if (! waitUntil (whileHeld, 10000))
    {
        std::cerr << "the drag did not reach " << describe (&to) << "\n";
        // The button comes up on failure too, or the next action would go on dragging.
        pressOrRelease (false);
        return false;
    }
    return pressOrRelease (false);
}

bool PointerDriver::clickAt (juce::Component& target, juce::Point<float> localPoint)
{
    return moveTo (target, {}, localPoint) && pressOrRelease (true) && pressOrRelease (false);
}

bool PointerDriver::pressAt (juce::Component& target, juce::Point<float> localPoint)
{
    return moveTo (target, {}, localPoint) && pressOrRelease (true);
}

bool PointerDriver::moveBy (juce::Point<float> logicalDelta, int steps)
{
    // Fixed before the loop, so rounding does not add up: a delta of -30 in four steps goes to
    // -7.5, -15, -22.5 and -30 from here.
    const auto start = delivered.position;
    for (int i = 1; i <= steps; ++i)
        if (! moveToScreen (start + logicalDelta * ((float) i / (float) steps)))
            return false;
    return true;
}

bool PointerDriver::release()
{
    return pressOrRelease (false);
}

bool PointerDriver::wheel (juce::Component& target, bool up)
{
    if (! moveTo (target))
        return false;

    // X servers send the wheel as buttons 4 (up) and 5 (down).
    const auto before = delivered.wheels;
    if (! run ({ "click", up ? "4" : "5" }).hasValue())
        return false;
    if (waitUntil ([&] { return delivered.wheels > before; }))
        return true;
    std::cerr << "JUCE never saw the wheel\n";
    return false;
}

bool PointerDriver::typeInto (juce::TextEditor& field, const juce::String& text)
{
    if (! click (field))
        return false;
    // The keys go to whatever has the focus, so typing before the field has it would put the text
    // elsewhere.
    if (! waitUntil ([&] { return field.hasKeyboardFocus (true); }, 5000))
    {
        std::cerr << describe (&field) << " never had the keyboard focus; " << describe (juce::Component::getCurrentlyFocusedComponent())
                  << " has it\n";
        return false;
    }

    // Old text is selected and deleted first, since the final check wants the new text alone. An
    // empty field skips this.
    if (! field.isEmpty() && ! (pressKey ("ctrl+a") && pressKey ("BackSpace") && waitUntil ([&] { return field.isEmpty(); }, 5000)))
    {
        std::cerr << describe (&field) << " could not be emptied\n";
        return false;
    }

    // A short delay between keys: the server sends each as its own press and release.
    if (! run ({ "type", "--delay", "20", "--", text }).hasValue())
        return false;
    if (waitUntil ([&] { return field.getText() == text; }, 10000))
        return true;
    std::cerr << "typed \"" << text << "\" but the field holds \"" << field.getText() << "\"\n";
    return false;
}

bool PointerDriver::pressKey (const juce::String& keyName)
{
    // True means that xdotool ran, not that JUCE has handled the key; the caller waits for the
    // effect, as typeInto does for the emptied field.
    return run ({ "key", "--", keyName }).hasValue();
}
} // namespace e2e
