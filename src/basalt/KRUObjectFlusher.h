#pragma once

#include "Object.h"

#include <cstdint>
#include <memory>

extern const QString KRUImageCachePercentage; // "Image Cache Percentage"

/// Caps the memory held by flushable objects (`KRUFlushable`): when an object that takes on data
/// would push the total past the cap, the least recently touched objects are asked to flush,
/// oldest first, until it fits. Objects tell the flusher when they take on data, when they are
/// used and when they go away.
///
/// The flusher does not keep its objects alive: each must call `objectRemoved` before it is
/// destroyed. Objects that are not `KRUFlushable` are ignored. Objects may report from any thread;
/// `flushLocalData` is called with the flusher's lock held.
class KRUObjectFlusher : public Object {
    TV_OBJECT(KRUObjectFlusher)
public:
    /// The shared flusher, made on first use with a cap of the "Image Cache Percentage" fraction
    /// of physical memory, and kept for the life of the process.
    static KRUObjectFlusher& instance();
    static Ref<KRUObjectFlusher> make(std::uint64_t maxBytes);

    /// The shared flusher's cap for that value of "Image Cache Percentage" (a fraction despite its
    /// name): 0 (unset) means a quarter, and the fraction is kept between 0.01 and 1.
    static std::uint64_t maxBytesForCachePercentage(float percentage, std::uint64_t physicalMemory);

    /// Records the object's new size after making room for it; a flushable object goes to the end
    /// of the flushing order, one that cannot be flushed now is only counted.
    void objectAddedData(Object* object);
    /// Marks a tracked flushable object as most recently used and records its current size.
    /// Never flushes; objects that are not in the flushing order are left alone.
    void objectTouched(Object* object);
    /// Stops tracking the object; an object that is not tracked changes nothing.
    void objectRemoved(Object* object);
    /// Flushes from the oldest until that many more bytes fit under the cap, in at most twice as
    /// many passes as there were flushable objects, so objects that free nothing cannot keep it
    /// going. Objects that then hold nothing are forgotten, and objects that can no longer be
    /// flushed are only counted.
    void makeRoomForObjectOfSize(std::uint64_t size);

    std::uint64_t maxBytes() const;
    /// Flushes nothing by itself.
    void setMaxBytes(std::uint64_t maxBytes);
    /// The sum of the recorded sizes of every tracked object.
    std::uint64_t totalBytesUsed() const;

    /// "mData: <the flushing order>, mMaximumMemoryToUse: <cap>".
    QString description() const override;

protected:
    explicit KRUObjectFlusher(std::uint64_t maxBytes);
    ~KRUObjectFlusher() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
