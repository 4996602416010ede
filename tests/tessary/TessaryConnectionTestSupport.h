#pragma once

// A drawable storage with connections for the tests of connections, their controller and their
// routing: it keeps its drawables and lines in one list, has an undo manager, a notification
// centre and a stylesheet, and archives as a small document element "connection-test-document".

#include "KRDConnectionStorage.h"
#include "KRDDrawableStorageWithConnections.h"

#include "KRAXMLCoding.h"

#include "Geometry.h"
#include "Object.h"

#include <functional>
#include <vector>

class KRDConnectionInfo;
class KRDConnectionLineInfo;
class KRDConnectionLineStyle;
class KRSStylesheet;
class KRUUndoManager;
class NotificationCenter;
class TessaryTestDrawable;

class TessaryConnectionTestHost : public Object, public KRDDrawableStorageWithConnections, public KRAXMLCoding {
    TV_OBJECT(TessaryConnectionTestHost)
public:
    static Ref<TessaryConnectionTestHost> make();
    /// Registers the element once.
    static void registerArchiving();

    Object* document() const override { return nullptr; }
    UndoManager* undoManager() const override;
    KRSStylesheet* stylesheet() const override { return m_sheet.get(); }
    NotificationCenter* notificationCenter() const override { return m_center.get(); }
    KRDConnectionStorage* connectionStorage() const override { return m_registry.get(); }
    void connectionAdded(KRDConnectionInfo& connection, Object* context) override;
    void connectionRemoved(KRDConnectionInfo& connection) override;
    Ref<KRDConnectionLineStyle> newConnectionLineStyle() const override;

    KRUUndoManager& undo() const { return *m_undo; }
    /// A test drawable placed at the rectangle, put in this storage.
    Ref<TessaryTestDrawable> addDrawable(const Rect& rect);
    /// A new line and record between the two, registered (undoably).
    Ref<KRDConnectionInfo> connect(KRDDrawableInfo& first, KRDDrawableInfo& second);
    /// Every drawable and line in the storage, in the order they came in.
    const std::vector<Ref<KRDDrawableInfo>>& drawables() const noexcept { return m_drawables; }
    bool holds(const KRDDrawableInfo* drawable) const;
    int added = 0;
    /// Told of every line the host takes in.
    std::function<void(KRDDrawableInfo&)> onLineAdded;
    int removed = 0;
    /// Written with the drawables; null writes the whole registry.
    Ref<Object> archivedSubset;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    TessaryConnectionTestHost();
    ~TessaryConnectionTestHost() override;

private:
    void adopt(Ref<KRDDrawableInfo> drawable);

    Ref<KRUUndoManager> m_undo;
    Ref<NotificationCenter> m_center;
    Ref<KRSStylesheet> m_sheet;
    Ref<KRDConnectionStorage> m_registry;
    std::vector<Ref<KRDDrawableInfo>> m_drawables;
};

namespace tessarytest {

/// Writes the host (its drawables, lines and registry) as a document at the version.
QByteArray writeConnectionDocument(TessaryConnectionTestHost& host, KRAVersion version);
/// Reads a document written by `writeConnectionDocument`.
Ref<TessaryConnectionTestHost> readConnectionDocument(const QByteArray& text);

} // namespace tessarytest
