#pragma once

#include <QString>

class KRAUIDNamespace;
class Object;
struct KRAUID;

/// The facade through which the rest of the system reaches identifier namespaces.
class KRAUIDManager {
public:
    KRAUIDManager() = delete;

    static bool getUID(KRAUID** uid, Object** object, KRAUIDNamespace& ns, const char* name);
    static void registerUID(KRAUID* uid, Object* object, bool canonicalized = false);
    static void unregisterUID(KRAUID* uid, Object* object);
    static Object* objectForUID(const KRAUID* uid);
    static Object* objectForNamespace(KRAUIDNamespace& ns, const char* name);
    /// Looks up the UTF-8 form of the text, cut to 63 bytes at a character boundary.
    static Object* objectForNamespace(KRAUIDNamespace& ns, const QString& name);
    static KRAUID* uidInNamespace(KRAUIDNamespace& ns, const char* name);
    static KRAUID* uidInNamespace(KRAUIDNamespace& ns, const QString& name);
    static KRAUID* uidForObject(const Object* object, KRAUIDNamespace& ns);
    /// The name of the object's identifier, or null.
    static const char* uidNameForObject(const Object* object, KRAUIDNamespace& ns);
    /// A new identifier from the base, with the object registered under it.
    static KRAUID* createUIDForObject(Object* object, KRAUIDNamespace& ns, const QString& base);
};
