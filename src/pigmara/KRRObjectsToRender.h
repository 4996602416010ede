#pragma once

#include "Geometry.h"
#include "Object.h"

#include <unordered_map>
#include <unordered_set>

class Array;
class KRRRenderable;
class KRRRenderableCapture;

/// What one frame of a canvas draws: the objects bottom first (renderables and references), with
/// the geometry of each that needed subcompositing when the frame was laid out, and the canvas
/// rectangles reported changed since. The next layout hands those changes up to every
/// subcomposited member above them, which repaints the background it copied.
///
/// Membership and keys are pointer identity. Main thread only.
class KRRObjectsToRender : public Object {
    TV_OBJECT(KRRObjectsToRender)
public:
    /// A null list is reported and taken as empty.
    static Ref<KRRObjectsToRender> create(const Array* objectsToRender);

    const Ref<Array>& objectsToRender() const noexcept { return m_objects; }

    /// Records a change of the renderable (a reference stands for its renderable) in the canvas
    /// rectangle; false, recording nothing, when it is not drawn in this frame.
    bool invalidateSubcompositedRenderablesAbove(Object* renderable, const Rect& rect);
    /// Sent to the outgoing frame with the incoming one: invalidates the subcomposited members
    /// above each recorded change that the incoming frame draws too.
    void processDirtyRectsWithNewObjectsToRender(const KRRObjectsToRender& next);

    bool p_containsObject(const Object* object) const { return m_members.contains(object); }
    /// The change recorded for a renderable; null when none is.
    const Rect* dirtyRectForRenderable(const KRRRenderable* renderable) const;
    KRRRenderableCapture* captureForMember(const Object* member) const;

protected:
    explicit KRRObjectsToRender(const Array* objectsToRender);
    ~KRRObjectsToRender() override;

private:
    void p_captureStateOfRenderable(Object* member);

    Ref<Array> m_objects;
    std::unordered_set<const Object*> m_members;
    std::unordered_map<const KRRRenderable*, Rect> m_dirtyRects;
    std::unordered_map<const Object*, Ref<KRRRenderableCapture>> m_captures;
};
