#include "KRUViewAdditions.h"

#include "KRUAssert.h"
#include "KRUMethodReplacement.h"

#include "View.h"

#include <atomic>

namespace {

const char* const viewAdditionsDragSelector = "dragImage:at:offset:event:pasteboard:source:slideBack:";
const char* const viewAdditionsReplacementSelector = "replacementDragImage:at:offset:event:pasteboard:source:slideBack:";

std::atomic<bool> viewAdditionsHookedUp{false};
bool viewAdditionsDragActive = false;

Class::Implementation& viewAdditionsPreviousDrag()
{
    static auto* previous = new Class::Implementation;
    return *previous;
}

// Clears the flag however the drag ends.
struct ViewAdditionsDragMark {
    ViewAdditionsDragMark() { viewAdditionsDragActive = true; }
    ~ViewAdditionsDragMark() { viewAdditionsDragActive = false; }
    ViewAdditionsDragMark(const ViewAdditionsDragMark&) = delete;
    ViewAdditionsDragMark& operator=(const ViewAdditionsDragMark&) = delete;
};

} // namespace

void hookUpDragReplacement()
{
    if (viewAdditionsHookedUp.exchange(true))
        return;
    const Class& viewClass = View::staticClass();
    viewClass.addMethod(Selector(viewAdditionsReplacementSelector), [](Object& self, const Arguments& arguments) {
        ViewAdditionsDragMark mark;
        const Class::Implementation& previous = viewAdditionsPreviousDrag();
        return previous ? previous(self, arguments) : Ref<Object>();
    });
    viewAdditionsPreviousDrag() = KRReplaceMethodImplementationWithSelector(viewClass,
        Selector(viewAdditionsDragSelector), Selector(viewAdditionsReplacementSelector));
}

bool isDragActive()
{
    if (!viewAdditionsHookedUp.load()) {
        KRU_CFAIL("isDragActive called without being initialized. (hookUpDragReplacement)");
        return false;
    }
    return viewAdditionsDragActive;
}

View* superviewOfClass(const View& view, const Class& cls)
{
    for (View* ancestor = view.superview(); ancestor; ancestor = ancestor->superview()) {
        if (ancestor->isKindOfClass(cls))
            return ancestor;
    }
    return nullptr;
}
