/*
 * Answers key queries from a replaceable function held in one static, and falls back to JUCE's
 * live key state while that function is empty.
 */
#include "KeyState.h"

namespace KeyState
{
namespace
{
Query& replacement()
{
    static Query query;
    return query;
}
} // namespace

bool isKeyDown (int keyCode)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    if (const auto& query = replacement())
        return query (keyCode);
    return juce::KeyPress::isKeyCurrentlyDown (keyCode);
}

void setQueryForTests (Query query)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    replacement() = std::move (query);
}
} // namespace KeyState
