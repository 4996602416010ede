#include "KREDataArchiver.h"

#include "KRAArchivingConfiguration.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLBundleArchiver.h"
#include "KREApplicationDelegate.h"
#include "KREArchivedDataInformation.h"
#include "KREBackgroundArchiver.h"
#include "KRECustomDataProvider.h"
#include "KREData.h"
#include "KREDataManager.h"
#include "KREDataWriteErrorReporter.h"
#include "KREPathFunctions.h"
#include "KREPathSet.h"

#include "KRUAssert.h"
#include "KRUCryptoKey.h"
#include "KRUFileDataRepresentation.h"
#include "KRUHFSUtils.h"
#include "KRUInputStream.h"
#include "KRULog.h"
#include "KRUNoCopyDictionary.h"
#include "KRUOutputStream.h"
#include "KRUStringPathExtensions.h"
#include "KRUTemporaryDirectory.h"
#include "KRUZipArchiveOutputStream.h"
#include "KRUZipEntry.h"

#include "Exception.h"
#include "Format.h"
#include "MutableDictionary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unordered_set>

TV_DEFINE_CLASS(KREDataArchiver, Object)

const QString KREDataArchiveSelfContainedKey = QStringLiteral("KREDataArchiveSelfContainedKey");

namespace {

/// The path relative to the base, when it stays inside it once links are resolved; else null.
QString dataArchiverConfinedRelativePath(const QString& base, const QString& target)
{
    const QString relative = stringWithPathRelativeTo(target, base, true);
    if (relative.isNull() || !kre::isPathConfinedToFolder(base, relative))
        return QString();
    return relative;
}

QString dataArchiverExceptionText(const std::exception& exception)
{
    if (const auto* platform = dynamic_cast<const Exception*>(&exception))
        return platform->reason();
    return QString::fromUtf8(exception.what());
}

} // namespace

Ref<KREDataArchiver> KREDataArchiver::create(Ref<KREDataManager> manager, KRAXMLArchiver* xmlArchiver,
                                             unsigned saveType)
{
    return Ref<KREDataArchiver>::adopt(new KREDataArchiver(std::move(manager), xmlArchiver, saveType));
}

KREDataArchiver::KREDataArchiver(Ref<KREDataManager> manager, KRAXMLArchiver* xmlArchiver, unsigned saveType)
    : mManager(std::move(manager)), mXmlArchiver(xmlArchiver)
{
    setSaveType(saveType);
}

KREDataArchiver::~KREDataArchiver()
{
    // Only what this save installed: a replaced data archiver of a sub-bundle must leave the
    // save's own sets in place.
    if (mManager && mDocumentPaths)
        mManager->setUnderlyingDocumentPaths(nullptr);
    if (mManager && mPerDataMetadata)
        mManager->setUnderlyingPerDataMetadataMap(nullptr);
}

void KREDataArchiver::setSaveType(unsigned saveType)
{
    mSaveType = saveType;
    mModifyingSave = saveType == KRAOrdinarySaveType || saveType == KRASaveAsType;
}

KREArchivedDataInformation* KREDataArchiver::recordForData(const KREData* data) const
{
    auto found = mDocumentData.find(data);
    return found == mDocumentData.end() ? nullptr : found->second.get();
}

KREPathSet& KREDataArchiver::documentPaths()
{
    if (!mDocumentPaths) {
        mDocumentPaths = mManager ? mManager->documentPathsCopy() : KREPathSet::create();
        // Data files made while the save runs avoid the paths this save hands out.
        if (mManager)
            mManager->setUnderlyingDocumentPaths(mDocumentPaths);
    }
    return *mDocumentPaths;
}

// ---- recording ----------------------------------------------------------------------------------

QString KREDataArchiver::addData(KREData* data, KRAVersion version, std::int32_t* outResourceType)
{
    if (!data)
        return QString();
    if (data->resourceType() == KREResourceTypeApplication
        && !(mXmlArchiver && mXmlArchiver->boolValueOfMetadataForKey(KREDataArchiveSelfContainedKey))) {
        if (version >= KRACurrentArchivedVersions.documentVersion) {
            if (!data->path().isEmpty()) {
                if (outResourceType)
                    *outResourceType = KREResourceTypeApplication;
                return data->path();
            }
        } else if (KREApplicationDelegate* delegate = KREDataManager::applicationDelegate();
                   delegate && delegate->implementsDowngradeAppBundleResourcePath()) {
            const QString downgraded = delegate->downgradeAppBundleResourcePath(data->path(), version);
            if (!downgraded.isNull()) {
                if (outResourceType)
                    *outResourceType = KREResourceTypeApplication;
                return downgraded;
            }
        }
    }
    if (outResourceType)
        *outResourceType = KREResourceTypeDocument;
    return addDocumentData(data);
}

QString KREDataArchiver::addDocumentData(KREData* data)
{
    Ref<KREArchivedDataInformation> record = Ref<KREArchivedDataInformation>::retain(recordForData(data));
    const bool previouslyArchived = bool(record);
    if (!record) {
        record = KREArchivedDataInformation::create(Ref<KREData>::retain(data));
        if (data->resourceType() == KREResourceTypeApplication || data->path().isEmpty()) {
            QString name;
            KREApplicationDelegate* delegate = KREDataManager::applicationDelegate();
            if (delegate && delegate->implementsSavePathForDocumentBundlingOfAppBundledResource())
                name = delegate->savePathForDocumentBundlingOfAppBundledResource(data);
            if (name.isEmpty())
                name = data->displayName();
            record->path = documentPaths().addPath(name);
            if (data->resourceType() != KREResourceTypeApplication)
                data->setPath(record->path);
        }
        mDocumentData.emplace(data, record);
        mDocumentDataOrder.push_back(data);
        KREBackgroundArchiver* background = mXmlArchiver ? mXmlArchiver->backgroundArchiver() : nullptr;
        if (background && !background->hasData(data))
            background->addData(data);
    }
    if (mXmlArchiver && mXmlArchiver->packageType() == KRADirectoryPackageType)
        writeData(*record, mXmlArchiver->outputPath(), previouslyArchived);
    return record->path.isNull() ? data->path() : record->path;
}

// ---- writing into a package directory -----------------------------------------------------------

void KREDataArchiver::reportWriteError(KREData* data)
{
    auto found = mErrorReporters.find(data);
    if (found == mErrorReporters.end() || !mXmlArchiver)
        return;
    if (auto* reporter = dynamic_cast<KREDataWriteErrorReporter*>(found->second.get()))
        reporter->reportWriteErrorForData(data, *mXmlArchiver);
}

void KREDataArchiver::writeData(KREArchivedDataInformation& record, const QString& bundle, bool dataWasPreviouslyArchived)
{
    KREData* data = record.data.get();
    const QString relative = mXmlArchiver->pathForSavingDocumentData(record.path.isNull() ? data->path() : record.path);
    const bool subBundleActive = mOuterXmlArchiver != nullptr;
    if (dataWasPreviouslyArchived
        && !(subBundleActive && isPathCreatedByAppendingPathComponent(bundle, relative, bundle)))
        return;

    const QString target = kre::appendingPathComponent(bundle, relative);
    auto* outerBundle = objectCast<KRAXMLBundleArchiver>(mOuterXmlArchiver);
    const QString base = outerBundle ? outerBundle->outputPath() : bundle;
    if (relative.isEmpty() || dataArchiverConfinedRelativePath(base, target).isNull()) {
        KRULog(1, "Denied writing data to path outside of document bundle: %@", target);
        return;
    }

    Ref<KRUFileDataRepresentation> written;
    try {
        QString writeFolder = bundle;
        auto* persistent = objectCast<KRUFileDataRepresentation>(data->persistentStorage().get());
        if (mModifyingSave && persistent && QFileInfo(persistent->path()).absoluteFilePath() == QFileInfo(target).absoluteFilePath()
            && !persistent->isCryptoKeyIdenticalToKey(mXmlArchiver->cryptoKey())) {
            // The old file is still read from; the new one waits aside until the save ends.
            if (!mTemporaryFolder)
                mTemporaryFolder = KRUTemporaryDirectory::createNearPath(bundle);
            if (!mTemporaryFolder || mTemporaryFolder->fileName().isNull())
                raiseException(ExceptionName::Generic, QStringLiteral("Could not make a folder to write data aside."));
            writeFolder = mTemporaryFolder->fileName();
            record.storageInTemporaryLocation = true;
        }
        createDirectoryForPath(relative, writeFolder);
        written = data->createFileRepresentationAtPath(kre::appendingPathComponent(writeFolder, relative),
                                                       mXmlArchiver->cryptoKey());
        if (written)
            written->setFileType(data->fileType());
    } catch (const std::exception& exception) {
        KRULog(10, "Caught exception writing data: %@", dataArchiverExceptionText(exception));
        written = nullptr;
    }
    if (!written || !written->isReadable()) {
        KRULog(10, "Could not write data at path: %@", relative);
        reportWriteError(data);
        return;
    }
    if (mModifyingSave && !dataWasPreviouslyArchived)
        record.storage = written;
}

void KREDataArchiver::createDirectoryForPath(const QString& relativePath, const QString& bundle)
{
    const QString folderPart = kre::deletingLastPathComponent(relativePath);
    if (folderPart.isEmpty())
        return;
    if (QFileInfo(kre::appendingPathComponent(bundle, folderPart)).isDir())
        return;
    QString current = bundle;
    for (const QString& component : folderPart.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        current = kre::appendingPathComponent(current, component);
        const QFileInfo info(current);
        if (info.isDir())
            continue;
        if (info.exists() || info.isSymLink()) {
            KRULog(1, "File exists where we are trying to put a directory: %@", current);
            if (!QFile::remove(current))
                raiseException(ExceptionName::Generic, formatted("Could not remove file %@ to create directory.", current));
        }
        if (!QDir().mkdir(current))
            raiseException(ExceptionName::Generic, formatted("Could not create directory %@.", current));
    }
}

// ---- custom providers ---------------------------------------------------------------------------

bool KREDataArchiver::supportsCustomProviderDatas() const
{
    return mXmlArchiver && mXmlArchiver->packageType() == KRASingleFilePackageType
        && mXmlArchiver->outputVolumeIsSuitableForBackgroundArchiving();
}

Ref<KREData> KREDataArchiver::addDocumentDataFromCustomProvider(Ref<Object> provider, const QString& path,
                                                                OSType fileType, bool isSharable)
{
    if (!provider || !dynamic_cast<KRECustomDataProvider*>(provider.get()) || path.isEmpty()) {
        KRU_FAIL("%s must be given both a provider and a path", "addDocumentDataFromCustomProvider:path:fileType:isSharable:");
        return nullptr;
    }
    if (!mXmlArchiver || mXmlArchiver->packageType() != KRASingleFilePackageType) {
        KRU_FAIL("Can't use KRECustomDataProvider unless saving to zip");
        return nullptr;
    }
    const QString unique = documentPaths().addPath(path);
    Ref<KREData> data = KREData::createWithData(QByteArray(), kre::lastPathComponent(unique), fileType,
                                                KREResourceTypeDocument, false, mManager.get());
    data->setPath(unique);
    mCustomProviderData.emplace(data.get(), KRECustomProviderDataInformation::create(std::move(provider), isSharable));
    mCustomProviderOrder.push_back(data);
    return data;
}

KRECustomDataProvider* KREDataArchiver::customDataProviderForData(const KREData* data) const
{
    auto found = mCustomProviderData.find(data);
    return found == mCustomProviderData.end() ? nullptr : dynamic_cast<KRECustomDataProvider*>(found->second->provider.get());
}

bool KREDataArchiver::hasCustomProviderForData(const KREData* data, bool* isSharable) const
{
    auto found = mCustomProviderData.find(data);
    if (found == mCustomProviderData.end())
        return false;
    if (isSharable)
        *isSharable = found->second->isSharable;
    return true;
}

void KREDataArchiver::writeCustomProviderDatasToZip(KRUZipArchiveOutputStream* stream)
{
    for (const Ref<KREData>& each : mCustomProviderOrder) {
        KREData* data = each.get();
        KRECustomDataProvider* provider = customDataProviderForData(data);
        if (!provider)
            continue;
        try {
            Ref<KRUOutputStream> entry = stream->beginUncompressedUnknownSizeEntryWithName(data->path());
            const std::uint32_t crc = provider->writeToOutputStream(*entry);
            if (crc != 0)
                stream->setCrc32ForCurrentEntry(crc);
            if (!recordForData(data)) {
                Ref<KREArchivedDataInformation> record = KREArchivedDataInformation::create(Ref<KREData>::retain(data));
                record->path = data->path();
                mDocumentData.emplace(data, record);
                mDocumentDataOrder.push_back(data);
            }
        } catch (const std::exception& exception) {
            KRULog(10, "Caught exception writing custom provider data %@: %@", data, dataArchiverExceptionText(exception));
            reportWriteError(data);
        }
    }
}

// ---- listeners, reporters, metadata -------------------------------------------------------------

void KREDataArchiver::registerWriteListener(Ref<Object> listener, KREData* data)
{
    KREArchivedDataInformation* record = recordForData(data);
    if (!record) {
        KRU_FAIL("Tried to register write listener for a data that has not been archived in this document");
        return;
    }
    if (listener)
        record->addWriteListener(std::move(listener));
}

void KREDataArchiver::setWriteErrorReporter(Ref<Object> reporter, KREData* data)
{
    if (!data)
        return;
    if (reporter)
        mErrorReporters[data] = std::move(reporter);
    else
        mErrorReporters.erase(data);
}

void KREDataArchiver::setData(KREData* data, Object* key, const QString& table)
{
    if (!data || !key)
        return;
    if (!mPerDataMetadata) {
        mPerDataMetadata = MutableDictionary::make();
        if (mManager)
            mManager->setUnderlyingPerDataMetadataMap(mPerDataMetadata);
    }
    Ref<KRUNoCopyDictionary> own = mPerDataMetadata->objectForKeyAs<KRUNoCopyDictionary>(table);
    if (!own) {
        own = KRUNoCopyDictionary::make();
        mPerDataMetadata->setObject(own, table);
    }
    own->setObject(Ref<Object>::retain(data), Ref<Object>::retain(key));
}

// ---- finishing the zip --------------------------------------------------------------------------

void KREDataArchiver::writeToZip(KRUZipArchiveOutputStream* stream, const QStringList& archivedPaths)
{
    if (!stream)
        return;
    if (mModifyingSave)
        mZipOutputStream = Ref<KRUZipArchiveOutputStream>::retain(stream);
    QSet<QString> keep(archivedPaths.begin(), archivedPaths.end());
    for (const KREData* key : mDocumentDataOrder) {
        KREArchivedDataInformation* record = recordForData(key);
        KREData* data = record->data.get();
        if (data->resourceType() != KREResourceTypeApplication)
            continue;
        Ref<KRUDataRepresentation> storage = data->storage();
        Ref<KRUInputStream> input = storage ? storage->inputStream() : nullptr;
        if (!input)
            continue;
        if (record->path.isEmpty()) {
            KRU_FAIL("Self contained application data didn't have a path.");
            continue;
        }
        stream->beginEntryWithName(record->path, false, std::uint64_t(std::max<std::int64_t>(storage->dataLength(), 0)));
        std::vector<std::uint8_t> buffer(KREBackgroundArchiver::ChunkSize);
        while (const std::uint32_t length = input->readToBuffer(buffer.data(), std::uint32_t(buffer.size())))
            stream->writeBuffer(buffer.data(), length);
        input->close();
        keep.insert(record->path);
    }
    for (const QString& name : stream->entryNames()) {
        if (!keep.contains(name))
            stream->removeEntryWithName(name);
    }
}

// ---- data the save no longer records ------------------------------------------------------------

bool KREDataArchiver::shouldCopyUnusedDocumentDataToTempStorage(KREData* data) const
{
    if (!data || data->resourceType() != KREResourceTypeDocument || !mXmlArchiver
        || !mXmlArchiver->shouldMoveUnusedDataToTempStorage(data))
        return false;
    if (mXmlArchiver->packageType() == KRASingleFilePackageType)
        return true;
    if (!data->hasNonTemporaryFileStorage())
        return true;
    auto* file = objectCast<KRUFileDataRepresentation>(data->persistentStorage().get());
    return file && !stringWithPathRelativeTo(file->path(), mXmlArchiver->outputPath()).isNull();
}

void KREDataArchiver::copyUnusedDatasToTempDirectory()
{
    if (!mModifyingSave || !mManager)
        return;
    for (const Ref<KREData>& data : mManager->allDatas()) {
        if (!recordForData(data.get()) && shouldCopyUnusedDocumentDataToTempStorage(data.get()))
            data->createNonPersistentStorage();
    }
}

// ---- finishing the save -------------------------------------------------------------------------

void KREDataArchiver::finishArchivingWithFinalPath(const QString& finalPath)
{
    if (!mModifyingSave)
        return;
    std::unordered_set<const KREData*> seen;
    const bool singleFile = bool(mZipOutputStream);
    QHash<QString, Ref<KRUZipEntry>> entries;
    std::vector<Ref<KREData>> handBack;
    if (singleFile)
        entries = mZipOutputStream->entriesAtPath(finalPath);

    for (const KREData* key : mDocumentDataOrder) {
        Ref<KREArchivedDataInformation> record = Ref<KREArchivedDataInformation>::retain(recordForData(key));
        Ref<KREData> data = record->data;
        data->setResourceType(KREResourceTypeDocument);
        if (!record->path.isNull())
            data->setPath(record->path);

        Ref<KRUDataRepresentation> newStorage;
        if (singleFile) {
            auto found = entries.find(data->path());
            if (found != entries.end())
                newStorage = found.value();
            else if (data->isReadable() || customDataProviderForData(data.get()))
                KRULog(1, "Document data %@ didn't get written.", data);
        } else {
            newStorage = record->storage;
            if (newStorage && record->storageInTemporaryLocation) {
                auto* aside = objectCast<KRUFileDataRepresentation>(newStorage.get());
                if (!aside) {
                    KRU_FAIL("Writing to bundle, trying to move non-file storage into document bundle");
                    newStorage = nullptr;
                } else {
                    const QString relative = mXmlArchiver->pathForSavingDocumentData(data->path());
                    const QString target = kre::appendingPathComponent(mXmlArchiver->outputPath(), relative);
                    try {
                        createDirectoryForPath(relative, mXmlArchiver->outputPath());
                    } catch (const Exception& exception) {
                        KRULog(1, "%@", exception.reason());
                    }
                    QFile::remove(target);
                    if (KRUHFSLinkPathToPath(aside->path(), target))
                        newStorage = KRUFileDataRepresentation::create(target, Ref<KRUCryptoKey>::retain(mXmlArchiver->cryptoKey()),
                                                                       aside->dataLength());
                    else
                        newStorage = KRUFileDataRepresentation::createWithCopyOfData(
                            newStorage, target, Ref<KRUCryptoKey>::retain(mXmlArchiver->cryptoKey()));
                }
            }
        }

        Ref<KREData> placed = data;
        auto provided = mCustomProviderData.find(data.get());
        if (provided != mCustomProviderData.end()) {
            if (newStorage)
                data->setPersistentStorage(newStorage, true);
            if (mManager)
                placed = mManager->registerCustomProviderData(data, provided->second->isSharable);
            if (auto* provider = dynamic_cast<KRECustomDataProvider*>(provided->second->provider.get()))
                provider->finishedArchivingData(placed.get(), *this);
        } else if (newStorage) {
            data->setPersistentStorage(newStorage, false);
            for (const Ref<Object>& listener : record->writeListeners) {
                if (auto* each = dynamic_cast<KREDataWriteListener*>(listener.get()))
                    each->finishedArchivingData(data.get(), *this);
            }
        }
        KREBackgroundArchiver* background = mXmlArchiver->backgroundArchiver();
        if (singleFile && placed && !placed->delayArchiving() && placed->usageCount() != 0
            && !(background && background->hasData(placed.get())))
            handBack.push_back(placed);
        seen.insert(data.get());
        seen.insert(placed.get());
    }

    if (!handBack.empty()) {
        if (KREBackgroundArchiver* background = mXmlArchiver->backgroundArchiver())
            background->addDatas(handBack);
        else
            KRU_FAIL("No background archiver");
    }
    if (mManager) {
        if (mDocumentPaths)
            mManager->unionDocumentPaths(*mDocumentPaths);
        if (mPerDataMetadata)
            mManager->unionPerDataMetadataMap(*mPerDataMetadata);
        for (const Ref<KREData>& data : mManager->allDatas()) {
            if (seen.count(data.get()) || !shouldCopyUnusedDocumentDataToTempStorage(data.get()))
                continue;
            data->removePersistentStorage();
            data->setResourceType(KREResourceTypeExternal);
        }
    }
}

// ---- sub-bundles --------------------------------------------------------------------------------

void KREDataArchiver::setSubBundleXmlArchiver(KRAXMLArchiver* archiver)
{
    if (!mOuterXmlArchiver)
        mOuterXmlArchiver = mXmlArchiver;
    mXmlArchiver = archiver;
}

void KREDataArchiver::restoreOriginalXmlArchiver()
{
    if (mOuterXmlArchiver)
        mXmlArchiver = mOuterXmlArchiver;
    mOuterXmlArchiver = nullptr;
}
