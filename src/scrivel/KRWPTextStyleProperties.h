#pragma once

#include <QString>

/// The keys of the text styles that the storage reads.
inline QString KRWPFollowingParagraphStyleProperty() { return QStringLiteral("followingParagraphStyle"); }
inline QString KRWPOutlineLevelProperty() { return QStringLiteral("outlineLevel"); }
inline QString KRWPLayoutParagraphStyleProperty() { return QStringLiteral("layoutParagraphStyle"); }
inline QString KRWPSectionLayoutStyleProperty() { return QStringLiteral("sectionLayoutStyle"); }
