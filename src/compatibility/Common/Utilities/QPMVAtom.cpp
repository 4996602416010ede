#include "QPMVAtom.h"

#include "KRUAssert.h"

TV_DEFINE_CLASS(QPMVAtom, Object)

QPMVAtom::~QPMVAtom() = default;

Ref<QPMVAtom> QPMVAtom::create(std::uint32_t type)
{
    return Ref<QPMVAtom>::adopt(new QPMVAtom(type));
}

void QPMVAtom::addIntField(std::uint32_t value, unsigned size)
{
    if (size < 1 || size > 4) {
        KRU_FAIL("Invalid field size %u", size);
        return;
    }
    for (unsigned i = size; i-- > 0;)
        m_fieldsData.append(char((value >> (8 * i)) & 0xFF));
}

void QPMVAtom::addBinaryField(const void* bytes, std::size_t length)
{
    m_fieldsData.append(static_cast<const char*>(bytes), qsizetype(length));
}

QPMVAtom* QPMVAtom::createChildOfType(std::uint32_t type)
{
    m_children.push_back(create(type));
    return m_children.back().get();
}

void QPMVAtom::updateSize()
{
    std::uint32_t size = 8 + std::uint32_t(m_fieldsData.size());
    for (const Ref<QPMVAtom>& child : m_children) {
        child->updateSize();
        size += child->m_size;
    }
    m_size = size;
}

void QPMVAtom::serializeTo(QByteArray& buffer) const
{
    for (const std::uint32_t word : {m_size, m_type})
        for (int shift = 24; shift >= 0; shift -= 8)
            buffer.append(char((word >> shift) & 0xFF));
    buffer += m_fieldsData;
    for (const Ref<QPMVAtom>& child : m_children)
        child->serializeTo(buffer);
}
