#include "KREDataManager.h"

#include "KREBackgroundArchiver.h"

#include "KRAArchivingConfiguration.h"
#include "KREApplicationDelegate.h"
#include "KREData.h"
#include "KREDataManagerHost.h"
#include "KREPathFunctions.h"
#include "KREPathSet.h"

#include "KRUAssert.h"
#include "KRUCryptoKey.h"
#include "KRUCryptoUtils.h"
#include "KRUDataRepresentation.h"
#include "KRUFileDataRepresentation.h"
#include "KRUHFSUtils.h"
#include "KRULog.h"
#include "KRUNoCopyDictionary.h"
#include "KRUStringPathExtensions.h"
#include "KRUTemporaryDirectory.h"

#include "AssertionHandler.h"
#include "MutableDictionary.h"
#include "String.h"

#include <QFileInfo>
#include <QHash>

#include <unordered_map>
#include <unordered_set>

TV_DEFINE_CLASS(KREDataManager, Object)

namespace {

KREApplicationDelegate* gApplicationDelegate = nullptr;
std::function<bool(KREData*)>& pasteboardReferenceTest()
{
    static std::function<bool(KREData*)> test;
    return test;
}

void platformAssert(bool condition, const KREDataManager* manager, const char* method, int line, const char* text)
{
    if (!condition)
        AssertionHandler::currentHandler().handleFailureInMethod(Selector(method), manager,
                                                                 QStringLiteral("src/coffer/KREDataManager"), line,
                                                                 QString::fromUtf8(text));
}

} // namespace

struct KREDataManager::Private {
    // The shared set, by contents: members by the hash they had when they joined.
    std::unordered_multimap<std::size_t, KREData*> shared;
    std::unordered_map<KREData*, std::size_t> sharedHashes;
    // Every data ever registered, retained, in registration order.
    std::vector<Ref<KREData>> datas;
    std::unordered_set<KREData*> dataSet;
    Ref<KREPathSet> documentPaths = KREPathSet::create();
    struct CacheEntry {
        Ref<KREData> data;
        QHash<QString, Ref<Object>> objects;
    };
    std::unordered_map<KREData*, CacheEntry> objectCache;
    Ref<KRUTemporaryDirectory> temporaryDirectory;
    Ref<MutableDictionary> perDataMetadata = MutableDictionary::make();
    Ref<MutableDictionary> underlyingPerDataMetadata;
};

KREDataManager::KREDataManager() : d(std::make_unique<Private>())
{
    registerCommonPaths();
}

KREDataManager::~KREDataManager()
{
    removeTemporaryDirectory();
    if (mBackgroundArchiver) {
        mBackgroundArchiver->stopBackgroundArchiving();
        mBackgroundArchiver = nullptr;
    }
    for (const Ref<KREData>& data : d->datas)
        data->setManager(nullptr);
}

Ref<KREDataManager> KREDataManager::create()
{
    return Ref<KREDataManager>::adopt(new KREDataManager);
}

Ref<KREDataManager> KREDataManager::createWithHostingDocument(KREDataManagerHost* host)
{
    Ref<KREDataManager> manager = create();
    manager->setHostingDocument(host);
    return manager;
}

KREDataManager& KREDataManager::sharedNonDocumentDataManager()
{
    static KREDataManager* const shared = create().leak();
    return *shared;
}

void KREDataManager::setApplicationDelegate(KREApplicationDelegate* delegate)
{
    gApplicationDelegate = delegate;
}

KREApplicationDelegate* KREDataManager::applicationDelegate()
{
    return gApplicationDelegate;
}

void KREDataManager::setPasteboardReferenceTest(std::function<bool(KREData*)> test)
{
    pasteboardReferenceTest() = std::move(test);
}

void KREDataManager::registerCommonPaths()
{
    d->documentPaths->addPath(QStringLiteral("Contents"));
    d->documentPaths->addPath(QStringLiteral("thumbs"));
    d->documentPaths->addPath(QStringLiteral("CVS"));
}

// ---- host ---------------------------------------------------------------------------------------

void KREDataManager::setHostingDocument(KREDataManagerHost* host)
{
    KRU_ASSERT(!(mBackgroundArchiver && host && host != mHost), "setHostingDocument: called too many times.");
    mHost = host;
    setIsDocumentSingleFileFormat(host ? host->isSingleFileFormat() : false);
}

void KREDataManager::setIsDocumentSingleFileFormat(bool singleFile)
{
    if (singleFile == mSingleFileFormat)
        return;
    mSingleFileFormat = singleFile;
    if (!singleFile) {
        if (mBackgroundArchiver)
            mBackgroundArchiver->stopBackgroundArchiving();
        mBackgroundArchiver = nullptr;
    } else if (mHost && !mBackgroundArchiver) {
        mBackgroundArchiver = KREBackgroundArchiver::create(mHost, mCryptoKey, mPassphraseHint);
    }
}

void KREDataManager::documentWillClose()
{
    if (mBackgroundArchiver)
        mBackgroundArchiver->stopBackgroundArchiving();
    mBackgroundArchiver = nullptr;
    mHost = nullptr;
}

void KREDataManager::setBackgroundArchivingSuspended(bool suspended)
{
    KREBackgroundArchiver::setSuspended(suspended);
}

void KREDataManager::deleteAndRestartBackgroundArchiving()
{
    if (!mBackgroundArchiver)
        return;
    const std::vector<Ref<KREData>> datas = mBackgroundArchiver->allDatas();
    mBackgroundArchiver->stopBackgroundArchiving();
    mBackgroundArchiver = KREBackgroundArchiver::create(mHost, mCryptoKey, mPassphraseHint);
    mBackgroundArchiver->addDatas(datas);
}

// ---- making data files --------------------------------------------------------------------------

Ref<KREData> KREDataManager::readableOrNothing(const Ref<KREData>& data, const QString& path)
{
    if (data && data->isReadable())
        return data;
    KRULog(10, "Data manager: could not read file %@", path);
    return nullptr;
}

Ref<KREData> KREDataManager::dataFromFilePath(const QString& path, const QString& displayName, bool isSharable,
                                              bool delayArchiving)
{
    Ref<KREData> data = KREData::createWithStoragePath(path, displayName, KREResourceTypeExternal, delayArchiving, this);
    return readableOrNothing(registerData(data, isSharable), path);
}

Ref<KREData> KREDataManager::dataFromNSData(const QByteArray& bytes, const QString& displayName, OSType type,
                                            bool isSharable, bool delayArchiving)
{
    Ref<KREData> data =
        KREData::createWithData(bytes, displayName, type, KREResourceTypeExternal, delayArchiving, this);
    return registerData(data, isSharable);
}

Ref<KREData> KREDataManager::dataFromApplicationPath(const QString& path, const QString& displayName, bool isSharable)
{
    Ref<KREData> data = KREData::createWithStoragePath(resolveApplicationResourcePath(path), displayName,
                                                       KREResourceTypeApplication, false, this);
    data->setPath(path);
    return readableOrNothing(registerData(data, isSharable), path);
}

Ref<KREData> KREDataManager::applicationDataFromFilePath(const QString& path, const QString& displayName,
                                                         bool isSharable)
{
    Ref<KREData> data = KREData::createWithStoragePath(path, displayName, KREResourceTypeApplication, false, this);
    return readableOrNothing(registerData(data, isSharable), path);
}

Ref<KREData> KREDataManager::dataFromPersistentStorage(Ref<KRUDataRepresentation> storage, const QString& path,
                                                       const QString& displayName, OSType fileType, bool isSharable)
{
    Ref<KREData> data = KREData::createWithPersistentStorage(std::move(storage), displayName, fileType,
                                                             KREResourceTypeExternal, false, this);
    data->setPath(path);
    return registerData(data, isSharable);
}

// ---- the shared set -----------------------------------------------------------------------------

KREData* KREDataManager::sharedMemberEqualTo(const KREData* data) const
{
    if (!data)
        return nullptr;
    if (d->sharedHashes.count(const_cast<KREData*>(data)))
        return const_cast<KREData*>(data);
    const auto [first, last] = d->shared.equal_range(data->hash());
    for (auto it = first; it != last; ++it) {
        if (it->second->isEqual(data))
            return it->second;
    }
    return nullptr;
}

void KREDataManager::addToSharedSet(KREData* data)
{
    if (d->sharedHashes.count(data))
        return;
    const std::size_t hash = data->hash();
    d->shared.emplace(hash, data);
    d->sharedHashes.emplace(data, hash);
}

void KREDataManager::removeFromSharedSet(KREData* data)
{
    const auto found = d->sharedHashes.find(data);
    if (found == d->sharedHashes.end())
        return;
    const auto [first, last] = d->shared.equal_range(found->second);
    for (auto it = first; it != last; ++it) {
        if (it->second == data) {
            d->shared.erase(it);
            break;
        }
    }
    d->sharedHashes.erase(found);
}

bool KREDataManager::isSharableData(const KREData* data) const
{
    return sharedMemberEqualTo(data) != nullptr;
}

// ---- registering --------------------------------------------------------------------------------

namespace {

/// Whether a path read for a document data may stand as it is: relative, and inside the package
/// also once the links on the way are resolved, so that writing or reading the file never reaches
/// outside the document.
bool isConfinedPackagePath(const QString& path, const KREDataManagerHost* host)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return false;
    const QString lexicalBase = QStringLiteral("package");
    if (!isPathCreatedByAppendingPathComponent(lexicalBase, path, lexicalBase))
        return false;
    const QString package = host ? host->fileName() : QString();
    if (package.isEmpty() || !QFileInfo::exists(package))
        return true;
    return kre::isPathConfinedToFolder(package, path);
}

} // namespace

Ref<KREData> KREDataManager::registerData(const Ref<KREData>& data, bool isSharable)
{
    if (!data)
        return nullptr;
    // The shared set and the set of all first; an equal shared member stands in for the data.
    Ref<KREData> registered = registerCustomProviderData(data, isSharable);
    if (registered.get() != data.get())
        return registered;

    if (data->resourceType() == KREResourceTypeApplication)
        return data;
    assignRegisteredPath(data.get());
    if (mBackgroundArchiver && !data->delayArchiving() && data->usageCount() != 0)
        mBackgroundArchiver->addData(data.get());
    return data;
}

void KREDataManager::assignRegisteredPath(KREData* data)
{
    const QString path = data->path();
    // Resolving the links on the way touches the file system: asked once for both uses below.
    const bool confined = isConfinedPackagePath(path, mHost);
    const bool keepsPath = data->resourceType() == KREResourceTypeDocument && confined && data->persistentStorage()
        && data->persistentStorage()->isReadable();
    if (keepsPath && !KRAArchivingConfiguration::sharedConfiguration().alwaysUniqueLoadedDocumentRelativeAssetPaths()) {
        d->documentPaths->pathIsUsed(path);
        return;
    }

    QString wanted;
    if (!path.isEmpty()) {
        // A path that would lead out of the package keeps only its name.
        wanted = confined ? path : kre::lastPathComponent(path);
    }
    if (wanted.isEmpty())
        wanted = data->displayName();
    if (wanted.isEmpty()) {
        KRULog(10, "Data did not have an associated path.");
        wanted = QStringLiteral("unknown");
    }
    data->setPath(d->documentPaths->addPath(wanted));
}

Ref<KREData> KREDataManager::registerCustomProviderData(const Ref<KREData>& data, bool isSharable)
{
    if (!data)
        return nullptr;
    if (isSharable) {
        if (KREData* member = sharedMemberEqualTo(data.get()); member && member != data.get())
            return Ref<KREData>::retain(member);
        addToSharedSet(data.get());
    }
    if (d->dataSet.insert(data.get()).second)
        d->datas.push_back(data);
    return data;
}

std::vector<Ref<KREData>> KREDataManager::allDatas() const
{
    return d->datas;
}

bool KREDataManager::isAnyDataApplicationBundled() const
{
    for (const Ref<KREData>& data : d->datas) {
        if (data->resourceType() == KREResourceTypeApplication)
            return true;
    }
    return false;
}

void KREDataManager::reserveDocumentPath(const QString& path)
{
    d->documentPaths->addPath(path);
}

void KREDataManager::dataIsUsed(KREData* data)
{
    if (!data || !mBackgroundArchiver || data->resourceType() == KREResourceTypeApplication)
        return;
    if (!mBackgroundArchiver->hasData(data))
        mBackgroundArchiver->addData(data);
}

void KREDataManager::dataIsUnused(KREData* data)
{
    if (!data || !mBackgroundArchiver || data->resourceType() == KREResourceTypeApplication)
        return;
    if (mBackgroundArchiver->hasData(data))
        mBackgroundArchiver->removeData(data);
}

void KREDataManager::replaceContentsOfData(KREData* data, Ref<KRUDataRepresentation> storage)
{
    if (!data)
        return;
    if (data->resourceType() != KREResourceTypeDocument && data->resourceType() != KREResourceTypeExternal) {
        KRU_ASSERT(false, "Can only replace the contents of document or external resources.");
        return;
    }
    // The data's hash changes with its contents: it leaves the shared set for the change.
    const bool wasSharedMember = d->sharedHashes.count(data) > 0;
    if (wasSharedMember)
        removeFromSharedSet(data);
    data->replaceStorage(std::move(storage));
    if (wasSharedMember)
        addToSharedSet(data);
    // The new bytes must replace what the background archiver wrote of the old ones.
    if (!data->delayArchiving() && mBackgroundArchiver && mBackgroundArchiver->hasData(data)) {
        mBackgroundArchiver->removeData(data);
        mBackgroundArchiver->addData(data);
    }
}

// ---- object cache -------------------------------------------------------------------------------

Ref<Object> KREDataManager::objectWithIdentifier(const QString& identifier, KREData* data) const
{
    platformAssert(!identifier.isNull(), this, "objectWithIdentifier:forData:", __LINE__,
                   "objectOfClass:forData: identifier is nil");
    platformAssert(data != nullptr, this, "objectWithIdentifier:forData:", __LINE__,
                   "objectOfClass:forData: data is nil");
    const auto found = d->objectCache.find(data);
    if (found == d->objectCache.end())
        return nullptr;
    return found->second.objects.value(identifier);
}

void KREDataManager::setObject(Ref<Object> object, const QString& identifier, KREData* data)
{
    platformAssert(bool(object), this, "setObject:withIdentifier:forData:", __LINE__,
                   "setObject:ofClass:forData: object is nil");
    platformAssert(!identifier.isNull(), this, "setObject:withIdentifier:forData:", __LINE__,
                   "setObject:ofClass:forData: identifier is nil");
    platformAssert(data != nullptr, this, "setObject:withIdentifier:forData:", __LINE__,
                   "setObject:ofClass:forData: data is nil");
    Private::CacheEntry& entry = d->objectCache[data];
    if (!entry.data)
        entry.data = Ref<KREData>::retain(data);
    entry.objects.insert(identifier, std::move(object));
}

// ---- metadata tables ----------------------------------------------------------------------------

KREData* KREDataManager::dataForKey(Object* key, const QString& table) const
{
    if (!key)
        return nullptr;
    Ref<KRUNoCopyDictionary> own = d->perDataMetadata->objectForKeyAs<KRUNoCopyDictionary>(table);
    if (!own && d->underlyingPerDataMetadata)
        own = d->underlyingPerDataMetadata->objectForKeyAs<KRUNoCopyDictionary>(table);
    if (!own)
        return nullptr;
    return objectCast<KREData>(own->objectForKey(key)).get();
}

void KREDataManager::setData(KREData* data, Object* key, const QString& table)
{
    if (!data || !key)
        return;
    Ref<KRUNoCopyDictionary> own = d->perDataMetadata->objectForKeyAs<KRUNoCopyDictionary>(table);
    if (!own) {
        own = KRUNoCopyDictionary::make();
        d->perDataMetadata->setObject(own, table);
    }
    own->setObject(Ref<Object>::retain(data), Ref<Object>::retain(key));
}

void KREDataManager::setUnderlyingPerDataMetadataMap(Ref<MutableDictionary> map)
{
    d->underlyingPerDataMetadata = std::move(map);
}

void KREDataManager::unionPerDataMetadataMap(const MutableDictionary& map)
{
    for (const auto& [name, table] : map) {
        auto incoming = objectCast<KRUNoCopyDictionary>(table);
        if (!incoming)
            continue;
        Ref<KRUNoCopyDictionary> own = d->perDataMetadata->objectForKeyAs<KRUNoCopyDictionary>(name);
        if (own) {
            for (const auto& [key, value] : *incoming)
                own->setObject(value, Ref<Object>::retain(key));
        } else {
            d->perDataMetadata->setObject(incoming, Ref<Object>::retain(name));
        }
    }
    d->underlyingPerDataMetadata = nullptr;
}

// ---- paths --------------------------------------------------------------------------------------

Ref<KREPathSet> KREDataManager::documentPathsCopy() const
{
    return objectCast<KREPathSet>(d->documentPaths->copy());
}

void KREDataManager::setUnderlyingDocumentPaths(Ref<KREPathSet> paths)
{
    d->documentPaths->setUnderlyingPathSet(std::move(paths));
}

void KREDataManager::unionDocumentPaths(const KREPathSet& paths)
{
    d->documentPaths->setUnderlyingPathSet(nullptr);
    d->documentPaths->unionPathSet(paths);
}

QString KREDataManager::resolveApplicationResourcePath(const QString& path) const
{
    KREApplicationDelegate* delegate = gApplicationDelegate;
    KRU_ASSERT(delegate != nullptr, "No application delegate");
    if (!delegate)
        return QString();
    KRU_ASSERT(delegate->implementsPathToAppBundleResource(),
               "Application delegate doesn't implement -pathToAppBundleResource:");
    if (!delegate->implementsPathToAppBundleResource())
        return QString();
    return delegate->pathToAppBundleResource(path);
}

QString KREDataManager::localizedAssetPathForPath(const QString& path) const
{
    if (mHost && mHost->implementsLocalizedAssetPathForPath())
        return mHost->localizedAssetPathForPath(path);
    return QString();
}

// ---- temporary folder ---------------------------------------------------------------------------

QString KREDataManager::temporaryDirectory()
{
    if (!d->temporaryDirectory)
        d->temporaryDirectory =
            KRUTemporaryDirectory::createNearPath(mHost ? mHost->fileName() : QString(), QStringLiteral("KRED"));
    return d->temporaryDirectory ? d->temporaryDirectory->fileName() : QString();
}

void KREDataManager::removeTemporaryDirectory()
{
    if (!d->temporaryDirectory)
        return;
    const FSRef* folder = d->temporaryDirectory->fsRefPointer();
    bool keepFolder = false;
    const auto& referenced = pasteboardReferenceTest();
    for (const Ref<KREData>& data : d->datas) {
        if (!data->hasTemporaryStorage())
            continue;
        if (referenced && referenced(data.get())) {
            if (folder && data->isTemporaryStorageInDirectory(folder))
                keepFolder = true;
            continue;
        }
        data->removeTemporaryStorage();
    }
    folder = d->temporaryDirectory->fsRefPointer();
    if (keepFolder || (folder && KRUHFSCheckForEmptyDirectory(folder) == FileStatus::FolderNotEmpty))
        d->temporaryDirectory->leakTemporaryDirectory();
    d->temporaryDirectory = nullptr;
}

// ---- protection ---------------------------------------------------------------------------------

void KREDataManager::setCryptoKey(Ref<KRUCryptoKey> key, const QString& passphraseHint)
{
    mPassphraseHint = passphraseHint;
    if (key.get() == mCryptoKey.get())
        return;
    mCryptoKey = std::move(key);
    mPassphraseVerifier.clear();
    // The temporary zip is written with the key: it starts again under the new one.
    deleteAndRestartBackgroundArchiving();
    if (!mCryptoKey)
        mEncryptedDocumentUuid.clear();
}

QByteArray KREDataManager::passphraseVerifier()
{
    if (mCryptoKey && mPassphraseVerifier.isEmpty())
        mPassphraseVerifier = KRUCryptoUtils::generatePassphraseVerifierForKey(mCryptoKey.get());
    return mPassphraseVerifier;
}
