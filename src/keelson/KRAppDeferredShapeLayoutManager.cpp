#include "KRAppDeferredShapeLayoutManager.h"

#include "KRAppShapeInfo.h"

#include "KRWPFrame.h"

#include "KRUMutableRetainedPointerSet.h"

#include "Array.h"
#include "RunLoop.h"
#include "Class.h"

#include <unordered_set>

TV_DEFINE_CLASS(KRAppDeferredShapeLayoutManager, Object)

namespace {

const char* const kLayoutShapesSelector = "layoutShapes:";
// Late in the pass, after the drawing other performs ask for.
constexpr unsigned kLayoutOrder = 599998;

[[maybe_unused]] const bool gLayoutMethodRegistered = [] {
    KRAppDeferredShapeLayoutManager::staticClass().addMethod(Selector(kLayoutShapesSelector),
        [](Object& self, const Arguments& arguments) -> Ref<Object> {
            static_cast<KRAppDeferredShapeLayoutManager&>(self).layoutShapes(
                arguments.empty() ? nullptr : arguments.front().get());
            return nullptr;
        });
    return true;
}();

} // namespace

KRAppDeferredShapeLayoutManager::KRAppDeferredShapeLayoutManager() : mShapesToLayout(KRUMutableRetainedPointerSet::make()) {}

KRAppDeferredShapeLayoutManager& KRAppDeferredShapeLayoutManager::instance()
{
    static KRAppDeferredShapeLayoutManager* shared = [] {
        Ref<KRAppDeferredShapeLayoutManager> made = Ref<KRAppDeferredShapeLayoutManager>::adopt(new KRAppDeferredShapeLayoutManager);
        return made.leak();
    }();
    return *shared;
}

void KRAppDeferredShapeLayoutManager::queueLayoutOfShape(KRAppShapeInfo& shape)
{
    const bool wasEmpty = mShapesToLayout->count() == 0;
    mShapesToLayout->addObject(Ref<KRAppShapeInfo>::retain(&shape));
    if (wasEmpty && mShapesToLayout->count() == 1)
        RunLoop::current().performSelector(Selector(kLayoutShapesSelector), this, nullptr, kLayoutOrder,
                                           {RunLoopMode::Default, RunLoopMode::ModalPanel, RunLoopMode::EventTracking});
}

void KRAppDeferredShapeLayoutManager::cancelLayoutOfShape(KRAppShapeInfo& shape)
{
    for (KRAppShapeInfo* member = shape.headLinkedShape(); member; member = member->nextLinkedShape())
        mShapesToLayout->removeObject(member);
}

bool KRAppDeferredShapeLayoutManager::isQueued(const KRAppShapeInfo& shape) const
{
    return mShapesToLayout->containsObject(&shape);
}

unsigned KRAppDeferredShapeLayoutManager::queuedCount() const
{
    return unsigned(mShapesToLayout->count());
}

void KRAppDeferredShapeLayoutManager::layoutShapes(Object* unused)
{
    Q_UNUSED(unused);
    const Ref<Array> queued = mShapesToLayout->allObjects();
    mShapesToLayout->removeAllObjects();
    std::unordered_set<const KRAppShapeInfo*> laidOut;
    for (const Ref<Object>& object : queued->objects()) {
        auto* shape = objectCast<KRAppShapeInfo>(object.get());
        // A shape that left its page meanwhile is not laid out.
        if (!shape || !shape->storage())
            continue;
        KRAppShapeInfo* head = shape->headLinkedShape();
        if (!head || laidOut.count(head))
            continue;
        if (KRWPFrame* frame = head->textFrame())
            frame->layoutAllLinkedFramesWithFlags(1);
        for (KRAppShapeInfo* member = head; member; member = member->nextLinkedShape())
            laidOut.insert(member);
    }
}
