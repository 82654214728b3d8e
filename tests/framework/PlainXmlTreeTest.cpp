// The plain reader gives exactly the tree JUCE's parser and ValueTree::fromXml give for
// every document JUCE's writer makes of a tree, and leaves every other document to them.
#include "kelo/PlainXmlTree.h"
#include <gtest/gtest.h>

namespace plain_xml_tree_test
{

namespace
{
juce::ValueTree juceTree (const juce::String& text)
{
    const auto xml = juce::parseXML (text);
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

/** Same type, the same properties in the same order with the same string values, and the same children. */
::testing::AssertionResult sameTree (const juce::ValueTree& a, const juce::ValueTree& b)
{
    if (a.getType() != b.getType() || a.getNumProperties() != b.getNumProperties() || a.getNumChildren() != b.getNumChildren())
        return ::testing::AssertionFailure() << a.getType().toString() << " against " << b.getType().toString();

    for (int i = 0; i < a.getNumProperties(); ++i)
    {
        const auto name = a.getPropertyName (i);
        const auto& x = a.getProperty (name);
        const auto& y = b.getProperty (b.getPropertyName (i));
        if (name != b.getPropertyName (i) || ! x.isString() || ! y.isString() || x.toString() != y.toString())
            return ::testing::AssertionFailure() << "property " << name.toString() << ": \"" << x.toString() << "\" against \"" << y.toString() << "\"";
    }

    for (int i = 0; i < a.getNumChildren(); ++i)
        if (auto r = sameTree (a.getChild (i), b.getChild (i)); ! r)
            return r;

    return ::testing::AssertionSuccess();
}

/** Text of every kind a value may hold: markup characters, quotes, controls, non-ASCII. */
juce::String randomText (juce::Random& random)
{
    static const juce::juce_wchar pieces[] = { 'a', 'Z', '0', ' ', '&', '<', '>', '"', '\'', '\n', '\r', '\t', 1, 31, 127,
                                               0xe9, 0x20ac, 0x1f3b5, ';', '#', '=', '/', '[', ']', '{', '}' };
    juce::String text;
    const auto length = random.nextInt (12);
    for (int i = 0; i < length; ++i)
        text += juce::String::charToString (pieces[random.nextInt ((int) std::size (pieces))]);
    return text;
}

juce::ValueTree randomTree (juce::Random& random, int depth)
{
    static const char* const types[] = { "Vandrel2", "PARAMSv2", "PARAM", "CUSTOM", "A.b-c_d:e", "x9" };
    static const char* const names[] = { "id", "value", "version", "name", "a1", "p.q" };
    juce::ValueTree tree (types[random.nextInt ((int) std::size (types))]);
    for (int i = random.nextInt (4); --i >= 0;)
        tree.setProperty (names[random.nextInt ((int) std::size (names))], randomText (random), nullptr);
    for (int i = depth < 3 ? random.nextInt (5) : 0; --i >= 0;)
        tree.appendChild (randomTree (random, depth + 1), nullptr);
    return tree;
}
} // namespace

TEST (PlainXmlTree, ReadsWhatJucesWriterMakesAsJucesParserDoes)
{
    juce::Random random (4);
    for (int round = 0; round < 400; ++round)
    {
        const auto tree = randomTree (random, 0);
        const auto xml = tree.createXml();
        for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine(),
                                    juce::XmlElement::TextFormat().withoutHeader() })
        {
            const auto text = xml->toString (format);
            const auto plain = kelo::readPlainXmlTree (text);
            ASSERT_TRUE (plain.isValid()) << text;
            ASSERT_TRUE (sameTree (plain, juceTree (text))) << text;
        }
    }
}

TEST (PlainXmlTree, LeavesEveryOtherDocumentToJuce)
{
    // Each reads differently or not at all elsewhere; the plain reader must not guess.
    const char* const others[] = {
        "",
        "   ",
        "<A b='1'/>",                                  // single quotes
        "<A><!-- note --><B/></A>",                    // a comment
        "<A>text</A>",                                 // text
        "<A><![CDATA[x]]></A>",                        // CDATA
        "<!DOCTYPE A><A/>",                            // a DTD
        "<A b=\"&AMP;\"/>",                            // an entity in capitals
        "<A b=\"&nbsp;\"/>",                           // an entity from a DTD
        "<A b=\"&#0;\"/>",                             // a character JUCE appends as it is
        "<A b=\"&#xD800;\"/>",                         // a lone surrogate
        "<A b=\"&#12345678;\"/>",                      // too many digits
        "<A b=\"&#x;\"/>",
        "<A b=\"1\" b=\"2\"/>",                        // a repeated attribute
        "<A base64:b=\"AAAA\"/>",                      // binary
        "<A b=\"1\"c=\"2\"/>",                         // attributes without a gap
        "<A><B></C></A>",                              // a close tag of another name
        "<A/>trailing",                                // anything after the root
        "<A/><B/>",
        "<A\f/>",                                      // whitespace of another kind
        "<\xc3\xa9/>",                                 // a name beyond ASCII
        "< A/>",
        "<A b=\"unclosed/>",
        "<A><B/>",                                     // unclosed
        "<A b = 1/>",
    };
    for (const auto* text : others)
        EXPECT_FALSE (kelo::readPlainXmlTree (juce::String::fromUTF8 (text)).isValid()) << text;

    // And the forms it does read: prolog, spacing, both closings, entities.
    const auto text = juce::String::fromUTF8 ("<?xml version=\"1.0\"?>\n <A  b = \"x&amp;&lt;&gt;&quot;&apos;&#233;&#x1F3B5;\"\t><B/><C></C>\r\n</A >\n");
    ASSERT_TRUE (kelo::readPlainXmlTree (text).isValid());
    EXPECT_TRUE (sameTree (kelo::readPlainXmlTree (text), juceTree (text)));
}

} // namespace plain_xml_tree_test
