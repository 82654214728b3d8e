#pragma once

#include <JuceHeader.h>
#include <functional>

/** Whether a key is held at this moment, asked of the operating system outside
    the event that is being handled (a drag asks for a key it carries no flag
    for). Tests put their own answer in, since no real keyboard reaches them. */
namespace KeyState
{
/** Answers whether the key with this JUCE key code is down. */
using Query = std::function<bool (int keyCode)>;

/** The key is held now (message thread). */
bool isKeyDown (int keyCode);
/** Replaces the operating system's answer; an empty function restores it (message thread). */
void setQueryForTests (Query query);
} // namespace KeyState
