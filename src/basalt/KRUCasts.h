#pragma once

// Checked casts: the object when it is of the class (or one of its subclasses), else null. The
// class comes first, as in `KRUDynamicCast<KRUPair>(object)`. A protocol is an abstract class, so
// `KRUProtocolCast<KRUInputStream>(object)` answers the object when it adopts the protocol.

#include "Object.h"

template <class T, class U>
[[nodiscard]] T* KRUDynamicCast(U* object) noexcept
{
    return dynamic_cast<T*>(object);
}
template <class T, class U>
[[nodiscard]] Ref<T> KRUDynamicCast(const Ref<U>& object) noexcept
{
    return objectCast<T>(object);
}

template <class P, class U>
[[nodiscard]] P* KRUProtocolCast(U* object) noexcept
{
    static_assert(std::is_polymorphic_v<P>, "a protocol is an abstract class");
    return dynamic_cast<P*>(object);
}
template <class P, class U>
[[nodiscard]] Ref<P> KRUProtocolCast(const Ref<U>& object) noexcept
{
    static_assert(std::is_polymorphic_v<P>, "a protocol is an abstract class");
    return objectCast<P>(object);
}

/// The run-time form, for a class known by its record: the object when it is of that class or a
/// subclass (the kind-of test of the class records), else null.
[[nodiscard]] inline Object* KRUDynamicCast(const Class& cls, Object* object) noexcept
{
    return object && object->isKindOfClass(cls) ? object : nullptr;
}
