#pragma once

#include "Object.h"

#include <QString>

class KRUUIDManager;
class KRUUIDNamespace;

/// A readable identifier ("shape-3") of one namespace, interned by `KRUUIDManager`: the same
/// string in the same namespace is always the same object, so identifiers compare by identity.
///
/// The namespace is not retained; it is null once the identifier is unregistered or the
/// namespace is gone. The hash depends on the namespace, so an identifier must not change
/// namespace while it is a key.
class KRUUID : public Object {
    TV_OBJECT(KRUUID)
public:
    const QString& string() const noexcept { return mString; }
    KRUUIDNamespace* uidNamespace() const noexcept { return mNamespace; }
    void setNamespace(KRUUIDNamespace* uidNamespace) noexcept { mNamespace = uidNamespace; }

    std::size_t hash() const override;
    QString description() const override;

protected:
    ~KRUUID() override;

private:
    friend class KRUUIDManager;
    /// Marks the string as taken in the namespace.
    KRUUID(const QString& string, KRUUIDNamespace* uidNamespace);
    static Ref<KRUUID> p_initWithString(const QString& string, KRUUIDNamespace* uidNamespace);

    KRUUIDNamespace* mNamespace;
    const QString mString;
};
