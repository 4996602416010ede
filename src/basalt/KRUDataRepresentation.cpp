#include "KRUDataRepresentation.h"

#include "KRUAssert.h"
#include "KRUBufferedInputStream.h"
#include "KRUHash.h"
#include "KRUXmlReaderIO.h"

#include "Exception.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <cstring>
#include <limits>

TV_DEFINE_CLASS(KRUDataRepresentation, Object)

KRUDataRepresentation::~KRUDataRepresentation() = default;

std::int64_t KRUDataRepresentation::dataLength() const
{
    KRU_FAIL("Abstract method.");
    return 0;
}

Ref<KRUInputStream> KRUDataRepresentation::inputStream() const
{
    KRU_FAIL("Abstract method.");
    return nullptr;
}

Ref<KRUBufferedInputStreamProtocol> KRUDataRepresentation::bufferedInputStream() const
{
    return bufferedInputStreamWithBufferSize(KRUBufferedInputStream::DefaultBufferSize);
}

Ref<KRUBufferedInputStreamProtocol> KRUDataRepresentation::bufferedInputStreamWithBufferSize(std::uint32_t size) const
{
    const Ref<KRUInputStream> stream = inputStream();
    if (!stream)
        return nullptr;
    return KRUBufferedInputStream::create(stream, size);
}

std::size_t KRUDataRepresentation::hash() const
{
    if (mHasHash.load(std::memory_order_acquire) || !isReadable())
        return mHash.load(std::memory_order_relaxed);
    std::lock_guard guard(mLock);
    if (mHasHash.load(std::memory_order_relaxed))
        return mHash.load(std::memory_order_relaxed);
    const std::int64_t length = dataLength();
    const Ref<KRUInputStream> stream = inputStream();
    std::uint8_t buffer[4096 + 8];
    // Read on past short answers, or equal content read through different streams would hash apart.
    const std::uint32_t read = stream ? KRUReadFully(*stream, buffer, 4096) : 0;
    // The length follows the bytes read, most significant byte first.
    for (int i = 0; i < 8; ++i)
        buffer[read + std::uint32_t(i)] = std::uint8_t(std::uint64_t(length) >> (56 - 8 * i));
    const std::uint32_t hash = KRUHash(buffer, std::int32_t(read + 8));
    mHash.store(hash, std::memory_order_relaxed);
    mHasHash.store(true, std::memory_order_release);
    return hash;
}

bool KRUDataRepresentation::isEqual(const Object* object) const
{
    if (object == this)
        return true;
    const auto* other = dynamic_cast<const KRUDataRepresentation*>(object);
    if (!other)
        return false;
    std::int64_t remaining = dataLength();
    if (remaining != other->dataLength())
        return false;
    if (hasSameLocationAs(other))
        return true;
    if (!isReadable() || !other->isReadable())
        return false;
    const Ref<KRUInputStream> mine = inputStream();
    const Ref<KRUInputStream> theirs = other->inputStream();
    if (!mine || !theirs)
        return remaining == 0;
    const Ref<KRUBufferedInputStream> a = KRUBufferedInputStream::create(mine);
    const Ref<KRUBufferedInputStream> b = KRUBufferedInputStream::create(theirs);
    constexpr std::uint32_t largest = std::numeric_limits<std::uint32_t>::max();
    const std::uint8_t* bytesA = nullptr;
    const std::uint8_t* bytesB = nullptr;
    std::uint32_t availableA = 0;
    std::uint32_t availableB = 0;
    while (remaining > 0) {
        if (availableA == 0)
            availableA = a->readToOwnBuffer(&bytesA, largest);
        if (availableB == 0)
            availableB = b->readToOwnBuffer(&bytesB, largest);
        const std::uint32_t run =
            std::uint32_t(std::min<std::int64_t>({std::int64_t(availableA), std::int64_t(availableB), remaining}));
        if (run == 0 || std::memcmp(bytesA, bytesB, run) != 0)
            return false;
        bytesA += run;
        bytesB += run;
        availableA -= run;
        availableB -= run;
        remaining -= run;
    }
    return true;
}

_xmlDoc* KRUDataRepresentation::xmlDocument() const
{
    const Ref<KRUBufferedInputStreamProtocol> stream = bufferedInputStream();
    if (!stream)
        raiseException(QStringLiteral("KRUDataRepresentationError"), QStringLiteral("xmlCreatePushParserCtxt() failed"));
    constexpr std::uint32_t largest = std::numeric_limits<std::uint32_t>::max();
    const std::uint8_t* chunk = nullptr;
    std::uint32_t count = stream->readToOwnBuffer(&chunk, largest);
    xmlParserCtxtPtr parser =
        xmlCreatePushParserCtxt(nullptr, nullptr, reinterpret_cast<const char*>(chunk), int(count), nullptr);
    if (!parser) {
        stream->close();
        raiseException(QStringLiteral("KRUDataRepresentationError"), QStringLiteral("xmlCreatePushParserCtxt() failed"));
    }
    xmlDocPtr document = nullptr;
    try {
        while ((count = stream->readToOwnBuffer(&chunk, largest)) > 0) {
            const int result = xmlParseChunk(parser, reinterpret_cast<const char*>(chunk), int(count), 0);
            if (result != 0)
                raiseException(QStringLiteral("KRUDataRepresentationError"),
                               QStringLiteral("xmlParseChunk() failed: %1").arg(result));
        }
        const int result = xmlParseChunk(parser, nullptr, 0, 1);
        document = parser->myDoc;
        if (result != 0)
            raiseException(QStringLiteral("KRUDataRepresentationError"),
                           QStringLiteral("xmlParseChunk() failed: %1").arg(result));
        if (!parser->wellFormed)
            raiseException(QStringLiteral("KRUDataRepresentationError"), QStringLiteral("XML document is not well formed."));
    } catch (...) {
        xmlFreeDoc(parser->myDoc);
        parser->myDoc = nullptr;
        xmlFreeParserCtxt(parser);
        stream->close();
        throw;
    }
    parser->myDoc = nullptr;
    xmlFreeParserCtxt(parser);
    stream->close();
    return document;
}

_xmlTextReader* KRUDataRepresentation::xmlReader() const
{
    Ref<KRUInputStream> stream = inputStream();
    if (!stream)
        return nullptr;
    // The reader owns the stream's count from here; its close callback releases it.
    return xmlReaderForIO(&KRUXmlReaderIORead, &KRUXmlReaderIOClose, stream.leak(), nullptr, nullptr, 0);
}
