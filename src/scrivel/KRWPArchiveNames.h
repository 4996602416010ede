#pragma once

// The vocabulary of the text archive: the names written for enumerations, the document versions
// at which forms change, and the codes of the element kinds a storage refuses.

#include "KRAVersion.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

/// Storage kinds 0 to 6: "body", "header", "footnote", "textbox", "note", "cell", "unclassified".
extern const char* const sWPKindNames[7];
/// The 20 kinds of tracked changes, "none" to "varf".
extern const char* const sKRWPChangeKindNames[20];
struct KRWPStorageTableIndexName {
    const char* name;
    int tableIndex;
};
/// The 18 tables a change of attributes names, "para" to "pflg".
extern const KRWPStorageTableIndexName sKRWPStorageTableIndexNames[18];
/// Date and time styles: "none", "short", "medium", "long", "full".
extern const char* const sStyleNames[5];
/// Merge categories: "from", "to".
extern const char* const sMergeCategoryNames[2];
/// The attribute of a link that opens in a new window; drawables write their flag under it too.
extern const char* const kAttrName_openInNewWindow; // "new-window"

// Versions at which the text archive's form changes.
inline constexpr KRAVersion kKRWPDocVersionBreakElementsArchived = 62005051000ULL;
inline constexpr KRAVersion kKRWPDocVersionExcludeChartsArchived = 62005082900ULL;
inline constexpr KRAVersion kKRWPDocVersionElementKindCodesArchived = 72006111000ULL;
inline constexpr KRAVersion kKRWPDocVersionCompositeElementKindCodes = 92008020800ULL;
inline constexpr KRAVersion kKRWPDocVersionOutlineCollapseArchived = 92008030100ULL;
inline constexpr KRAVersion kKRWPDocVersionOutlineHiddenArchived = 92008032800ULL;
inline constexpr KRAVersion kKRWPDocVersionReplacementChangeTypesArchived = KRA09MinimumDocumentVersion;
inline constexpr KRAVersion kKRWPDocVersionMoreFieldChangeSubTypesArchived = KRA09MinimumDocumentVersion;
inline constexpr KRAVersion kKRWPDocVersionMergeFieldTableFieldArchived = KRA09MinimumDocumentVersion;

/// One row of the element-kind table: the code character written in "excl", the kinds it stands
/// for and the first document version that knows it.
struct KRWPElementKindEntry {
    char code;
    std::uint32_t mask;
    KRAVersion lowestVersion;
};
/// Reports every repeated code character and every repeated mask of the rows as a programming
/// error, since either would make "excl" read back as other kinds than were written; answers
/// whether the rows are free of repeats.
bool KRWPCheckElementKindTable(const KRWPElementKindEntry* entries, std::size_t count);
/// Checks the element-kind table of the archive, the first time only.
void KRWPCheckElementKindTableOnce();

/// The "excl" codes for a set of refused element kinds in a document of the version; the bits no
/// code of that version expresses are left in `remaining`.
QByteArray KRWPElementKindCodes(std::uint32_t kinds, KRAVersion version, std::uint32_t* remaining);
/// The set of element kinds that an "excl" text names; unknown characters are ignored.
std::uint32_t KRWPElementKindsFromCodes(const char* codes);
