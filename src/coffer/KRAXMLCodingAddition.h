#pragma once

#include "KRAXMLCoding.h"

#include <memory>

/// The archive form of a class that cannot adopt `KRAXMLCoding` itself because it lives in a
/// lower library: the platform's values and collections and Basalt's format models get theirs
/// from the archiving library. An addition is stateless and serves its class and every subclass
/// that has none of its own; the receiver is handed to each operation.
///
/// The archiver and the unarchiver reach a class's coding, native or added, through
/// `kraxmlCodingFor`:
///
///     auto coding = kraxmlCodingFor(object);
///     if (coding)
///         coding->encodeWithXMLArchiver(archiver, node, version);
class KRAXMLCodingAddition {
public:
    virtual ~KRAXMLCodingAddition() = default;

    virtual void encode(Object& self, KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) const = 0;
    /// `self` is the instance that the class's factory made; the answer may be another object.
    virtual Ref<Object> init(Object& self, KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                             KRAVersion version) const = 0;
    /// The class the archive names for the object: by default the platform's class for coding
    /// when the object answers one (a non-retaining pair stands as a plain pair), else its own.
    virtual const Class& classForCoder(const Object& self) const;
};

/// Gives the class (and its subclasses without one of their own) an addition; during start-up,
/// on the main thread. A second addition for the same class replaces the first.
void kraxmlRegisterCodingAddition(const Class& cls, std::shared_ptr<const KRAXMLCodingAddition> addition);
/// The addition that serves the class, searching its superclasses; null when none does.
const KRAXMLCodingAddition* kraxmlCodingAdditionForClass(const Class& cls);

/// The coding of one object: its own when it adopts the protocol, else its class's addition bound
/// to it. Lives on the caller's stack and must not outlive the object.
class KRAXMLCodingRef {
public:
    explicit KRAXMLCodingRef(Object* object);
    KRAXMLCodingRef(const KRAXMLCodingRef&) = delete;
    KRAXMLCodingRef& operator=(const KRAXMLCodingRef&) = delete;

    explicit operator bool() const noexcept { return m_coding != nullptr; }
    KRAXMLCoding* operator->() const noexcept { return m_coding; }
    KRAXMLCoding* get() const noexcept { return m_coding; }

private:
    class Bound final : public KRAXMLCoding {
    public:
        Object* self = nullptr;
        const KRAXMLCodingAddition* addition = nullptr;
        void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
        Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
        const Class& classForCoder() const override;
    };
    Bound m_bound;
    KRAXMLCoding* m_coding = nullptr;
};

/// The object's coding, native or added; tests false when it has none.
inline KRAXMLCodingRef kraxmlCodingFor(Object* object)
{
    return KRAXMLCodingRef(object);
}
/// Whether the object can be archived: it adopts the protocol or its class has an addition.
bool kraxmlConformsToCoding(const Object* object);
