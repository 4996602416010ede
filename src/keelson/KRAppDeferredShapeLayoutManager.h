#pragma once

#include "Object.h"

class KRAppShapeInfo;
class KRUMutableRetainedPointerSet;

/// Gathers the shapes whose chains of linked text boxes must be laid out again, and lays each
/// chain out once, on the main run loop shortly after the change (also while a modal panel or a
/// drag runs). Queued shapes are retained until their pass.
class KRAppDeferredShapeLayoutManager : public Object {
    TV_OBJECT(KRAppDeferredShapeLayoutManager)
public:
    /// Made on first use and never freed.
    static KRAppDeferredShapeLayoutManager& instance();

    /// The first shape of an empty queue schedules the pass; later ones ride on it.
    void queueLayoutOfShape(KRAppShapeInfo& shape);
    /// Takes the shape's chain, from its head on, off the queue.
    void cancelLayoutOfShape(KRAppShapeInfo& shape);
    /// Lays out the chain of every queued shape that is still on a page, once per chain, and
    /// empties the queue. The argument is not used.
    void layoutShapes(Object* unused);
    bool isQueued(const KRAppShapeInfo& shape) const;
    unsigned queuedCount() const;

protected:
    KRAppDeferredShapeLayoutManager();
    ~KRAppDeferredShapeLayoutManager() override = default;

private:
    Ref<KRUMutableRetainedPointerSet> mShapesToLayout;
};
