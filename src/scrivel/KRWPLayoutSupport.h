#pragma once

#include "KRSStyle.h"
#include "KRWPTextBreaks.h"
#include "KRUTextServices.h"

#include "Number.h"

#include <QString>

/// What the layout manager's parts (lines, floating graphics, footnotes, keep rules) share: the
/// control characters that shape layout and the reading of style and text-services values, so
/// that every part agrees on them.
namespace KRWPLayoutSupport {

constexpr char16_t kSectionBreak = 4;
constexpr char16_t kPageBreak = 5;
constexpr char16_t kFootnoteBreak = 6;
constexpr char16_t kLayoutBreak = 7;
constexpr char16_t kIntraTopicSeparator = 11;
constexpr char16_t kContainerBreak = 12;
constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kAttachmentCharacter = 0xFFFC;

/// Whether the character ends a paragraph for layout.
inline bool runEndsParagraph(char16_t c)
{
    return isParagraphBreakingCharacter(c);
}

/// The style's value for the key; none without a style.
inline Ref<Object> runProperty(const KRSStyle* style, const QString& key)
{
    return style ? style->valueForProperty(key) : Ref<Object>();
}

/// The style's number for the key as a float; the fallback without a number.
inline float runFloatProperty(const KRSStyle* style, const QString& key, float fallback)
{
    const Ref<Object> value = runProperty(style, key);
    const Number* number = objectCast<const Number>(value.get());
    return number ? number->floatValue() : fallback;
}

/// The style's number for the key as an integer; 0 without a number.
inline int runIntProperty(const KRSStyle* style, const QString& key)
{
    const Ref<Object> value = runProperty(style, key);
    const Number* number = objectCast<const Number>(value.get());
    return number ? number->intValue() : 0;
}

inline bool runBoolProperty(const KRSStyle* style, const QString& key)
{
    return runIntProperty(style, key) != 0;
}

/// The text services' number for the key as an integer; 0 without services or a number.
inline int runIntServiceProperty(const KRUTextServices* services, const QString& key)
{
    const Number* number = services ? objectCast<const Number>(services->valueForProperty(key)) : nullptr;
    return number ? number->intValue() : 0;
}

} // namespace KRWPLayoutSupport
