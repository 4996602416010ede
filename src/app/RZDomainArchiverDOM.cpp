#include "RZDomainArchiverDOM.h"

#include "RZArchiveNamespaces.h"
#include "RZAssetManager.h"
#include "RZDomain.h"
#include "RZDomainModel.h"
#include "RZDomainXMLArchiver.h"
#include "RZFileSystemFunctions.h"
#include "RZNodeModel.h"
#include "RZXMLError.h"

#include "KRDMovieMedia.h"
#include "KRAError.h"
#include "KRAXMLArchiver.h"
#include "KREDataArchiver.h"
#include "KRUHFSUtils.h"
#include "KRULog.h"
#include "KRUProgressContext.h"

#include "Exception.h"
#include "MutableArray.h"
#include "Number.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <libxml/xmlerror.h>

const QString RZEnableBundleCleanup = QStringLiteral("RZEnableBundleCleanup");

TV_DEFINE_CLASS(RZDomainArchiverDOM, RZDocumentArchiverDOM)

Ref<RZDomainArchiverDOM> RZDomainArchiverDOM::create(Ref<KRAUIDNamespace> uidNamespace, bool forStationery)
{
    return makeRef<RZDomainArchiverDOM>(std::move(uidNamespace), forStationery);
}

Ref<RZDomainArchiverDOM> RZDomainArchiverDOM::createForPublishing(Ref<KRAUIDNamespace> uidNamespace,
                                                                  Ref<Array> publishingSites, bool incremental)
{
    Ref<RZDomainArchiverDOM> archiver = create(std::move(uidNamespace), false);
    archiver->mPublishingSites = std::move(publishingSites);
    archiver->mIncremental = incremental;
    return archiver;
}

RZDomainArchiverDOM::RZDomainArchiverDOM(Ref<KRAUIDNamespace> uidNamespace, bool forStationery)
    : RZDocumentArchiverDOM(std::move(uidNamespace), forStationery)
{
}

RZDomainArchiverDOM::~RZDomainArchiverDOM() = default;

void RZDomainArchiverDOM::xmlErrorHandler(void* context, _xmlError* error)
{
    if (auto* archiver = static_cast<RZDomainArchiverDOM*>(context))
        archiver->recordXMLError(RZXMLError::fromXMLError(error));
}

// MARK: what the clean-up keeps

namespace {

// A pattern where "*" matches any run of characters, "/" included, matched as a whole and
// without regard to case.
QRegularExpression wildcard(const QString& pattern)
{
    QString expression = QRegularExpression::escape(pattern);
    expression.replace(QStringLiteral("\\*"), QStringLiteral(".*"));
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

std::vector<QRegularExpression> wildcards(std::initializer_list<const char*> patterns)
{
    std::vector<QRegularExpression> list;
    for (const char* pattern : patterns)
        list.push_back(wildcard(QString::fromLatin1(pattern)));
    return list;
}

// The patterns are made once: the tests run for every file of the package on each save.
const std::vector<QRegularExpression>& preservedPatterns()
{
    static const std::vector<QRegularExpression> patterns
        = wildcards({ "thumbs*", "asset*.plist", "hitCounters*.plist", "ServerCachedResources.plist",
                      "cached_resources*", "deletedComments*.plist", "DomainState.archive", "localAssets.plist",
                      "AtomicPublishPath.plist", "permalinks.plist", "sharedassets.plist" });
    return patterns;
}

const std::vector<QRegularExpression>& notEpochsafedPatterns()
{
    static const std::vector<QRegularExpression> patterns = wildcards({ "asset*.plist", "sharedassets.plist" });
    return patterns;
}

bool matchesAny(const QString& path, const std::vector<QRegularExpression>& patterns)
{
    for (const QRegularExpression& pattern : patterns)
        if (pattern.match(path).hasMatch())
            return true;
    return false;
}

} // namespace

bool RZDomainArchiverDOM::shouldPathBePreserved(const QString& relativePath) const
{
    if (matchesAny(relativePath, preservedPatterns()))
        return true;

    QString name = QFileInfo(relativePath).fileName();
    if (name.endsWith(QStringLiteral(".gz"), Qt::CaseInsensitive))
        name.chop(3);
    if (mGUIDtoNodeMap && name.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive) && name.size() >= 40) {
        const QString guid = name.mid(name.size() - 4 - 36, 36);
        const Ref<RZNodeModel> node = objectCast<RZNodeModel>(mGUIDtoNodeMap->objectForKey(guid));
        const qsizetype slash = relativePath.lastIndexOf(u'/');
        const QString parent = slash < 0 ? QString() : relativePath.left(slash);
        if (node && node->pathRelativeToBundle().compare(parent, Qt::CaseInsensitive) == 0)
            return true;
    }

    const QString first = relativePath.section(u'/', 0, 0);
    if (first == QLatin1String("tracking") || first == QLatin1String("Peekly"))
        return true;
    return QFileInfo(relativePath).suffix() == QLatin1String("plist")
        && QFileInfo(relativePath).fileName().startsWith(QStringLiteral("com.vantor.tolvane.widget."));
}

bool RZDomainArchiverDOM::shouldPathBeepochsafed(const QString& relativePath) const
{
    if (matchesAny(relativePath, notEpochsafedPatterns()))
        return false;
    const QStringList components = relativePath.split(u'/', Qt::SkipEmptyParts);
    if (components.size() < 2)
        return true;
    const QString& last = components.last();
    return !(components.first() == QLatin1String("Albums")
             && (last == QLatin1String("web.jpg") || last == QLatin1String("thumb.jpg")));
}

// MARK: the asset clean-up

bool RZDomainArchiverDOM::pMayRemoveUnownedFiles(RZDomain& document) const
{
    if (!UserDefaults::standard().boolForKey(RZEnableBundleCleanup))
        return false;
    // After a read that lost part of the document, files on disk may belong to what was lost;
    // and without the list of local assets their files look like strays. Both are kept.
    if (document.readDroppedNodes()) {
        KRULog(10, "Not cleaning up the document bundle: the last read dropped nodes");
        return false;
    }
    auto* assets = dynamic_cast<RZAssetManager*>(document.assetManager());
    if (assets && assets->localAssetPlistReadFailed()) {
        KRULog(10, "Not cleaning up the document bundle: the local asset list could not be read");
        return false;
    }
    return true;
}

void RZDomainArchiverDOM::pCleanupAssetManagerWithDocument(RZDomain& document)
{
    RZDomainModel* model = document.pDomainModel();
    mGUIDtoNodeMap = model ? model->buildGUIDtoNodeMap() : nullptr;
    auto* assets = dynamic_cast<RZAssetManager*>(document.assetManager());
    if (assets && mGUIDtoNodeMap && pMayRemoveUnownedFiles(document))
        assets->removeUnreferencedLocalAssetsWithMap(*mGUIDtoNodeMap);
}

// MARK: the save

QString RZDomainArchiverDOM::stagingPathForTarget(const QString& target)
{
    const QFileInfo info(target);
    const QString candidate = info.dir().filePath(QStringLiteral(".%1.saving").arg(info.fileName()));
    const QFileInfo candidateInfo(candidate);
    return candidateInfo.exists() || candidateInfo.isSymLink() ? RZUniqueBackupPath(candidate) : candidate;
}

namespace {

// One weighted stage of the save, ended however the stage is left.
class SaveStage {
public:
    SaveStage(RZDomainArchiverDOM& archiver, int number, double weight, double steps)
    {
        KRUProgressContext::createStageWithSteps(steps, weight);
        archiver.saveStageWillBegin(number);
    }
    ~SaveStage() { KRUProgressContext::endStage(); }
    SaveStage(const SaveStage&) = delete;
    SaveStage& operator=(const SaveStage&) = delete;
};

} // namespace

bool RZDomainArchiverDOM::writeFile(const QString& target, RZDomain& document, const QString& originalFile,
                                    unsigned saveType, KRAArchivedVersions versions)
{
    RZSaveFlags flags;
    Ref<RZDomainXMLArchiver> archiver;
    QString staging;
    bool placed = false;
    bool otherException = false;
    bool errorHandlerInstalled = false;
    std::exception_ptr pending;

    KRUProgressContext::createStageWithSteps(100);
    try {
        {
            SaveStage stage(*this, 1, 4, 3);
            KRUProgressContext::advanceProgress(1);
            setupPrettyStylesFormatting();
            KRUProgressContext::advanceProgress(1);
            makeBackupIfNecessary(target, document, originalFile, saveType, flags);
        }
        if (flags.success) {
            SaveStage stage(*this, 2, 5, 2);
            staging = stagingPathForTarget(target);
            // Pages that did not change are not written again: the new package starts as a copy
            // of the current one, and the old index goes so that only the new one is read.
            if (!originalFile.isEmpty() && QFileInfo(originalFile).isDir()) {
                if (!KRUHFSCopyPathToPath(originalFile, staging))
                    raiseException(ExceptionName::Generic,
                                   QStringLiteral("Could not copy %1 to %2").arg(originalFile, staging));
                for (const char* index : { "index.xml", "index.xml.gz", "index.xml.tmp", "index.xml.gz.tmp" })
                    QFile::remove(QDir(staging).filePath(QString::fromLatin1(index)));
            }
            archiver = RZDomainXMLArchiver::create(staging, versions, Ref<KREDataManager>::retain(document.dataManager()),
                                                   saveType, mUIDNamespace);
            KRUProgressContext::advanceProgress(1);
            RZDomainModel* model = document.pDomainModel();
            if (archiver && model) {
                archiver->setMetadata(Number::fromBool(model->copyMoviesIntoDocument()), kKRDMovieArchiveSelfContainedKey);
                archiver->setMetadata(Number::fromBool(model->copyTemplateAssetsIntoDocument()),
                                      KREDataArchiveSelfContainedKey);
                if (mPublishingSites) {
                    archiver->setMetadata(mPublishingSites, QStringLiteral("RZPublishSites"));
                    archiver->setMetadata(MutableArray::make(), QStringLiteral("RZNodesWhichNeedPublishingKey"));
                }
                if (mForStationery)
                    archiver->setMetadata(Number::fromBool(true), QStringLiteral("RZForStationery"));
            }
            flags.success = archiver && model && !hasFatalError(archiver->errors().get());
        }
        if (flags.success) {
            SaveStage stage(*this, 3, 70, 1);
            const RZNamespaceScope scope;
            flags.success = writeXMLToArchiver(archiver.get(), document.pDomainModel()) != nullptr;
        }
        if (flags.success) {
            SaveStage stage(*this, 4, 1, 1);
            flags.success = transformDOM(archiver->xmlDocument());
        }
        if (flags.success) {
            SaveStage stage(*this, 5, 1, 1);
            pCleanupAssetManagerWithDocument(document);
        }
        if (flags.success) {
            SaveStage stage(*this, 6, 15, 1);
            xmlSetStructuredErrorFunc(this, &RZDomainArchiverDOM::xmlErrorHandler);
            errorHandlerInstalled = true;
            archiver->writeWithIndexFileName(QStringLiteral("index.xml"), false);
        }
        if (flags.success) {
            SaveStage stage(*this, 7, 4, 4);
            if (pMayRemoveUnownedFiles(document)) {
                if (auto* assets = dynamic_cast<RZAssetManager*>(document.assetManager()))
                    assets->protectAssetsFilesWithArchiver(*archiver);
                flags.success = cleanupFileBundle(staging, archiver->filesWritten());
            }
            KRUProgressContext::advanceProgress(1);
            if (flags.success)
                flags.success = markFilesNotToBeepochsafed(staging);
            KRUProgressContext::advanceProgress(1);
            if (flags.success) {
                const QFileInfo targetInfo(target);
                FSRef folder;
                OSStatus status = KRUHFSPathToFSRef(targetInfo.absolutePath(), &folder);
                QString oldKeptAt;
                if (status == FileStatus::NoError)
                    status = RZPutInPlace(folder, QFileInfo(staging).fileName(), targetInfo.fileName(), &oldKeptAt);
                if (status != FileStatus::NoError) {
                    KRULog(1, "Could not put the new package in place at %@ (error %d)", target, int(status));
                    flags.success = false;
                } else {
                    placed = true;
                    if (!oldKeptAt.isEmpty() && flags.keepBackup
                        && !backupOriginalAt(oldKeptAt, backupPathForPath(target), flags.clashingDocument)) {
                        // The user would rather not save without a backup: the previous package
                        // goes back in place.
                        QString newKeptAt;
                        if (RZPutInPlace(folder, QFileInfo(oldKeptAt).fileName(), targetInfo.fileName(), &newKeptAt)
                            == FileStatus::NoError) {
                            placed = false;
                            staging = newKeptAt;
                            oldKeptAt.clear();
                        }
                        flags.success = false;
                    }
                    if (flags.success && QFileInfo::exists(oldKeptAt)
                        && RZRemoveItemAtPath(oldKeptAt) != FileStatus::NoError)
                        KRULog(10, "Could not remove the previous package at %@", oldKeptAt);
                }
            }
            KRUProgressContext::advanceProgress(1);
            if (flags.success) {
                if (mForStationery && !mPathToBackupFile.isEmpty()
                    && RZRemoveItemAtPath(mPathToBackupFile) != FileStatus::NoError)
                    KRULog(10, "Failed to remove backup of template \"%@\"", mPathToBackupFile);
                archiver->finishArchivingWithFinalPath(target);
            }
        }
    } catch (const Exception& exception) {
        KRULog(1, "Exception while saving %@: %@", target, exception.reason());
        flags.success = false;
    } catch (...) {
        flags.success = false;
        otherException = true;
        pending = std::current_exception();
    }

    if (errorHandlerInstalled)
        xmlSetStructuredErrorFunc(nullptr, nullptr);
    // A write that failed on a file error says why, in the user's words.
    if (!flags.success && mLastXMLError)
        addErrorWithName(RZXMLError::alertTitle(), mLastXMLError->description(), 100);
    // Whatever each step answered, a save succeeded only when its package stands at the target.
    if (flags.success && !QFileInfo(target).isDir()) {
        KRULog(1, "The package was not written at %@", target);
        flags.success = false;
    }
    mGUIDtoNodeMap = nullptr;
    if (archiver) {
        if (Ref<Array> archiverErrors = archiver->errors())
            addErrors(*archiverErrors);
    }
    archiver = nullptr;
    xmlResetLastError();
    // What was built beside the target goes; the target itself was never touched.
    if (!flags.success && !placed && !staging.isEmpty() && QFileInfo::exists(staging))
        RZRemoveItemAtPath(staging);
    KRUProgressContext::endStage();
    if (otherException)
        std::rethrow_exception(pending);
    return flags.success;
}
