#pragma once

#include "KRAXMLMemoryManager.h"

#include <QString>

#include <cstddef>
#include <cstdint>

/// libxml2's memory functions served from size buckets carved out of large pool blocks, for a
/// thread that builds or reads a big document and then throws the whole tree away at once: small
/// requests cost a bucket lookup and a pointer bump, and stopping the pool returns every block in
/// a few calls, whether or not libxml2 freed its pieces one by one.
///
/// The functions are in force for the whole process while a pool is applied, so only the thread
/// that started it may use libxml2 meanwhile. Starting takes a class-wide recursive lock and keeps
/// it until the matching stop; other threads take `lock` around their own use of libxml2 and so
/// wait for the pool to end. Starts and stops nest on the owning thread.
///
/// Every element carries a 16-byte header holding its size (the bucket's size for requests up to
/// 4096 bytes, the exact size above), so that whatever libxml2 stores in it stays aligned as the
/// system allocator would align it. Memory libxml2 obtained before the pool started is recognised
/// on free and realloc and goes to the initial functions.
class KRAXMLBucketPoolMemoryManager : public KRAXMLMemoryManager {
    TV_OBJECT(KRAXMLBucketPoolMemoryManager)
public:
    /// Raises NSGenericException: a pool manager brings its own functions.
    static Ref<KRAXMLBucketPoolMemoryManager> create(xmlFreeFunc, xmlMallocFunc, xmlReallocFunc, xmlStrdupFunc);

    /// Pool use for reading ("DoNotUseXMLReadPoolAllocator" switches it off, "XMLReadPoolSize"
    /// gives the block size in kilobytes) and for writing ("DoNotUseXMLWritePoolAllocator",
    /// "XMLWritePoolSize").
    static void startReadManager();
    static void stopReadManager();
    static void startWriteManager();
    static void stopWriteManager();
    static void startWithDisabledDefault(const QString& disabledDefault, const QString& sizeDefault);
    static void stopWithDisabledDefault(const QString& disabledDefault);

    /// The class-wide recursive lock that any other thread takes around its use of libxml2.
    static void lock();
    static void unlock();
    static bool isManagerBeingUsed();

    // Statistics of the pool in use (0 without one).
    /// Bytes of each ordinary pool block.
    static std::size_t poolSize();
    /// Bytes of all pool blocks.
    static std::size_t reservedBytes();
    /// Bytes handed out and not given back.
    static std::size_t currentBytes();
    /// The size recorded in the header of an element the pool handed out.
    static std::uint32_t elementSize(const void* element);

protected:
    explicit KRAXMLBucketPoolMemoryManager(std::size_t poolSize);
    ~KRAXMLBucketPoolMemoryManager() override;

    /// Returns every pool block and bucket array.
    void freeAll();
    void logStatisticsWithCat(const QString& category) const { Q_UNUSED(category); }

private:
    bool hasBuckets() const;
};

// The pool's functions, with libxml2's signatures.
void KRABPFree(void* pointer);
void* KRABPMalloc(std::size_t size);
void* KRABPRealloc(void* pointer, std::size_t size);
char* KRABPStrdup(const char* text);
/// Raw bytes from the pool blocks (16-byte aligned), or null.
void* KRABPPoolMalloc(std::size_t size);
