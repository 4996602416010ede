#pragma once

#include "Object.h"
#include "Range.h"

#include <QByteArray>

/// Boxed bytes. Equal by content to any Data; described as the platform describes bytes,
/// "<0102abcd 0e>" (lower-case hex in groups of four bytes).
class Data : public Object {
    TV_OBJECT(Data)
public:
    static Ref<Data> make(const QByteArray& bytes = QByteArray());

    const QByteArray& bytes() const noexcept { return m_bytes; }
    qsizetype length() const noexcept { return m_bytes.size(); }
    bool isEmpty() const noexcept { return m_bytes.isEmpty(); }
    /// The bytes of the range; raises a range exception when the range reaches past the end.
    QByteArray subdataWithRange(Range range) const;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override;
    Ref<Object> copy() const override;
    Ref<Object> mutableCopy() const override;

protected:
    explicit Data(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    QByteArray m_bytes;
protected:
    ~Data() override = default;
};
