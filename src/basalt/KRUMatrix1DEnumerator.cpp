#include "KRUMatrix1DEnumerator.h"

#include "KRULog.h"
#include "KRUNonretainedMatrix1D.h"

#include "Array.h"

TV_DEFINE_CLASS(KRUMatrix1DEnumerator, Enumerator)

KRUMatrix1DEnumerator::KRUMatrix1DEnumerator(const KRUNonretainedMatrix1D& matrix)
    : m_sourceMatrix(Ref<KRUNonretainedMatrix1D>::retain(const_cast<KRUNonretainedMatrix1D*>(&matrix))),
      m_size(matrix.bufferSize())
{
}

Ref<KRUMatrix1DEnumerator> KRUMatrix1DEnumerator::make(const KRUNonretainedMatrix1D& matrix)
{
    return Ref<KRUMatrix1DEnumerator>::adopt(new KRUMatrix1DEnumerator(matrix));
}

KRUMatrix1DIndexedObject KRUMatrix1DEnumerator::nextObjectWithPosition()
{
    // Read through the matrix rather than a saved buffer pointer, and never past its present
    // stored, so a matrix changed against the rules cannot make the walk read freed memory.
    const std::uint32_t size = std::min(m_size, m_sourceMatrix->bufferSize());
    Object* const* stored = m_sourceMatrix->buffer();
    while (m_position < size) {
        const std::uint32_t index = m_position++;
        if (stored[index])
            return {index, stored[index]};
    }
    return {};
}

Ref<Object> KRUMatrix1DEnumerator::nextObject()
{
    return Ref<Object>::retain(nextObjectWithPosition().object);
}

KRUMatrix1DPositionedObject KRUMatrix1DEnumerator::nextObjectWithPositionAsCoordinates()
{
    const KRUMatrix1DIndexedObject next = nextObjectWithPosition();
    if (!next.object)
        return {};
    return {m_sourceMatrix->KRUMatrix1DIndexAsCoordinates(next.index), next.object};
}

Ref<Array> KRUMatrix1DEnumerator::allObjects()
{
    KRULog(1, "No implementation for -[KRUMatrix1DEnumerator allObjects]");
    return nullptr;
}
