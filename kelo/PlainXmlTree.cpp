/*
 * Parses the text by recursive descent with one cursor, p, which every reading method moves
 * forward and none rewinds. readDocument skips the prolog and hands the root to readElement, which
 * reads its attributes through readValue and readEntity and its children by calling itself. A
 * false from any of them travels straight up to readPlainXmlTree, which drops the half-built tree
 * and returns an invalid one. The scratch string and the name cache belong to the reader, so they
 * serve one document.
 */
#include "PlainXmlTree.h"

#include <cstring>
#include <string>
#include <vector>

namespace kelo
{

namespace
{
/** Reads one document; every method returns false where the document leaves the plain form. */
class PlainXmlReader
{
public:
    // Keeps only the pointer, so the text must outlive the reader and end in a null, which stops
    // every scan. Look-aheads such as p[1] are made only once the character before is known not to
    // be that null.
    explicit PlainXmlReader (const char* text) : p (text) {}

    bool readDocument (juce::ValueTree& root)
    {
        skipSpace();
        if (p[0] == '<' && p[1] == '?')
        {
            // Searching from behind the "<?" keeps "<?>" from passing as a complete prolog, its
            // question mark counted twice.
            const auto* end = std::strstr (p + 2, "?>");
            if (end == nullptr)
                return false;
            p = end + 2;
            skipSpace();
        }

        if (! readElement (root, 0))
            return false;

        skipSpace();
        return *p == 0;
    }

private:
    // Bounds the recursion of readElement, and so the stack it takes: the root has depth 0, so 64
    // nested levels are read and a 65th fails.
    static constexpr int maximumDepth = 64;

    static bool isSpace (char c) noexcept     { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == ':' || c == '.';
    }

    void skipSpace() noexcept
    {
        while (isSpace (*p))
            ++p;
    }

    bool readName (const char*& start, size_t& length) noexcept
    {
        start = p;
        while (isNameChar (*p))
            ++p;
        length = (size_t) (p - start);
        return length > 0;
    }

    /** The same Identifier for the same name, without a trip to the string pool each time. */
    juce::Identifier identifier (const char* start, size_t length)
    {
        // A linear search over the distinct names met so far, tags and attributes alike. Lengths
        // are compared first, so "gain" never matches "gain2".
        for (auto& [name, id] : names)
            if (name.size() == length && std::memcmp (name.data(), start, length) == 0)
                return id;

        names.emplace_back (std::string (start, length), juce::Identifier (juce::String::fromUTF8 (start, (int) length)));
        return names.back().second;
    }

    static void appendUtf8 (std::string& out, juce::juce_wchar c)
    {
        // One character takes at most four bytes. Their number is asked for beforehand because
        // write moves its pointer and adds no null, so append needs the length.
        char bytes[8];
        const auto n = juce::CharPointer_UTF8 (bytes).getBytesRequiredFor (c);
        juce::CharPointer_UTF8 writer (bytes);
        writer.write (c);
        out.append (bytes, n);
    }

    /** A double-quoted value after the opening quote, up to and past the closing one. */
    bool readValue (std::string& out)
    {
        out.clear();
        for (;;)
        {
            // Copies everything up to the next quote, ampersand or end in one go. Bytes of
            // multi-byte UTF-8 characters never equal these ASCII ones, so they pass through
            // unchanged.
            const auto* run = p;
            while (*p != '"' && *p != '&' && *p != 0)
                ++p;
            out.append (run, (size_t) (p - run));

            if (*p == '"')
            {
                ++p;
                return true;
            }
            if (*p == 0 || ! readEntity (out))
                return false;
        }
    }

    bool readEntity (std::string& out)
    {
        struct Named { const char* text; size_t length; char c; };
        static constexpr Named named[] = { { "&amp;", 5, '&' }, { "&lt;", 4, '<' }, { "&gt;", 4, '>' },
                                           { "&quot;", 6, '"' }, { "&apos;", 6, '\'' } };
        for (const auto& e : named)
            if (std::strncmp (p, e.text, e.length) == 0)
            {
                out += e.c;
                p += e.length;
                return true;
            }

        if (p[1] != '#')
            return false;

        const bool hex = p[2] == 'x';
        const auto* digits = p + (hex ? 3 : 2);
        juce::uint32 code = 0;
        int count = 0;
        // "&#x41;" gives 4 * 16 + 1 = 65 and "&#65;" gives 6 * 10 + 5 = 65, both 'A'. An eighth
        // digit fails, so the code stays within 28 bits and cannot overflow; the final null is no
        // digit and ends the loop too.
        for (; *digits != ';'; ++digits, ++count)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) *digits);
            if (digit < 0 || (! hex && digit > 9) || count >= 7)
                return false;
            code = code * (hex ? 16u : 10u) + (juce::uint32) digit;
        }

        // A character JUCE would append as it is: none of the codes it treats otherwise.
        if (count == 0 || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;

        appendUtf8 (out, (juce::juce_wchar) code);
        p = digits + 1;
        return true;
    }

    // On success p stands just past the element; after a false neither p nor the element may be
    // used further.
    bool readElement (juce::ValueTree& element, int depth)
    {
        if (depth >= maximumDepth || *p != '<')
            return false;
        ++p;

        const char* tagStart;
        size_t tagLength;
        if (! readName (tagStart, tagLength))
            return false;
        element = juce::ValueTree (identifier (tagStart, tagLength));

        for (;;)
        {
            // Remembered before the space is skipped: an attribute needs space before it, so
            // a="1"b="2" fails, while "/" and ">" may follow directly.
            const auto spaced = isSpace (*p);
            skipSpace();
            if (*p == '/')
            {
                if (p[1] != '>')
                    return false;
                p += 2;
                return true;
            }
            if (*p == '>')
            {
                ++p;
                break;
            }

            const char* nameStart;
            size_t nameLength;
            if (! spaced || ! readName (nameStart, nameLength))
                return false;
            skipSpace();
            if (*p != '=')
                return false;
            ++p;
            skipSpace();
            if (*p != '"' )
                return false;
            ++p;

            // Binary values and repeated names are read by JUCE's own path.
            if (nameLength >= 7 && std::strncmp (nameStart, "base64:", 7) == 0)
                return false;
            const auto name = identifier (nameStart, nameLength);
            if (element.hasProperty (name) || ! readValue (value))
                return false;
            // Copies the text out, because the next attribute, here or in a child, overwrites the
            // shared scratch string. Numbers stay text as well.
            element.setProperty (name, juce::String::fromUTF8 (value.data(), (int) value.size()), nullptr);
        }

        // Only tags may stand between the start and end tag. A comment gets past the '<' test but
        // fails in the nested readElement, as '!' starts no name.
        for (;;)
        {
            skipSpace();
            if (p[0] != '<')
                return false;

            if (p[1] == '/')
            {
                p += 2;
                // Compares only the opening name's length. A longer name still fails: "</ab>"
                // against "<a>" leaves p on 'b', which is not the '>' expected below.
                if (std::strncmp (p, tagStart, tagLength) != 0)
                    return false;
                p += tagLength;
                skipSpace();
                if (*p != '>')
                    return false;
                ++p;
                return true;
            }

            juce::ValueTree child;
            if (! readElement (child, depth + 1))
                return false;
            element.appendChild (child, nullptr);
        }
    }

    const char* p;
    std::string value;
    std::vector<std::pair<std::string, juce::Identifier>> names;
};
} // namespace

juce::ValueTree readPlainXmlTree (const juce::String& text)
{
    juce::ValueTree root;
    PlainXmlReader reader (text.toRawUTF8());
    if (! reader.readDocument (root))
        return {};
    return root;
}

} // namespace kelo
