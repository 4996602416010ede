#include "KRUZipRecordInputStream.h"

#include "KRUAssertionHandler.h"
#include "KRUBufferedInputStreamProtocol.h"
#include "KRUZipArchiveDataRepresentation.h"

#include "Exception.h"

#include <algorithm>
#include <limits>

TV_DEFINE_CLASS(KRUZipRecordInputStream, Object)

Ref<KRUZipRecordInputStream> KRUZipRecordInputStream::create(const KRUZipArchiveDataRepresentation* representation)
{
    return Ref<KRUZipRecordInputStream>::adopt(
        new KRUZipRecordInputStream(representation->bufferedInputStream(), representation->dataLength()));
}

KRUZipRecordInputStream::KRUZipRecordInputStream(Ref<KRUBufferedInputStreamProtocol> input, std::int64_t length)
    : mInput(std::move(input)), mLength(length)
{
}

KRUZipRecordInputStream::~KRUZipRecordInputStream() = default;

const std::uint8_t* KRUZipRecordInputStream::dataAtOffset(std::int64_t offset, std::uint32_t size, std::int64_t end)
{
    const QString error = QStringLiteral("KRUZipArchiveError");
    if (offset < 0 || offset > std::numeric_limits<std::int64_t>::max() - std::int64_t(size))
        raiseException(error, QStringLiteral("Size overflow."));
    const std::int64_t recordEnd = offset + size;
    if (end == 0) {
        end = recordEnd;
    } else if (end < recordEnd) {
        KRUAssertionHandler::currentHandler().handleFailureInMethod(
            Selector("dataAtOffset:size:end:"), this, QStringLiteral("src/basalt/KRUZipArchive"), 681,
            QStringLiteral("End offset is too small."));
        end = recordEnd;
    }
    if (mBuffer && offset >= mBufferStart && recordEnd <= mBufferEnd)
        return mBuffer + (offset - mBufferStart);
    mBuffer = nullptr;
    mBufferStart = mBufferEnd = 0;
    // Checked here rather than left to the stream: a memory stream refuses a seek past its end
    // with an error of its own.
    if (!mInput || recordEnd > mLength)
        raiseException(error, QStringLiteral("Could not read Zip record."));
    mInput->seekToOffset(offset);
    const std::uint32_t wanted = std::uint32_t(
        std::min<std::int64_t>(std::min(end, mLength) - offset, std::numeric_limits<std::uint32_t>::max()));
    const std::uint8_t* bytes = nullptr;
    const std::uint32_t received = mInput->readToOwnBuffer(&bytes, wanted);
    if (received < size)
        raiseException(error, QStringLiteral("Could not read Zip record."));
    mBuffer = bytes;
    mBufferStart = offset;
    mBufferEnd = offset + received;
    return mBuffer;
}
