#include "PointerValue.h"

#include <functional>

TV_DEFINE_CLASS(PointerValue, Object)

Ref<PointerValue> PointerValue::make(const void* pointer)
{
    return Ref<PointerValue>::adopt(new PointerValue(pointer));
}

bool PointerValue::isEqual(const Object* other) const
{
    const auto* value = dynamic_cast<const PointerValue*>(other);
    return value && value->m_pointer == m_pointer;
}

std::size_t PointerValue::hash() const
{
    return std::hash<const void*>()(m_pointer);
}

QString PointerValue::description() const
{
    return QStringLiteral("<%1>").arg(quintptr(m_pointer), 0, 16);
}
