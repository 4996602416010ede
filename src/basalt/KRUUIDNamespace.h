#pragma once

#include "Object.h"

#include <QHash>
#include <QSet>
#include <QString>

class KRUMutableRetainedPointerSet;
class KRUPointerKeyDictionary;
class KRUUID;

/// The identifier strings in use in one namespace, the numbering per base name, and which object
/// holds which identifier. Identifiers are a base name, a hyphen and a number ("shape-3");
/// `KRUUIDManager` interns them and keeps the identifier → object table.
///
/// When the namespace goes, its identifiers lose their bindings (the objects are released) and
/// their namespace. Main thread only.
class KRUUIDNamespace : public Object {
    TV_OBJECT(KRUUIDNamespace)
public:
    static Ref<KRUUIDNamespace> make();

    /// Splits a trailing "-number" (a positive number) off a name: answers the name before the
    /// hyphen and stores the number. Answers the name unchanged, storing nothing, when there is no
    /// such suffix, when the number is too large for a signed 32-bit value, or when `number` is
    /// null; a null name gives a null string.
    static QString parseNumberOutOfBasename(const QString& name, int* number);
    /// "<base>-<number>".
    static QString generateUIDStringFromBase(const QString& base, unsigned number);

    /// The form under which strings count as taken; the string itself here.
    virtual QString normalizeNameString(const QString& name) const;
    /// A new identifier of the base name (its own number suffix, if any, is the lowest number
    /// tried) whose string is not yet taken.
    Ref<KRUUID> generateUniqueIDFromBase(const QString& base);
    /// Marks the identifier's string as taken.
    void registerUID(const KRUUID* uid);

    void noteObject(Object* object, KRUUID* uid);
    void p_unnoteObject(Object* object, KRUUID* uid);
    /// The object registered for the identifier, or null.
    Object* objectForUID(const KRUUID* uid) const;
    /// The identifier registered for the object in this namespace, or null.
    KRUUID* uidForObject(const Object* object) const;
    /// Forgets which identifier the identifier's object had.
    void p_voidUID(const KRUUID* uid);

protected:
    KRUUIDNamespace();
    ~KRUUIDNamespace() override;

    /// How `generateUniqueIDFromBase` splits its base; a subclass may parse differently.
    virtual QString parseBasename(const QString& name, int* number) const;

private:
    QSet<QString> mUsedStrings;
    QHash<QString, unsigned> mBaseToNumberDict;
    Ref<KRUMutableRetainedPointerSet> mUidsRegistered;
    Ref<KRUPointerKeyDictionary> mMapObjectsToIDs;
};
