#pragma once

// What every style answers for the text system: the separator of property names, colour names
// for descriptions, and the naming of new styles.

#include "Object.h"

#include <QString>

class Class;
class Color;
class KRSStyle;
class KRSStylesheet;
class Object;

/// Appends the localised ", " unless the text is empty.
void KRWPAppendPropertyNameSeparator(QString& text);
/// A localised colour word from the colour's RGB components and hue ("Gray", "Brown" …); a null
/// string, after telling the assertion handler, when none applies.
QString KRWPColorName(const Color& color);
/// A name that no style of the class in the stylesheet has, counted on from the parent's name:
/// "Heading 2" gives "Heading 3" (or the next free number), "7" gives "8", none gives "Style 2".
QString KRWPUniqueNameWithParentName(const QString& parentName, const Class& styleClass,
                                     const KRSStylesheet* stylesheet);
/// The same counted on from the parent's name; a missing class or stylesheet is the parent's.
QString KRWPUniqueNameWithParent(const KRSStyle* parent, const Class* styleClass, const KRSStylesheet* stylesheet);
bool KRWPStyleIsRoot(const KRSStyle& style);
/// The other style is found by walking the parents upwards from this one's parent.
bool KRWPStyleIsChildOfStyle(const KRSStyle& style, const KRSStyle& ancestor);

#include "KRAVersion.h"

#include <libxml/tree.h>

class KRAXMLArchiver;
class Set;

/// The localised "%@ point" filled with the value's text.
QString KRWPValueAndPoint(const QString& valueText);
/// A length in points in the user's ruler units, "%0.2g" then " inch", " centimeter", " point"
/// or " pica"; null, after telling the assertion handler, for any other unit.
QString KRWPPointsValueAndRulerUnits(double points);
/// Identified, with the identifier of its class's null style.
bool KRWPStyleIsNullStyle(const KRSStyle& style);
/// Identified and named; character and paragraph styles also consult "hidden".
bool KRWPStyleIsDisplayable(const KRSStyle& style, bool hideHiddenStyles = true);
/// Unused, unlocked, not a root, and every child removable too.
bool KRWPStyleCanRemove(const KRSStyle& style);
bool KRWPStyleHasAnonymousChildren(const KRSStyle& style);
/// The order of style lists: case-insensitive, numbers by value, in the user's locale.
int KRWPStyleNameCompare(const KRSStyle& style, const KRSStyle& other);
/// A text style's description of its overrides; none for other styles.
QString KRWPStyleOverrideDescription(const KRSStyle& style);
/// Whether two property values are the same: equal, or both absent (none and the null marker
/// count as absent).
bool KRWPSameStyleValue(const Object* a, const Object* b);
/// Equality; when collapsing, two styles of one class and lock where one is anonymous and they
/// share a parent (or one is the other's parent) are equal when no property differs.
bool KRWPStyleIsEqual(const KRSStyle* style, const KRSStyle* other, bool collapseProperties);
/// The same style, or one of its class that differs only in referenced styles that are
/// themselves equivalent. Styles that refer to each other in a ring are not equivalent.
bool KRWPStyleIsEquivalentToStyle(const KRSStyle& style, const KRSStyle* other);
/// The same test from a known set of differing property keys.
bool KRWPStyleIsEquivalentToStyleWithDifferingProperties(const KRSStyle& style, const KRSStyle* other,
                                                         const Set* differingProperties);
/// The text shown for a style variation: the current style against its base ("Heading, Bold"),
/// or "Removed " and the name of a removed style. Never empty: " " when nothing differs.
QString KRWPStyleDifferenceDescription(const KRSStyle* baseStyle, const KRSStyle* currentStyle,
                                       const KRSStyle* extraStyle, bool simplerLayoutDiffs = false);
/// Writes a reference to the style (its identifier, else its archive identifier) as the
/// attribute in the kr namespace, making sure the style is saved first; nothing when that fails.
void KRWPStyleArchiveForWP(KRSStyle& style, KRAXMLArchiver& archiver, xmlNodePtr node, const char* attributeName);

class Dictionary;
/// The character style that text of the paragraph style needs to show the given values over the
/// character style (or none): a variation of it (its parent when it is anonymous, the stylesheet's
/// null character style when there is none) with the values it does not already have; none when
/// a character style was given and the text would show every character property alike with the
/// paragraph style alone. A missing paragraph style or map is a programming error and answers none.
Ref<KRSStyle> KRWPVariationOfCharacterStyle(KRSStylesheet& stylesheet, KRSStyle* characterStyle,
                                            const KRSStyle* paragraphStyle, const Dictionary* properties,
                                            bool isLocked);
