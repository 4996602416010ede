// Reading the binary "bplist00" form. Every offset and count comes from the file, so each one is
// checked against the buffer before use, and an object that contains itself is refused.
//
// Objects may be referenced from many places, so a few bytes can describe a tree that doubles at
// every level. Each object is therefore decoded once: a later reference to it answers the same
// object where that is safe (everything of an immutable tree; numbers, booleans and dates always)
// and a new object over the same, implicitly shared, text or bytes otherwise; mutable containers
// must be distinct objects and are made anew. Either way the tree, counted as its consumers walk
// it (a shared subtree once per place), is capped at what a file of this size can reference
// without sharing, so a small file can never make a huge tree.

#include "PropertyListBuilder.h"

#include "Array.h"
#include "Data.h"
#include "Dictionary.h"
#include "String.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

namespace PropertyList::detail {
namespace {

class BinaryReader : public FirstError {
public:
    BinaryReader(const QByteArray& bytes, const Builder& builder)
        : m_data(reinterpret_cast<const unsigned char*>(bytes.constData())), m_size(quint64(bytes.size())),
          m_builder(builder)
    {
    }

    Ref<Object> read()
    {
        constexpr quint64 HeaderSize = 8;
        constexpr quint64 TrailerSize = 32;
        if (m_size < HeaderSize + TrailerSize || std::memcmp(m_data, "bplist0", 7) != 0)
            return fail(u"not a binary property list"_s);
        const unsigned char* trailer = m_data + m_size - TrailerSize;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        const quint64 objectCount = bigEndian(trailer + 8, 8);
        const quint64 topObject = bigEndian(trailer + 16, 8);
        const quint64 tableOffset = bigEndian(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return fail(u"bad integer sizes in the trailer"_s);
        const quint64 tableEnd = m_size - TrailerSize;
        if (tableOffset < HeaderSize || tableOffset > tableEnd || objectCount == 0
            || objectCount > (tableEnd - tableOffset) / m_offsetSize || topObject >= objectCount)
            return fail(u"bad offset table"_s);
        m_tableOffset = tableOffset;
        m_objectCount = objectCount;
        m_objectsEnd = tableOffset;
        m_visiting.assign(objectCount, false);
        // A tree without shared containers has at most one object per reference in the file, and
        // a reference takes at least m_refSize bytes.
        m_objectLimit = 1 + m_objectsEnd / m_refSize;
        return object(topObject, 0);
    }

private:

    static quint64 bigEndian(const unsigned char* p, unsigned size)
    {
        quint64 value = 0;
        for (unsigned i = 0; i < size; ++i)
            value = (value << 8) | p[i];
        return value;
    }

    bool inObjects(quint64 offset, quint64 length) const
    {
        return offset <= m_objectsEnd && length <= m_objectsEnd - offset;
    }

    /// Reads the length that follows a marker whose low nibble is 0xF: an integer object.
    bool readCount(quint64& pos, unsigned nibble, quint64& count)
    {
        if (nibble != 0xF) {
            count = nibble;
            return true;
        }
        if (!inObjects(pos, 1) || (m_data[pos] & 0xF0) != 0x10)
            return false;
        unsigned size = 1u << (m_data[pos] & 0x0F);
        if (size > 8 || !inObjects(pos + 1, size))
            return false;
        count = bigEndian(m_data + pos + 1, size);
        pos += 1 + size;
        return true;
    }

    Ref<Object> object(quint64 index, int depth)
    {
        if (index >= m_objectCount)
            return fail(u"object reference out of range"_s);
        if (depth > MaxDepth)
            return fail(u"nested too deeply"_s);
        if (m_visiting[index])
            return fail(u"an object contains itself"_s);
        if (const auto decoded = m_decoded.find(index); decoded != m_decoded.end()) {
            // A shared subtree counts at its full size and height wherever it is placed, so the
            // tree stays as small and as shallow as every consumer that walks it needs.
            m_objectsMade += decoded->second.size;
            if (m_objectsMade > m_objectLimit)
                return fail(u"shared objects expand beyond what the file can hold"_s);
            if (depth + decoded->second.height > MaxDepth)
                return fail(u"nested too deeply"_s);
            m_deepest = std::max(m_deepest, depth + decoded->second.height);
            return again(decoded->second.object);
        }
        if (++m_objectsMade > m_objectLimit)
            return fail(u"shared objects expand beyond what the file can hold"_s);
        const quint64 madeBefore = m_objectsMade - 1;
        quint64 pos = bigEndian(m_data + m_tableOffset + index * m_offsetSize, m_offsetSize);
        if (pos < 8 || !inObjects(pos, 1))
            return fail(u"object offset out of range"_s);
        const int deepestAbove = m_deepest;
        m_deepest = depth;
        m_visiting[index] = true;
        Ref<Object> result = objectAt(pos, depth);
        m_visiting[index] = false;
        const int height = m_deepest - depth;
        m_deepest = std::max(deepestAbove, m_deepest);
        const bool container = objectCast<const Array>(result.get()) || objectCast<const Dictionary>(result.get());
        if (result && (m_builder.mutability() == Mutability::Immutable || !container))
            m_decoded.emplace(index, Decoded{result, m_objectsMade - madeBefore, height});
        return result;
    }

    /// The object for a further reference to one already decoded.
    Ref<Object> again(const Ref<Object>& decoded) const
    {
        if (m_builder.mutability() != Mutability::MutableContainersAndLeaves)
            return decoded;
        // Mutable leaves may not be shared; their text and bytes are.
        if (auto* string = objectCast<const String>(decoded.get()))
            return m_builder.string(string->string());
        if (auto* data = objectCast<const Data>(decoded.get()))
            return m_builder.data(data->bytes());
        return decoded;
    }

    Ref<Object> objectAt(quint64 pos, int depth)
    {
        const unsigned marker = m_data[pos];
        const unsigned kind = marker >> 4;
        const unsigned nibble = marker & 0x0F;
        ++pos;
        switch (kind) {
        case 0x0:
            if (marker == 0x08 || marker == 0x09)
                return m_builder.boolean(marker == 0x09);
            return fail(u"unsupported object marker 0x%1"_s.arg(marker, 2, 16, QChar(u'0')));
        case 0x1: {
            const unsigned size = 1u << nibble;
            if (size > 16 || !inObjects(pos, size))
                return fail(u"bad integer"_s);
            if (size == 16) {
                // 128-bit integers carry unsigned 64-bit values; the high half must be zero.
                if (bigEndian(m_data + pos, 8) != 0)
                    return fail(u"integer too large"_s);
                return m_builder.unsignedInteger(bigEndian(m_data + pos + 8, 8));
            }
            // One to four bytes are unsigned; eight bytes are two's complement.
            return m_builder.integer(qint64(bigEndian(m_data + pos, size)));
        }
        case 0x2:
            return real(pos, nibble);
        case 0x3:
            if (marker != 0x33)
                return fail(u"bad date"_s);
            return date(pos);
        case 0x4: {
            quint64 count = 0;
            if (!readCount(pos, nibble, count) || !inObjects(pos, count))
                return fail(u"bad data length"_s);
            return m_builder.data(QByteArray(reinterpret_cast<const char*>(m_data + pos), qsizetype(count)));
        }
        case 0x5:
        case 0x6: {
            QString text;
            if (!stringAt(pos - 1, text))
                return fail(u"bad string length"_s);
            return m_builder.string(text);
        }
        case 0xA:
        case 0xC:
        case 0xD: {
            quint64 count = 0;
            if (!readCount(pos, nibble, count))
                return fail(u"bad length"_s);
            const quint64 refs = kind == 0xD ? 2 : 1;
            if (count > m_objectsEnd / (refs * m_refSize) || !inObjects(pos, count * refs * m_refSize))
                return fail(u"length out of range"_s);
            auto ref = [&](quint64 i) { return bigEndian(m_data + pos + i * m_refSize, m_refSize); };
            if (kind != 0xD) {
                // Sets have no property-list value of their own; they read as arrays.
                std::vector<Ref<Object>> elements;
                elements.reserve(count);
                for (quint64 i = 0; i < count; ++i) {
                    Ref<Object> element = object(ref(i), depth + 1);
                    if (!element)
                        return nullptr;
                    elements.push_back(std::move(element));
                }
                return m_builder.array(std::move(elements));
            }
            std::vector<std::pair<QString, Ref<Object>>> entries;
            entries.reserve(count);
            for (quint64 i = 0; i < count; ++i) {
                QString key;
                if (!keyString(ref(i), key))
                    return fail(u"a dictionary key is not a string"_s);
                Ref<Object> value = object(ref(count + i), depth + 1);
                if (!value)
                    return nullptr;
                entries.emplace_back(key, std::move(value));
            }
            return m_builder.dictionary(std::move(entries));
        }
        default:
            return fail(u"unsupported object marker 0x%1"_s.arg(marker, 2, 16, QChar(u'0')));
        }
    }

    /// Reads the 4- or 8-byte float at pos; false when it runs past the objects.
    bool realValue(quint64 pos, unsigned nibble, double& value) const
    {
        if (nibble != 2 && nibble != 3)
            return false;
        const unsigned size = 1u << nibble;
        if (!inObjects(pos, size))
            return false;
        const quint64 raw = bigEndian(m_data + pos, size);
        if (size == 4) {
            quint32 bits = quint32(raw);
            float f;
            std::memcpy(&f, &bits, 4);
            value = f;
        } else {
            std::memcpy(&value, &raw, 8);
        }
        return true;
    }

    Ref<Object> real(quint64 pos, unsigned nibble)
    {
        double value = 0;
        if (!realValue(pos, nibble, value))
            return fail(u"bad real"_s);
        return m_builder.real(value);
    }

    Ref<Object> date(quint64 pos)
    {
        double seconds = 0;
        if (!realValue(pos, 3, seconds))
            return fail(u"bad date"_s);
        // A date the XML form cannot hold would make the tree unsavable.
        if (!isWritableDate(seconds))
            return fail(u"date out of range"_s);
        return m_builder.date(seconds);
    }

    /// Decodes the ASCII (0x5) or UTF-16 (0x6) string object at pos; false for anything else.
    bool stringAt(quint64 pos, QString& text)
    {
        const unsigned kind = m_data[pos] >> 4;
        if (kind != 0x5 && kind != 0x6)
            return false;
        quint64 count = 0;
        ++pos;
        if (!readCount(pos, m_data[pos - 1] & 0x0F, count))
            return false;
        const quint64 unit = kind == 0x6 ? 2 : 1;
        if (count > m_objectsEnd / unit || !inObjects(pos, count * unit))
            return false;
        if (kind == 0x5) {
            text = QString::fromLatin1(reinterpret_cast<const char*>(m_data + pos), qsizetype(count));
            return true;
        }
        text = QString(qsizetype(count), Qt::Uninitialized);
        for (quint64 i = 0; i < count; ++i)
            text[qsizetype(i)] = QChar(char16_t(bigEndian(m_data + pos + 2 * i, 2)));
        return true;
    }

    /// A dictionary key must be a string object.
    bool keyString(quint64 index, QString& key)
    {
        if (index >= m_objectCount)
            return false;
        const quint64 pos = bigEndian(m_data + m_tableOffset + index * m_offsetSize, m_offsetSize);
        return pos >= 8 && inObjects(pos, 1) && stringAt(pos, key);
    }

    const unsigned char* m_data;
    quint64 m_size;
    const Builder& m_builder;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    quint64 m_tableOffset = 0;
    quint64 m_objectCount = 0;
    quint64 m_objectsEnd = 0;
    std::vector<bool> m_visiting;
    /// What each index decoded to, for the objects that may be handed out again.
    struct Decoded {
        Ref<Object> object;
        quint64 size = 0; ///< the objects of the subtree, itself included, counting shared ones each time
        int height = 0;   ///< the levels below the object
    };
    std::unordered_map<quint64, Decoded> m_decoded;
    int m_deepest = 0;
    quint64 m_objectsMade = 0;
    quint64 m_objectLimit = 0;
};

} // namespace

Ref<Object> readBinary(const QByteArray& bytes, const Builder& builder, QString* errorMessage)
{
    BinaryReader reader(bytes, builder);
    Ref<Object> result = reader.read();
    if (!result)
        setError(errorMessage, u"binary property list: %1"_s.arg(reader.error()));
    return result;
}

} // namespace PropertyList::detail
