#include "RZApplication.h"

#include "RZDocument.h"
#include "RZNodeModel.h"
#include "RZPageControllerInterface.h"

#include "DocumentController.h"

TV_DEFINE_CLASS(RZApplication, KRAppApplication)

Ref<RZApplication> RZApplication::create()
{
    return makeRef<RZApplication>();
}

RZApplication::RZApplication() = default;

RZApplication::~RZApplication() = default;

RZPageModel* RZApplication::frontmostPageModel() const
{
    auto* document = dynamic_cast<RZDocument*>(DocumentController::shared().currentDocument());
    RZPageControllerInterface* controller = document ? document->currentPageController() : nullptr;
    RZNodeModel* page = controller ? controller->displayedPageModel() : nullptr;
    return page ? page->asPageModel() : nullptr;
}
