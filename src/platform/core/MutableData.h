#pragma once

#include "Data.h"

/// Data that can change. `copy()` answers a new immutable Data of the current bytes.
class MutableData : public Data {
    TV_OBJECT(MutableData)
public:
    static Ref<MutableData> make(const QByteArray& bytes = QByteArray());

    void setData(const QByteArray& bytes) { m_bytes = bytes; }
    void appendData(const QByteArray& bytes) { appendBytes(bytes.constData(), bytes.size()); }
    /// Appends without a temporary; the room at least doubles when it runs out, so a stream of
    /// small writes costs linear time (Qt's own append at the end grows by what it is given).
    void appendBytes(const void* bytes, qsizetype length);
    /// Grows with zero bytes or truncates.
    void setLength(qsizetype length);
    /// Raises a range exception when the range reaches past the end.
    void replaceBytesInRange(Range range, const QByteArray& bytes);
    /// The bytes themselves, for filling in place; valid until the length changes.
    char* mutableBytes() { return m_bytes.data(); }

    Ref<Object> copy() const override;

private:
    using Data::Data;
protected:
    ~MutableData() override = default;
};
