/*
 * Sorts section names into generic shapes by their text alone. Apart from the wood test, which
 * searches the whole name, the tests pass their keywords to StartsWithKeyword, which compares the
 * upper-cased name.
 */
#include "libs/zelTools/SectionPropertyCalculator.h"

#include "libs/zelTools/pqText.h"

#include <cctype>
#include <initializer_list>

namespace {

std::string Upper(const std::string& s) { return pqAsciiUpper(s); }

bool StartsWithKeyword(const std::string& name, std::initializer_list<const char*> keywords, bool digitEnds = true)
{
    const std::string n = Upper(name);
    // A keyword that matches but runs on into a letter does not end the search: "RECTANGLE 300"
    // fails on RECT because of the A, then matches RECTANGLE. A name shorter than the keyword
    // simply compares unequal.
    for (const char* k : keywords) {
        const std::string key(k);
        if (n.compare(0, key.size(), key) != 0)
            continue;
        if (n.size() == key.size())
            return true;
        // std::isalpha needs a value in the range of unsigned char; a negative plain char would be
        // undefined behaviour.
        const unsigned char next = static_cast<unsigned char>(n[key.size()]);
        if (!std::isalpha(next) && (digitEnds || !std::isdigit(next)))
            return true;
    }
    return false;
}

} // namespace

bool SectionPropertyCalculator::IsRectangularSection(const std::string& name)
{
    return StartsWithKeyword(name, {"RECT", "RECTANGLE", "RECTANGULAR", "SQUARE", "BAR"});
}

bool SectionPropertyCalculator::IsWideFlangeSection(const std::string& name)
{
    return StartsWithKeyword(name, {"I", "ISECTION", "WIDEFLANGE"});
}

bool SectionPropertyCalculator::IsRoundSection(const std::string& name)
{
    return StartsWithKeyword(name, {"ROUND", "CIRCLE", "CIRCULAR", "ROD"});
}

bool SectionPropertyCalculator::IsTeeSection(const std::string& name)
{
    return StartsWithKeyword(name, {"TEE"});
}

bool SectionPropertyCalculator::IsChannelSection(const std::string& name)
{
    return StartsWithKeyword(name, {"CHANNEL"});
}

bool SectionPropertyCalculator::IsTubeSection(const std::string& name)
{
    return StartsWithKeyword(name, {"TUBE", "BOX"});
}

// With digitEnds false, "PIPE 6" is accepted and "PIPE6STD" is not.
bool SectionPropertyCalculator::IsPipeSection(const std::string& name)
{
    return StartsWithKeyword(name, {"PIPE"}, false);
}

bool SectionPropertyCalculator::IsAngleSection(const std::string& name)
{
    return StartsWithKeyword(name, {"ANGLE"});
}

// The keyword may stand anywhere in the name, with any character before or after it.
bool SectionPropertyCalculator::IsWoodSection(const std::string& name)
{
    const std::string n = Upper(name);
    for (const char* k : {"SAWNLUM", "GLULAMW", "GLULAMS"})
        if (n.find(k) != std::string::npos)
            return true;
    return false;
}
