#include "RZAssetManager.h"

#include "MutableArray.h"
#include "RZArchiveNamespaces.h"
#include "RZAssetEntry.h"
#include "RZAssetInfo.h"
#include "RZAssetInfoDynamic.h"
#include "RZAssetInfoPage.h"
#include "RZAssetStream.h"
#include "RZDataAdditions.h"
#include "RZDocumentPackage.h"
#include "RZDomain.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KREDataManager.h"
#include "KRUAssert.h"
#include "KRULog.h"

#include "Array.h"
#include "Dictionary.h"
#include "Exception.h"
#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "Set.h"
#include "String.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>

TV_DEFINE_CLASS(RZAssetManager, Object)

namespace {

const char* const kAssetElementsXPath =
    "//kr:data | //kr:main-movie | //rz:movie-file | //kr:picture-stream | //kra:profile-data | //kr:link-file | "
    "//kr:image-data";

void registerRecordClasses()
{
    static const bool registered = [] {
        KeyedUnarchiver::registerClass(QStringLiteral("RZAssetInfo"), [] { return Ref<Object>(RZAssetInfo::make()); });
        KeyedUnarchiver::registerClass(QStringLiteral("RZAssetInfoPage"),
                                       [] { return Ref<Object>(RZAssetInfoPage::make()); });
        KeyedUnarchiver::registerClass(QStringLiteral("RZAssetInfoDynamic"),
                                       [] { return Ref<Object>(RZAssetInfoDynamic::make()); });
        KeyedUnarchiver::registerClass(QStringLiteral("RZAssetStream"),
                                       [] { return Ref<Object>(RZAssetStream::make()); });
        KeyedUnarchiver::registerClass(QStringLiteral("RZAssetEntry"), [] { return Ref<Object>(RZAssetEntry::make()); });
        return true;
    }();
    (void)registered;
}

template <class T>
bool containsObject(const std::vector<Ref<T>>& list, const T* object)
{
    return std::any_of(list.begin(), list.end(), [object](const Ref<T>& item) { return item.get() == object; });
}

template <class T>
void addUnique(std::vector<Ref<T>>& list, T* object)
{
    if (object && !containsObject(list, object))
        list.push_back(Ref<T>::retain(object));
}

template <class T>
void removeObject(std::vector<Ref<T>>& list, const T* object)
{
    list.erase(std::remove_if(list.begin(), list.end(), [object](const Ref<T>& item) { return item.get() == object; }),
               list.end());
}

QString attribute(xmlNodePtr node, const char* name, const char* namespaceURI)
{
    xmlChar* value = xmlGetNsProp(node, reinterpret_cast<const xmlChar*>(name),
                                  reinterpret_cast<const xmlChar*>(namespaceURI));
    if (!value)
        return QString();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

template <class T>
Ref<Set> setOf(const std::vector<Ref<T>>& list)
{
    const Ref<MutableSet> set = MutableSet::make();
    for (const Ref<T>& item : list)
        set->addObject(item);
    return set;
}

template <class T>
Ref<Dictionary> dictionaryOfSets(const std::map<QString, std::vector<Ref<T>>>& map)
{
    const Ref<MutableDictionary> dictionary = MutableDictionary::make();
    for (const auto& [guid, list] : map)
        dictionary->setObject(setOf(list), guid);
    return dictionary;
}

// A record's map from site-node GUIDs to sets, read into `into`; only members the record also
// lists in `known` are kept.
template <class T>
void readSiteNodeMap(const Dictionary* map, const std::vector<Ref<T>>& known,
                     std::map<QString, std::vector<Ref<T>>>& into)
{
    if (!map)
        return;
    const Ref<Array> keys = map->allKeys();
    for (const Ref<Object>& key : *keys) {
        const auto* guid = dynamic_cast<const String*>(key.get());
        const Ref<Set> members = map->objectForKeyAs<Set>(key.get());
        if (!guid || !members)
            continue;
        for (Object* object : *members) {
            auto* member = dynamic_cast<T*>(object);
            if (member && containsObject(known, member))
                addUnique(into[guid->string()], member);
        }
    }
}

// The site document makes its asset manager by this class's name as it initializes; the maker is
// registered with the class, so a program that links the class has its documents keep the record.
const bool gAssetManagerMakerRegistered = [] {
    RZDocument::setServiceMaker(QStringLiteral("RZAssetManager"), [](RZDocument& document) -> Ref<Object> {
        return RZAssetManager::createWithDomain(dynamic_cast<RZDomain*>(&document));
    });
    return true;
}();

} // namespace

RZAssetManager::~RZAssetManager()
{
    // Streams and entries point at the manager without owning it.
    for (const Ref<RZAssetStream>& stream : mLocalStreams)
        stream->setHost(nullptr);
    for (const Ref<RZAssetInfo>& asset : mLocalAssets)
        asset->setHost(nullptr);
}

Ref<RZAssetManager> RZAssetManager::create()
{
    Ref<RZAssetManager> manager = Ref<RZAssetManager>::adopt(new RZAssetManager);
    manager->clearCollections();
    return manager;
}

Ref<RZAssetManager> RZAssetManager::createWithDomain(RZDomain* domain)
{
    Ref<RZAssetManager> manager = create();
    manager->mDomain = domain;
    manager->loadLocalAssetPlist();
    manager->pRegisterAssetPathsInDataManager();
    return manager;
}

bool RZAssetManager::loadRecordOfPackage(const QString& packagePath)
{
    setDocumentPackagePath(packagePath);
    const bool read = loadLocalAssetPlist();
    pRegisterAssetPathsInDataManager();
    return read;
}

void RZAssetManager::pRegisterAssetPathsInDataManager()
{
    KREDataManager* dataManager = mDomain ? mDomain->dataManager() : nullptr;
    for (const Ref<RZAssetInfo>& asset : mLocalAssets)
        asset->registerPathInDataManager(dataManager);
}

QString RZAssetManager::documentPackagePath() const
{
    if (!mPackagePath.isEmpty())
        return mPackagePath;
    return mDomain ? mDomain->fileName() : QString();
}

QSet<QString> RZAssetManager::allowedRecordClasses()
{
    return {QStringLiteral("RZAssetInfo"), QStringLiteral("RZAssetInfoPage"), QStringLiteral("RZAssetInfoDynamic"),
            QStringLiteral("RZAssetStream"), QStringLiteral("RZAssetEntry")};
}

void RZAssetManager::clearCollections()
{
    for (const Ref<RZAssetStream>& stream : mLocalStreams)
        stream->setHost(nullptr);
    mLocalAssets.clear();
    mMapAssetsToGUIDs = MutableDictionary::make();
    mMapAssetsToSiteNodes.clear();
    mMapAssetsToPath.clear();
    mLocalStreams.clear();
    mMapStreamAssetsToGUIDs = MutableDictionary::make();
    mMapStreamsToSiteNodes.clear();
    mArchivedSiteNodes.clear();
}

bool RZAssetManager::loadLocalAssetPlist()
{
    // Only the document's own package: while a document is being made it may not know its file
    // yet, and a record of some other package must never be taken for its own.
    QString package = documentPackagePath();
    if (package.isEmpty() && mDomain)
        package = mDomain->openedFilename();
    return loadLocalAssetPlistFromBundleWithPath(package);
}

bool RZAssetManager::loadLocalAssetPlistFromBundleWithPath(const QString& packagePath)
{
    clearCollections();
    mLocalAssetPlistReadFailed = false;
    if (packagePath.isEmpty())
        return true;
    const QString path = QDir(packagePath).filePath(RZLocalAssetsFileName);
    if (!QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        KRULog_Fn(1, __FILE__, "could not read the asset record %@", path);
        mLocalAssetPlistReadFailed = true;
        return false;
    }
    return loadLocalAssetRecordData(file.readAll());
}

bool RZAssetManager::loadLocalAssetRecordData(const QByteArray& bytes)
{
    clearCollections();
    mLocalAssetPlistReadFailed = false;
    if (!readRecord(bytes)) {
        KRULog_Fn(1, __FILE__, "could not read the asset record");
        clearCollections();
        mLocalAssetPlistReadFailed = true;
        return false;
    }
    return !mLocalAssetPlistReadFailed;
}

bool RZAssetManager::readRecord(const QByteArray& bytes)
{
    registerRecordClasses();
    Ref<Dictionary> root;
    try {
        root = objectCast<Dictionary>(KeyedUnarchiver::unarchiveObjectWithData(bytes, allowedRecordClasses()));
    } catch (const Exception& exception) {
        KRULog_Fn(1, __FILE__, "the asset record is damaged: %@", exception.reason());
        return false;
    }
    if (!root)
        return false;

    // Everything whose place would lie outside the package is dropped, and the read counts as
    // failed, so that a clean-up does not take the files the record no longer knows for strays.
    bool dropped = false;
    if (const Ref<Set> assets = root->objectForKeyAs<Set>(QStringLiteral("assets"))) {
        for (Object* object : *assets) {
            auto* asset = dynamic_cast<RZAssetInfo*>(object);
            if (!asset)
                continue;
            if (!asset->hasLocationInsidePackage()) {
                dropped = true;
                continue;
            }
            asset->setHost(this);
            addUnique(mLocalAssets, asset);
        }
    }
    if (const Ref<Set> streams = root->objectForKeyAs<Set>(QStringLiteral("streams"))) {
        for (Object* object : *streams) {
            auto* stream = dynamic_cast<RZAssetStream*>(object);
            if (!stream)
                continue;
            if (!RZAssetInfo::isSafePathComponent(stream->GUID()) || assetStreamWithGUID(stream->GUID(), false)) {
                dropped = true;
                continue;
            }
            // Keep only entries and album files that lie in this stream's folder.
            std::vector<Ref<RZAssetEntry>> entries;
            for (const Ref<RZAssetEntry>& entry : stream->mEntries) {
                if (!RZAssetInfo::isSafePathComponent(entry->GUID())) {
                    dropped = true;
                    continue;
                }
                std::vector<Ref<RZAssetInfo>> files;
                for (const Ref<RZAssetInfo>& asset : entry->mAssets) {
                    auto* album = dynamic_cast<RZAssetInfoDynamic*>(asset.get());
                    if (!album || !album->hasLocationInsidePackage() || album->streamGUID() != stream->GUID()
                        || album->elementGUID() != entry->GUID()) {
                        dropped = true;
                        continue;
                    }
                    album->setHost(this);
                    album->setAssetEntry(entry.get());
                    files.push_back(asset);
                }
                entry->mAssets = std::move(files);
                entry->mStreams.clear();
                entries.push_back(entry);
            }
            stream->mEntries = std::move(entries);
            stream->setHost(this);
            for (const Ref<RZAssetEntry>& entry : stream->mEntries)
                entry->addStream(stream);
            mLocalStreams.push_back(Ref<RZAssetStream>::retain(stream));
        }
    }
    // Album files held by entries of streams that were dropped lose their entry.
    for (const Ref<RZAssetInfo>& asset : mLocalAssets) {
        auto* album = dynamic_cast<RZAssetInfoDynamic*>(asset.get());
        if (!album || !album->assetEntry())
            continue;
        const bool kept = std::any_of(mLocalStreams.begin(), mLocalStreams.end(), [album](const Ref<RZAssetStream>& s) {
            return containsObject(s->entries(), album->assetEntry());
        });
        if (!kept)
            album->setAssetEntry(nullptr);
    }

    readSiteNodeMap(root->objectForKeyAs<Dictionary>(QStringLiteral("assetsToSiteNodes")).get(), mLocalAssets,
                    mMapAssetsToSiteNodes);
    readSiteNodeMap(root->objectForKeyAs<Dictionary>(QStringLiteral("streamsToSiteNodes")).get(), mLocalStreams,
                    mMapStreamsToSiteNodes);
    if (const Ref<Dictionary> map = root->objectForKeyAs<Dictionary>(QStringLiteral("assetsToPath"))) {
        const Ref<Array> keys = map->allKeys();
        for (const Ref<Object>& key : *keys) {
            const auto* hash = dynamic_cast<const String*>(key.get());
            auto asset = map->objectForKeyAs<RZAssetInfo>(key.get());
            if (hash && asset && containsObject(mLocalAssets, asset.get()) && asset->hashedBundlePath() == hash->string())
                mMapAssetsToPath[hash->string()] = asset;
        }
    }
    if (const Ref<Dictionary> map = root->objectForKeyAs<Dictionary>(QStringLiteral("assetsToGUIDs")))
        mMapAssetsToGUIDs = objectCast<Dictionary>(map->mutableCopy());
    if (const Ref<Dictionary> map = root->objectForKeyAs<Dictionary>(QStringLiteral("streamAssetsToGUIDs")))
        mMapStreamAssetsToGUIDs = objectCast<Dictionary>(map->mutableCopy());
    if (!mMapAssetsToGUIDs)
        mMapAssetsToGUIDs = MutableDictionary::make();
    if (!mMapStreamAssetsToGUIDs)
        mMapStreamAssetsToGUIDs = MutableDictionary::make();

    if (dropped) {
        KRULog_Fn(1, __FILE__, "the asset record names places outside the package; they were dropped");
        mLocalAssetPlistReadFailed = true;
    }
    return true;
}

bool RZAssetManager::saveLocalAssetPlistToBundleWithPath(const QString& packagePath)
{
    const Ref<Dictionary> root = Dictionary::make({
        {"assets", setOf(mLocalAssets)},
        {"assetsToGUIDs", mMapAssetsToGUIDs},
        {"assetsToSiteNodes", dictionaryOfSets(mMapAssetsToSiteNodes)},
        {"streams", setOf(mLocalStreams)},
        {"streamAssetsToGUIDs", mMapStreamAssetsToGUIDs},
        {"streamsToSiteNodes", dictionaryOfSets(mMapStreamsToSiteNodes)},
        {"assetsToPath", [this] {
             const Ref<MutableDictionary> map = MutableDictionary::make();
             for (const auto& [hash, asset] : mMapAssetsToPath)
                 map->setObject(asset, hash);
             return Ref<Object>(map);
         }()},
    });
    bool written = false;
    try {
        const QByteArray bytes = KeyedArchiver::archivedDataWithRootObject(root.get());
        QSaveFile file(QDir(packagePath).filePath(RZLocalAssetsFileName));
        written = !packagePath.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
            && file.commit();
    } catch (const Exception&) {
        written = false;
    }
    KRU_ASSERT(written, "Archiving of local assets plist failed!");
    return written;
}

void RZAssetManager::documentWillStartSaving()
{
    mArchivedSiteNodes.clear();
    for (const Ref<RZAssetInfo>& asset : mLocalAssets)
        asset->invalidateTouch();
    for (const Ref<RZAssetStream>& stream : mLocalStreams)
        stream->invalidateTouch();
}

void RZAssetManager::documentDidFinishSavingToBundleWithPath(const QString& packagePath)
{
    saveLocalAssetPlistToBundleWithPath(packagePath);
}

void RZAssetManager::protectAssetsFilesWithArchiver(KRAXMLArchiver& archiver)
{
    for (const Ref<RZAssetInfo>& asset : std::vector<Ref<RZAssetInfo>>(mLocalAssets))
        asset->protectAssetFilesWithArchiver(archiver);
    for (const Ref<RZAssetStream>& stream : std::vector<Ref<RZAssetStream>>(mLocalStreams)) {
        if (stream->wasTouched())
            stream->protectAssetFilesWithArchiver(archiver);
    }
}

void RZAssetManager::removeUnreferencedLocalAssetsWithMap(const Dictionary& map)
{
    if (mLocalAssetPlistReadFailed) {
        KRULog_Fn(9, __FILE__, "the asset record could not be read; nothing is removed");
        return;
    }
    const Ref<Array> keys = map.allKeys();
    for (const Ref<Object>& key : *keys) {
        const auto* guid = dynamic_cast<const String*>(key.get());
        if (!guid || mArchivedSiteNodes.contains(guid->string()))
            continue;
        if (const auto found = mMapAssetsToSiteNodes.find(guid->string()); found != mMapAssetsToSiteNodes.end()) {
            for (const Ref<RZAssetInfo>& asset : found->second)
                asset->touch();
        }
        if (const auto found = mMapStreamsToSiteNodes.find(guid->string()); found != mMapStreamsToSiteNodes.end()) {
            for (const Ref<RZAssetStream>& stream : found->second)
                stream->touchAllAssets();
        }
    }
    for (const Ref<RZAssetInfo>& asset : std::vector<Ref<RZAssetInfo>>(mLocalAssets)) {
        if (!asset->wasTouched())
            removeLocalAsset(asset.get());
    }
    for (const Ref<RZAssetStream>& stream : std::vector<Ref<RZAssetStream>>(mLocalStreams)) {
        if (!stream->wasTouched())
            removeLocalAssetStream(stream.get());
        else
            stream->removeUnreferencedStreamEntries();
    }
}

void RZAssetManager::generateListOfAssetsInDocument(xmlDocPtr document, const QString& pageGUID)
{
    if (!document || pageGUID.isEmpty())
        return;
    mArchivedSiteNodes.insert(pageGUID);
    std::vector<Ref<RZAssetInfo>> before;
    if (const auto found = mMapAssetsToSiteNodes.find(pageGUID); found != mMapAssetsToSiteNodes.end()) {
        before = found->second;
        mMapAssetsToSiteNodes.erase(found);
    }
    for (const Ref<RZAssetInfo>& asset : before)
        asset->removeSiteNodeGUID(pageGUID);
    mMapStreamsToSiteNodes.erase(pageGUID);
    if (xmlNodePtr root = xmlDocGetRootElement(document))
        assetsInNodeElement(root, document, pageGUID);
}

void RZAssetManager::assetsInNodeElement(xmlNodePtr element, xmlDocPtr document, const QString& pageGUID)
{
    if (!element || !document)
        return;
    xmlXPathContextPtr context = xmlXPathNewContext(document);
    if (!context)
        return;
    xmlXPathRegisterNs(context, BAD_CAST "kr", BAD_CAST KeyrackNamespaceURI);
    xmlXPathRegisterNs(context, BAD_CAST "kra", BAD_CAST KRANamespaceURI);
    xmlXPathRegisterNs(context, BAD_CAST "rz", BAD_CAST RZNamespaceURI);
    context->node = element;
    xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST kAssetElementsXPath, context);

    std::vector<Ref<RZAssetInfo>> collected;
    if (result && result->nodesetval) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
            xmlNodePtr node = result->nodesetval->nodeTab[i];
            if (!node || node->type != XML_ELEMENT_NODE)
                continue;
            if (xmlStrEqual(node->name, BAD_CAST "picture-stream")) {
                const QString streamGUID = attribute(node, "stream-guid", RZNamespaceURI);
                if (streamGUID.isEmpty())
                    continue;
                if (!RZAssetInfo::isSafePathComponent(streamGUID)) {
                    KRULog_Fn(9, __FILE__, "a media stream names a folder outside the package: %@", streamGUID);
                    continue;
                }
                mapStream(assetStreamWithGUID(streamGUID, true), pageGUID);
                continue;
            }
            const QString resourceType = attribute(node, "resource-type", KeyrackNamespaceURI);
            if (!resourceType.isNull() && resourceType.toInt() != 0)
                continue;
            const QString path = attribute(node, "path", KeyrackNamespaceURI);
            if (!RZAssetInfo::isContainedRelativePath(path))
                continue;
            const QString displayName = attribute(node, "displayname", KeyrackNamespaceURI);
            const std::uint64_t checksum = attribute(node, "checksum", KeyrackNamespaceURI).toULongLong();
            const Ref<RZAssetInfoPage> asset = RZAssetInfoPage::assetInfoWithPath(path, displayName, checksum, pageGUID, this);
            const Ref<RZAssetInfo> canon = registerLocalAsset(asset.get());
            if (!canon)
                continue;
            KRU_ASSERT(dynamic_cast<RZAssetInfoPage*>(asset.get()), "Asset should be kind of RZAssetInfoPage class");
            KRU_ASSERT(dynamic_cast<RZAssetInfoPage*>(canon.get()), "Canon asset should be kind of RZAssetInfoPage class");
            KRU_ASSERT(canon->host(), "canon has mHost=nil:%@", canon->path());
            canon->touch();
            addUnique(collected, canon.get());
        }
    }
    if (result)
        xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);

    std::vector<Ref<RZAssetInfo>>& mapped = mMapAssetsToSiteNodes[pageGUID];
    for (const Ref<RZAssetInfo>& asset : mapped) {
        if (!containsObject(collected, asset.get()))
            asset->removeSiteNodeGUID(pageGUID);
    }
    mapped = collected;
    if (mapped.empty())
        mMapAssetsToSiteNodes.erase(pageGUID);
}

Ref<RZAssetInfo> RZAssetManager::registerLocalAsset(RZAssetInfo* asset)
{
    if (!asset)
        return nullptr;
    RZAssetInfo* found = assetWithBundlePath(asset->bundlePath());
    if (found && !found->host()) {
        KRULog_Fn(1, __FILE__, "Found asset with host== nil.");
        found = nullptr;
    }
    if (auto* page = dynamic_cast<RZAssetInfoPage*>(found)) {
        page->addSiteNodeGUIDs(asset->siteNodeGUIDs());
        mapAsset(page, asset->siteNodeGUIDs());
        return Ref<RZAssetInfo>::retain(page);
    }
    if (!asset->host())
        asset->setHost(this);
    addUnique(mLocalAssets, asset);
    mapAssetToBundlePath(asset);
    mapAsset(asset, asset->siteNodeGUIDs());
    return Ref<RZAssetInfo>::retain(asset);
}

void RZAssetManager::mapAsset(RZAssetInfo* asset, const QString& siteNodeGUID)
{
    if (asset && !siteNodeGUID.isEmpty())
        addUnique(mMapAssetsToSiteNodes[siteNodeGUID], asset);
}

void RZAssetManager::mapAsset(RZAssetInfo* asset, const QSet<QString>& siteNodeGUIDs)
{
    for (const QString& guid : siteNodeGUIDs)
        mapAsset(asset, guid);
}

std::vector<Ref<RZAssetInfo>> RZAssetManager::assetsForSiteNodeWithGUID(const QString& guid) const
{
    const auto found = mMapAssetsToSiteNodes.find(guid);
    return found == mMapAssetsToSiteNodes.end() ? std::vector<Ref<RZAssetInfo>>() : found->second;
}

void RZAssetManager::mapAssetToBundlePath(RZAssetInfo* asset)
{
    if (asset)
        mMapAssetsToPath[asset->hashedBundlePath()] = Ref<RZAssetInfo>::retain(asset);
}

RZAssetInfo* RZAssetManager::assetWithBundlePath(const QString& bundlePath) const
{
    const auto found = mMapAssetsToPath.find(SHA1(bundlePath.toUtf8()));
    return found == mMapAssetsToPath.end() ? nullptr : found->second.get();
}

RZAssetInfo* RZAssetManager::assetWithOriginalPath(const QString& path, const std::vector<Ref<RZAssetInfo>>& assets)
{
    for (const Ref<RZAssetInfo>& asset : assets) {
        if (asset->originalPath() == path)
            return asset.get();
    }
    return nullptr;
}

void RZAssetManager::removeLocalAsset(RZAssetInfo* asset)
{
    if (!asset)
        return;
    const Ref<RZAssetInfo> kept = Ref<RZAssetInfo>::retain(asset);
    if (const auto found = mMapAssetsToPath.find(asset->hashedBundlePath());
        found != mMapAssetsToPath.end() && found->second.get() == asset)
        mMapAssetsToPath.erase(found);
    for (auto it = mMapAssetsToSiteNodes.begin(); it != mMapAssetsToSiteNodes.end();) {
        removeObject(it->second, asset);
        it = it->second.empty() ? mMapAssetsToSiteNodes.erase(it) : std::next(it);
    }
    if (auto* album = dynamic_cast<RZAssetInfoDynamic*>(asset))
        album->remove();
    removeObject(mLocalAssets, asset);
}

Ref<RZAssetInfo> RZAssetManager::registerDynamicAssetWithPath(const QString& path, const QString& streamGUID,
                                                              const QString& entryGUID)
{
    const Ref<RZAssetInfoDynamic> asset =
        RZAssetInfoDynamic::assetInfoWithPath(QFileInfo(path).fileName(), streamGUID, entryGUID, QString(), this);
    return registerDynamicAsset(asset.get());
}

Ref<RZAssetInfo> RZAssetManager::registerDynamicAsset(RZAssetInfo* asset)
{
    auto* album = dynamic_cast<RZAssetInfoDynamic*>(asset);
    if (!album)
        return nullptr;
    if (!album->hasLocationInsidePackage()) {
        KRULog_Fn(1, __FILE__, "an album file lies outside the package: %@", album->bundlePath());
        return nullptr;
    }
    if (RZAssetInfo* existing = assetWithBundlePath(album->bundlePath())) {
        existing->touch();
        return Ref<RZAssetInfo>::retain(existing);
    }
    album->setHost(this);
    addUnique(mLocalAssets, asset);
    mapAssetToBundlePath(album);
    if (RZAssetEntry* entry = assetEntryWithGUID(album->elementGUID(), album->streamGUID(), true))
        entry->addAsset(album);
    album->touch();
    return Ref<RZAssetInfo>::retain(album);
}

RZAssetStream* RZAssetManager::assetStreamWithGUID(const QString& guid, bool shouldCreate)
{
    RZAssetStream* stream = nullptr;
    for (const Ref<RZAssetStream>& candidate : mLocalStreams) {
        if (candidate->GUID() == guid) {
            stream = candidate.get();
            break;
        }
    }
    if (!stream && shouldCreate && !guid.isEmpty()) {
        const Ref<RZAssetStream> made = RZAssetStream::initWithGUID(guid, this);
        mLocalStreams.push_back(made);
        stream = made.get();
    }
    if (stream)
        stream->touch();
    return stream;
}

RZAssetEntry* RZAssetManager::assetEntryWithGUID(const QString& entryGUID, const QString& streamGUID, bool shouldCreate)
{
    RZAssetStream* stream = assetStreamWithGUID(streamGUID, shouldCreate);
    if (!stream || entryGUID.isEmpty())
        return nullptr;
    RZAssetEntry* entry = stream->entryWithGUID(entryGUID);
    if (!entry && shouldCreate) {
        const Ref<RZAssetEntry> made = RZAssetEntry::initWithGUID(entryGUID, streamGUID, this);
        entry = stream->entryWithGUID(entryGUID);
    }
    if (entry)
        entry->touch();
    return entry;
}

void RZAssetManager::mapStream(RZAssetStream* stream, const QString& pageGUID)
{
    if (!stream || pageGUID.isEmpty())
        return;
    stream->addSiteNode(pageGUID);
    addUnique(mMapStreamsToSiteNodes[pageGUID], stream);
}

void RZAssetManager::mapStream(RZAssetStream* stream, const QSet<QString>& pageGUIDs)
{
    for (const QString& guid : pageGUIDs)
        mapStream(stream, guid);
}

void RZAssetManager::removeLocalAssetStream(RZAssetStream* stream)
{
    if (!stream)
        return;
    const Ref<RZAssetStream> kept = Ref<RZAssetStream>::retain(stream);
    for (auto it = mMapStreamsToSiteNodes.begin(); it != mMapStreamsToSiteNodes.end();) {
        removeObject(it->second, stream);
        it = it->second.empty() ? mMapStreamsToSiteNodes.erase(it) : std::next(it);
    }
    removeObject(mLocalStreams, stream);
}

Ref<Object> RZAssetManager::dynamicAssetsWithGUID(const QString& guid) const
{
    return mMapStreamAssetsToGUIDs ? mMapStreamAssetsToGUIDs->objectForKey(guid) : nullptr;
}

bool RZAssetManager::fileExistsInBundleAtPath(const QString& bundlePath) const
{
    const QString package = documentPackagePath();
    return !package.isEmpty() && QFileInfo::exists(QDir(package).filePath(bundlePath));
}

bool RZAssetManager::fileExistsAtPath(const QString& path)
{
    return QFileInfo::exists(path);
}
