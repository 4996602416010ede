#include "KRDMediaStreamEntryInfo.h"

#include "KRWPFrame.h"
#include "KRWPLayoutStyle.h"
#include "KRWPStorage.h"

#include "KRSStyle.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "AffineTransform.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

#include <QUuid>

#include <libxml/tree.h>

TV_DEFINE_CLASS(KRDMediaStreamEntryInfo, Object)

const QString kMDKRDMSEIGuid = QStringLiteral("guid");
const QString kMDKRDMSEIDisplayName = QStringLiteral("display-name");
const QString kMDKRDMSEIDisplayNameIsFinalized = QStringLiteral("display-name-is-finalized");
const QString kMDKRDMSEICachedImage = QStringLiteral("cached-image");
const QString kMDKRDMSEICachedImageMaxDimension = QStringLiteral("cached-image-size");
const QString kMDKRDMSEIPreservePropertiesAfterUnarchiveFromPasteboard
    = QStringLiteral("kMDKRDMSEIPreservePropertiesAfterUnarchiveFromPasteboard");

namespace {

// Element kinds a caption refuses: it holds plain styled text only.
constexpr unsigned kCaptionDisallowedElementKinds = 0x5F;

} // namespace

KRDMediaStreamEntryInfo::KRDMediaStreamEntryInfo() : mMetadata(MutableDictionary::make()) {}

KRDMediaStreamEntryInfo::~KRDMediaStreamEntryInfo()
{
    if (mFrame && mFrame->owner() == this)
        mFrame->setOwner(nullptr);
}

void KRDMediaStreamEntryInfo::initWithLayoutStyle(KRSStyle* layoutStyle, KRSStyle* paragraphStyle)
{
    mMetadata = MutableDictionary::make();
    Ref<KRWPFrame> frame
        = KRWPFrame::create(dynamic_cast<KRWPLayoutStyle*>(layoutStyle), paragraphStyle, KRWPStorageKindTextBox);
    // Without a stylesheet a frame holds no text; the caption then stays plain text.
    if (frame && frame->storage()) {
        mFrame = frame;
        pCommonInit();
    }
}

void KRDMediaStreamEntryInfo::pCommonInit()
{
    // The grid lays the caption out once it hands the caption its text services.
    mFrame->setDisableLayout(true);
    mFrame->setDrawsEditingFrame(true);
    mFrame->setAutoSizeFlags(0);
    mFrame->setTransform(AffineTransform::identity());
    mFrame->setSize(Size::make(0, 0));
    if (KRWPStorage* storage = mFrame->storage())
        storage->setShouldDisallowElementKinds(kCaptionDisallowedElementKinds);
    mFrame->setOwner(this);
}

QString KRDMediaStreamEntryInfo::descriptionString() const
{
    KRWPStorage* storage = mFrame ? mFrame->storage() : nullptr;
    return storage ? storage->stringWithoutNullTerminator() : mPlainDescription;
}

void KRDMediaStreamEntryInfo::setDescriptionString(const QString& description)
{
    KRWPStorage* storage = mFrame ? mFrame->storage() : nullptr;
    if (!storage) {
        mPlainDescription = description;
        return;
    }
    storage->replaceCharactersInRange(Range::make(0, storage->length()), description);
}

const Dictionary& KRDMediaStreamEntryInfo::metadata() const
{
    return *mMetadata;
}

Ref<Object> KRDMediaStreamEntryInfo::pMetadataForKey(const QString& key) const
{
    return mMetadata->objectForKey(key);
}

void KRDMediaStreamEntryInfo::pSetMetadataForKey(Ref<Object> value, const QString& key)
{
    const Ref<Object> old = mMetadata->objectForKey(key);
    if (old.get() == value.get() || (old && value && old->isEqual(value.get())))
        return;
    if (value)
        mMetadata->setObject(std::move(value), key);
    else
        mMetadata->removeObjectForKey(key);
    pMetadataChangedForKey(key);
}

QString KRDMediaStreamEntryInfo::GUID()
{
    KRU_ASSERT(mMetadata, "Metadata should be allocated by now");
    const Ref<String> stored = objectCast<String>(mMetadata->objectForKey(kMDKRDMSEIGuid));
    if (stored && !stored->string().isEmpty())
        return stored->string();
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    pSetMetadataForKey(String::make(made), kMDKRDMSEIGuid);
    return made;
}

bool KRDMediaStreamEntryInfo::hasGUID() const
{
    KRU_ASSERT(mMetadata, "Metadata should be allocated by now");
    return mMetadata->objectForKey(kMDKRDMSEIGuid) != nullptr;
}

void KRDMediaStreamEntryInfo::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion)
{
    if (mMetadata->count() > 0) {
        xmlNodePtr metadataNode = xmlNewChild(node, KeyrackNamespace, BAD_CAST "metadata", nullptr);
        if (!metadataNode)
            raiseException(ExceptionName::Generic, QStringLiteral("couldn't create metadata node."));
        kraxmlEncodeStringKeyDictionary(*mMetadata, metadataNode, KeyrackNamespace, archiver);
    }
    if (mFrame)
        archiver.encodeObjectAsChildOf(mFrame.get(), node, "text", KeyrackNamespace);
}

Ref<Object> KRDMediaStreamEntryInfo::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion)
{
    xmlNodePtr textNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "text");
    const Ref<KRWPFrame> frame
        = textNode ? objectCast<KRWPFrame>(unarchiver.createObjectOfClass(&KRWPFrame::staticClass(), textNode)) : nullptr;
    if (!frame || !frame->storage()) {
        KRULog(10, "initializing media stream entry, could not get caption; returning nil");
        return nullptr;
    }
    mFrame = frame;
    // Captions from documents that let pictures into them lose those pictures.
    KRWPStorage* storage = mFrame->storage();
    if ((storage->shouldDisallowElementKinds() & kCaptionDisallowedElementKinds) != kCaptionDisallowedElementKinds)
        storage->removeTextualAttachments(false, true, false, false);
    pCommonInit();

    mMetadata = MutableDictionary::make();
    if (xmlNodePtr metadataNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "metadata")) {
        if (const Ref<MutableDictionary> stored = kraxmlDecodeStringKeyDictionary(metadataNode, unarchiver))
            mMetadata->setDictionary(*stored);
    }
    // A pasted entry is a new entry: it gets its own identifier and remakes its cached picture.
    if (unarchiver.isForPasteboard()
        && !unarchiver.boolValueOfMetadataForKey(kMDKRDMSEIPreservePropertiesAfterUnarchiveFromPasteboard)) {
        for (const QString& key : {kMDKRDMSEIGuid, kMDKRDMSEIDisplayNameIsFinalized, kMDKRDMSEICachedImage,
                                   kMDKRDMSEICachedImageMaxDimension})
            mMetadata->removeObjectForKey(key);
    }
    return Ref<Object>::retain(this);
}
