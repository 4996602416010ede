#include "KRWPExternalTextWrap.h"

#include "KRWPlibxmlUtils.h"

#include "KRACommon.h"

#include "KRUAssert.h"

#include "Format.h"

#include <algorithm>
#include <bit>
#include <cmath>

TV_DEFINE_CLASS(KRWPExternalTextWrap, Object)

namespace {

const char* const kWPWrapStyleNames[2] = {"regular", "tight"};
const char* const kWPWrapDirectionNames[3] = {"left", "right", "both"};
const char* const kWPAttachmentWrapTypeNames[2] = {"aligned", "unaligned"};
const char* const kWPFloatingWrapTypeNames[3] = {"directional", "neither", "largest"};

bool wrapFloatsClose(float mine, float theirs)
{
    return mine == theirs || std::fabs(mine - theirs) <= std::fabs(mine) * 0.000001f;
}

const char* wrapCodeName(std::int32_t code, int count, const char* const* names)
{
    return code >= 0 && code < count ? names[code] : nullptr;
}

QString describedWrapCode(std::int32_t code, std::initializer_list<const char*> names)
{
    if (code < 0 || code >= std::int32_t(names.size()))
        return QString();
    return QString::fromLatin1(names.begin()[code]);
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

} // namespace

Ref<KRWPExternalTextWrap> KRWPExternalTextWrap::externalTextWrap()
{
    return Ref<KRWPExternalTextWrap>::adopt(new KRWPExternalTextWrap);
}

Ref<KRWPExternalTextWrap> KRWPExternalTextWrap::make(std::int32_t style, bool floatingWrapEnabled,
                                                     bool inlineWrapEnabled, std::int32_t direction,
                                                     std::int32_t floatingType, std::int32_t attachmentType,
                                                     float margin, float alphaThreshold)
{
    Ref<KRWPExternalTextWrap> wrap = externalTextWrap();
    wrap->m_style = style;
    wrap->m_floatingWrapEnabled = floatingWrapEnabled;
    wrap->m_inlineWrapEnabled = inlineWrapEnabled;
    wrap->m_direction = direction;
    wrap->m_floatingWrapType = floatingType;
    wrap->m_attachmentWrapType = attachmentType;
    wrap->m_margin = margin;
    wrap->m_alphaThreshold = alphaThreshold;
    return wrap;
}

bool KRWPExternalTextWrap::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* wrap = dynamic_cast<const KRWPExternalTextWrap*>(other);
    return wrap && wrap->m_style == m_style && wrap->m_floatingWrapEnabled == m_floatingWrapEnabled
        && wrap->m_inlineWrapEnabled == m_inlineWrapEnabled && wrap->m_direction == m_direction
        && wrap->m_attachmentWrapType == m_attachmentWrapType && wrap->m_floatingWrapType == m_floatingWrapType
        && wrapFloatsClose(m_margin, wrap->m_margin) && wrapFloatsClose(m_alphaThreshold, wrap->m_alphaThreshold);
}

std::size_t KRWPExternalTextWrap::hash() const
{
    // Margin and alpha threshold are compared with a tolerance, so their bits cannot take part:
    // equal wraps must hash alike.
    std::uint32_t value = std::uint32_t(m_style);
    for (std::uint32_t field : {std::uint32_t(m_floatingWrapEnabled), std::uint32_t(m_inlineWrapEnabled),
                                std::uint32_t(m_direction), std::uint32_t(m_attachmentWrapType),
                                std::uint32_t(m_floatingWrapType)})
        value = std::rotl(value, 11) ^ field;
    return std::rotl(value, 11);
}

QString KRWPExternalTextWrap::description() const
{
    return formatted("KRWPExternalTextWrap wrapStyle=%@, floatingWrapEnabled=%@, inlineWrapEnabled=%@, "
                     "wrapDirection=%@, attachmentWrapType=%@, floatingWrapType=%@, margin=%f, alphaThreshold=%f",
                     describedWrapCode(m_style, {"Regular", "Tight"}), yesNo(m_floatingWrapEnabled),
                     yesNo(m_inlineWrapEnabled), describedWrapCode(m_direction, {"Left", "Right", "Both"}),
                     describedWrapCode(m_attachmentWrapType, {"Aligned", "AlignedNeither"}),
                     describedWrapCode(m_floatingWrapType, {"Directional", "Neither", "Largest"}), double(m_margin),
                     double(m_alphaThreshold));
}

void KRWPExternalTextWrap::encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    auto writeName = [this, node](const char* attribute, std::int32_t code, int count, const char* const* names) {
        if (const char* name = wrapCodeName(code, count, names))
            SetValueOfNSAttributeOrRaise(node, KeyrackNamespace, attribute, name);
        else
            KRU_FAIL("%s %d has no name", attribute, int(code));
    };
    writeName("wrap-style", m_style, 2, kWPWrapStyleNames);
    if (m_floatingWrapEnabled)
        SetBoolValueOfNSAttributeOrRaise(node, KeyrackNamespace, "floating-wrap-enabled", true);
    if (m_inlineWrapEnabled)
        SetBoolValueOfNSAttributeOrRaise(node, KeyrackNamespace, "inline-wrap-enabled", true);
    writeName("direction", m_direction, 3, kWPWrapDirectionNames);
    writeName("attachment-wrap-type", m_attachmentWrapType, 2, kWPAttachmentWrapTypeNames);
    writeName("floating-wrap-type", m_floatingWrapType, 3, kWPFloatingWrapTypeNames);
    SetFloatValueOfNSAttributeOrRaise(node, KeyrackNamespace, "margin", double(m_margin));
    SetFloatValueOfNSAttributeOrRaise(node, KeyrackNamespace, "alpha-threshold", double(m_alphaThreshold));
}

Ref<Object> KRWPExternalTextWrap::initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    // Each value is read into a fresh instance, so filling it in keeps the value immutable to
    // everyone who can see it.
    auto index = [node](const char* attribute, int count, const char* const* names) {
        return std::max(0, IndexOfNSAttributeValue(count, names, node, nullptr, attribute));
    };
    m_style = index("wrap-style", 2, kWPWrapStyleNames);
    m_floatingWrapEnabled = BoolValueOfAttribute(node, nullptr, "floating-wrap-enabled", false);
    m_inlineWrapEnabled = BoolValueOfAttribute(node, nullptr, "inline-wrap-enabled", false);
    m_direction = index("direction", 3, kWPWrapDirectionNames);
    m_attachmentWrapType = index("attachment-wrap-type", 2, kWPAttachmentWrapTypeNames);
    m_floatingWrapType = index("floating-wrap-type", 3, kWPFloatingWrapTypeNames);
    m_margin = float(FloatValueOfAttribute(node, nullptr, "margin", 0));
    m_alphaThreshold = float(FloatValueOfAttribute(node, nullptr, "alpha-threshold", 0));
    return Ref<Object>::retain(this);
}
