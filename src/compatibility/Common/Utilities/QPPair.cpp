#include "QPPair.h"

#include "Format.h"
#include "PointerValue.h"

TV_DEFINE_CLASS(QPPair, Object)

namespace {

const void* qpPairPointerOf(const Ref<Object>& member, bool wrapped)
{
    if (!wrapped)
        return member.get();
    return static_cast<const PointerValue*>(member.get())->pointerValue();
}

} // namespace

QPPair::QPPair(Ref<Object> first, bool firstIsWrapped, Ref<Object> second, bool secondIsWrapped)
    : m_first(std::move(first)), m_firstIsWrapped(firstIsWrapped), m_second(std::move(second)),
      m_secondIsWrapped(secondIsWrapped)
{
}

Ref<QPPair> QPPair::pairWithFirst(Ref<Object> first, Ref<Object> second)
{
    return Ref<QPPair>::adopt(new QPPair(std::move(first), false, std::move(second), false));
}

Ref<QPPair> QPPair::pairWithFirstPointer(const void* first, Ref<Object> second)
{
    return Ref<QPPair>::adopt(new QPPair(PointerValue::make(first), true, std::move(second), false));
}

Ref<QPPair> QPPair::pairWithFirstAndSecondPointer(Ref<Object> first, const void* second)
{
    return Ref<QPPair>::adopt(new QPPair(std::move(first), false, PointerValue::make(second), true));
}

Ref<QPPair> QPPair::pairWithFirstPointerAndSecondPointer(const void* first, const void* second)
{
    return Ref<QPPair>::adopt(new QPPair(PointerValue::make(first), true, PointerValue::make(second), true));
}

Ref<Object> QPPair::first() const
{
    return m_firstIsWrapped ? nullptr : m_first;
}

Ref<Object> QPPair::second() const
{
    return m_secondIsWrapped ? nullptr : m_second;
}

const void* QPPair::firstPointer() const
{
    return qpPairPointerOf(m_first, m_firstIsWrapped);
}

const void* QPPair::secondPointer() const
{
    return qpPairPointerOf(m_second, m_secondIsWrapped);
}

bool QPPair::isEqual(const Object* other) const
{
    const auto* pair = dynamic_cast<const QPPair*>(other);
    if (!pair || !m_first || !m_second || !pair->m_first || !pair->m_second)
        return false;
    return m_first->isEqual(pair->m_first.get()) && m_second->isEqual(pair->m_second.get());
}

std::size_t QPPair::hash() const
{
    return (m_first ? m_first->hash() : 0) ^ (m_second ? m_second->hash() : 0);
}

QString QPPair::description() const
{
    return formatted("(%@,%@)", m_first, m_second);
}
