// Links reach the opener only as web addresses; the test opener stands in for the browser.
#include "Source/ui/UrlOpener.h"
#include <gtest/gtest.h>

namespace url_opener_test
{

namespace
{
struct CaughtLinks : ::testing::Test
{
    // The lambda captures this fixture, so the destructor must replace it before `opened` is gone;
    // returning true reports every address that reaches it as opened.
    CaughtLinks()  { UrlOpener::setOpenerForTests ([this] (const juce::String& a) { opened.add (a); return true; }); }
    ~CaughtLinks() override { UrlOpener::setOpenerForTests ({}); }

    juce::StringArray opened;
};
} // namespace

TEST_F (CaughtLinks, OnlyWebAddressesAreOpened)
{
    const struct { const char* address; bool opens; } cases[] {
        { "https://example.com/manual", true },
        { "HTTP://example.com", true },
        { "file:///etc/passwd", false },
        { "/home/user/preset.kelo", false },
        { "javascript:alert(1)", false },
        { "https://", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (UrlOpener::open (c.address), c.opens) << c.address;

    // Accepted addresses arrive once each, in table order and with their capitals kept: the scheme
    // check ignores case without rewriting the address it passes on.
    EXPECT_EQ (opened, juce::StringArray ({ "https://example.com/manual", "HTTP://example.com" }));
}

} // namespace url_opener_test
