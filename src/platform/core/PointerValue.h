#pragma once

#include "Object.h"

/// An address kept among objects, for notifications whose object names something by identity
/// (a GL context that is about to go, say) without retaining or even knowing its type. Equal to
/// another PointerValue holding the same address; the address is never dereferenced.
class PointerValue : public Object {
    TV_OBJECT(PointerValue)
public:
    static Ref<PointerValue> make(const void* pointer);

    const void* pointerValue() const noexcept { return m_pointer; }

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override;
    Ref<Object> copy() const override { return Ref<Object>::retain(const_cast<PointerValue*>(this)); }

private:
    explicit PointerValue(const void* pointer) : m_pointer(pointer) {}

    const void* m_pointer;

protected:
    ~PointerValue() override = default;
};
