#include "KRWPPagedLayoutManager.h"

#include "KRWPController.h"
#include "KRWPLayoutSupport.h"
#include "KRWPMargins.h"
#include "KRWPPageController.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTopicNumbers.h"

#include "KRUAssert.h"
#include "KRUTextServices.h"

#include "Number.h"

TV_DEFINE_CLASS(KRWPPagedLayoutManager, KRWPLayoutManager)

using namespace KRWPLayoutSupport;

Ref<KRWPPagedLayoutManager> KRWPPagedLayoutManager::create(KRWPController* controller,
                                                           KRWPPageController* pageController)
{
    auto manager = Ref<KRWPPagedLayoutManager>::adopt(new KRWPPagedLayoutManager);
    manager->mController = controller;
    manager->mPageController = Ref<KRWPPageController>::retain(pageController);
    if (pageController)
        pageController->setBodyLayoutManager(manager.get());
    manager->setLayoutConfigFlags(manager->layoutConfigFlags() | PagedConfigFlag);
    manager->setUpForDocumentProperties();
    return manager;
}

KRWPPagedLayoutManager::~KRWPPagedLayoutManager() = default;

void KRWPPagedLayoutManager::setUpForDocumentProperties()
{
    const KRUTextServices* services = controller() ? controller()->services() : nullptr;
    if (!services) {
        KRU_FAIL("No services");
        return;
    }
    const auto flag = [services](const QString& key, bool absent) {
        const Number* number = objectCast<const Number>(services->valueForProperty(key));
        return number ? number->boolValue() : absent;
    };
    mPagesHaveHeaders = flag(kKRWPHasHeadersProperty(), false);
    mPagesHaveFooters = flag(kKRWPHasFootersProperty(), false);
    mBodyCanHaveContainers = flag(kKRWPHasBodyProperty(), true);
}

std::uint32_t KRWPPagedLayoutManager::pageBeingLayedOut() const
{
    if (!doingLayout()) {
        KRU_FAIL("Should not call -pageBeingLayedOut unless we're doing layout");
        return 0xFFFFFFFF;
    }
    return mCurPageIndex;
}

bool KRWPPagedLayoutManager::inLayoutPiece() const
{
    return doingLayout() && mInLayoutPiece;
}

void KRWPPagedLayoutManager::layoutRange(Range range, std::int32_t delta, std::uint32_t layoutFlags)
{
    KRWPLayoutManager::layoutRange(range, delta, layoutFlags);
}

bool KRWPPagedLayoutManager::layoutPieceWithFlags(std::uint32_t layoutFlags)
{
    return KRWPLayoutManager::layoutPieceWithFlags(layoutFlags);
}

void KRWPPagedLayoutManager::setUpLayoutStateForContainerIndex(std::uint32_t containerIndex, std::uint32_t charIndex,
                                                               bool forEndnotes)
{
    KRWPLayoutManager::setUpLayoutStateForContainerIndex(containerIndex, charIndex, forEndnotes);
}

void KRWPPagedLayoutManager::validateUpToCharIndex(std::uint32_t index)
{
    KRWPLayoutManager::validateUpToCharIndex(index);
}

void KRWPPagedLayoutManager::validateContainer(KRWPContainer* container)
{
    KRWPLayoutManager::validateContainer(container);
}

void KRWPPagedLayoutManager::validateAll()
{
    KRWPLayoutManager::validateAll();
}

void KRWPPagedLayoutManager::setNeedsDisplayWithRange(Range range, bool fullContainerWidth, bool verticalSlop)
{
    KRWPLayoutManager::setNeedsDisplayWithRange(range, fullContainerWidth, verticalSlop);
}

void KRWPPagedLayoutManager::widowingBackedUpToState(KRWPLayoutState*, bool) {}

void KRWPPagedLayoutManager::widowingRemovedTextFromContainer(KRWPContainer*, Range) {}
