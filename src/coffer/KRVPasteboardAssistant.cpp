#include "KRVPasteboardAssistant.h"

#include "KREData.h"
#include "KREDataManager.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Exception.h"
#include "PropertyList.h"

#include <algorithm>

TV_DEFINE_CLASS(KRVPasteboardAssistant, Object)

namespace {

/// The assistants of the process, by pasteboard; they live until forgotten.
std::unordered_map<const Pasteboard*, Ref<KRVPasteboardAssistant>>& pasteboardAssistants()
{
    static auto* assistants = new std::unordered_map<const Pasteboard*, Ref<KRVPasteboardAssistant>>;
    return *assistants;
}

/// The value staged for the type in one of the staging lists, or null; const for a const list.
template <class Map>
auto valueForPasteboardType(Map& map, const QString& type) -> decltype(&map.front().second)
{
    for (auto& entry : map) {
        if (entry.first == type)
            return &entry.second;
    }
    return nullptr;
}

template <class T>
void removePasteboardType(std::vector<std::pair<QString, T>>& map, const QString& type)
{
    map.erase(std::remove_if(map.begin(), map.end(), [&](const auto& entry) { return entry.first == type; }),
              map.end());
}

} // namespace

KRVPasteboardAssistant::KRVPasteboardAssistant(Ref<Pasteboard> pasteboard) : mPasteboard(std::move(pasteboard)) {}

KRVPasteboardAssistant::~KRVPasteboardAssistant() = default;

Ref<KRVPasteboardAssistant> KRVPasteboardAssistant::create()
{
    raiseException(ExceptionName::Generic, QStringLiteral("Please use +[KRVPasteboardAssistant "
                                                          "pasteboardAssistantForPastebaord:] to get a pasteboard "
                                                          "assistant instance."));
}

Ref<KRVPasteboardAssistant> KRVPasteboardAssistant::pasteboardAssistantForPasteboard(Pasteboard* pasteboard)
{
    if (!pasteboard)
        return nullptr;
    auto& assistants = pasteboardAssistants();
    if (assistants.empty()) {
        // The data manager keeps the temporary copies of data files a pasteboard refers to.
        KREDataManager::setPasteboardReferenceTest(
            [](KREData* data) { return KRVPasteboardAssistant::anyPasteboardReferencedKREData(data); });
    }
    auto found = assistants.find(pasteboard);
    if (found != assistants.end())
        return found->second;
    Ref<KRVPasteboardAssistant> assistant =
        Ref<KRVPasteboardAssistant>::adopt(new KRVPasteboardAssistant(Ref<Pasteboard>::retain(pasteboard)));
    assistants.emplace(pasteboard, assistant);
    return assistant;
}

void KRVPasteboardAssistant::forgetPasteboardAssistantForPasteboard(Pasteboard* pasteboard)
{
    if (!pasteboard)
        return;
    pasteboardAssistants().erase(pasteboard);
}

bool KRVPasteboardAssistant::anyPasteboardReferencedKREData(KREData* data)
{
    for (const auto& entry : pasteboardAssistants()) {
        if (entry.second->referencedKREData(data))
            return true;
    }
    return false;
}

// ---- staging ------------------------------------------------------------------------------------

void KRVPasteboardAssistant::forgetStaged()
{
    mOrdering.clear();
    mMapTypesToDatas.clear();
    mMapTypesToOwners.clear();
    mMapTypesToLazyKREDatas.clear();
    mDatasInUseSet.clear();
}

void KRVPasteboardAssistant::startCopyOperation()
{
    forgetStaged();
    mDoingLazyCopy = false;
}

void KRVPasteboardAssistant::startLazyCopyOperation()
{
    startCopyOperation();
    mDoingLazyCopy = true;
}

void KRVPasteboardAssistant::clearType(const QString& type)
{
    mOrdering.removeAll(type);
    removePasteboardType(mMapTypesToDatas, type);
    removePasteboardType(mMapTypesToOwners, type);
}

void KRVPasteboardAssistant::restageType(const QString& type)
{
    if (mOrdering.contains(type))
        clearType(type);
    mOrdering.append(type);
}

void KRVPasteboardAssistant::setData(const QByteArray& data, const QString& type)
{
    restageType(type);
    mMapTypesToDatas.emplace_back(type, data);
}

void KRVPasteboardAssistant::setPropertyList(const Object* propertyList, const QString& type)
{
    const QByteArray bytes = PropertyList::toXmlData(propertyList);
    if (bytes.isNull()) {
        KRULog(10, "Could not stage a property list for pasteboard type %@", type);
        return;
    }
    setData(bytes, type);
}

void KRVPasteboardAssistant::setString(const QString& string, const QString& type)
{
    setData(string.toUtf8(), type);
}

void KRVPasteboardAssistant::setPromiseOwner(Ref<Object> owner, const QString& type)
{
    restageType(type);
    mMapTypesToOwners.emplace_back(type, std::move(owner));
}

void KRVPasteboardAssistant::setPromiseOwner(const Ref<Object>& owner, const QStringList& types)
{
    for (const QString& type : types)
        setPromiseOwner(owner, type);
}

void KRVPasteboardAssistant::manageKREData(Object* data, const QString& type)
{
    if (Ref<Object>* given = valueForPasteboardType(mMapTypesToLazyKREDatas, type)) {
        if (given->get() == data)
            return;
        KRU_FAIL("tried to manage an KREData for a type which is already entered: %@", type);
        return;
    }
    if (!objectCast<KREData>(data)) {
        KRU_FAIL("Should be an KREdata, but isn't: %@", Ref<Object>::retain(data));
        return;
    }
    mMapTypesToLazyKREDatas.emplace_back(type, Ref<Object>::retain(data));
}

void KRVPasteboardAssistant::setKREData(KREData* data, const QString& type)
{
    manageKREData(data, type);
    restageType(type);
}

void KRVPasteboardAssistant::setOrdering(const QStringList& ordering)
{
    mOrdering = ordering;
}

QStringList KRVPasteboardAssistant::types() const
{
    QStringList result = mOrdering;
    for (const auto& entry : mMapTypesToLazyKREDatas)
        result.append(entry.first);
    return result;
}

Object* KRVPasteboardAssistant::promiseOwnerForType(const QString& type) const
{
    const Ref<Object>* owner = valueForPasteboardType(mMapTypesToOwners, type);
    return owner ? owner->get() : nullptr;
}

QStringList KRVPasteboardAssistant::promisedTypes() const
{
    QStringList result;
    for (const auto& entry : mMapTypesToOwners)
        result.append(entry.first);
    return result;
}

void KRVPasteboardAssistant::forceKREDataLoad()
{
    // A copy of the list: reading may run code that changes what is staged.
    const TypeMap<Ref<Object>> lazy = mMapTypesToLazyKREDatas;
    for (const auto& entry : lazy) {
        auto* data = objectCast<KREData>(entry.second.get());
        if (!data) {
            KRU_FAIL("Should be an KREdata, but isn't: %@", entry.second);
            continue;
        }
        data->data();
    }
}

// ---- finishing ----------------------------------------------------------------------------------

void KRVPasteboardAssistant::finishCopyOperation()
{
    if (!mPasteboard)
        return;
    mFinishingDeclaringTypes = true;
    try {
        mPasteboard->declareTypes(types(), this);
    } catch (...) {
        mFinishingDeclaringTypes = false;
        throw;
    }
    mFinishingDeclaringTypes = false;
    finishCommon();
}

void KRVPasteboardAssistant::finishLazyCopyOperation()
{
    if (!mPasteboard)
        return;
    mPasteboard->addTypes(types(), this);
    finishCommon();
}

void KRVPasteboardAssistant::finishCommon()
{
    for (const auto& entry : mMapTypesToOwners)
        mPasteboard->addTypes(QStringList{entry.first}, entry.second.get());
    for (const auto& entry : mMapTypesToDatas)
        mPasteboard->setData(entry.second, entry.first);
    mDoingLazyCopy = false;
    mPasteboardLastChangeCount = mPasteboard->changeCount();
}

// ---- data files the pasteboard refers to --------------------------------------------------------

void KRVPasteboardAssistant::recordKREDataReferenced(KREData* data)
{
    if (!data)
        return;
    mDatasInUseSet.emplace(data, Ref<KREData>::retain(data));
}

bool KRVPasteboardAssistant::referencedKREData(KREData* data) const
{
    return data && mPasteboard && mPasteboard->changeCount() == mPasteboardLastChangeCount
        && mDatasInUseSet.count(data) != 0;
}

void KRVPasteboardAssistant::callInPromisesFromOtherOwners()
{
    if (!mPasteboard)
        return;
    const QStringList promised = promisedTypes();
    for (const QString& type : promised) {
        try {
            mPasteboard->dataForType(type);
        } catch (const Exception& exception) {
            KRULog(10, "KRVPbAsst removePromiseOwner: caught exception %@; ignoring", exception.reason());
        }
        removePasteboardType(mMapTypesToOwners, type);
    }
}

// ---- pasteboard owner ---------------------------------------------------------------------------

void KRVPasteboardAssistant::pasteboardProvideDataForType(Pasteboard& pasteboard, const QString& type)
{
    KRU_ASSERT(&pasteboard == mPasteboard.get(), "asked for data from a different pasteboard.");
    Ref<Object>* given = valueForPasteboardType(mMapTypesToLazyKREDatas, type);
    if (!given) {
        KRULog(10, "WARNING: PasteboardAssistant could not find KREData for type %@", type);
        return;
    }
    // Given at most once: the entry goes before the bytes are read.
    const Ref<Object> object = *given;
    removePasteboardType(mMapTypesToLazyKREDatas, type);
    auto* data = objectCast<KREData>(object.get());
    if (!data) {
        KRU_FAIL("Should be an KREdata, but isn't: %@", object);
        return;
    }
    pasteboard.setData(data->data(), type);
}

void KRVPasteboardAssistant::pasteboardChangedOwner(Pasteboard& pasteboard)
{
    KRU_ASSERT(&pasteboard == mPasteboard.get(), "asked for data from a different pasteboard.");
    if (mFinishingDeclaringTypes)
        return;
    forgetStaged();
}
