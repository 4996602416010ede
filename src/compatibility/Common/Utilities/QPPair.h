#pragma once

#include "Object.h"

/// An immutable pair of objects or raw pointers, usable as a dictionary key. A pointer member is
/// kept wrapped in a PointerValue and handed back as the pointer.
class QPPair : public Object {
    TV_OBJECT(QPPair)
public:
    static Ref<QPPair> pairWithFirst(Ref<Object> first, Ref<Object> second);
    static Ref<QPPair> pairWithFirstPointer(const void* first, Ref<Object> second);
    static Ref<QPPair> pairWithFirstAndSecondPointer(Ref<Object> first, const void* second);
    static Ref<QPPair> pairWithFirstPointerAndSecondPointer(const void* first, const void* second);

    /// The object put in; nil for a pointer member.
    Ref<Object> first() const;
    Ref<Object> second() const;
    /// The pointer put in, or for an object member the object's address.
    const void* firstPointer() const;
    const void* secondPointer() const;
    bool firstIsPointer() const noexcept { return m_firstIsWrapped; }
    bool secondIsPointer() const noexcept { return m_secondIsWrapped; }

    /// Another pair whose members are equal (pointers by address). A pair with an absent member
    /// equals no pair, itself included.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// "(%@,%@)" with the members' descriptions.
    QString description() const override;

protected:
    QPPair(Ref<Object> first, bool firstIsWrapped, Ref<Object> second, bool secondIsWrapped);

private:
    Ref<Object> m_first;
    bool m_firstIsWrapped;
    Ref<Object> m_second;
    bool m_secondIsWrapped;

protected:
    ~QPPair() override = default;
};
