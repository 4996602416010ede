#pragma once

#include "KRDDrawableStorage.h"

#include "Ref.h"

class KRDConnectionInfo;
class KRDConnectionLineStyle;
class KRDConnectionStorage;
class Object;

/// A drawable storage whose drawables can be connected by lines. It owns its connection registry
/// (made with itself as host) and keeps the lines among its drawables: the registry asks it to
/// put a new connection's line in and to take a removed one's out.
class KRDDrawableStorageWithConnections : public KRDDrawableStorage {
public:
    virtual KRDConnectionStorage* connectionStorage() const = 0;
    /// Must insert the connection's line, so that afterwards the line's storage is this one. The
    /// context is whatever the caller of `addConnectionInfo` passed.
    virtual void connectionAdded(KRDConnectionInfo& connection, Object* context) {}
    /// Must take the connection's line out, so that afterwards it has no storage.
    virtual void connectionRemoved(KRDConnectionInfo& connection) {}
    /// A new style for a new connection line, already in a stylesheet; none here.
    virtual Ref<KRDConnectionLineStyle> newConnectionLineStyle() const;
};
