#pragma once

#include "KRAVersion.h"

#include "Object.h"

#include <libxml/tree.h>

class Array;
class KRAXMLArchiver;
class KRAXMLUnarchiver;
class KRDConnectionInfo;
class KRDDrawableInfo;
class KRDDrawableStorage;
class KRDDrawableStorageWithConnections;
class KRUPointerKeyDictionary;
class MutableArray;

/// The first version whose registry is written in the `kr` namespace.
inline constexpr KRAVersion KRDConnectionStorageFirstVersion = 92008062400ULL;
/// Documents older than this have every connection routed again when read.
inline constexpr KRAVersion kConnectionLinesCorrectlyAvoidCentersVersion = 92008102400ULL;

/// The registry of every connection of one drawable storage, looked up by drawable in both
/// directions. Every registered record stands once in the array of each of its two drawables;
/// an array that becomes empty goes with its key, and a line is never a key. Adding, removing and
/// moving ends are undoable through the host's undo manager; reading registers records without
/// undo and without telling the host, whose lines are already in it.
///
/// The host owns the registry; the registry does not retain it.
class KRDConnectionStorage : public Object {
    TV_OBJECT(KRDConnectionStorage)
public:
    /// A nil host is reported and stored anyway.
    static Ref<KRDConnectionStorage> initWithDrawableStorage(KRDDrawableStorageWithConnections* host);

    KRDDrawableStorageWithConnections* drawableStorage() const noexcept { return m_drawableStorage; }
    /// Whether the storage is this registry's host.
    bool isValidDrawableStorage(const KRDDrawableStorage* storage) const;

    void addConnectionInfo(KRDConnectionInfo* connection) { addConnectionInfo(connection, nullptr); }
    /// Registers the record (undoably) and has the host insert its line.
    void addConnectionInfo(KRDConnectionInfo* connection, Object* context);
    /// Unregisters the record (undoably) and has the host take its line out.
    void removeConnectionInfo(KRDConnectionInfo* connection);
    /// Moves the first (or second) end of a registered record to another drawable, undoably.
    void setInfo1OnConnection(KRDDrawableInfo* info1, KRDConnectionInfo* connection);
    void setInfo2OnConnection(KRDDrawableInfo* info2, KRDConnectionInfo* connection);
    /// Moves every end that lies on the old drawable to the new one.
    void replaceInfo(KRDDrawableInfo* oldInfo, KRDDrawableInfo* newInfo);
    void removeConnectionsForInfo(KRDDrawableInfo* drawable);

    /// The registry's own array for the drawable, or none.
    MutableArray* connectionInfosForDrawable(const KRDDrawableInfo* drawable) const;
    /// A new array of every record whose two drawables are both members of the collection (an
    /// array or a set, by its own membership test), each once.
    Ref<Array> connectionInfosForDrawables(const Object* drawables) const;
    virtual bool isDrawableConnected(const KRDDrawableInfo* info) const;
    bool isDrawableConnectedToDrawable(const KRDDrawableInfo* info1, const KRDDrawableInfo* info2) const;
    /// Takes over every drawable's entry of the other registry (sharing its arrays); an entry of
    /// the same drawable is replaced.
    void copyConnectionsFromStorage(const KRDConnectionStorage* srcStorage);

    /// Reads the records under "connections" of the host's node.
    void readWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version);
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
    {
        encodeWithXMLArchiver(archiver, node, version, nullptr);
    }
    /// Writes the records (with a subset, only those whose drawables and line are all members)
    /// as the array child "connections"; nothing when there are none or the target is too old.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version, const Object* drawableSubset);

    /// Every registered record once, in no particular order.
    Ref<Array> p_connectionInfosAsArray() const;

protected:
    KRDConnectionStorage();
    ~KRDConnectionStorage() override;

private:
    void p_addConnectionInfo(KRDConnectionInfo& connection);
    void p_removeConnectionInfo(KRDConnectionInfo& connection);
    /// Re-keys the record under a new first (or second) drawable, undoably.
    void p_setEndOnConnection(bool first, KRDDrawableInfo* info, KRDConnectionInfo* connection);
    bool p_isUndoingOrRedoing() const;
    /// Reports a nil record or one without drawables or line; false when it cannot be used.
    bool p_checkConnection(const KRDConnectionInfo* connection);

    KRDDrawableStorageWithConnections* m_drawableStorage = nullptr;
    Ref<KRUPointerKeyDictionary> m_connectionInfosByInfo;
};
