#pragma once

#include "KRUPointerKeyDictionary.h"

/// A pointer-key dictionary that retains its keys while they are keys. Keys compare by identity
/// but hash by their own `hash`, so a key whose hash changes while it is stored is no longer found.
class KRURetainedPointerKeyDictionary : public KRUPointerKeyDictionary {
    TV_OBJECT(KRURetainedPointerKeyDictionary)
public:
    static Ref<KRURetainedPointerKeyDictionary> make();
    /// The capacity is a size hint only; the keys behave as with `make()`.
    static Ref<KRURetainedPointerKeyDictionary> withCapacity(unsigned capacity);

private:
    using KRUPointerKeyDictionary::KRUPointerKeyDictionary;
protected:
    ~KRURetainedPointerKeyDictionary() override = default;
};
