#include "KRUPair.h"

#include "Format.h"
#include "KRUMutablePair.h"

#include "Coder.h"

TV_DEFINE_CLASS(KRUPair, Object)
[[maybe_unused]] static const bool pairCoding =
    Coding::registerClass(KRUPair::staticClass(), 0, [](Coder& coder) -> Ref<Object> { return KRUPair::withCoder(coder); });

namespace {
Ref<Object> copyOf(const Object* element)
{
    return element ? element->copy() : nullptr;
}
} // namespace

KRUPair::KRUPair(const Ref<Object>& first, const Ref<Object>& second, SecondOwnership ownership)
    : m_secondOwnership(ownership)
{
    p_SetFirst(first.get());
    p_SetSecond(second.get());
}

KRUPair::~KRUPair()
{
    p_SetFirst(nullptr);
    p_SetSecond(nullptr);
}

Ref<KRUPair> KRUPair::make()
{
    return make(nullptr, nullptr);
}

Ref<KRUPair> KRUPair::make(const Ref<Object>& first, const Ref<Object>& second)
{
    return Ref<KRUPair>::adopt(new KRUPair(first, second));
}

Ref<KRUPair> KRUPair::withPair(const KRUPair& pair)
{
    return make(pair.first(), pair.second());
}

void KRUPair::p_SetFirst(Object* first)
{
    if (first == m_first)
        return;
    if (m_first)
        m_first->release();
    m_first = first;
    if (m_first)
        m_first->retain();
}

void KRUPair::p_SetSecond(Object* second)
{
    if (second == m_second)
        return;
    const bool owned = m_secondOwnership == SecondOwnership::Retained;
    if (owned && m_second)
        m_second->release();
    m_second = second;
    if (owned && m_second)
        m_second->retain();
}

bool KRUPair::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* pair = dynamic_cast<const KRUPair*>(other);
    if (!pair)
        return false;
    // A nil element of the receiver answers no, as a message to nil does.
    return m_first && m_first->isEqual(pair->m_first) && m_second && m_second->isEqual(pair->m_second);
}

std::size_t KRUPair::hash() const
{
    return (m_first ? m_first->hash() : 0) ^ (m_second ? m_second->hash() : 0);
}

QString KRUPair::description() const
{
    return formatted("%@, %@", m_first, m_second);
}

Ref<Object> KRUPair::copy() const
{
    return Ref<KRUPair>::adopt(new KRUPair(copyOf(m_first), copyOf(m_second)));
}

Ref<Object> KRUPair::mutableCopy() const
{
    return KRUMutablePair::make(copyOf(m_first), copyOf(m_second));
}

void KRUPair::encodeWithCoder(Coder& coder) const
{
    coder.encodeObject(m_first);
    coder.encodeObject(m_second);
}

Ref<KRUPair> KRUPair::withCoder(Coder& coder)
{
    Ref<Object> first = coder.decodeObject();
    return make(first, coder.decodeObject());
}
