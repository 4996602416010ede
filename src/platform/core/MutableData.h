#pragma once

#include "Data.h"

/// Data that can change. `copy()` answers a new immutable Data of the current bytes.
class MutableData : public Data {
    TV_OBJECT(MutableData)
public:
    static Ref<MutableData> make(const QByteArray& bytes = QByteArray());

    void setData(const QByteArray& bytes) { m_bytes = bytes; }
    void appendData(const QByteArray& bytes) { m_bytes.append(bytes); }
    /// Grows with zero bytes or truncates.
    void setLength(qsizetype length);
    /// Raises a range exception when the range reaches past the end.
    void replaceBytesInRange(Range range, const QByteArray& bytes);

    Ref<Object> copy() const override;

private:
    using Data::Data;
protected:
    ~MutableData() override = default;
};
