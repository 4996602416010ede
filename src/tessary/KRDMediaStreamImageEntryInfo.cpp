#include "KRDMediaStreamImageEntryInfo.h"

#include "KRRImageBinary.h"

#include "KRSStyle.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KREData.h"

#include "KRULog.h"

#include <libxml/tree.h>

TV_DEFINE_CLASS(KRDMediaStreamImageEntryInfo, KRDMediaStreamEntryInfo)

namespace {

[[maybe_unused]] const bool gImageEntryFactoryInstalled = [] {
    KRDMediaStreamImageEntryInfo::staticClass().setFactory([] {
        struct Made : KRDMediaStreamImageEntryInfo {};
        return Ref<Object>(Ref<KRDMediaStreamImageEntryInfo>::adopt(new Made));
    });
    return true;
}();

} // namespace

KRDMediaStreamImageEntryInfo::~KRDMediaStreamImageEntryInfo() = default;

Ref<KRDMediaStreamImageEntryInfo> KRDMediaStreamImageEntryInfo::initWithImageBinary(KRRImageBinary* binary,
                                                                                    KRSStyle* layoutStyle,
                                                                                    KRSStyle* paragraphStyle,
                                                                                    KREDataManager* dataManager)
{
    if (!binary)
        return nullptr;
    Ref<KRDMediaStreamImageEntryInfo> entry = Ref<KRDMediaStreamImageEntryInfo>::adopt(new KRDMediaStreamImageEntryInfo);
    entry->initWithLayoutStyle(layoutStyle, paragraphStyle);
    entry->mImageBinary = Ref<KRRImageBinary>::retain(binary);
    entry->mDataManager = dataManager;
    return entry;
}

void KRDMediaStreamImageEntryInfo::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    KRDMediaStreamEntryInfo::encodeWithXMLArchiver(archiver, node, version);
    if (KREData* data = mImageBinary ? mImageBinary->data() : nullptr)
        archiver.encodeObjectAsChildOf(data, node, "image-data", KeyrackNamespace);
    if (mThumbnailBinary && mShouldArchiveThumbnail)
        archiver.encodeObjectAsChildOf(mThumbnailBinary.get(), node, "thumbnail", KeyrackNamespace);
}

Ref<Object> KRDMediaStreamImageEntryInfo::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                                                KRAVersion version)
{
    if (!KRDMediaStreamEntryInfo::initWithXMLUnarchiver(unarchiver, node, version))
        return nullptr;
    mDataManager = unarchiver.dataManager();
    if (xmlNodePtr dataNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "image-data")) {
        if (const Ref<KREData> data
            = objectCast<KREData>(unarchiver.createObjectOfClass(&KREData::staticClass(), dataNode)))
            mImageBinary = KRRImageBinary::imageBinaryWithData(data.get());
    } else if (xmlNodePtr binaryNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "binary")) {
        mImageBinary
            = objectCast<KRRImageBinary>(unarchiver.createObjectOfClass(&KRRImageBinary::staticClass(), binaryNode));
    }
    if (!mImageBinary) {
        KRULog(10, "initializing image stream entry, could not get image data; returning nil");
        return nullptr;
    }
    if (xmlNodePtr thumbnailNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "thumbnail")) {
        mThumbnailBinary
            = objectCast<KRRImageBinary>(unarchiver.createObjectOfClass(&KRRImageBinary::staticClass(), thumbnailNode));
        mShouldArchiveThumbnail = mThumbnailBinary != nullptr;
    }
    return Ref<Object>::retain(this);
}
