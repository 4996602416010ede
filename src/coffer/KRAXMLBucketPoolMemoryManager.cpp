#include "KRAXMLBucketPoolMemoryManager.h"

#include "KRUAssert.h"

#include "Exception.h"
#include "Format.h"
#include "UserDefaults.h"

#include <libxml/parser.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

TV_DEFINE_CLASS(KRAXMLBucketPoolMemoryManager, KRAXMLMemoryManager)

namespace {

// The header before each element: its size in the first four bytes, padded so that the element
// starts on the boundary the system allocator guarantees.
constexpr std::size_t kBPHeaderSize = 16;
constexpr std::size_t kBPAlignment = 16;
constexpr std::size_t kBPLargestBucket = 4096;
// After this many frees in a row a whole tree is being freed: nothing is kept for reuse, since
// the memory comes back with the pool anyway.
constexpr unsigned kBPReusableFreesInARow = 99;
constexpr std::size_t kBPInitialBucketCapacity = 128;

constexpr std::size_t kBPDefaultPoolSize = 1048576;
constexpr std::size_t kBPSmallestPoolSize = 131072;
constexpr std::size_t kBPLargestPoolSize = 16777216;

const std::uint32_t kDefaultBuckets[] = {4, 8, 16, 24, 32, 48, 60, 512, 1024, 2048, 4096};
constexpr std::size_t kBPBucketCount = sizeof(kDefaultBuckets) / sizeof(kDefaultBuckets[0]);

struct KRAPoolBlock {
    char* buffer = nullptr;
    char* next = nullptr;
    std::size_t remaining = 0;
    KRAPoolBlock* nextBlock = nullptr;
};

struct KRABucket {
    std::uint32_t elementSize = 0;
    std::size_t count = 0;
    std::size_t capacity = 0;
    void** elements = nullptr;
};

/// The one pool of the process while a bucket-pool manager exists. Its own bookkeeping uses the
/// system allocator, never libxml2's functions.
struct KRABPPool {
    std::size_t poolSize = 0;
    unsigned consecutiveFrees = 0;
    KRAPoolBlock* blocks = nullptr;
    KRABucket* buckets = nullptr;
    std::size_t bucketCount = 0;
    std::size_t currentBytes = 0;
    std::size_t peakBytes = 0;
    std::size_t reservedBytes = 0;
    std::thread::id owner;
    // Start address to end address of every block, to tell the pool's pointers from others.
    std::map<std::uintptr_t, std::uintptr_t> blockRanges;
};

KRABPPool gKRABPPool;
KRAXMLBucketPoolMemoryManager* gKRABPManager = nullptr;
int gKRABPUsageCount = 0;

std::recursive_mutex& bucketPoolClassLock()
{
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

std::size_t roundUpToBPAlignment(std::size_t size)
{
    return (size + kBPAlignment - 1) & ~(kBPAlignment - 1);
}

void checkBPThread()
{
    KRU_CASSERT(gKRABPPool.owner == std::this_thread::get_id(),
                "Using libxml from multiple threads while a bucket pool memory manager is applied. Bad. Stop it.");
}

bool isBPPoolPointer(const void* pointer)
{
    const auto address = reinterpret_cast<std::uintptr_t>(pointer);
    auto it = gKRABPPool.blockRanges.upper_bound(address);
    if (it == gKRABPPool.blockRanges.begin())
        return false;
    --it;
    return address >= it->first && address < it->second;
}

std::uint32_t& bpHeaderOf(void* element)
{
    return *reinterpret_cast<std::uint32_t*>(static_cast<char*>(element) - kBPHeaderSize);
}

KRABucket* bucketForSize(std::size_t size)
{
    for (std::size_t i = 0; i < gKRABPPool.bucketCount; ++i) {
        if (gKRABPPool.buckets[i].elementSize >= size)
            return &gKRABPPool.buckets[i];
    }
    return nullptr;
}

KRABucket* bucketOfExactSize(std::uint32_t size)
{
    for (std::size_t i = 0; i < gKRABPPool.bucketCount; ++i) {
        if (gKRABPPool.buckets[i].elementSize == size)
            return &gKRABPPool.buckets[i];
    }
    return nullptr;
}

KRAXMLMemoryManager& initialXMLMemoryManager()
{
    KRAXMLMemoryManager::createInitialManager();
    return *KRAXMLMemoryManager::initialManager();
}

std::size_t bucketPoolSizeFromDefault(const QString& sizeDefault)
{
    const long long kilobytes = UserDefaults::standard().integerForKey(sizeDefault);
    if (kilobytes <= 0)
        return kBPDefaultPoolSize;
    if (kilobytes >= (long long)(kBPLargestPoolSize / 1024))
        return kBPLargestPoolSize;
    return std::max(std::size_t(kilobytes) * 1024, kBPSmallestPoolSize);
}

} // namespace

void* KRABPPoolMalloc(std::size_t size)
{
    size = roundUpToBPAlignment(size);
    KRAPoolBlock* block = gKRABPPool.blocks;
    if (block && block->remaining >= size) {
        void* result = block->next;
        block->next += size;
        block->remaining -= size;
        return result;
    }
    const std::size_t blockSize = size >= gKRABPPool.poolSize / 4 * 3 ? 2 * size : gKRABPPool.poolSize;
    auto* record = static_cast<KRAPoolBlock*>(std::malloc(sizeof(KRAPoolBlock)));
    if (!record) {
        KRU_CFAIL("Failed to allocate KRAPoolBlock.");
        return nullptr;
    }
    // aligned_alloc wants a multiple of the alignment, which the rounded request and the pool
    // sizes (multiples of 1024) are.
    char* buffer = static_cast<char*>(std::aligned_alloc(kBPAlignment, roundUpToBPAlignment(blockSize)));
    if (!buffer) {
        std::free(record);
        KRU_CFAIL("Failed to allocate buffer in KRAPoolBlock.");
        return nullptr;
    }
    *record = KRAPoolBlock{buffer, buffer + size, blockSize - size, gKRABPPool.blocks};
    gKRABPPool.blocks = record;
    gKRABPPool.reservedBytes += blockSize;
    gKRABPPool.blockRanges[reinterpret_cast<std::uintptr_t>(buffer)] = reinterpret_cast<std::uintptr_t>(buffer) + blockSize;
    return buffer;
}

void* KRABPMalloc(std::size_t size)
{
    checkBPThread();
    gKRABPPool.consecutiveFrees = 0;
    if (size <= kBPLargestBucket) {
        if (KRABucket* bucket = bucketForSize(size)) {
            size = bucket->elementSize;
            if (bucket->count > 0)
                return bucket->elements[--bucket->count];
        }
    }
    if (size > UINT32_MAX - kBPHeaderSize)
        return nullptr;
    gKRABPPool.currentBytes += size;
    gKRABPPool.peakBytes = std::max(gKRABPPool.peakBytes, gKRABPPool.currentBytes);
    char* memory = static_cast<char*>(KRABPPoolMalloc(size + kBPHeaderSize));
    if (!memory)
        return nullptr;
    char* element = memory + kBPHeaderSize;
    bpHeaderOf(element) = std::uint32_t(size);
    return element;
}

void KRABPFree(void* pointer)
{
    if (!pointer)
        return;
    checkBPThread();
    if (!isBPPoolPointer(pointer)) {
        // Made before the pool started (libxml2's own state among it).
        initialXMLMemoryManager().freeFunc()(pointer);
        return;
    }
    ++gKRABPPool.consecutiveFrees;
    const std::uint32_t size = bpHeaderOf(pointer);
    if (gKRABPPool.consecutiveFrees <= kBPReusableFreesInARow) {
        if (KRABucket* bucket = bucketOfExactSize(size)) {
            if (bucket->count == bucket->capacity) {
                const std::size_t capacity = bucket->capacity ? bucket->capacity * 2 : kBPInitialBucketCapacity;
                auto* grown = static_cast<void**>(std::realloc(bucket->elements, capacity * sizeof(void*)));
                if (!grown) {
                    KRU_CFAIL("Unable to allocate new pool bucket entries.");
                    gKRABPPool.currentBytes -= size;
                    return;
                }
                bucket->elements = grown;
                bucket->capacity = capacity;
            }
            bucket->elements[bucket->count++] = pointer;
            return;
        }
    }
    gKRABPPool.currentBytes -= std::min<std::size_t>(size, gKRABPPool.currentBytes);
}

void* KRABPRealloc(void* pointer, std::size_t size)
{
    if (!pointer)
        return KRABPMalloc(size);
    checkBPThread();
    if (!isBPPoolPointer(pointer))
        return initialXMLMemoryManager().reallocFunc()(pointer, size);
    const std::uint32_t oldSize = bpHeaderOf(pointer);
    if (oldSize >= size)
        return pointer;
    void* grown = KRABPMalloc(size);
    if (!grown)
        return nullptr;
    std::memcpy(grown, pointer, oldSize);
    KRABPFree(pointer);
    return grown;
}

char* KRABPStrdup(const char* text)
{
    if (!text)
        return nullptr;
    const std::size_t length = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(KRABPMalloc(length));
    if (copy)
        std::memcpy(copy, text, length);
    return copy;
}

// ---- the manager --------------------------------------------------------------------------------

KRAXMLBucketPoolMemoryManager::KRAXMLBucketPoolMemoryManager(std::size_t poolSize)
    : KRAXMLMemoryManager(KRABPFree, KRABPMalloc, KRABPRealloc, KRABPStrdup)
{
    KRU_ASSERT(!gKRABPPool.buckets, "Creating a pool memory manager when one is already applied.");
    gKRABPPool = KRABPPool{};
    gKRABPPool.poolSize = poolSize;
    gKRABPPool.owner = std::this_thread::get_id();
    auto* buckets = static_cast<KRABucket*>(std::calloc(kBPBucketCount, sizeof(KRABucket)));
    if (!buckets) {
        KRU_FAIL("Unable to allocate xml memory manager buckets.");
        return;
    }
    for (std::size_t i = 0; i < kBPBucketCount; ++i)
        buckets[i].elementSize = kDefaultBuckets[i];
    gKRABPPool.buckets = buckets;
    gKRABPPool.bucketCount = kBPBucketCount;
}

KRAXMLBucketPoolMemoryManager::~KRAXMLBucketPoolMemoryManager()
{
    freeAll();
}

bool KRAXMLBucketPoolMemoryManager::hasBuckets() const
{
    return gKRABPPool.buckets != nullptr;
}

void KRAXMLBucketPoolMemoryManager::freeAll()
{
    for (KRAPoolBlock* block = gKRABPPool.blocks; block;) {
        KRAPoolBlock* next = block->nextBlock;
        std::free(block->buffer);
        std::free(block);
        block = next;
    }
    gKRABPPool.blocks = nullptr;
    gKRABPPool.blockRanges.clear();
    for (std::size_t i = 0; i < gKRABPPool.bucketCount; ++i) {
        std::free(gKRABPPool.buckets[i].elements);
        gKRABPPool.buckets[i] = KRABucket{};
    }
    std::free(gKRABPPool.buckets);
    gKRABPPool.buckets = nullptr;
    gKRABPPool.bucketCount = 0;
    gKRABPPool.poolSize = 0;
    gKRABPPool.reservedBytes = 0;
    gKRABPPool.currentBytes = 0;
}

Ref<KRAXMLBucketPoolMemoryManager> KRAXMLBucketPoolMemoryManager::create(xmlFreeFunc, xmlMallocFunc, xmlReallocFunc,
                                                                         xmlStrdupFunc)
{
    raiseException(ExceptionName::Generic,
                   formatted("%@ specifies its own functions, and therefore they may not be specified in the "
                             "initialization.  Use initWithPoolSize: instead.",
                             staticClass().name()));
}

void KRAXMLBucketPoolMemoryManager::startReadManager()
{
    startWithDisabledDefault(QStringLiteral("DoNotUseXMLReadPoolAllocator"), QStringLiteral("XMLReadPoolSize"));
}

void KRAXMLBucketPoolMemoryManager::stopReadManager()
{
    stopWithDisabledDefault(QStringLiteral("DoNotUseXMLReadPoolAllocator"));
}

void KRAXMLBucketPoolMemoryManager::startWriteManager()
{
    startWithDisabledDefault(QStringLiteral("DoNotUseXMLWritePoolAllocator"), QStringLiteral("XMLWritePoolSize"));
}

void KRAXMLBucketPoolMemoryManager::stopWriteManager()
{
    stopWithDisabledDefault(QStringLiteral("DoNotUseXMLWritePoolAllocator"));
}

void KRAXMLBucketPoolMemoryManager::startWithDisabledDefault(const QString& disabledDefault, const QString& sizeDefault)
{
    if (UserDefaults::standard().boolForKey(disabledDefault))
        return;
    bucketPoolClassLock().lock();
    if (gKRABPManager) {
        gKRABPManager->apply();
        ++gKRABPUsageCount;
        return;
    }
    KRU_CASSERT(gKRABPUsageCount == 0, "Usage count is incorrect");
    // libxml2 makes its process-wide state on first use; made from the pool, it would be freed
    // with the pool and used afterwards. So that state, and the record of the functions to return
    // to, come first.
    xmlInitParser();
    initialXMLMemoryManager();
    auto* manager = new KRAXMLBucketPoolMemoryManager(bucketPoolSizeFromDefault(sizeDefault));
    if (!manager->hasBuckets()) {
        const Ref<KRAXMLBucketPoolMemoryManager> unusable = Ref<KRAXMLBucketPoolMemoryManager>::adopt(manager);
        bucketPoolClassLock().unlock();
        return;
    }
    gKRABPManager = manager;
    gKRABPManager->apply();
    gKRABPUsageCount = 1;
}

void KRAXMLBucketPoolMemoryManager::stopWithDisabledDefault(const QString& disabledDefault)
{
    if (!gKRABPManager || UserDefaults::standard().boolForKey(disabledDefault))
        return;
    KRU_CASSERT(gKRABPPool.owner == std::this_thread::get_id(),
                "Stopping bucket pool memory manager from a different thread than it was started with.");
    if (gKRABPUsageCount == 1) {
        initialXMLMemoryManager().apply();
        // Releasing the manager frees the whole pool.
        const Ref<KRAXMLBucketPoolMemoryManager> stopped =
            Ref<KRAXMLBucketPoolMemoryManager>::adopt(std::exchange(gKRABPManager, nullptr));
    }
    if (gKRABPUsageCount > 0) {
        --gKRABPUsageCount;
        bucketPoolClassLock().unlock();
        return;
    }
    KRU_CFAIL("Bad usage count");
}

void KRAXMLBucketPoolMemoryManager::lock()
{
    bucketPoolClassLock().lock();
}

void KRAXMLBucketPoolMemoryManager::unlock()
{
    bucketPoolClassLock().unlock();
}

bool KRAXMLBucketPoolMemoryManager::isManagerBeingUsed()
{
    return gKRABPManager != nullptr;
}

std::size_t KRAXMLBucketPoolMemoryManager::poolSize()
{
    return gKRABPPool.poolSize;
}

std::size_t KRAXMLBucketPoolMemoryManager::reservedBytes()
{
    return gKRABPPool.reservedBytes;
}

std::size_t KRAXMLBucketPoolMemoryManager::currentBytes()
{
    return gKRABPPool.currentBytes;
}

std::uint32_t KRAXMLBucketPoolMemoryManager::elementSize(const void* element)
{
    if (!element || !isBPPoolPointer(element))
        return 0;
    return bpHeaderOf(const_cast<void*>(element));
}
