/*
 * Builds a parameter or custom-state id from its base id.
 */
#include "PluginHelpers.h"

namespace PluginHelpers
{

juce::String PID (const juce::String& baseId, int suffix)
{
    // Indexed by ParameterSuffix, so both orders must match: "Mix" with 6 gives "MixRM".
    static const char* const suffixes[] = { "S", "E", "C", "M", "U", "R", "RM", "RS", "RE" };
    if (suffix < 0 || suffix >= (int) std::size (suffixes))
        return {};
    return baseId + suffixes[suffix];
}

} // namespace PluginHelpers
