#include "KRDGuideController.h"

#include "Number.h"

#include <atomic>

TV_DEFINE_CLASS(KRDGuideController, Object)

namespace {

std::atomic<bool> gKRDGuideControllerAlignsCenters{false};
std::atomic<bool> gKRDGuideControllerAlignsEdges{false};

bool guideControllerBoolArgument(const Arguments& arguments)
{
    const Ref<Number> number = arguments.empty() ? nullptr : objectCast<Number>(arguments.front());
    return number && number->boolValue();
}

[[maybe_unused]] const bool gKRDGuideControllerOperationsInstalled = [] {
    const Class& cls = KRDGuideController::staticClass();
    cls.addMethod(Selector("+shouldAlignCenters"),
                  [](Object&, const Arguments&) { return Ref<Object>(Number::fromBool(KRDGuideController::shouldAlignCenters())); });
    cls.addMethod(Selector("+setShouldAlignCenters:"), [](Object&, const Arguments& arguments) {
        KRDGuideController::setShouldAlignCenters(guideControllerBoolArgument(arguments));
        return Ref<Object>();
    });
    cls.addMethod(Selector("+shouldAlignEdges"),
                  [](Object&, const Arguments&) { return Ref<Object>(Number::fromBool(KRDGuideController::shouldAlignEdges())); });
    cls.addMethod(Selector("+setShouldAlignEdges:"), [](Object&, const Arguments& arguments) {
        KRDGuideController::setShouldAlignEdges(guideControllerBoolArgument(arguments));
        return Ref<Object>();
    });
    return true;
}();

} // namespace

bool KRDGuideController::shouldAlignCenters() noexcept
{
    return gKRDGuideControllerAlignsCenters.load();
}

void KRDGuideController::setShouldAlignCenters(bool align) noexcept
{
    gKRDGuideControllerAlignsCenters.store(align);
}

bool KRDGuideController::shouldAlignEdges() noexcept
{
    return gKRDGuideControllerAlignsEdges.load();
}

void KRDGuideController::setShouldAlignEdges(bool align) noexcept
{
    gKRDGuideControllerAlignsEdges.store(align);
}
