#include "KRXRectCollection.h"

#include "KRXRectWrapper.h"

#include "Array.h"

TV_DEFINE_CLASS(KRXRectCollection, Object)

namespace {

/// Walks a snapshot of the collection's members, so that adding during a walk is safe.
class KRXRectCollectionEnumerator : public Enumerator {
public:
    explicit KRXRectCollectionEnumerator(Ref<Array> members) : m_members(std::move(members)) {}
    Ref<Object> nextObject() override
    {
        if (m_next >= m_members->count())
            return nullptr;
        return m_members->objectAtIndex(m_next++);
    }

private:
    Ref<Array> m_members;
    std::size_t m_next = 0;
};

} // namespace

KRXRectCollection::KRXRectCollection() : m_rects(MutableArray::make()) {}

Ref<KRXRectCollection> KRXRectCollection::rectCollection()
{
    return Ref<KRXRectCollection>::adopt(new KRXRectCollection());
}

void KRXRectCollection::addRect(Rect rect)
{
    m_rects->addObject(KRXRectWrapper::createWithRect(rect));
}

Rect KRXRectCollection::collapse()
{
    if (m_rects->count() == 0)
        return Rect::zero();
    Rect result = Rect::zero();
    for (const Ref<Object>& member : *m_rects)
        result = unionRect(result, static_cast<KRXRectWrapper*>(member.get())->rect());
    m_rects->removeAllObjects();
    m_rects->addObject(KRXRectWrapper::createWithRect(result));
    return result;
}

Rect KRXRectCollection::unionWith(KRXRectCollection* other)
{
    const Rect mine = collapse();
    if (!other)
        return mine;
    return unionRect(mine, other->collapse());
}

Ref<Enumerator> KRXRectCollection::objectEnumerator() const
{
    return Ref<Enumerator>::adopt(
        new KRXRectCollectionEnumerator(objectCast<Array>(m_rects->copy())));
}

QString KRXRectCollection::description() const
{
    return QStringLiteral("KRXRectCollection (%1)").arg(m_rects->description());
}
