#pragma once

#include <QString>

// The keys through which list levels and their label values are read and changed, shared with
// the list style's per-level pseudo-properties.
inline QString KRWPLLLabelTypeProperty() { return QStringLiteral("labelType"); }
inline QString KRWPLLBulletImageProperty() { return QStringLiteral("bulletImage"); }
inline QString KRWPLLTextLabelProperty() { return QStringLiteral("textLabel"); }
inline QString KRWPLLScaleProperty() { return QStringLiteral("scale"); }
inline QString KRWPLLBaselineOffsetProperty() { return QStringLiteral("baselineOffset"); }
inline QString KRWPLLScaleWithTextProperty() { return QStringLiteral("scaleWithText"); }
inline QString KRWPLLLabelAlignmentProperty() { return QStringLiteral("labelAlignment"); }
/// A list level's only: where the label stands.
inline QString KRWPLLLabelPositionProperty() { return QStringLiteral("labelPosition"); }
/// A list level's only: the text's start measured from the label.
inline QString KRWPLLTextPositionProperty() { return QStringLiteral("textPosition"); }

// The list style's per-level arrays, nine entries each.
inline QString KRWPListTextIndentsProperty() { return QStringLiteral("listTextIndents"); }
inline QString KRWPListLabelIndentsProperty() { return QStringLiteral("listLabelIndents"); }
inline QString KRWPListLabelTypesProperty() { return QStringLiteral("listLabelTypes"); }
inline QString KRWPListLabelGeometriesProperty() { return QStringLiteral("listLabelGeometries"); }
/// The label character style of a level, through a list level.
inline QString KRWPCharacterStyleProperty() { return QStringLiteral("characterStyle"); }
/// The stem of the nine label character style keys: "labelCharacterStyle1" … "labelCharacterStyle9".
inline QString KRWPLabelCharacterStyleProperty() { return QStringLiteral("labelCharacterStyle"); }
/// Older documents kept a list style's levels as one array of list levels under this key.
inline QString OldKRWPListLevelsProperty() { return QStringLiteral("listLevels"); }

// The list style's per-level font keys, for the inspectors: the label's size, colour and font
// name, and the body text's font and size.
inline QString KRWPListLevelFontSizeProperty() { return QStringLiteral("listLevelFontSize"); }
inline QString KRWPListLevelFontColorProperty() { return QStringLiteral("listLevelLabelColor"); }
inline QString KRWPListLevelFontNameProperty() { return QStringLiteral("listLevelFontName"); }
inline QString KRWPListBodyFontProperty() { return QStringLiteral("listLevelBodyFont"); }
inline QString KRWPListBodyFontSizeProperty() { return QStringLiteral("listLevelBodyFontSize"); }

