#include "UrlOpener.h"

namespace
{
std::function<bool (const juce::String&)>& testOpener()
{
    static std::function<bool (const juce::String&)> opener;
    return opener;
}
} // namespace

bool UrlOpener::open (const juce::String& address)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    // Only web links: a link's text must never make the system open a local file or run a handler.
    const juce::URL url { address };
    if (! address.startsWithIgnoreCase ("https://") && ! address.startsWithIgnoreCase ("http://"))
        return false;
    if (url.getDomain().isEmpty())
        return false;

    if (auto& opener = testOpener())
        return opener (address);

    // On Linux JUCE hands the address to xdg-open.
    return url.launchInDefaultBrowser();
}

void UrlOpener::setOpenerForTests (std::function<bool (const juce::String&)> opener)
{
    testOpener() = std::move (opener);
}
