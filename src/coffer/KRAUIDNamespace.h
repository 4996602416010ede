#pragma once

#include "Object.h"

#include <QString>

#include <cstdint>
#include <memory>

class KRAUIDNamespace;

/// An identifier as callers hold it: the namespace that owns it and its name. Records are owned by
/// their namespace and stay at the same address for its life (unregistering clears the object,
/// not the record).
struct KRAUID {
    KRAUIDNamespace* uidNamespace = nullptr;
    const char* name = nullptr;
};

/// Hands out and resolves the identifiers of one document's objects. An identifier's name is
/// "%.32s-%u": a base name (the class name of the object's class for coding) and a counter that
/// starts at 0 for each base. A name counts as taken from the moment it is made or read, also
/// after its object is unregistered, so a new identifier never reuses one.
///
/// A namespace retains every object registered in it. It never raises: conflicts go to the
/// assertion handler or the log and the operation goes on.
class KRAUIDNamespace : public Object {
    TV_OBJECT(KRAUIDNamespace)
public:
    struct Tables;

    static Ref<KRAUIDNamespace> make();

    /// The record of the name, made with no object when the name is new.
    virtual KRAUID* uidForName(const char* name);
    /// The record and object of the name (made, without object, for a new name); false only
    /// when no entry could be made.
    virtual bool getUID(KRAUID** uid, Object** object, const char* name);
    /// True with the record and object only when the name exists; makes nothing.
    virtual bool p_readUID(KRAUID** uid, Object** object, const char* name);
    virtual KRAUID* p_readUIDForName(const char* name);
    virtual Object* objectForName(const char* name);
    /// The object of a record of this namespace; null (and a log) for a record of another.
    virtual Object* objectForUID(const KRAUID* uid);
    virtual KRAUID* uidForObject(const Object* object);
    /// Registers the object under the name. A canonicalized object may stand under several names;
    /// another object keeps its first identifier (and the second name resolves to it too).
    virtual void registerName(const char* name, Object* object, bool canonicalized);
    virtual void unregisterName(const char* name, Object* object);
    /// A new record with no object, from the first 31 bytes of the base's UTF-8 form (never
    /// cutting a character).
    KRAUID* generateUniqueIDFromBase(const QString& base);
    virtual KRAUID* generateUniqueIDFromBaseName(const char* base);
    /// The object's record, made from its class for coding and registered when it has none.
    virtual KRAUID* retrieveOrCreateUIDForObject(Object* object);

    /// The next counter to try for the base, 0 when the base has none yet.
    std::uint32_t p_hashedBaseNumberFromBaseName(const char* base) const;
    /// The first counter from `start` on whose name is free here.
    std::uint32_t p_baseNumberFromBaseName(const char* base, std::uint32_t start) const;
    /// The new record of that counter, or null when its name is taken.
    KRAUID* p_generateUniqueIDFromBaseName(const char* base, std::uint32_t number);

    /// Logs every disagreement between the name and object tables.
    void checkDebug() const;
    /// The tables, for the archiver's wrappers that share them.
    const std::shared_ptr<Tables>& namespaceDS() const { return m_tables; }

protected:
    KRAUIDNamespace();
    /// A namespace over another's tables (the archiver's wrappers); it frees nothing.
    explicit KRAUIDNamespace(std::shared_ptr<Tables> shared);
    ~KRAUIDNamespace() override;

    KRAUID* ownUidForName(const char* name);
    bool ownReadUID(KRAUID** uid, Object** object, const char* name) const;
    KRAUID* ownUidForObject(const Object* object) const;
    void ownRegisterName(const char* name, Object* object, bool canonicalized);
    bool ownHasObjectForName(const char* name) const;

private:
    std::shared_ptr<Tables> m_tables;
    bool m_ownsTables;
};

/// The identifier text "%.32s-%u" of a base and a counter.
QByteArray kraFormatUIDName(const char* base, std::uint32_t number);
/// The UTF-8 form of a text cut to at most `maxBytes` bytes at a character boundary.
QByteArray kraUtf8Prefix(const QString& text, int maxBytes);
