#pragma once

#include "Coding.h"
#include "Object.h"

/// Two objects held together, either of them possibly nil. Pairs compare, hash and copy by value,
/// so they can be members of sets and keys of dictionaries. Both elements are owned. A KRUPair does
/// not change after it is made; KRUMutablePair sets its elements later. Pairs code with the
/// platform's sequential coder: first, then second, as two objects.
class KRUPair : public Object, public Coding {
    TV_OBJECT(KRUPair)
public:
    /// A pair of nil and nil.
    static Ref<KRUPair> make();
    static Ref<KRUPair> make(const Ref<Object>& first, const Ref<Object>& second);
    /// A pair of the same two objects as the other pair (not copies).
    static Ref<KRUPair> withPair(const KRUPair& pair);

    Ref<Object> first() const { return Ref<Object>::retain(m_first); }
    Ref<Object> second() const { return Ref<Object>::retain(m_second); }

    /// Equal to another pair of any kind whose elements are equal to this pair's, element by
    /// element (by their own `isEqual`). A nil element makes a pair equal only to itself.
    bool isEqual(const Object* other) const override;
    /// The elements' hashes combined by exclusive or (a nil element counts 0).
    std::size_t hash() const override;
    /// "first, second".
    QString description() const override;
    /// A new pair of the receiver's class holding copies of the elements (nil stays nil).
    Ref<Object> copy() const override;
    /// A new KRUMutablePair holding copies of the elements.
    Ref<Object> mutableCopy() const override;

    void encodeWithCoder(Coder& coder) const override;
    /// A pair of the receiving class made of the next two objects of the coder.
    static Ref<KRUPair> withCoder(Coder& coder);

protected:
    enum class SecondOwnership { Retained, NotRetained };
    explicit KRUPair(const Ref<Object>& first, const Ref<Object>& second,
                     SecondOwnership ownership = SecondOwnership::Retained);
    ~KRUPair() override;

    /// Replace an element when the new object differs from the stored one: the old one is released
    /// before the new one is retained (nothing happens when they are the same object).
    void p_SetFirst(Object* first);
    void p_SetSecond(Object* second);
    /// The element pointers without a count, for building copies.
    Object* rawFirst() const noexcept { return m_first; }
    Object* rawSecond() const noexcept { return m_second; }

private:
    Object* m_first = nullptr;
    Object* m_second = nullptr;
    SecondOwnership m_secondOwnership;
};
