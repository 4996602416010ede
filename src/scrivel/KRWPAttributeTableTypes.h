#pragma once

// The kinds of attribute tables and the fixed sets of kinds that switch a table's behaviour on or
// off. What a table does with its objects (usage counts, document messages, undo, change
// tracking, marks) is decided here by kind, not by subclassing.

#include <QString>

#include <cstdint>

enum AttributeTableType : std::uint32_t {
    kParagraphTable = 0,
    kCharacterTable = 1,
    kAttachmentTable = 2,
    kSmartFieldTable = 3,
    kBookmarkTable = 4,
    kMergeFieldTable = 5,
    kCitationTable = 6,
    kSearchResultTable = 7,
    kGlyphVariantTable = 8,
    kMisspellingTable = 9,
    kGrammaticalErrorTable = 10,
    kParagraphBackupTable = 11,
    kSectionTable = 12,
    kLayoutStyleTable = 13,
    kTOCTable = 14,
    kFootnoteAttachmentTable = 15,
    kSectionBackupTable = 16,
    kLayoutStyleBackupTable = 17,
    kDynamicTable = 18,
};

enum AttributeTableClass : std::uint32_t {
    kNoTableClass = 0,
    kAnnotationTableClass = 1,
    kChangeTrackTableClass = 2,
    kCTParagraphsTableClass = 3,
    kCTDeletionsTableClass = 4,
    kCTInsertionsTableClass = 5,
    kWarningsMarkupTableClass = 6,
};

/// Whether a table class is one of the four classes of change-tracking tables (changes,
/// changed paragraphs, deletions, insertions).
constexpr bool KRWPIsChangeTrackingTableClass(std::uint32_t tableClass)
{
    return tableClass >= kChangeTrackTableClass && tableClass <= kCTInsertionsTableClass;
}

/// How a run record changed, as recorded for undo.
enum UpdateMode : std::uint32_t {
    kUpdateModeInsert = 0,
    kUpdateModeSet = 1,
    kUpdateModeRemove = 2,
    kUpdateModeDeactivate = 4,
    kUpdateModeReactivate = 5,
};

/// The number of fixed tables of every storage; dynamic tables sit at this index and above.
constexpr std::uint32_t kStaticTableCount = 18;
constexpr std::uint32_t kNotFoundIndex = 0x7FFFFFFF;

namespace krwp_kinds {

/// Membership of one kind of table (a fixed type, or a dynamic table of a class) in one of the sets.
struct KindSet {
    std::uint32_t fixedTypes; // bit t for fixed type t
    std::uint32_t dynamicClasses; // bit c for class c

    constexpr bool contains(std::uint32_t type, std::uint32_t tableClass) const noexcept
    {
        if (type < kStaticTableCount)
            return (fixedTypes >> type) & 1u;
        return tableClass < 32 && ((dynamicClasses >> tableClass) & 1u);
    }
};

constexpr std::uint32_t bits(std::uint32_t first, std::uint32_t last) noexcept
{
    std::uint32_t mask = 0;
    for (std::uint32_t i = first; i <= last; ++i)
        mask |= 1u << i;
    return mask;
}
constexpr std::uint32_t bit(std::uint32_t i) noexcept { return 1u << i; }

constexpr KindSet ManagesUsageCounts{bits(0, 7) | bits(11, 17), bits(1, 5)};
constexpr KindSet TracksOwnership{bits(2, 10) | bit(12) | bit(14) | bit(15) | bit(16), bits(1, 5)};
constexpr KindSet TracksStyles{bit(1) | bits(3, 10) | bit(14), bits(1, 6)};
constexpr KindSet RecordsUndo{bits(0, 6) | bit(8) | bits(11, 17), bits(1, 5)};
constexpr KindSet ChangeTracked{bit(0) | bit(1) | bit(3) | bit(4) | bit(5) | bit(11) | bit(12) | bit(13), 0};
constexpr KindSet MarksObjects{bits(3, 7) | bit(12) | bit(14), bits(1, 5)};
constexpr KindSet NotifiesObjects{bits(2, 7) | bits(12, 17), bits(1, 5)};
constexpr KindSet ParagraphRecords{bit(0) | bit(11) | bit(12) | bit(13) | bit(16) | bit(17), 0};
constexpr KindSet NonGrowing{bit(8) | bit(11) | bit(16) | bit(17), bits(2, 5)};
constexpr KindSet JoinsSplitFields{bits(3, 5), bits(1, 5)};
/// Tables of styles, which the container's document and stylesheet passes leave alone.
constexpr KindSet StyleHolding{bit(0) | bit(1) | bit(11) | bit(13) | bit(17), 0};

} // namespace krwp_kinds

/// The debugging name of a kind: the type's name for fixed tables, the class's for dynamic ones.
QString KindString(std::uint32_t type, std::uint32_t tableClass);
/// Whether the UTF-16 unit ends a paragraph.
bool KRWPIsBreakCharacter(char16_t c);
/// Whether the UTF-16 unit ends a line whatever follows: a paragraph's break or the line separator.
inline bool KRWPIsLineEndingCharacter(char16_t c)
{
    return c == 0x2028 || KRWPIsBreakCharacter(c);
}
