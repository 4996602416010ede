#pragma once

#include "Object.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

/// One atom of a movie file being written: a four-character type, its own field bytes and its
/// children. Serialised as the size (4 bytes), the type (4 bytes), the fields, then each child;
/// every integer big-endian.
class QPMVAtom : public Object {
    TV_OBJECT(QPMVAtom)
public:
    static Ref<QPMVAtom> create(std::uint32_t type);

    std::uint32_t type() const noexcept { return m_type; }
    /// Valid after `updateSize`.
    std::uint32_t size() const noexcept { return m_size; }
    const QByteArray& fieldsData() const noexcept { return m_fieldsData; }
    const std::vector<Ref<QPMVAtom>>& children() const noexcept { return m_children; }

    /// Appends the low `size` bytes (1 to 4) of the value, most significant first. Another size is
    /// a programming error and appends nothing.
    void addIntField(std::uint32_t value, unsigned size);
    void addBinaryField(const void* bytes, std::size_t length);
    void addBinaryField(const QByteArray& bytes) { m_fieldsData += bytes; }
    void addZeroedBytes(std::size_t count) { m_fieldsData.append(qsizetype(count), '\0'); }
    /// A new child appended to the children, which the atom owns.
    QPMVAtom* createChildOfType(std::uint32_t type);

    /// The sizes of this atom and all its descendants: 8 + fields + the children's sizes.
    void updateSize();
    /// Appends the serialised atom; `updateSize` must have run.
    void serializeTo(QByteArray& buffer) const;

protected:
    explicit QPMVAtom(std::uint32_t type) : m_type(type) {}
    ~QPMVAtom() override;

private:
    std::uint32_t m_size = 0;
    std::uint32_t m_type;
    QByteArray m_fieldsData;
    std::vector<Ref<QPMVAtom>> m_children;
};
