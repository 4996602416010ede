#include "KRAppDocument.h"

#include "KRAppDocumentWindow.h"

#include "WindowController.h"

TV_DEFINE_CLASS(KRAppDocument, Document)

namespace {

[[maybe_unused]] const bool appDocumentFactoryRegistered = [] {
    KRAppDocument::staticClass().setFactory([] { return Ref<Object>(KRAppDocument::create()); });
    return true;
}();

} // namespace

Ref<KRAppDocument> KRAppDocument::create()
{
    return makeRef<KRAppDocument>();
}

KRAppDocument::KRAppDocument() = default;

KRAppDocument::~KRAppDocument() = default;

void KRAppDocument::makeWindowControllers()
{
    const unsigned style = WindowStyle::Titled | WindowStyle::Closable | WindowStyle::Miniaturizable | WindowStyle::Resizable;
    Ref<KRAppDocumentWindow> window = KRAppDocumentWindow::create(Rect::makeXYWH(100, 100, 900, 640), style);
    Ref<WindowController> controller = WindowController::create(window.get());
    addWindowController(controller.get());
    controller->synchronizeWindowTitleWithDocumentName();
}
