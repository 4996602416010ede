#include "KRWPMargins.h"

#include "KRWPlibxmlUtils.h"

#include "KRACommon.h"

#include "Format.h"

#include <QHashFunctions>

TV_DEFINE_CLASS(KRWPMargins, Object)

Ref<KRWPMargins> KRWPMargins::margins()
{
    return Ref<KRWPMargins>::adopt(new KRWPMargins);
}

Ref<KRWPMargins> KRWPMargins::make(float top, float left, float bottom, float right, float header, float footer,
                                   bool facingPages)
{
    Ref<KRWPMargins> margins = KRWPMargins::margins();
    margins->m_top = top;
    margins->m_left = left;
    margins->m_bottom = bottom;
    margins->m_right = right;
    margins->m_header = header;
    margins->m_footer = footer;
    margins->m_facingPages = facingPages;
    return margins;
}

float KRWPMargins::leftInsetForPage(int page) const noexcept
{
    return swapsSidesOnPage(page) ? m_right : m_left;
}

float KRWPMargins::rightInsetForPage(int page) const noexcept
{
    return swapsSidesOnPage(page) ? m_left : m_right;
}

bool KRWPMargins::isEqual(const Object* other) const
{
    const auto* margins = dynamic_cast<const KRWPMargins*>(other);
    return margins && margins->m_top == m_top && margins->m_left == m_left && margins->m_bottom == m_bottom
        && margins->m_right == m_right && margins->m_header == m_header && margins->m_footer == m_footer
        && margins->m_facingPages == m_facingPages;
}

std::size_t KRWPMargins::hash() const
{
    // 0 and −0 are equal, so they must hash alike.
    auto part = [](float inset) { return qHash(inset == 0 ? 0.0f : inset); };
    return part(m_top) ^ (part(m_left) << 1) ^ (part(m_bottom) << 2) ^ (part(m_right) << 3) ^ (part(m_header) << 4)
        ^ (part(m_footer) << 5) ^ std::size_t(m_facingPages);
}

Ref<Object> KRWPMargins::copy() const
{
    return make(m_top, m_left, m_bottom, m_right, m_header, m_footer, m_facingPages);
}

QString KRWPMargins::description() const
{
    return formatted("<%@: topInset=%f; leftInset=%f; bottomInset=%f; rightInset=%f; headerInset=%f; footerInset=%f "
                     "facingPages=%d>",
                     className(), double(m_top), double(m_left), double(m_bottom), double(m_right), double(m_header),
                     double(m_footer), int(m_facingPages));
}

void KRWPMargins::encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    SetFloatValueOfNSAttributeOrRaise(node, KeyrackNamespace, "top", double(m_top));
    SetFloatValueOfNSAttributeOrRaise(node, KeyrackNamespace, "left", double(m_left));
    SetFloatValueOfNSAttributeOrRaise(node, KeyrackNamespace, "bottom", double(m_bottom));
    SetFloatValueOfNSAttributeOrRaise(node, KeyrackNamespace, "right", double(m_right));
    SetFloatValueOfNSAttributeOrRaise(node, KeyrackNamespace, "header", double(m_header));
    SetFloatValueOfNSAttributeOrRaise(node, KeyrackNamespace, "footer", double(m_footer));
    SetBoolValueOfNSAttributeOrRaise(node, KeyrackNamespace, "facing-pages", m_facingPages);
}

Ref<Object> KRWPMargins::initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    m_top = float(FloatValueOfAttribute(node, nullptr, "top", 0));
    m_left = float(FloatValueOfAttribute(node, nullptr, "left", 0));
    m_bottom = float(FloatValueOfAttribute(node, nullptr, "bottom", 0));
    m_right = float(FloatValueOfAttribute(node, nullptr, "right", 0));
    m_header = float(FloatValueOfAttribute(node, nullptr, "header", 0));
    m_footer = float(FloatValueOfAttribute(node, nullptr, "footer", 0));
    m_facingPages = BoolValueOfAttribute(node, nullptr, "facing-pages", false);
    return Ref<Object>::retain(this);
}
