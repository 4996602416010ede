#pragma once

#include "Object.h"

#include <QString>

#include <cstdint>
#include <functional>

class Coder;

/// The protocol of objects that a sequential `Coder` can write: the object writes its fields in
/// `encodeWithCoder`, and its class registers a decoder that reads them back in the same order
/// and makes the object.
///
///     // in the .cpp of a class that adopts Coding:
///     [[maybe_unused]] static const bool pairCoding = Coding::registerClass(
///         KRUPair::staticClass(), 0, [](Coder& coder) -> Ref<Object> {
///             Ref<Object> first = coder.decodeObject();
///             return KRUPair::make(first, coder.decodeObject());
///         });
class Coding {
public:
    /// Makes the object of a class from what its `encodeWithCoder` wrote.
    using Decoder = std::function<Ref<Object>(Coder& coder)>;

    virtual void encodeWithCoder(Coder& coder) const = 0;
    /// The class whose name, version and decoder the archive records for this object: its own
    /// class unless a class answers another one (null here means the object's own).
    virtual const Class* classForCoder() const { return nullptr; }

    /// Registers the decoder and the current version of the class; answers true, so that a
    /// static registration can use it. A later registration of the same class replaces it.
    static bool registerClass(const Class& cls, std::int32_t version, Decoder decoder);
    /// The decoder registered under the class name, or an empty function.
    static Decoder decoderForClassName(const QString& className);
    /// The version registered for the class name; 0 for a class that registered none.
    static std::int32_t versionForClassName(const QString& className);

protected:
    ~Coding() = default;
};
