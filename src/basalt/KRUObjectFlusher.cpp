#include "KRUObjectFlusher.h"

#include "KRUFlushable.h"
#include "KRULog.h"

#include "Array.h"
#include "Format.h"
#include "UserDefaults.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <unistd.h>

TV_DEFINE_CLASS(KRUObjectFlusher, Object)

const QString KRUImageCachePercentage = QStringLiteral("Image Cache Percentage");

namespace {

KRUFlushable* flushable(Object* object)
{
    return dynamic_cast<KRUFlushable*>(object);
}

std::uint64_t physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return std::uint64_t(pages) * std::uint64_t(pageSize);
}

} // namespace

// Sizes and the total are 64-bit: a cap that is a fraction of today's memory, and the sum of many
// large images, do not fit in 32 bits.
struct KRUObjectFlusher::Private {
    std::vector<Object*> data; // least recently touched first; not retained
    std::unordered_map<const Object*, std::uint64_t> sizes;
    std::unordered_set<const Object*> nonFlushables;
    std::uint64_t maximumMemoryToUse = 0;
    std::uint64_t totalMemoryUsed = 0;
    mutable std::recursive_mutex lock;

    std::vector<Object*>::iterator find(const Object* object)
    {
        return std::find(data.begin(), data.end(), object);
    }

    void objectRemoved(const Object* object)
    {
        const auto position = find(object);
        const bool inData = position != data.end();
        if (!inData && !nonFlushables.contains(object))
            return;
        const auto size = sizes.find(object);
        if (size != sizes.end()) {
            totalMemoryUsed -= size->second;
            sizes.erase(size);
        }
        if (inData)
            data.erase(position);
        else
            nonFlushables.erase(object);
    }

    void objectTouched(Object* object, std::uint64_t newSize)
    {
        const auto position = find(object);
        if (position == data.end())
            return;
        std::uint64_t& size = sizes[object];
        totalMemoryUsed -= size;
        data.erase(position);
        data.push_back(object);
        size = newSize;
        totalMemoryUsed += newSize;
    }
};

KRUObjectFlusher::KRUObjectFlusher(std::uint64_t maxBytes) : d(std::make_unique<Private>())
{
    d->maximumMemoryToUse = maxBytes;
}

KRUObjectFlusher::~KRUObjectFlusher() = default;

Ref<KRUObjectFlusher> KRUObjectFlusher::make(std::uint64_t maxBytes)
{
    return Ref<KRUObjectFlusher>::adopt(new KRUObjectFlusher(maxBytes));
}

std::uint64_t KRUObjectFlusher::maxBytesForCachePercentage(float percentage, std::uint64_t physicalMemory)
{
    float fraction = percentage;
    if (fraction == 0.0f)
        fraction = 0.25f;
    else if (fraction < 0.01f)
        fraction = 0.01f;
    else if (fraction > 1.0f)
        fraction = 1.0f;
    return std::uint64_t(double(fraction) * double(physicalMemory));
}

KRUObjectFlusher& KRUObjectFlusher::instance()
{
    static KRUObjectFlusher* const shared = [] {
        const float percentage = UserDefaults::standard().floatForKey(KRUImageCachePercentage);
        const std::uint64_t maxBytes = maxBytesForCachePercentage(percentage, physicalMemory());
        KRULog(100, "Object flusher setting maxBytes to %g MB", double(maxBytes) / 1048576.0);
        return make(maxBytes).leak(); // lives until the process ends
    }();
    return *shared;
}

void KRUObjectFlusher::objectAddedData(Object* object)
{
    KRUFlushable* item = flushable(object);
    if (!item)
        return;
    // Asked before locking: the object may take its own lock to answer.
    const std::uint64_t size = item->bytesUsed();
    std::lock_guard guard(d->lock);
    d->objectRemoved(object);
    makeRoomForObjectOfSize(size);
    if (item->isFlushable())
        d->data.push_back(object);
    else
        d->nonFlushables.insert(object);
    d->sizes[object] = size;
    d->totalMemoryUsed += size;
}

void KRUObjectFlusher::objectTouched(Object* object)
{
    KRUFlushable* item = flushable(object);
    if (!item)
        return;
    const std::uint64_t size = item->bytesUsed();
    std::lock_guard guard(d->lock);
    d->objectTouched(object, size);
}

void KRUObjectFlusher::objectRemoved(Object* object)
{
    std::lock_guard guard(d->lock);
    d->objectRemoved(object);
}

void KRUObjectFlusher::makeRoomForObjectOfSize(std::uint64_t size)
{
    std::lock_guard guard(d->lock);
    const std::size_t passes = 2 * d->data.size();
    for (std::size_t pass = 0; pass < passes; ++pass) {
        if (d->data.empty() || d->totalMemoryUsed + size <= d->maximumMemoryToUse)
            return;
        Object* oldest = d->data.front();
        KRUFlushable* item = flushable(oldest);
        item->flushLocalData();
        const std::uint64_t newSize = item->bytesUsed();
        if (newSize == 0) {
            d->objectRemoved(oldest);
            continue;
        }
        d->objectTouched(oldest, newSize);
        if (!item->isFlushable()) {
            d->data.erase(d->find(oldest));
            d->nonFlushables.insert(oldest);
        }
    }
}

std::uint64_t KRUObjectFlusher::maxBytes() const
{
    std::lock_guard guard(d->lock);
    return d->maximumMemoryToUse;
}

void KRUObjectFlusher::setMaxBytes(std::uint64_t maxBytes)
{
    std::lock_guard guard(d->lock);
    d->maximumMemoryToUse = maxBytes;
}

std::uint64_t KRUObjectFlusher::totalBytesUsed() const
{
    std::lock_guard guard(d->lock);
    return d->totalMemoryUsed;
}

QString KRUObjectFlusher::description() const
{
    std::lock_guard guard(d->lock);
    std::vector<Ref<Object>> objects;
    objects.reserve(d->data.size());
    for (Object* object : d->data)
        objects.push_back(Ref<Object>::retain(object));
    return formatted("mData: %@, mMaximumMemoryToUse: %llu", Array::make(std::move(objects)),
                     static_cast<unsigned long long>(d->maximumMemoryToUse));
}
