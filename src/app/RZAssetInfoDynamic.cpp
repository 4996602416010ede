#include "RZAssetInfoDynamic.h"

#include "RZAssetEntry.h"
#include "RZAssetManager.h"

#include "KRUAssert.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"

#include <QDir>

TV_DEFINE_CLASS(RZAssetInfoDynamic, RZAssetInfo)

RZAssetInfoDynamic::~RZAssetInfoDynamic() = default;

Ref<RZAssetInfoDynamic> RZAssetInfoDynamic::assetInfoWithPath(const QString& path, const QString& streamGUID,
                                                              const QString& entryGUID, const QString& remotePath,
                                                              RZAssetManager* manager)
{
    Ref<RZAssetInfoDynamic> asset = make();
    asset->initWithGUID(QString(), path, QString(), 0, {}, manager);
    asset->setStreamGUID(streamGUID);
    asset->setElementGUID(entryGUID);
    asset->setRemotePath(remotePath);
    if (manager) {
        asset->mAssetEntry = manager->assetEntryWithGUID(entryGUID, streamGUID, true);
        KRU_CASSERT(asset->mAssetEntry, "assetEntry should exist at this point");
    }
    return asset;
}

void RZAssetInfoDynamic::setStreamGUID(const QString& guid)
{
    KRU_ASSERT(!guid.isEmpty(), "streamGUID cannot be nil");
    mStreamGUID = guid;
}

void RZAssetInfoDynamic::setElementGUID(const QString& guid)
{
    KRU_ASSERT(!guid.isEmpty(), "elementGUID cannot be nil");
    mElementGUID = guid;
}

void RZAssetInfoDynamic::remove()
{
    if (RZAssetEntry* entry = mAssetEntry) {
        mAssetEntry = nullptr;
        entry->removeAsset(this);
    }
}

QString RZAssetInfoDynamic::streamLocalFinalDirectory() const
{
    return RZAssetJoinPath(QStringLiteral("Albums"), mStreamGUID);
}

QString RZAssetInfoDynamic::streamLocalTMPDirectory() const
{
    return RZAssetJoinPath(streamLocalFinalDirectory(), QStringLiteral(".tmp"));
}

QString RZAssetInfoDynamic::streamElementLocalDirectory() const
{
    return RZAssetJoinPath(mIsInTemporaryLocation ? streamLocalTMPDirectory() : streamLocalFinalDirectory(),
                           mElementGUID);
}

QString RZAssetInfoDynamic::streamElementLocalFinalDirectory() const
{
    return RZAssetJoinPath(streamLocalFinalDirectory(), mElementGUID);
}

QString RZAssetInfoDynamic::absoluteStreamElementLocalDirectory() const
{
    return RZAssetJoinPath(host() ? host()->documentPackagePath() : QString(), streamElementLocalDirectory());
}

QString RZAssetInfoDynamic::absoluteStreamElementLocalFinalDirectory() const
{
    return RZAssetJoinPath(host() ? host()->documentPackagePath() : QString(), streamElementLocalFinalDirectory());
}

QString RZAssetInfoDynamic::absolutePath() const
{
    return RZAssetJoinPath(absoluteStreamElementLocalDirectory(), path());
}

bool RZAssetInfoDynamic::hasLocationInsidePackage() const
{
    return isSafePathComponent(mStreamGUID) && isSafePathComponent(mElementGUID)
        && isContainedRelativePath(path());
}

bool RZAssetInfoDynamic::makeSureStreamDirectoryExists() const
{
    if (!hasLocationInsidePackage() || !host() || host()->documentPackagePath().isEmpty())
        return false;
    return QDir().mkpath(absoluteStreamElementLocalDirectory());
}

QString RZAssetInfoDynamic::description() const
{
    return QStringLiteral("DYN:%1").arg(path());
}

void RZAssetInfoDynamic::encodeWithKeyedArchiver(KeyedArchiver& archiver) const
{
    RZAssetInfo::encodeWithKeyedArchiver(archiver);
    archiver.encodeString(mStreamGUID, QStringLiteral("streamGUID"));
    archiver.encodeString(mElementGUID, QStringLiteral("elementGUID"));
    archiver.encodeString(mRemotePath, QStringLiteral("remotePath"));
    archiver.encodeBool(mIsInTemporaryLocation, QStringLiteral("isInTemporaryLocation"));
}

void RZAssetInfoDynamic::initWithKeyedUnarchiver(KeyedUnarchiver& unarchiver)
{
    RZAssetInfo::initWithKeyedUnarchiver(unarchiver);
    // Read without the setters' checks: the manager drops an asset without both GUIDs.
    mStreamGUID = unarchiver.decodeStringForKey(QStringLiteral("streamGUID"));
    mElementGUID = unarchiver.decodeStringForKey(QStringLiteral("elementGUID"));
    mRemotePath = unarchiver.decodeStringForKey(QStringLiteral("remotePath"));
    mIsInTemporaryLocation = unarchiver.decodeBoolForKey(QStringLiteral("isInTemporaryLocation"));
}
