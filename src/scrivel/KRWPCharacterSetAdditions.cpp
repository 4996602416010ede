#include "KRWPCharacterSetAdditions.h"

#include <algorithm>
#include <vector>

namespace {

template <std::size_t N>
CharacterSet characterSetOfUnits(const char16_t (&units)[N])
{
    return characterSetWithCharacters(units, std::uint32_t(N));
}

} // namespace

CharacterSet characterSetWithCharacters(const char16_t* characters, std::uint32_t length)
{
    // Units one by one: a lone surrogate is a member as it stands.
    std::vector<char16_t> units(characters, characters + (characters ? length : 0));
    std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());
    return CharacterSet::fromPredicate([units = std::move(units)](char32_t c) {
        return c <= 0xFFFF && std::binary_search(units.begin(), units.end(), char16_t(c));
    });
}

const CharacterSet& breakingSpaceCharacterSet()
{
    static const char16_t units[] = {0x0020, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
                                     0x2007, 0x2008, 0x2009, 0x200A, 0x200B, 0x205F, 0x3000};
    static const CharacterSet set = characterSetOfUnits(units);
    return set;
}

const CharacterSet& invisibleCharacterSet()
{
    static const char16_t units[] = {0x0020, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
                                     0x2007, 0x2008, 0x2009, 0x200A, 0x200B, 0x205F, 0x3000, 0x00A0,
                                     0x2007, 0x202F, 0xFEFF, 0x0009, 0x0004, 0x0005, 0x000C, 0x0007,
                                     0x000A, 0x000B, 0x2029, 0x2028, 0x000D, 0xFFFC, 0x000E};
    static const CharacterSet set = characterSetOfUnits(units);
    return set;
}

const CharacterSet& spaceCharacterSet()
{
    static const char16_t units[] = {0x0020, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005,
                                     0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x200B, 0x205F,
                                     0x3000, 0x00A0, 0x2007, 0x202F, 0xFEFF};
    static const CharacterSet set = characterSetOfUnits(units);
    return set;
}

const CharacterSet& unusualCharacterSet()
{
    static const char16_t units[] = {0x0004, 0x0005, 0x000C, 0x0007, 0x000A, 0x000B, 0x2029,
                                     0x2028, 0x000D, 0x0009, 0xFFFC, 0x000E, 0xFFFD};
    static const CharacterSet set = characterSetOfUnits(units)
                                        .united(CharacterSet::controlCharacters())
                                        .united(CharacterSet::illegalCharacters());
    return set;
}

const CharacterSet& normalQuotesCharacterSet()
{
    static const char16_t units[] = {0x0022, 0x0027};
    static const CharacterSet set = characterSetOfUnits(units);
    return set;
}

const CharacterSet& smartSingleQuotesCharacterSet()
{
    static const char16_t units[] = {0x2018, 0x2019};
    static const CharacterSet set = characterSetOfUnits(units);
    return set;
}

const CharacterSet& smartDoubleQuotesCharacterSet()
{
    static const char16_t units[] = {0x201C, 0x201D};
    static const CharacterSet set = characterSetOfUnits(units);
    return set;
}

const CharacterSet& smartQuotesCharacterSet()
{
    static const char16_t units[] = {0x2018, 0x2019, 0x201C, 0x201D};
    static const CharacterSet set = characterSetOfUnits(units);
    return set;
}

const CharacterSet& allQuotesCharacterSetExcludingLeft()
{
    static const char16_t units[] = {0x2019, 0x201D, 0x0022, 0x0027, 0x2018, 0x201C};
    static const CharacterSet set = characterSetOfUnits(units);
    return set;
}

const CharacterSet& allQuotesCharacterSetExcludingRight()
{
    static const char16_t units[] = {0x2018, 0x201C, 0x0022, 0x0027};
    static const CharacterSet set = characterSetOfUnits(units);
    return set;
}
