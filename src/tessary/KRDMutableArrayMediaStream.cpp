#include "KRDMutableArrayMediaStream.h"

#include "KRDMediaInfo.h"
#include "KRDMediaStreamImageEntryInfo.h"

#include "KRRFilteredImage.h"
#include "KRRImageBinary.h"

#include "KRSStylesheet.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "IndexSet.h"
#include "MutableArray.h"

#include <algorithm>

TV_DEFINE_CLASS(KRDMutableArrayMediaStream, Object)

KRDMutableArrayMediaStream::~KRDMutableArrayMediaStream() = default;

Ref<KRDMutableArrayMediaStream> KRDMutableArrayMediaStream::initWithStylesheet(KRSStylesheet* stylesheet)
{
    Ref<KRDMutableArrayMediaStream> stream = Ref<KRDMutableArrayMediaStream>::adopt(new KRDMutableArrayMediaStream);
    stream->mStylesheet = Ref<KRSStylesheet>::retain(stylesheet);
    return stream;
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
