#pragma once

#include <QString>

/// The keys of the text styles that the storage reads.
inline QString KRWPFollowingParagraphStyleProperty() { return QStringLiteral("followingParagraphStyle"); }
inline QString KRWPOutlineLevelProperty() { return QStringLiteral("outlineLevel"); }
inline QString KRWPLayoutParagraphStyleProperty() { return QStringLiteral("layoutParagraphStyle"); }
inline QString KRWPSectionLayoutStyleProperty() { return QStringLiteral("sectionLayoutStyle"); }
inline QString KRWPSectionStyleProperty() { return QStringLiteral("sectionStyle"); }
/// The user-info key under which a section's notifications carry the section.
inline QString kKRWPNotificationUserInfoSectionKey() { return KRWPSectionStyleProperty(); }

// Character properties, which paragraph styles carry too.
inline QString KRWPFontNameProperty() { return QStringLiteral("fontName"); }
inline QString KRWPFontSizeProperty() { return QStringLiteral("fontSize"); }
inline QString KRWPFontBoldProperty() { return QStringLiteral("bold"); }
inline QString KRWPFontItalicProperty() { return QStringLiteral("italic"); }
inline QString KRWPSuperscriptProperty() { return QStringLiteral("superscript"); }
inline QString KRWPTextBackgroundProperty() { return QStringLiteral("textBackground"); }

// Paragraph properties.
inline QString KRWPFillProperty() { return QStringLiteral("paragraphFill"); }
