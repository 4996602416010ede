#include "KRWPLineSpacing.h"

#include "KRWPlibxmlUtils.h"

#include "KRACommon.h"

#include "KRUAssert.h"

#include "Format.h"

#include <bit>
#include <cstring>

TV_DEFINE_CLASS(KRWPLineSpacing, Object)

namespace {

const char* const kWPLineSpacingModeNames[5] = {"relative", "minimum", "absolute", "maximum", "oratim"};

std::uint32_t rotateLineSpacingHash(std::uint32_t value)
{
    return std::rotl(value, 11);
}

} // namespace

Ref<KRWPLineSpacing> KRWPLineSpacing::lineSpacing()
{
    return Ref<KRWPLineSpacing>::adopt(new KRWPLineSpacing);
}

Ref<KRWPLineSpacing> KRWPLineSpacing::make(std::int32_t mode, float amount)
{
    Ref<KRWPLineSpacing> spacing = lineSpacing();
    spacing->m_mode = mode;
    spacing->m_amount = amount;
    return spacing;
}

bool KRWPLineSpacing::isEqual(const Object* other) const
{
    const auto* spacing = dynamic_cast<const KRWPLineSpacing*>(other);
    return spacing && spacing->m_mode == m_mode && spacing->m_amount == m_amount;
}

std::size_t KRWPLineSpacing::hash() const
{
    // 0 and −0 are equal amounts, so they must hash alike.
    const float amount = m_amount == 0 ? 0.0f : m_amount;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &amount, sizeof bits);
    return rotateLineSpacingHash(rotateLineSpacingHash(std::uint32_t(m_mode)) ^ bits);
}

int KRWPLineSpacing::compare(const KRWPLineSpacing& other) const noexcept
{
    if (m_mode != other.m_mode)
        return m_mode < other.m_mode ? -1 : 1;
    if (m_amount < other.m_amount)
        return -1;
    if (m_amount > other.m_amount)
        return 1;
    return 0;
}

Ref<Object> KRWPLineSpacing::copy() const
{
    return make(m_mode, m_amount);
}

const char* KRWPLineSpacing::modeName(std::int32_t mode)
{
    return mode >= 0 && mode < 5 ? kWPLineSpacingModeNames[mode] : nullptr;
}

QString KRWPLineSpacing::description() const
{
    return formatted("<%@: mode=%s; amount=%f>", objectClass().name(), modeName(m_mode), double(m_amount));
}

void KRWPLineSpacing::encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr node, KRAVersion version)
{
    KRU_ASSERT(version >= KRA07MinimumDocumentVersion, "Unexpected version");
    SetFloatValueOfNSAttributeOrRaise(node, KeyrackNamespace, "amt", double(m_amount));
    if (const char* name = modeName(m_mode))
        SetValueOfNSAttributeOrRaise(node, KeyrackNamespace, "mode", name);
    else
        KRU_FAIL("Line spacing mode %d has no name", int(m_mode));
}

Ref<Object> KRWPLineSpacing::initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    m_amount = float(FloatValueOfAttribute(node, nullptr, "amt", 1.0));
    m_mode = std::max(0, IndexOfNSAttributeValue(5, kWPLineSpacingModeNames, node, nullptr, "mode"));
    return Ref<Object>::retain(this);
}
