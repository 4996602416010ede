#include "KRDConnectionStorage.h"

#include "KRDArchiving.h"
#include "KRDConnectionInfo.h"
#include "KRDConnectionLineInfo.h"
#include "KRDDrawableInfo.h"
#include "KRDDrawableStorageWithConnections.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUPointerKeyDictionary.h"

#include "Array.h"
#include "Exception.h"
#include "MutableArray.h"
#include "Set.h"
#include "UndoManager.h"

#include <unordered_set>

TV_DEFINE_CLASS(KRDConnectionStorage, Object)

namespace {

KRDConnectionStorage& registryOf(Object& self)
{
    return static_cast<KRDConnectionStorage&>(self);
}

KRDConnectionInfo* recordArgument(const Arguments& arguments, std::size_t index)
{
    return index < arguments.size() ? objectCast<KRDConnectionInfo>(arguments[index].get()) : nullptr;
}

KRDDrawableInfo* drawableArgument(const Arguments& arguments, std::size_t index)
{
    return index < arguments.size() ? objectCast<KRDDrawableInfo>(arguments[index].get()) : nullptr;
}

// The messages undo replays.
[[maybe_unused]] const bool gConnectionStorageMethodsInstalled = [] {
    const Class& cls = KRDConnectionStorage::staticClass();
    cls.addMethod(Selector("addConnectionInfo:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        registryOf(self).addConnectionInfo(recordArgument(a, 0));
        return nullptr;
    });
    cls.addMethod(Selector("removeConnectionInfo:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        registryOf(self).removeConnectionInfo(recordArgument(a, 0));
        return nullptr;
    });
    cls.addMethod(Selector("setInfo1:onConnection:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        registryOf(self).setInfo1OnConnection(drawableArgument(a, 0), recordArgument(a, 1));
        return nullptr;
    });
    cls.addMethod(Selector("setInfo2:onConnection:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        registryOf(self).setInfo2OnConnection(drawableArgument(a, 0), recordArgument(a, 1));
        return nullptr;
    });
    return true;
}();

bool arrayHoldsRecord(const MutableArray* array, const KRDConnectionInfo& record)
{
    return array && array->indexOfObjectIdenticalTo(&record) != Range::NotFound;
}

bool collectionContains(const Object* collection, const Object* member)
{
    if (const auto* array = objectCast<const Array>(collection))
        return array->containsObject(member);
    if (const auto* set = objectCast<const Set>(collection))
        return set->containsObject(member);
    return false;
}

} // namespace

KRDConnectionStorage::KRDConnectionStorage()
    : m_connectionInfosByInfo(KRUPointerKeyDictionary::make())
{
}

KRDConnectionStorage::~KRDConnectionStorage() = default;

Ref<KRDConnectionStorage> KRDConnectionStorage::initWithDrawableStorage(KRDDrawableStorageWithConnections* host)
{
    Ref<KRDConnectionStorage> registry = Ref<KRDConnectionStorage>::adopt(new KRDConnectionStorage);
    if (!host)
        KRU_CFAIL("invalid nil value for variable/parameter %s", "drawableStorage");
    registry->m_drawableStorage = host;
    return registry;
}

bool KRDConnectionStorage::isValidDrawableStorage(const KRDDrawableStorage* storage) const
{
    return storage && storage == static_cast<const KRDDrawableStorage*>(m_drawableStorage);
}

bool KRDConnectionStorage::p_isUndoingOrRedoing() const
{
    UndoManager* manager = m_drawableStorage ? m_drawableStorage->undoManager() : nullptr;
    return manager && (manager->isUndoing() || manager->isRedoing());
}

bool KRDConnectionStorage::p_checkConnection(const KRDConnectionInfo* connection)
{
    if (!connection) {
        KRU_FAIL("invalid nil value for variable/parameter %s", "connInfo");
        return false;
    }
    if (!connection->info1())
        KRU_FAIL("invalid nil value for variable/parameter %s", "[connInfo info1]");
    if (!connection->info2())
        KRU_FAIL("invalid nil value for variable/parameter %s", "[connInfo info2]");
    if (!connection->lineInfo())
        KRU_FAIL("invalid nil value for variable/parameter %s", "[connInfo lineInfo]");
    // A record without both drawables would stand under no key; it is never registered.
    return connection->info1() && connection->info2() && connection->lineInfo();
}

void KRDConnectionStorage::addConnectionInfo(KRDConnectionInfo* connection, Object* context)
{
    if (!p_checkConnection(connection))
        return;
    if (connection->info1() == connection->info2())
        KRU_FAIL("can't connect an object to itself");
    const bool replaying = p_isUndoingOrRedoing();
    if (!replaying) {
        if (!isValidDrawableStorage(connection->info1()->storage()))
            KRU_FAIL("connection's info1 is not in the correct storage before adding connection");
        if (!isValidDrawableStorage(connection->info2()->storage()))
            KRU_FAIL("connection's info2 is not in the correct storage before adding connection");
        if (connection->lineInfo()->storage())
            KRU_FAIL("connection's lineInfo is in a storage before adding connection");
    }
    const bool inFirst = arrayHoldsRecord(connectionInfosForDrawable(connection->info1()), *connection);
    const bool inSecond = arrayHoldsRecord(connectionInfosForDrawable(connection->info2()), *connection);
    if (inFirst)
        KRU_FAIL("can't add a connection that already exists");
    if (inSecond)
        KRU_FAIL("can't add a connection that already exists");
    // Registering it again would put it twice in the arrays and give undo a removal too many.
    if (inFirst || inSecond)
        return;

    if (UndoManager* manager = m_drawableStorage ? m_drawableStorage->undoManager() : nullptr)
        manager->prepareWithInvocationTarget(this).perform(Selector("removeConnectionInfo:"),
                                                           {Ref<Object>::retain(connection)});
    p_addConnectionInfo(*connection);
    if (m_drawableStorage)
        m_drawableStorage->connectionAdded(*connection, context);
    if (!replaying && !isValidDrawableStorage(connection->lineInfo()->storage()))
        KRU_FAIL("connection's lineInfo is not in the correct storage after adding connection");
}

void KRDConnectionStorage::removeConnectionInfo(KRDConnectionInfo* connection)
{
    if (!p_checkConnection(connection))
        return;
    const bool inFirst = arrayHoldsRecord(connectionInfosForDrawable(connection->info1()), *connection);
    const bool inSecond = arrayHoldsRecord(connectionInfosForDrawable(connection->info2()), *connection);
    if (!inFirst)
        KRU_FAIL("can't remove a connection that doesn't exist");
    if (!inSecond)
        KRU_FAIL("can't remove a connection that doesn't exist");
    // Undo would otherwise register a connection that was never there, and the host would be
    // asked to take out a line that is not its own.
    if (!inFirst && !inSecond)
        return;

    // The arrays may hold the last reference; the record must outlive the host's removal.
    const Ref<KRDConnectionInfo> keepAlive = Ref<KRDConnectionInfo>::retain(connection);
    if (UndoManager* manager = m_drawableStorage ? m_drawableStorage->undoManager() : nullptr)
        manager->prepareWithInvocationTarget(this).perform(Selector("addConnectionInfo:"), {keepAlive});
    p_removeConnectionInfo(*connection);
    if (m_drawableStorage)
        m_drawableStorage->connectionRemoved(*connection);
    if (!p_isUndoingOrRedoing() && connection->lineInfo()->storage())
        KRU_FAIL("connection's lineInfo should have been removed from the storage");
}

void KRDConnectionStorage::setInfo1OnConnection(KRDDrawableInfo* info1, KRDConnectionInfo* connection)
{
    p_setEndOnConnection(true, info1, connection);
}

void KRDConnectionStorage::setInfo2OnConnection(KRDDrawableInfo* info2, KRDConnectionInfo* connection)
{
    p_setEndOnConnection(false, info2, connection);
}

void KRDConnectionStorage::p_setEndOnConnection(bool first, KRDDrawableInfo* info, KRDConnectionInfo* connection)
{
    if (!info) {
        KRU_FAIL("invalid nil value for variable/parameter %s", first ? "info1" : "info2");
        return;
    }
    if (!p_checkConnection(connection))
        return;
    if (!arrayHoldsRecord(connectionInfosForDrawable(connection->info1()), *connection)
        || !arrayHoldsRecord(connectionInfosForDrawable(connection->info2()), *connection)) {
        KRU_FAIL("can't modify a connection that doesn't exist");
        return; // moving its end would register a record this registry never held
    }
    const Ref<KRDConnectionInfo> keepAlive = Ref<KRDConnectionInfo>::retain(connection);
    KRDDrawableInfo* previous = first ? connection->info1() : connection->info2();
    if (UndoManager* manager = m_drawableStorage ? m_drawableStorage->undoManager() : nullptr)
        manager->prepareWithInvocationTarget(this).perform(
            Selector(first ? "setInfo1:onConnection:" : "setInfo2:onConnection:"),
            {Ref<Object>::retain(previous), keepAlive});
    p_removeConnectionInfo(*connection);
    if (first)
        connection->setInfo1(info);
    else
        connection->setInfo2(info);
    p_addConnectionInfo(*connection);
}

void KRDConnectionStorage::replaceInfo(KRDDrawableInfo* oldInfo, KRDDrawableInfo* newInfo)
{
    if (!oldInfo)
        KRU_FAIL("invalid nil value for variable/parameter %s", "oldInfo");
    if (!newInfo)
        KRU_FAIL("invalid nil value for variable/parameter %s", "newInfo");
    if (!oldInfo || !newInfo)
        return;
    const MutableArray* records = connectionInfosForDrawable(oldInfo);
    if (!records)
        return;
    const Ref<Array> snapshot = Array::make(records->objects());
    for (const Ref<Object>& object : snapshot->objects()) {
        auto* record = static_cast<KRDConnectionInfo*>(object.get());
        if (record->info1() == oldInfo)
            setInfo1OnConnection(newInfo, record);
        else
            setInfo2OnConnection(newInfo, record);
    }
}

void KRDConnectionStorage::removeConnectionsForInfo(KRDDrawableInfo* drawable)
{
    const MutableArray* records = connectionInfosForDrawable(drawable);
    if (!records)
        return;
    const Ref<Array> snapshot = Array::make(records->objects());
    for (const Ref<Object>& object : snapshot->objects())
        removeConnectionInfo(static_cast<KRDConnectionInfo*>(object.get()));
}

MutableArray* KRDConnectionStorage::connectionInfosForDrawable(const KRDDrawableInfo* drawable) const
{
    if (!drawable) {
        KRU_FAIL("invalid nil value for variable/parameter %s", "drawable");
        return nullptr;
    }
    return objectCast<MutableArray>(m_connectionInfosByInfo->objectForKey(drawable).get());
}

Ref<Array> KRDConnectionStorage::connectionInfosForDrawables(const Object* drawables) const
{
    std::vector<Ref<Object>> found;
    std::unordered_set<const Object*> seen;
    const Ref<Array> keys = m_connectionInfosByInfo->allKeys();
    for (const Ref<Object>& key : keys->objects()) {
        if (!collectionContains(drawables, key.get()))
            continue;
        const auto* records = objectCast<MutableArray>(m_connectionInfosByInfo->objectForKey(key.get()).get());
        if (!records)
            continue;
        for (const Ref<Object>& object : records->objects()) {
            auto* record = static_cast<KRDConnectionInfo*>(object.get());
            if (seen.count(record) || !collectionContains(drawables, record->info1())
                || !collectionContains(drawables, record->info2()))
                continue;
            seen.insert(record);
            found.push_back(object);
        }
    }
    return Array::make(std::move(found));
}

bool KRDConnectionStorage::isDrawableConnected(const KRDDrawableInfo* info) const
{
    if (!info) {
        KRU_FAIL("invalid nil value for variable/parameter %s", "info");
        return false;
    }
    const MutableArray* records = connectionInfosForDrawable(info);
    return records && records->count() > 0;
}

bool KRDConnectionStorage::isDrawableConnectedToDrawable(const KRDDrawableInfo* info1, const KRDDrawableInfo* info2) const
{
    if (!info1)
        KRU_FAIL("invalid nil value for variable/parameter %s", "info1");
    if (!info2)
        KRU_FAIL("invalid nil value for variable/parameter %s", "info2");
    if (!info1 || !info2)
        return false;
    const MutableArray* records = connectionInfosForDrawable(info1);
    if (!records)
        return false;
    for (const Ref<Object>& object : records->objects()) {
        const auto* record = static_cast<const KRDConnectionInfo*>(object.get());
        if (record->info1() == info2 || record->info2() == info2)
            return true;
    }
    return false;
}

void KRDConnectionStorage::copyConnectionsFromStorage(const KRDConnectionStorage* srcStorage)
{
    if (!srcStorage) {
        KRU_FAIL("invalid nil value for variable/parameter %s", "srcStorage");
        return;
    }
    // Each registry gets arrays of its own: a record added to or removed from one of them must
    // not come and go in the other.
    const Ref<Array> keys = srcStorage->m_connectionInfosByInfo->allKeys();
    for (const Ref<Object>& key : keys->objects()) {
        const MutableArray* records = srcStorage->connectionInfosForDrawable(objectCast<KRDDrawableInfo>(key.get()));
        if (records)
            m_connectionInfosByInfo->setObject(MutableArray::make(records->objects()), key);
    }
}

void KRDConnectionStorage::p_addConnectionInfo(KRDConnectionInfo& connection)
{
    KRDDrawableInfo* const ends[] = {connection.info1(), connection.info2()};
    for (KRDDrawableInfo* end : ends) {
        if (!end)
            continue;
        Ref<MutableArray> records = objectCast<MutableArray>(m_connectionInfosByInfo->objectForKey(end));
        if (!records) {
            records = MutableArray::make();
            m_connectionInfosByInfo->setObject(records, Ref<Object>::retain(end));
        }
        records->addObject(Ref<Object>::retain(&connection));
    }
}

void KRDConnectionStorage::p_removeConnectionInfo(KRDConnectionInfo& connection)
{
    const Ref<KRDConnectionInfo> keepAlive = Ref<KRDConnectionInfo>::retain(&connection);
    KRDDrawableInfo* const ends[] = {connection.info1(), connection.info2()};
    for (KRDDrawableInfo* end : ends) {
        if (!end)
            continue;
        const Ref<MutableArray> records = objectCast<MutableArray>(m_connectionInfosByInfo->objectForKey(end));
        if (!records)
            continue;
        records->removeObjectIdenticalTo(&connection);
        if (records->count() == 0)
            m_connectionInfosByInfo->removeObjectForKey(end);
    }
}

Ref<Array> KRDConnectionStorage::p_connectionInfosAsArray() const
{
    std::vector<Ref<Object>> all;
    std::unordered_set<const Object*> seen;
    const Ref<Array> values = m_connectionInfosByInfo->allValues();
    for (const Ref<Object>& value : values->objects()) {
        const auto* records = objectCast<MutableArray>(value.get());
        if (!records)
            continue;
        for (const Ref<Object>& record : records->objects()) {
            if (seen.insert(record.get()).second)
                all.push_back(record);
        }
    }
    return Array::make(std::move(all));
}

void KRDConnectionStorage::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version,
                                                 const Object* drawableSubset)
{
    if (version < KRDConnectionStorageFirstVersion)
        return;
    Ref<Array> records;
    if (!drawableSubset) {
        records = p_connectionInfosAsArray();
    } else {
        std::vector<Ref<Object>> kept;
        const Ref<Array> whole = connectionInfosForDrawables(drawableSubset);
        for (const Ref<Object>& object : whole->objects()) {
            const auto* record = static_cast<const KRDConnectionInfo*>(object.get());
            if (collectionContains(drawableSubset, record->lineInfo()))
                kept.push_back(object);
        }
        records = Array::make(std::move(kept));
    }
    if (records->isEmpty())
        return;
    if (!archiver.encodeObjectAsChildOf(records.get(), node, kElementName_Connections, KeyrackNamespace))
        raiseException(ExceptionName::Generic, QStringLiteral("Couldn't archive connections."));
}

void KRDConnectionStorage::readWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    xmlNodePtr child = nullptr;
    if (version >= KRDConnectionStorageFirstVersion)
        child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, kElementName_Connections);
    else if (version >= KRA09MinimumDocumentVersion)
        child = kraxmlFirstChildNamed(node, kElementName_Connections);
    if (!child)
        return;
    const Ref<Array> records = objectCast<Array>(unarchiver.createObjectOfClass(&Array::staticClass(), child));
    if (!records)
        return;
    for (const Ref<Object>& object : records->objects()) {
        if (!object || !object->isKindOfClass(KRDConnectionInfo::staticClass()))
            return;
    }
    for (const Ref<Object>& object : records->objects()) {
        auto* record = static_cast<KRDConnectionInfo*>(object.get());
        // A record that lost a drawable or its line would stand under no key (or route nothing);
        // its reader has logged which part was missing.
        if (!record->isComplete())
            continue;
        p_addConnectionInfo(*record);
    }
}
