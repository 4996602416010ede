#pragma once

// Fixtures the stream, hash and data-representation tests share.

#include "KRUInputStream.h"

#include "Exception.h"
#include "TestSupport.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace streamtest {

/// Bytes that differ from their neighbours, so a byte read from the wrong place shows.
QByteArray pattern(int length, int seed = 0);
using testsupport::fileContents;
using testsupport::writeFile;
/// Everything left in the stream, read `chunk` bytes at a time.
QByteArray readAll(KRUInputStream& stream, std::uint32_t chunk);

/// The name and reason of the Exception the call raises; empty when it raises none.
struct Raised {
    QString name;
    QString reason;
};
Raised raisedBy(const std::function<void()>& call);

/// Wraps a stream and counts the calls that reach it; can pretend it cannot seek.
class CountingInputStream : public KRUInputStream {
    TV_OBJECT(CountingInputStream)
public:
    static Ref<CountingInputStream> create(const Ref<KRUInputStream>& stream, bool seekable = true);

    int reads = 0;
    int seeks = 0;
    int closes = 0;
    bool seekable = true;

    std::int64_t offset() const override { return mStream->offset(); }
    std::uint32_t readToBuffer(void* buffer, std::uint32_t size) override;
    bool canSeek() const override { return seekable && mStream->canSeek(); }
    void seekToOffset(std::int64_t offset) override;
    void disableSystemCaching() override {}
    void enableSystemCaching() override {}
    void close() override;
    Ref<KRUInputStream> closeLocalStream() override { return mStream; }

protected:
    explicit CountingInputStream(Ref<KRUInputStream> stream) : mStream(std::move(stream)) {}

private:
    Ref<KRUInputStream> mStream;
protected:
    ~CountingInputStream() override = default;
};

} // namespace streamtest
