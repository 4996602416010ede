#pragma once

#include "Object.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class KRUBufferedInputStreamProtocol;
class KRUInputStream;
struct _xmlDoc;
struct _xmlTextReader;

/// An immutable description of some bytes somewhere (in memory, in a file, in a zip entry) that
/// tells its length, opens a fresh input stream on its bytes as often as asked, compares with
/// another by content and parses itself as XML. Subclasses give the length and the stream. A
/// representation may be shared between threads; each thread opens its own streams.
class KRUDataRepresentation : public Object {
    TV_OBJECT(KRUDataRepresentation)
public:
    virtual bool isReadable() const { return true; }
    /// The length of the content as `inputStream` reads it. Abstract: the base reports and
    /// answers 0.
    virtual std::int64_t dataLength() const;
    /// The length as stored (encrypted content is longer); `dataLength` unless a subclass says.
    virtual std::int64_t encodedLength() const { return dataLength(); }
    virtual bool isEncrypted() const { return false; }
    /// A new stream on the content. Abstract: the base reports and answers null.
    virtual Ref<KRUInputStream> inputStream() const;
    /// `inputStream` in a buffered stream of the default buffer size.
    virtual Ref<KRUBufferedInputStreamProtocol> bufferedInputStream() const;
    virtual Ref<KRUBufferedInputStreamProtocol> bufferedInputStreamWithBufferSize(std::uint32_t size) const;
    /// Whether the other describes the very same bytes in the same place (which makes them equal
    /// without reading). NO in the base.
    virtual bool hasSameLocationAs(const KRUDataRepresentation* other) const { return false; }

    /// A hash of the first 4,096 bytes and the length, computed once; 0 for a representation that
    /// is not readable. Representations with equal beginnings and lengths hash alike.
    std::size_t hash() const override;
    /// Equal content: same length and, unless the location is the same, the same bytes.
    bool isEqual(const Object* other) const override;

    /// The content parsed as one XML document, which the caller frees with xmlFreeDoc. Raises
    /// "KRUDataRepresentationError" when the parser cannot be made, a chunk fails or the document
    /// is not well formed; no document is left behind then.
    _xmlDoc* xmlDocument() const;
    /// A streaming reader on the content, which the caller frees with xmlFreeTextReader; null
    /// when it cannot be made.
    _xmlTextReader* xmlReader() const;

protected:
    KRUDataRepresentation() = default;
    ~KRUDataRepresentation() override;

    /// The lock of this representation, for subclasses' own cached state. Recursive, since the
    /// hash holds it while it asks the subclass for its length and stream.
    std::recursive_mutex& representationLock() const { return mLock; }

private:
    mutable std::atomic<bool> mHasHash{false};
    mutable std::atomic<std::uint32_t> mHash{0};
    mutable std::recursive_mutex mLock;
};
