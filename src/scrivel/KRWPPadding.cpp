#include "KRWPPadding.h"

#include "KRWPlibxmlUtils.h"

#include "KRACommon.h"

#include "KRUAssert.h"

#include "Format.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRWPPadding, Object)

namespace {

bool isIllegalPaddingInset(float inset)
{
    return std::isnan(inset) || inset > KRWPPadding::insanelyLargePadding;
}

float clampedPaddingInset(float inset)
{
    // Written so that not a number falls to 0: every comparison with it is false.
    const float positive = inset > 0 ? inset : 0.0f;
    return std::min(positive, KRWPPadding::insanelyLargePadding);
}

} // namespace

Ref<KRWPPadding> KRWPPadding::padding()
{
    return Ref<KRWPPadding>::adopt(new KRWPPadding);
}

Ref<KRWPPadding> KRWPPadding::make(float top, float left, float bottom, float right)
{
    Ref<KRWPPadding> padding = KRWPPadding::padding();
    padding->setClampedInsets(top, left, bottom, right);
    return padding;
}

void KRWPPadding::setClampedInsets(float top, float left, float bottom, float right)
{
    KRU_ASSERT(!isIllegalPaddingInset(top) && !isIllegalPaddingInset(left) && !isIllegalPaddingInset(bottom)
                   && !isIllegalPaddingInset(right),
               "Illegal huge padding value");
    m_top = clampedPaddingInset(top);
    m_left = clampedPaddingInset(left);
    m_bottom = clampedPaddingInset(bottom);
    m_right = clampedPaddingInset(right);
}

bool KRWPPadding::isEqual(const Object* other) const
{
    const auto* padding = dynamic_cast<const KRWPPadding*>(other);
    return padding && padding->m_top == m_top && padding->m_left == m_left && padding->m_bottom == m_bottom
        && padding->m_right == m_right;
}

std::size_t KRWPPadding::hash() const
{
    // 0 and −0 are equal, so they must hash alike.
    auto part = [](float inset) { return qHash(inset == 0 ? 0.0f : inset); };
    return part(m_top) ^ (part(m_left) << 1) ^ (part(m_bottom) << 2) ^ (part(m_right) << 3);
}

Ref<Object> KRWPPadding::copy() const
{
    Ref<KRWPPadding> padding = objectCast<KRWPPadding>(objectClass().createInstance());
    if (!padding)
        padding = KRWPPadding::padding();
    padding->setClampedInsets(m_top, m_left, m_bottom, m_right);
    return padding;
}

QString KRWPPadding::description() const
{
    return formatted("<%@: topInset=%f; leftInset=%f; bottomInset=%f; rightInset=%f>", objectClass().name(),
                     double(m_top), double(m_left), double(m_bottom), double(m_right));
}

void KRWPPadding::encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    SetFloatValueOfNSAttributeOrRaise(node, KeyrackNamespace, "top", double(m_top));
    SetFloatValueOfNSAttributeOrRaise(node, KeyrackNamespace, "left", double(m_left));
    SetFloatValueOfNSAttributeOrRaise(node, KeyrackNamespace, "bottom", double(m_bottom));
    SetFloatValueOfNSAttributeOrRaise(node, KeyrackNamespace, "right", double(m_right));
}

Ref<Object> KRWPPadding::initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    setClampedInsets(float(FloatValueOfAttribute(node, nullptr, "top", 0)),
                     float(FloatValueOfAttribute(node, nullptr, "left", 0)),
                     float(FloatValueOfAttribute(node, nullptr, "bottom", 0)),
                     float(FloatValueOfAttribute(node, nullptr, "right", 0)));
    return Ref<Object>::retain(this);
}
