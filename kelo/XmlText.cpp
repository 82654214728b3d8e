#include "XmlText.h"
#include <cstring>

namespace kelo
{

namespace
{
bool startsWith (const char* p, const char* prefix) noexcept
{
    return std::strncmp (p, prefix, std::strlen (prefix)) == 0;
}

bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/** The character after the end of a tag that starts at p ('<'), with quoted
    attribute values skipped; null when the tag never ends. */
const char* endOfTag (const char* p) noexcept
{
    char quote = 0;
    for (++p; *p != 0; ++p)
    {
        if (quote != 0)
        {
            if (*p == quote)
                quote = 0;
        }
        else if (*p == '"' || *p == '\'')
        {
            quote = *p;
        }
        else if (*p == '>')
        {
            return p + 1;
        }
    }
    return nullptr;
}
} // namespace

bool isAcceptableXml (const juce::String& text)
{
    // Scanned as bytes: character steps over invalid UTF-8 can run past the end.
    const char* p = text.toRawUTF8();
    if (std::strlen (p) > DocumentLimits::maxXmlBytes)
        return false;

    while (isSpace (*p))
        ++p;

    if (startsWith (p, "<?"))
    {
        const char* end = std::strstr (p + 2, "?>");
        if (end == nullptr)
            return false;
        p = end + 2;
    }

    // JUCE also skips a processing instruction inside a tag, where our scan below
    // would take it for an attribute value; JUCE's parser reads our documents
    // with none after the prolog, so any is refused, quoted or not.
    if (std::strstr (p, "<?") != nullptr)
        return false;

    int depth = 0;
    bool rootSeen = false, rootClosed = false;

    while (*p != 0)
    {
        if (*p != '<')
        {
            // Only white space may follow the root element.
            if (rootClosed && ! isSpace (*p))
                return false;
            ++p;
            continue;
        }

        if (startsWith (p, "<!--"))
        {
            const char* end = std::strstr (p + 4, "-->");
            if (end == nullptr)
                return false;
            p = end + 3;
            continue;
        }

        if (startsWith (p, "<![CDATA["))
        {
            const char* end = std::strstr (p + 9, "]]>");
            if (end == nullptr || depth == 0)
                return false;
            p = end + 3;
            continue;
        }

        // DOCTYPE, entity declarations and processing instructions inside the document.
        if (startsWith (p, "<!") || startsWith (p, "<?"))
            return false;

        const char* end = endOfTag (p);
        if (end == nullptr)
            return false;

        if (p[1] == '/')
        {
            if (--depth < 0)
                return false;
            rootClosed = depth == 0;
        }
        else
        {
            if (rootClosed)
                return false;
            rootSeen = true;
            if (end[-2] == '/')
                rootClosed = depth == 0;
            else if (++depth > DocumentLimits::maxXmlDepth)
                return false;
        }
        p = end;
    }

    return rootSeen && rootClosed && depth == 0;
}

std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text)
{
    if (! isAcceptableXml (text))
        return {};
    return juce::parseXML (text);
}

bool isAcceptableJson (const juce::String& text)
{
    // JUCE's parser takes strings in either quote.
    int depth = 0;
    char quote = 0;
    for (const char* p = text.toRawUTF8(); *p != 0; ++p)
    {
        const char c = *p;
        if (quote != 0)
        {
            if (c == '\\' && p[1] != 0)
                ++p;
            else if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > DocumentLimits::maxJsonDepth)
                return false;
        }
        else if (c == ']' || c == '}')
        {
            --depth;
        }
    }
    return true;
}

juce::var parseJsonText (const juce::String& text)
{
    return isAcceptableJson (text) ? juce::JSON::fromString (text) : juce::var();
}

} // namespace kelo
