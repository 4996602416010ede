#pragma once

#include "Object.h"

#include <QString>

#include <cstdint>

class Array;

/// The marker that ends each row in a chunk array. There is one instance; callers recognise row
/// ends by identity with it.
class KRUStringChunkerEndOfRow : public Object {
    TV_OBJECT(KRUStringChunkerEndOfRow)
public:
    static KRUStringChunkerEndOfRow* endOfRow();
    static bool isEndOfRow(const Object* object) { return object == endOfRow(); }

protected:
    KRUStringChunkerEndOfRow() = default;
    ~KRUStringChunkerEndOfRow() override = default;
};

/// Splits delimited text (comma- or tab-separated values, optionally with double-quoted fields)
/// into a flat array: row after row, one element per field (a String, or Null for an empty field)
/// followed by the end-of-row marker.
class KRUStringChunker {
public:
    /// Stores the widest row's field count and the number of rows where pointers are given. A
    /// final line break adds no empty row; an empty text is one row with one empty field.
    static Ref<Array> chunkArrayFromString(const QString& text, char16_t separator, bool allowQuotedText,
                                           std::uint32_t* columnsRead = nullptr, std::uint32_t* rowsRead = nullptr);
    static Ref<Array> chunkArrayFromString(const QString& text, char16_t separator, std::uint32_t* columnsRead = nullptr,
                                           std::uint32_t* rowsRead = nullptr)
    {
        return chunkArrayFromString(text, separator, true, columnsRead, rowsRead);
    }
};
