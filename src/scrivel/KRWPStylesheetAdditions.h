#pragma once

// What text editing, pasting and importing ask of a stylesheet: its styles of a kind, a style by
// name, fresh identifiers, the paragraph style of an outline level, and the mapping of another
// stylesheet's styles into this one. Main thread only.

#include "Object.h"

#include <QHash>
#include <QString>

#include <vector>

class Class;
class Dictionary;
class KRSStyle;
class KRSStylesheet;
class KRUMutableRetainedPointerSet;
class KRUPointerKeyDictionary;
class Set;

extern const QString kKRWPBeginMapStylesNotification; // "kKRWPBeginMapStylesNotification"
extern const QString kKRWPEndMapStylesNotification;   // "kKRWPEndMapStylesNotification"

/// How a mapping treats an identified source style whose counterpart exists but differs.
enum KRWPStyleMapType : int {
    /// An anonymous child of the counterpart with the source's own overrides.
    KRWPStyleMapVariation = 0,
    /// A new identified style with a unique name and identifier.
    KRWPStyleMapNewStyle = 1,
    /// The source's own overrides written into the counterpart.
    KRWPStyleMapOverwrite = 2,
    /// The counterpart as it is, without comparing.
    KRWPStyleMapUseExisting = 3,
    /// The counterpart takes the source's resolved values, minus what its parent gives alike.
    KRWPStyleMapReplaceValues = 4,
};

// Lookups.

/// The identified and anonymous styles of the class or a subclass, in a new set.
Ref<KRUMutableRetainedPointerSet> KRWPStylesOfKindOfClass(const KRSStylesheet& sheet, const Class& cls);
Ref<KRUMutableRetainedPointerSet> KRWPIdentifiedStylesOfKindOfClass(const KRSStylesheet& sheet, const Class& cls);
Ref<KRUMutableRetainedPointerSet> KRWPAnonymousStylesOfKindOfClass(const KRSStylesheet& sheet, const Class& cls);
/// Any style of exactly the class with the name; more than one is reported.
KRSStyle* KRWPStyleOfClassWithName(const KRSStylesheet& sheet, const Class& cls, const QString& name);
/// The identified style of exactly the class with the name; none for none. A missing class or
/// a missing or empty name is reported.
KRSStyle* KRWPIdentifiedStyleOfClassWithName(const KRSStylesheet& sheet, const Class* cls, const QString& name);
/// "<kind>-style-N" with N one above the class's last number that no identified style of the
/// stylesheet holds. The count is kept per class for the whole process, so identifiers keep
/// growing across stylesheets.
QString KRWPUniqueIdentifierForClass(const KRSStylesheet& sheet, const Class& cls);
/// The per-class counts behind those identifiers, and setting them: a test that expects the
/// numbers to start afresh clears them and puts them back afterwards.
QHash<QString, int> KRWPUniqueIdentifierCountsForTesting();
void KRWPSetUniqueIdentifierCountsForTesting(QHash<QString, int> counts);
/// The paragraph style for the outline level (-1 body text, 0 … 8 headings), creating "Body" or
/// a "Heading n" when there is none; none past level 8.
KRSStyle* KRWPParagraphStyleWithOutlineLevel(KRSStylesheet& sheet, int level);
/// The first identified paragraph style of exactly the paragraph class at the level whose
/// outline style type is the body's (1) or a heading's (2) when `specified`, else 0.
KRSStyle* KRWPParagraphStyleWithOutlineLevelSpecified(const KRSStylesheet& sheet, int level, bool specified);

// Creating and varying.

/// A copy of the style added under a fresh identifier and name. Section and layout styles are
/// copied only: no identifier, no name, not added.
Ref<KRSStyle> KRWPCopyAndAddStyle(KRSStylesheet& sheet, const KRSStyle* style);
/// The stylesheet's variation of its own style with the other style's identifier (its parent's
/// for an anonymous one), carrying the other's overrides and lock.
Ref<KRSStyle> KRWPVariationWithStyle(KRSStylesheet& sheet, const KRSStyle* style);
/// Whether every entry of both maps equals the style's resolved value.
bool KRWPPropertiesMatchStyleAndAncestors(const KRSStyle* style, const Dictionary* explicitMap,
                                          const Dictionary* implicitMap, bool isLocked);

// Mapping.

/// The map from the source's styles (the given ones, or all of it and of its parents) to their
/// counterparts in the target, by type 0; other programs' table, cell, vector and chart styles
/// are left out.
Ref<KRUPointerKeyDictionary> KRWPMapStorageStyles(KRSStylesheet& source, const Set* styles, KRSStylesheet& target,
                                                  KRUPointerKeyDictionary* map = nullptr);
/// Maps the styles into the target in order, parents and referenced styles first; references
/// between the new styles point to counterparts, and rings of references end.
Ref<KRUPointerKeyDictionary> KRWPMapStylesFromArray(KRSStylesheet& target, const std::vector<Ref<KRSStyle>>& styles,
                                                    KRUPointerKeyDictionary* map, int mapType);
Ref<KRUPointerKeyDictionary> KRWPMapStylesFromSet(KRSStylesheet& target, const Set& styles,
                                                  KRUPointerKeyDictionary* map, int mapType);
/// The counterpart recorded for the style; none when it has none (or is still being mapped).
KRSStyle* KRWPMappedStyle(const KRUPointerKeyDictionary* map, const KRSStyle* style);

// Maintenance.

/// Removes every anonymous style that nothing uses.
void KRWPRemoveUnusedStyles(KRSStylesheet& sheet);
/// Gives every character and paragraph style with a resolved language this one.
void KRWPConvertLanguagesTo(KRSStylesheet& sheet, const QString& language);
