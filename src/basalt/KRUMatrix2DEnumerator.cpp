#include "KRUMatrix2DEnumerator.h"

#include "KRULog.h"
#include "KRUNonretainedMatrix2D.h"

#include "Array.h"

TV_DEFINE_CLASS(KRUMatrix2DEnumerator, Enumerator)

KRUMatrix2DEnumerator::KRUMatrix2DEnumerator(const KRUNonretainedMatrix2D& matrix)
    : m_sourceMatrix(Ref<KRUNonretainedMatrix2D>::retain(const_cast<KRUNonretainedMatrix2D*>(&matrix))),
      m_populatedSize(matrix.populatedSize())
{
}

Ref<KRUMatrix2DEnumerator> KRUMatrix2DEnumerator::make(const KRUNonretainedMatrix2D& matrix)
{
    return Ref<KRUMatrix2DEnumerator>::adopt(new KRUMatrix2DEnumerator(matrix));
}

Ref<Object> KRUMatrix2DEnumerator::nextObject()
{
    // Each element is read through `objectAt`, which answers null outside the present storage.
    while (m_position.row < m_populatedSize.rows) {
        while (m_position.column < m_populatedSize.columns) {
            Object* object = m_sourceMatrix->objectAt(m_position);
            ++m_position.column;
            if (object)
                return Ref<Object>::retain(object);
        }
        m_position.column = 0;
        ++m_position.row;
    }
    return nullptr;
}

Ref<Array> KRUMatrix2DEnumerator::allObjects()
{
    KRULog(1, "No implementation for -[KRUMatrix2DEnumerator allObjects]");
    return nullptr;
}
