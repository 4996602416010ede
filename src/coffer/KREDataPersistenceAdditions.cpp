// The XML form of data files: the "data" element and the storage a data file is read back onto.

#include "KREData.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRArchivingUtils.h"
#include "KREApplicationDelegate.h"
#include "KREDataArchiver.h"
#include "KREDataManager.h"
#include "KREDataManagerHost.h"
#include "KREFileAlias.h"
#include "KREPathFunctions.h"

#include "KRUCryptoKey.h"
#include "KRUDataRepresentation.h"
#include "KRUFileDataRepresentation.h"
#include "KRULog.h"

#include "Bundle.h"
#include "Exception.h"
#include "Format.h"

namespace {

/// The version from which "delay-archiving" is written and read as such.
constexpr KRAVersion DelayArchivingMinimumVersion = 92008013000ULL;

Ref<KRUFileDataRepresentation> fileStorageOrNothing(const QString& path)
{
    return path.isEmpty() ? nullptr : KRUFileDataRepresentation::create(path);
}

} // namespace

void KREData::registerForArchiving()
{
    staticClass().setFactory([] { return Ref<Object>(Ref<KREData>::adopt(new KREData)); });
    kraxmlRegisterClassNamePair(staticClass(), "data");
    kraxmlRegisterDowngradeClassToNameMapping(staticClass(), "KREData", KRA07MinimumDocumentVersion);
}

void KREData::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    if (mManager == &KREDataManager::sharedNonDocumentDataManager()) {
        const QString text = QStringLiteral("Cannot archive an KREData that is managed by the non-document data manager");
        KRULog(1, "%@", text);
        raiseException(ExceptionName::Generic, text);
    }

    // The path and resource type under which the file is recorded: the data archiver of the
    // save places the file; bytes a custom provider writes keep the data's own.
    KREDataArchiver* dataArchiver = archiver.dataArchiver();
    QString recordedPath = mPath;
    std::int32_t recordedType = mResourceType;
    bool sharable = false;
    if (dataArchiver && dataArchiver->hasCustomProviderForData(this, &sharable)) {
        if (archiver.isForPasteboard())
            raiseException(ExceptionName::Generic,
                           formatted("Cannot use KRECustomDataProvider when archiving to the pasteboard. (object: %@)", this));
    } else if (dataArchiver) {
        recordedPath = dataArchiver->addData(this, version, &recordedType);
        sharable = mManager ? mManager->isSharableData(this) : isSharable();
    } else {
        sharable = isSharable();
    }

    kraxmlSetNSStringNsPropOrRaise(node, KeyrackNamespace, "path", recordedPath);
    kraxmlSetNSStringNsPropOrRaise(node, KeyrackNamespace, "displayname", mDisplayName);
    if (recordedType == KREResourceTypeDocument)
        archiver.wroteFileAtPath(recordedPath);

    kraxmlSetLongNsPropDefaultOrRaise(node, KeyrackNamespace, "resource-type", recordedType, 0);
    if (version >= DelayArchivingMinimumVersion)
        kraxmlSetBoolNsPropDefaultOrRaise(node, KeyrackNamespace, "delay-archiving", mDelayArchiving, false);
    kraxmlSetBoolNsPropDefaultOrRaise(node, KeyrackNamespace, "corrupt", mCorrupt, false);
    kraxmlSetBoolNsPropDefaultOrRaise(node, KeyrackNamespace, "sharable", sharable, true);
    kraxmlSetLongNsPropOrRaise(node, KeyrackNamespace, "hfs-type", std::int32_t(mFileType));

    Ref<KRUDataRepresentation> current = storage();
    kraxmlSetUnsignedLongLongNsPropOrRaise(node, KeyrackNamespace, "size",
                                           current ? std::uint64_t(current->dataLength()) : 0);

    const KREDataManagerHost* host = mManager ? mManager->hostingDocument() : nullptr;
    const bool alwaysChecksums = host && host->shouldAllwaysEncodeDataChecksums();
    if ((mChecksumValid && version < KRA09MinimumDocumentVersion) || alwaysChecksums) {
        const QString checksum = QString::asprintf("%08x", unsigned(adler32Checksum()));
        if (checksum.size() != 8)
            raiseException(ExceptionName::Generic,
                           formatted("Tried to encode checksum for %@, but it wasn't 8 characters.", this));
        kraxmlSetNSStringNsPropOrRaise(node, KeyrackNamespace, "checksum", checksum);
    }

    if (archiver.isForPasteboard() && !archiver.boolValueOfMetadataForKey(KREDatasDontWriteAliasToPasteboard)) {
        createTemporaryStorageWithDataManager(mManager, recordedPath, false);
        const QString copyPath = mTemporaryStorage ? mTemporaryStorage->path() : QString();
        if (!copyPath.isNull()) {
            Ref<KREFileAlias> alias = KREFileAlias::fileAliasWithPath(copyPath);
            if (alias->hasRecord())
                archiver.encodeObjectAsChildOf(alias.get(), node, "original-alias", KeyrackNamespace);
            else
                KRULog(10, "Couldn't make KREFileAlias for pasteboard archiving of data at path: %@", copyPath);
        }
    }

    mChangedSinceArchive = false;
}

Ref<Object> KREData::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    mManager = unarchiver.dataManager();
    if (!kraxmlGetNSStringNsProp(node, KeyrackNamespace, "path", &mPath)) {
        KRULog(10, "Couldn't find a data path.");
        return nullptr;
    }
    kraxmlGetNSStringNsProp(node, KeyrackNamespace, "displayname", &mDisplayName);
    mResourceType = kraxmlLongNsPropDefault(node, KeyrackNamespace, "resource-type", 0);
    mDelayArchiving = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "delay-archiving", false);
    if (version < DelayArchivingMinimumVersion && !mDelayArchiving
        && unarchiver.boolValueOfMetadataForKey(KREDataForceDelayArchivingKey))
        mDelayArchiving = true;
    mCorrupt = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "corrupt", false);
    const bool sharable = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "sharable", true);
    mFileType = OSType(kraxmlLongNsPropDefault(node, KeyrackNamespace, "hfs-type", 0));
    std::uint64_t size = 0;
    if (kraxmlGetUnsignedLongLongNsProp(node, KeyrackNamespace, "size", &size)) {
        mArchivedLength = std::int64_t(size);
        mArchivedLengthKnown = true;
    }

    createPersistentStorageWithUnarchiver(unarchiver, node, version);

    const QString forcedPrefix = unarchiver.pathPrefixForForcingAppRelativeData();
    if (mResourceType == KREResourceTypeDocument && !forcedPrefix.isEmpty()) {
        mResourceType = KREResourceTypeApplication;
        mPath = kre::appendingPathComponent(forcedPrefix, mPath);
    }

    Ref<KREData> self = Ref<KREData>::retain(this);
    Ref<KREData> registered = mManager ? mManager->registerData(self, sharable) : self;
    if (registered != self)
        return registered;

    if ((unarchiver.isForPasteboard() && mResourceType != KREResourceTypeApplication)
        || (unarchiver.boolValueOfMetadataForKey(KREVolatileDocumentKey) && mResourceType == KREResourceTypeDocument))
        createTemporaryStorageAllowingEncryption(true);

    Ref<KRUDataRepresentation> current = storage();
    if (mArchivedLengthKnown && current && current->dataLength() != mArchivedLength) {
        mChangedSinceArchive = true;
        if (!mDisplayName.isEmpty() && !mPath.isEmpty()) {
            const QString extension = kre::pathExtension(mPath);
            const QString stem = kre::deletingPathExtension(mDisplayName);
            mDisplayName = extension.isEmpty() ? stem : stem + QLatin1Char('.') + extension;
        }
    }
    return self;
}

void KREData::createPersistentStorageWithUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    Ref<KRUDataRepresentation> result;
    if (unarchiver.isForPasteboard()) {
        const bool crossApp = unarchiver.boolValueOfMetadataForKey(kKRVCrossAppPasteKey);
        if (unarchiver.boolValueOfMetadataForKey(KREDatasDontWriteAliasToPasteboard)) {
            const KREDataManagerHost* host = mManager ? mManager->hostingDocument() : nullptr;
            if (host && !host->fileName().isEmpty())
                result = fileStorageOrNothing(kre::appendingPathComponent(host->fileName(), mPath));
        } else if (mResourceType == KREResourceTypeApplication && !crossApp) {
            if (mManager)
                result = fileStorageOrNothing(mManager->resolveApplicationResourcePath(mPath));
        } else {
            xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "original-alias");
            Ref<KREFileAlias> alias =
                child ? objectCast<KREFileAlias>(unarchiver.createObjectOfClass(&KREFileAlias::staticClass(), child))
                      : nullptr;
            if (alias) {
                result = fileStorageOrNothing(alias->path());
                if (mPath.startsWith(QLatin1Char('/'))
                    || (mResourceType == KREResourceTypeDocument && mPath.startsWith(QStringLiteral("../")))
                    || (mResourceType == KREResourceTypeApplication && crossApp))
                    mPath = QString();
                mResourceType = KREResourceTypeExternal;
            }
        }
    } else if (mResourceType == KREResourceTypeApplication) {
        KREApplicationDelegate* delegate = KREDataManager::applicationDelegate();
        if (delegate && delegate->implementsUpgradeAppBundleResourcePath()) {
            const QString upgraded = delegate->upgradeAppBundleResourcePath(mPath, version);
            if (!upgraded.isEmpty() && upgraded != mPath)
                mPath = upgraded;
        }
        if (mManager)
            result = fileStorageOrNothing(mManager->resolveApplicationResourcePath(mPath));
    } else {
        const QString localized = mManager ? mManager->localizedAssetPathForPath(mPath) : QString();
        if (!localized.isNull() && localized != mPath)
            mPath = localized;
        result = mArchivedLengthKnown ? unarchiver.dataRepresentationForDocumentPath(mPath, mArchivedLength)
                                      : unarchiver.dataRepresentationForDocumentPath(mPath);
    }
    mPersistentStorage = result;

    if ((!result || !result->isReadable()) && !unarchiver.boolValueOfMetadataForKey(KREDataSuppressMissingFileErrorsKey)) {
        Ref<Bundle> bundle = Bundle::forClass(staticClass());
        const QString key = QStringLiteral("Missing File");
        unarchiver.reportError(bundle ? bundle->localizedString(key) : key, mPath, 1);
    }
}
