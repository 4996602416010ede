#include "RZAssetInfo.h"

#include "RZAssetManager.h"
#include "RZDataAdditions.h"

#include "KRAXMLArchiver.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "MutableSet.h"
#include "Set.h"
#include "String.h"

#include <QStringList>

TV_DEFINE_CLASS(RZAssetInfo, Object)

QString RZAssetJoinPath(const QString& directory, const QString& name)
{
    if (directory.isEmpty())
        return name;
    if (name.isEmpty())
        return directory;
    return directory + QLatin1Char('/') + name;
}

RZAssetInfo::~RZAssetInfo() = default;

Ref<RZAssetInfo> RZAssetInfo::assetInfoWithPath(const QString& path, const QString& displayName,
                                                std::uint64_t checksum, const QString& siteNodeGUID,
                                                RZAssetManager* manager)
{
    Ref<RZAssetInfo> asset = make();
    asset->initWithPath(path, displayName, checksum, siteNodeGUID, manager);
    return asset;
}

void RZAssetInfo::initWithGUID(const QString& guid, const QString& path, const QString& displayName,
                               std::uint64_t checksum, const QSet<QString>& siteNodeGUIDs, RZAssetManager* manager)
{
    mGUID = guid;
    mPath = path;
    mDisplayName = displayName;
    mChecksum = checksum;
    mSiteNodeGUIDs = siteNodeGUIDs;
    mHost = manager;
}

void RZAssetInfo::initWithPath(const QString& path, const QString& displayName, std::uint64_t checksum,
                               const QString& siteNodeGUID, RZAssetManager* manager)
{
    QSet<QString> guids;
    if (!siteNodeGUID.isEmpty())
        guids.insert(siteNodeGUID);
    initWithGUID(QString(), path, displayName, checksum, guids, manager);
}

void RZAssetInfo::addSiteNodeGUID(const QString& guid)
{
    if (!guid.isEmpty())
        mSiteNodeGUIDs.insert(guid);
}

QString RZAssetInfo::bundlePath() const
{
    return RZAssetJoinPath(inBundleLocationDirectory(), mPath);
}

QString RZAssetInfo::hashedBundlePath() const
{
    return SHA1(bundlePath().toUtf8());
}

QString RZAssetInfo::absolutePath() const
{
    const QString package = mHost ? mHost->documentPackagePath() : QString();
    return RZAssetJoinPath(package, bundlePath());
}

bool RZAssetInfo::isContainedRelativePath(const QString& path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return false;
    for (const QString& component : path.split(QLatin1Char('/'))) {
        if (component == QLatin1String(".."))
            return false;
    }
    return true;
}

bool RZAssetInfo::isSafePathComponent(const QString& component)
{
    return !component.isEmpty() && component != QLatin1String(".") && component != QLatin1String("..")
        && !component.contains(QLatin1Char('/')) && !component.contains(QChar(0));
}

bool RZAssetInfo::hasLocationInsidePackage() const
{
    return isContainedRelativePath(mPath);
}

void RZAssetInfo::registerPathInDataManager(KREDataManager*)
{
}

void RZAssetInfo::protectFile(const QString& name, const QString& subdirectory, KRAXMLArchiver& archiver)
{
    archiver.wroteFile(name, subdirectory);
}

void RZAssetInfo::protectAssetFilesWithArchiver(KRAXMLArchiver& archiver)
{
    protectFile(mPath, inBundleLocationDirectory(), archiver);
}

QString RZAssetInfo::description() const
{
    return mPath;
}

QString RZAssetInfo::detailedDescription() const
{
    QStringList guids(mSiteNodeGUIDs.begin(), mSiteNodeGUIDs.end());
    guids.sort();
    return QStringLiteral("GUID:%1\npath:%2\ndisplayName:%3\nchecksum:%4\nabsolutePath:%5\nsiteNodeGUIDS:%6")
        .arg(mGUID, mPath, mDisplayName, QString::number(std::int32_t(mChecksum)), absolutePath(),
             QStringLiteral("(") + guids.join(QStringLiteral(", ")) + QStringLiteral(")"));
}

void RZAssetInfo::encodeWithKeyedArchiver(KeyedArchiver& archiver) const
{
    archiver.encodeString(mGUID, QStringLiteral("guid"));
    archiver.encodeString(mPath, QStringLiteral("path"));
    archiver.encodeString(mDisplayName, QStringLiteral("displayname"));
    archiver.encodeInt64(std::int64_t(mChecksum), QStringLiteral("checksum"));
    if (!mSiteNodeGUIDs.isEmpty()) {
        const Ref<MutableSet> guids = MutableSet::make();
        for (const QString& guid : mSiteNodeGUIDs)
            guids->addObject(String::make(guid));
        archiver.encodeObject(guids.get(), QStringLiteral("sitenodes"));
    }
}

void RZAssetInfo::initWithKeyedUnarchiver(KeyedUnarchiver& unarchiver)
{
    mGUID = unarchiver.decodeStringForKey(QStringLiteral("guid"));
    mPath = unarchiver.decodeStringForKey(QStringLiteral("path"));
    mDisplayName = unarchiver.decodeStringForKey(QStringLiteral("displayname"));
    mChecksum = std::uint64_t(unarchiver.decodeInt64ForKey(QStringLiteral("checksum")));
    mSiteNodeGUIDs.clear();
    if (const Ref<Set> guids = unarchiver.decodeObjectOfClassForKey<Set>(QStringLiteral("sitenodes"))) {
        for (Object* guid : *guids) {
            if (const auto* text = dynamic_cast<const String*>(guid); text && !text->string().isEmpty())
                mSiteNodeGUIDs.insert(text->string());
        }
    }
}
