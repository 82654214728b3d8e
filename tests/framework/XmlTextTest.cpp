#include "kelo/XmlText.h"
#include <gtest/gtest.h>

// JUCE's parser never returns from a processing instruction followed by text
// inside an element; such texts must be refused before it sees them.
TEST (XmlText, RefusesTextsThatWouldHangTheParserAndReadsOurDocuments)
{
    struct Case { const char* text; bool parses; };
    const Case cases[] = {
        { "<a><?x?>b</a>", false },
        { "<y d=\"\"><?" "?>e", false },
        { "<?xml version=\"1.0\"?>\n<a> <?x?> b</a>", false },
        { "<?xml version=\"1.0\"", false },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Vandrel2><PARAM id=\"a\" value=\"1\"/></Vandrel2>\r\n", true },
        { "  <Vandrel2 version=\"2.2\"><!-- note -->text</Vandrel2>", true },
        { "<a v=\"&lt;?x?&gt;\">&lt;?</a>", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (kelo::parseXmlText (c.text) != nullptr, c.parses) << c.text;
}
