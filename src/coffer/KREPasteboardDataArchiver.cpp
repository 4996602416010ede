#include "KREPasteboardDataArchiver.h"

#include "KRAXMLArchiver.h"
#include "KREData.h"
#include "KREDataManager.h"
#include "KREPathSet.h"
#include "KRVPasteboardAssistant.h"

#include "KRUAssert.h"

TV_DEFINE_CLASS(KREPasteboardDataArchiver, KREDataArchiver)

KREPasteboardDataArchiver::KREPasteboardDataArchiver(Ref<KREDataManager> manager, KRAXMLArchiver* xmlArchiver,
                                                     unsigned saveType)
    : KREDataArchiver(std::move(manager), xmlArchiver, saveType)
{
}

KREPasteboardDataArchiver::~KREPasteboardDataArchiver() = default;

Ref<KREPasteboardDataArchiver> KREPasteboardDataArchiver::create(Ref<KREDataManager> manager,
                                                                 KRAXMLArchiver* xmlArchiver, unsigned saveType)
{
    return Ref<KREPasteboardDataArchiver>::adopt(new KREPasteboardDataArchiver(std::move(manager), xmlArchiver, saveType));
}

QString KREPasteboardDataArchiver::addData(KREData* data, KRAVersion, std::int32_t* outResourceType)
{
    if (!data)
        return QString();
    KRAXMLArchiver* archiver = xmlArchiver();
    const bool selfContained = archiver && archiver->boolValueOfMetadataForKey(KREDataArchiveSelfContainedKey);
    QString path;
    std::int32_t resourceType = KREResourceTypeDocument;
    if (data->resourceType() == KREResourceTypeApplication && !selfContained) {
        path = data->path();
        resourceType = KREResourceTypeApplication;
    } else if (!data->path().isNull() && data->resourceType() != KREResourceTypeApplication) {
        path = data->path();
    } else {
        // Paths are made unique among the document's and those this archive handed out before.
        if (!mNewPaths)
            mNewPaths = manager() ? manager()->documentPathsCopy() : KREPathSet::create();
        const QString name = data->displayName().isEmpty() ? QStringLiteral("data") : data->displayName();
        path = mNewPaths->addPath(archiver ? archiver->pathForSavingDocumentData(name) : name);
    }
    mReferencedDatas.push_back(Ref<KREData>::retain(data));
    if (outResourceType)
        *outResourceType = resourceType;
    return path;
}

void KREPasteboardDataArchiver::writeToPasteboardAssistant(KRVPasteboardAssistant& assistant)
{
    for (const Ref<KREData>& data : mReferencedDatas)
        assistant.recordKREDataReferenced(data.get());
}

void KREPasteboardDataArchiver::writeToZip(KRUZipArchiveOutputStream*, const QStringList&)
{
    KRU_FAIL("KREPasteboardDataArchiver can not write to a zip package");
}
