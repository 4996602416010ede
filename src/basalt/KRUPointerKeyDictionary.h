#pragma once

#include "KRUNoCopyDictionary.h"

/// A mutable dictionary whose keys are compared by identity and hashed by address, and neither
/// copied nor retained: two distinct keys that compare equal are two keys, and a key must outlive
/// its entry (the dictionary does not keep it alive and does not release it on removal). Values
/// are retained.
///
/// Keys are objects; boxing text into a fresh key would leave the dictionary holding a key that
/// nobody keeps alive, so the text forms of `setObject` are not offered here.
class KRUPointerKeyDictionary : public KRUNoCopyDictionary {
    TV_OBJECT(KRUPointerKeyDictionary)
public:
    static Ref<KRUPointerKeyDictionary> make();
    /// The capacity is a size hint only; the keys behave as with `make()`.
    static Ref<KRUPointerKeyDictionary> withCapacity(unsigned capacity);

    void setObject(Ref<Object> value, Ref<Object> key) override;

    /// A new, mutable KRUPointerKeyDictionary holding the same entries and treating its keys as
    /// the receiver does (a copy of a retained-key dictionary retains its keys).
    Ref<Object> copy() const override;

    /// "<(Class*) 0x…>{\n", one line "\t0x… = value\n" per key in key order, then "}".
    QString debugDescription() const;
    /// Logs "===== map of <address> ======" and one line "<key address> ==> <value address>" per key.
    void printPointerMap() const;

protected:
    explicit KRUPointerKeyDictionary(KeyBehaviour keys, unsigned capacity = 0);
protected:
    ~KRUPointerKeyDictionary() override = default;
};
