#pragma once

#include "KRDDrawableStorage.h"

class KRDDrawableInfo;
class Object;

/// The registry of the connection lines between a storage's drawables.
class KRDConnectionStorage {
public:
    virtual ~KRDConnectionStorage() = default;
    /// Whether at least one connection ends at the drawable.
    virtual bool isDrawableConnected(const KRDDrawableInfo& drawable) const = 0;
};

/// A drawable storage whose drawables can be connected by lines.
class KRDDrawableStorageWithConnections : public KRDDrawableStorage {
public:
    virtual KRDConnectionStorage* connectionStorage() const = 0;
    virtual void connectionAdded(Object& connection, Object* context) {}
    virtual void connectionRemoved(Object& connection) {}
    virtual Ref<Object> newConnectionLineStyle() const { return nullptr; }
};
