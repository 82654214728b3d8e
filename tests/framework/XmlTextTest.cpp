#include "kelo/XmlText.h"
#include <gtest/gtest.h>

namespace xml_text_test
{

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
        { "<y><z \"<?" "?>e\"/></y>", false },
        { "<a b='<?x?>c'/>", false },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Vandrel2><PARAM id=\"a\" value=\"1\"/></Vandrel2>\r\n", true },
        { "  <Vandrel2 version=\"2.2\"><!-- note -->text</Vandrel2>", true },
        { "<a v=\"&lt;?x?&gt;\">&lt;?</a>", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (kelo::parseXmlText (c.text) != nullptr, c.parses) << c.text;
}

namespace
{
juce::String nested (int depth, const char* open = "<e>", const char* close = "</e>")
{
    return juce::String::repeatedString (open, depth) + juce::String::repeatedString (close, depth);
}
} // namespace

// Recursive parsers overflow the stack on deep nesting; entities multiply a small
// document into gigabytes; a truncated document must not load in part.
TEST (XmlText, HostileDocumentsAreRefusedBeforeParsing)
{
    const juce::String good { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Vandrel2 version=\"2.2\"><PARAMSv2>"
                              "<PARAM id=\"a\" value=\"1\"/></PARAMSv2></Vandrel2>\r\n" };
    struct Case { juce::String name, text; bool accepted; };
    const Case cases[] = {
        { "our document", good, true },
        { "64 levels", nested (64), true },
        { "65 levels", nested (65), false },
        { "50,000 levels", nested (50000), false },
        { "DOCTYPE", "<!DOCTYPE a><a/>", false },
        { "entity expansion", "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x \"xxxxxxxxxx\">]><a>&x;&x;&x;&x;&x;</a>", false },
        { "entity declaration inside", "<a><!ENTITY x \"y\"></a>", false },
        { "root not closed", good.substring (0, good.length() - 15), false },
        { "cut inside a tag", good.substring (0, good.indexOf ("value")), false },
        { "cut inside a comment", "<a><!-- x", false },
        { "two roots", "<a/><b/>", false },
        { "text after the root", "<a/>x", false },
        { "comment and space after the root", "<a/><!-- x -->\r\n", true },
        { "quoted > in an attribute", "<a v=\"1>2\"/>", true },
        { "CDATA inside the root", "<a><![CDATA[<b>]]></a>", true },
        { "no element", "<?xml version=\"1.0\"?>", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (kelo::isAcceptableXml (c.text), c.accepted) << c.name;

    // Every truncation of our own document is refused.
    for (int length = 0; length < good.trimEnd().length(); ++length)
        EXPECT_FALSE (kelo::isAcceptableXml (good.substring (0, length))) << length;
}

TEST (XmlText, DeepJsonIsRefusedAndOurValuesRead)
{
    EXPECT_EQ (kelo::parseJsonText ("[1, [2, 3], {\"a\": [4]}]").size(), 3);
    EXPECT_TRUE (kelo::parseJsonText (nested (32, "[", "]")).isArray());
    EXPECT_TRUE (kelo::parseJsonText (nested (33, "[", "]")).isVoid());
    EXPECT_TRUE (kelo::parseJsonText (nested (100000, "[", "]")).isVoid());
    EXPECT_TRUE (kelo::parseJsonText (nested (50000, "{\"a\":", "}")).isVoid());
    // Brackets inside strings of either quote are text; a quote of the other kind does not hide them.
    EXPECT_EQ (kelo::parseJsonText ("\"" + juce::String::repeatedString ("[", 100) + "\"").toString(), juce::String::repeatedString ("[", 100));
    EXPECT_TRUE (kelo::parseJsonText ("['\"'," + nested (40, "[", "]") + "]").isVoid());
}

} // namespace xml_text_test
