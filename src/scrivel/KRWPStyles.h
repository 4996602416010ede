#pragma once

// What every style answers for the text system: the separator of property names, colour names
// for descriptions, and the naming of new styles.

#include <QString>

class Class;
class Color;
class KRSStyle;
class KRSStylesheet;

/// Appends the localised ", " unless the text is empty.
void KRWPAppendPropertyNameSeparator(QString& text);
/// A localised colour word from the colour's RGB components and hue ("Gray", "Brown" …); a null
/// string, after telling the assertion handler, when none applies.
QString KRWPColorName(const Color& color);
/// A name that no style of the class in the stylesheet has, counted on from the parent's name:
/// "Heading 2" gives "Heading 3" (or the next free number), "7" gives "8", none gives "Style 2".
QString KRWPUniqueNameWithParentName(const QString& parentName, const Class& styleClass,
                                     const KRSStylesheet* stylesheet);
bool KRWPStyleIsRoot(const KRSStyle& style);
/// The other style is found by walking the parents upwards from this one's parent.
bool KRWPStyleIsChildOfStyle(const KRSStyle& style, const KRSStyle& ancestor);
