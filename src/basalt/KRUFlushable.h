#pragma once

#include <cstdint>

/// An object that holds data it can rebuild (decoded image bytes, cached renderings) and lets an
/// object flusher throw that data away. Mixed into an Object subclass; the flusher ignores objects
/// that are not flushable.
class KRUFlushable {
public:
    /// Whether the data may be flushed now.
    virtual bool isFlushable() const = 0;
    /// Drops the data the object can rebuild. Called with the flusher's lock held: it must not wait
    /// for a thread that waits for the flusher.
    virtual void flushLocalData() = 0;
    /// The bytes the object holds now.
    virtual std::uint64_t bytesUsed() const = 0;

protected:
    KRUFlushable() = default;
    KRUFlushable(const KRUFlushable&) = default;
    KRUFlushable& operator=(const KRUFlushable&) = default;
    ~KRUFlushable() = default;
};
