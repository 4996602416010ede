#include "KRRObjectsToRender.h"

#include "KRRRenderable.h"
#include "KRRRenderableCapture.h"
#include "KRRRenderableRef.h"

#include "KRUAssert.h"

#include "Array.h"

TV_DEFINE_CLASS(KRRObjectsToRender, Object)

namespace {

bool krrSnapshotNeedsSubcomposite(Object* member)
{
    if (auto* ref = objectCast<KRRRenderableRef>(member))
        return ref->needsSubcomposite();
    auto* renderable = objectCast<KRRRenderable>(member);
    return renderable && renderable->needsSubcomposite();
}

bool krrSnapshotIsRefFor(Object* member, const KRRRenderable* renderable)
{
    if (auto* ref = objectCast<KRRRenderableRef>(member))
        return ref->isRefForRenderable(renderable);
    auto* plain = objectCast<KRRRenderable>(member);
    return plain && plain->isRefForRenderable(renderable);
}

} // namespace

Ref<KRRObjectsToRender> KRRObjectsToRender::create(const Array* objectsToRender)
{
    return Ref<KRRObjectsToRender>::adopt(new KRRObjectsToRender(objectsToRender));
}

KRRObjectsToRender::KRRObjectsToRender(const Array* objectsToRender)
{
    KRU_PARAMETER_ASSERT(objectsToRender);
    m_objects = objectsToRender ? objectCast<Array>(objectsToRender->copy()) : Array::make();
    if (!m_objects)
        m_objects = Array::make();
    m_members.reserve(m_objects->count());
    for (const Ref<Object>& member : *m_objects) {
        m_members.insert(member.get());
        if (auto* ref = objectCast<KRRRenderableRef>(member.get()))
            m_members.insert(ref->renderable());
        p_captureStateOfRenderable(member.get());
    }
}

KRRObjectsToRender::~KRRObjectsToRender() = default;

void KRRObjectsToRender::p_captureStateOfRenderable(Object* member)
{
    if (krrSnapshotNeedsSubcomposite(member))
        m_captures[member] = KRRRenderableCapture::create(member);
}

bool KRRObjectsToRender::invalidateSubcompositedRenderablesAbove(Object* renderable, const Rect& rect)
{
    KRU_PARAMETER_ASSERT(renderable);
    KRRRenderable* changed = KRRRenderableOfMember(renderable);
    if (!changed || !m_members.contains(changed))
        return false;
    const auto known = m_dirtyRects.find(changed);
    m_dirtyRects[changed] = unionRect(known == m_dirtyRects.end() ? Rect::zero() : known->second, rect);
    return true;
}

const Rect* KRRObjectsToRender::dirtyRectForRenderable(const KRRRenderable* renderable) const
{
    const auto found = m_dirtyRects.find(renderable);
    return found == m_dirtyRects.end() ? nullptr : &found->second;
}

KRRRenderableCapture* KRRObjectsToRender::captureForMember(const Object* member) const
{
    const auto found = m_captures.find(member);
    return found == m_captures.end() ? nullptr : found->second.get();
}

void KRRObjectsToRender::processDirtyRectsWithNewObjectsToRender(const KRRObjectsToRender& next)
{
    const std::size_t count = m_objects->count();
    for (std::size_t i = 0; i < count; ++i) {
        Object* member = m_objects->objectAtIndex(i).get();
        Point offset = Point::zero();
        if (auto* ref = objectCast<KRRRenderableRef>(member))
            offset = ref->offset();
        KRRRenderable* changed = KRRRenderableOfMember(member);
        const Rect* recorded = changed ? dirtyRectForRenderable(changed) : nullptr;
        if (!recorded || recorded->size == Size::zero())
            continue;
        // Both where the renderable lies and where the reference shows it.
        Rect dirty = unionRect(*recorded, offsetRect(*recorded, offset.x, offset.y));
        for (std::size_t j = i + 1; j < count; ++j) {
            Object* above = m_objects->objectAtIndex(j).get();
            if (krrSnapshotIsRefFor(above, changed) || !next.p_containsObject(above))
                continue;
            KRRRenderableCapture* capture = captureForMember(above);
            if (!capture || !intersectsRect(capture->erasableBounds(), dirty))
                continue;
            dirty = capture->setNeedsDisplayForSubcompositingInCanvasRect(dirty);
        }
    }
}
