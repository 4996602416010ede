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
