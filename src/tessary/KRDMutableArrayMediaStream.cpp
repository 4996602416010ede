#include "KRDMutableArrayMediaStream.h"

#include "KRDMediaInfo.h"
#include "KRDMediaStreamImageEntryInfo.h"
#include "KRDMediaStreamEntryInfo.h"

#include "KRRFilteredImage.h"
#include "KRRImageBinary.h"

#include "KRSStylesheet.h"

#include "KRAArrayAdditions.h"
#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "IndexSet.h"
#include "Dictionary.h"
#include "MutableArray.h"
#include "Number.h"
#include "Set.h"
#include "String.h"

#include <libxml/tree.h>

#include <algorithm>

TV_DEFINE_CLASS(KRDMutableArrayMediaStream, KRDBaseMediaStream)

const QString KRDShowCommentIndicationProperty = QStringLiteral("showCommentIndication");
const QString KRDAllowCommentAttachmentsProperty = QStringLiteral("allowCommentAttachments");
const QString KRDAllowCommentsProperty = QStringLiteral("allowComments");
const QString KRDPhotoSizeProperty = QStringLiteral("photoSize");
const QString KRDShowContributorProperty = QStringLiteral("showContributor");
const QString KRDAllowContributionProperty = QStringLiteral("allowContribution");
const QString kMDArchiveExternalStreamEntries = QStringLiteral("MDArchiveExternalStreamEntries");

namespace {

[[maybe_unused]] const bool gStreamFactoryInstalled = [] {
    KRDMutableArrayMediaStream::staticClass().setFactory(
        [] { return Ref<Object>(KRDMutableArrayMediaStream::initWithStylesheet(nullptr)); });
    return true;
}();

} // namespace

KRDMutableArrayMediaStream::~KRDMutableArrayMediaStream() = default;

Ref<KRDMutableArrayMediaStream> KRDMutableArrayMediaStream::initWithStylesheet(KRSStylesheet* stylesheet)
{
    Ref<KRDMutableArrayMediaStream> stream = Ref<KRDMutableArrayMediaStream>::adopt(new KRDMutableArrayMediaStream);
    stream->setStylesheet(stylesheet);
    stream->pInitProperties();
    return stream;
}

Ref<Set> KRDMutableArrayMediaStream::pProperties() const
{
    static const Ref<Set> keys = Set::make({String::make(KRDShowCommentIndicationProperty),
                                            String::make(KRDAllowCommentAttachmentsProperty),
                                            String::make(KRDAllowCommentsProperty), String::make(KRDPhotoSizeProperty),
                                            String::make(KRDShowContributorProperty),
                                            String::make(KRDAllowContributionProperty)});
    return keys;
}

Ref<Dictionary> KRDMutableArrayMediaStream::pDefaultPropertyValues() const
{
    static const Ref<Dictionary> defaults = Dictionary::make({
        {String::make(KRDShowCommentIndicationProperty), Number::fromBool(true)},
        {String::make(KRDAllowCommentAttachmentsProperty), Number::fromBool(false)},
        {String::make(KRDAllowCommentsProperty), Number::fromBool(false)},
        {String::make(KRDPhotoSizeProperty), Number::fromInt(0)},
        {String::make(KRDShowContributorProperty), Number::fromBool(true)},
        {String::make(KRDAllowContributionProperty), Number::fromBool(false)},
    });
    return defaults;
}

std::uint32_t KRDMutableArrayMediaStream::entryCount() const
{
    return mEntries ? std::uint32_t(mEntries->count()) : 0;
}

KRDMediaStreamEntryInfo* KRDMutableArrayMediaStream::entryAtIndex(std::uint32_t index) const
{
    if (index >= entryCount())
        return nullptr;
    return objectCast<KRDMediaStreamEntryInfo>(mEntries->objectAtIndex(index)).get();
}

std::uint32_t KRDMutableArrayMediaStream::maxInsertCount() const
{
    const std::uint32_t count = entryCount();
    return count >= kMaximumEntryCount ? 0 : kMaximumEntryCount - count;
}

std::uint32_t KRDMutableArrayMediaStream::insertEntries(const Array& entries, std::uint32_t index)
{
    if (!mEntries)
        mEntries = MutableArray::make();
    if (index > entryCount()) {
        KRU_FAIL("bad index");
        return 0;
    }
    const std::uint32_t n = std::min(std::uint32_t(entries.count()), maxInsertCount());
    for (std::uint32_t i = 0; i < n; ++i)
        mEntries->insertObject(entries.objectAtIndex(i), index + i);
    return n;
}

void KRDMutableArrayMediaStream::removeEntriesAtIndexes(const IndexSet& indexes)
{
    // From the back, so that every index still names the entry it named.
    for (std::uint32_t index = entryCount(); index-- > 0;) {
        if (indexes.containsIndex(index))
            mEntries->removeObjectAtIndex(index);
    }
}

Ref<MutableArray> KRDMutableArrayMediaStream::entriesForPasteboardObjects(const Array& objects, KRSStyle* layoutStyle,
                                                                          KRSStyle* paragraphStyle,
                                                                          KREDataManager* dataManager,
                                                                          std::uint32_t maxEntryCount) const
{
    if (maxEntryCount == 0 || objects.count() == 0)
        return nullptr;
    Ref<MutableArray> entries = MutableArray::make();
    const std::uint32_t n = std::min(maxEntryCount, std::uint32_t(objects.count()));
    for (std::uint32_t i = 0; i < n; ++i) {
        const Ref<Object> object = objects.objectAtIndex(i);
        Ref<KRRImageBinary> binary = objectCast<KRRImageBinary>(object);
        // An image drawable stands for its picture.
        if (const Ref<KRDMediaInfo> media = objectCast<KRDMediaInfo>(object); media && media->filteredImage())
            binary = Ref<KRRImageBinary>::retain(media->filteredImage()->unfilteredImage());
        if (const Ref<KRDMediaStreamImageEntryInfo> entry
            = KRDMediaStreamImageEntryInfo::initWithImageBinary(binary.get(), layoutStyle, paragraphStyle, dataManager)) {
            entries->addObject(entry);
            continue;
        }
        KRULog(10, "failed to insert an entry for object %@", object.get());
    }
    return entries;
}

Ref<MutableArray> KRDMutableArrayMediaStream::readEntryList(KRAXMLUnarchiver& unarchiver, xmlNodePtr node)
{
    // The unarchiver's own settings come back however the reading ends.
    struct Tolerance {
        KRAXMLUnarchiver& unarchiver;
        Ref<Object> wasTolerant = unarchiver.metadataForKey(kKRANoteBadArrayComponentsInMetadataRatherThanFailing);
        Ref<Object> earlierFailures = unarchiver.metadataForKey(kKRAArrayErrorNodeIDs);
        explicit Tolerance(KRAXMLUnarchiver& unarchiver) : unarchiver(unarchiver)
        {
            unarchiver.setMetadata(Number::fromBool(true), kKRANoteBadArrayComponentsInMetadataRatherThanFailing);
            unarchiver.setMetadata(nullptr, kKRAArrayErrorNodeIDs);
        }
        ~Tolerance()
        {
            unarchiver.setMetadata(wasTolerant, kKRANoteBadArrayComponentsInMetadataRatherThanFailing);
            unarchiver.setMetadata(earlierFailures, kKRAArrayErrorNodeIDs);
        }
    };
    Ref<Array> stored;
    {
        const Tolerance tolerance(unarchiver);
        stored = objectCast<Array>(unarchiver.createObjectOfClass(&Array::staticClass(), node));
        if (const Ref<Array> failed = objectCast<Array>(unarchiver.metadataForKey(kKRAArrayErrorNodeIDs))) {
            for (const Ref<Object>& identifier : failed->objects())
                KRULog(10, "couldn't read media stream entry %@, leaving it out", identifier.get());
        }
    }
    if (!stored)
        return nullptr;
    // Only entries are kept: a stream answers every index with one.
    Ref<MutableArray> entries = MutableArray::make();
    for (const Ref<Object>& object : stored->objects()) {
        if (objectCast<KRDMediaStreamEntryInfo>(object))
            entries->addObject(object);
    }
    return entries;
}

void KRDMutableArrayMediaStream::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    KRDBaseMediaStream::encodeWithXMLArchiver(archiver, node, version);
    kraxmlSetBoolNsPropDefault(node, KeyrackNamespace, "placeholder", mIsPlaceholder, false);
    if (archiver.boolValueOfMetadataForKey(kMDArchiveExternalStreamEntries))
        return;
    const Ref<MutableArray> entries = mEntries ? mEntries : MutableArray::make();
    archiver.encodeObjectAsChildOf(entries.get(), node, "entries", KeyrackNamespace);
}

Ref<Object> KRDMutableArrayMediaStream::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                                              KRAVersion version)
{
    if (!KRDBaseMediaStream::initWithXMLUnarchiver(unarchiver, node, version))
        return nullptr;
    mEntries = nullptr;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || xmlStrcmp(child->name, BAD_CAST "entries") != 0)
            continue;
        mEntries = readEntryList(unarchiver, child);
        break;
    }
    mIsPlaceholder = kraxmlBoolAnyNsPropDefault(node, "placeholder", false);
    return Ref<Object>::retain(this);
}
