#include "RZApplicationDelegate.h"

#include "Document.h"
#include "DocumentController.h"
#include "Error.h"

TV_DEFINE_CLASS(RZApplicationDelegate, KRAppApplicationDelegate)

Ref<RZApplicationDelegate> RZApplicationDelegate::create()
{
    return makeRef<RZApplicationDelegate>();
}

RZApplicationDelegate::RZApplicationDelegate() = default;

RZApplicationDelegate::~RZApplicationDelegate() = default;

QString RZApplicationDelegate::welcomePanelPreferredURL()
{
    return QStringLiteral("https://www.vantor.com/tolvane/welcome/");
}

void RZApplicationDelegate::completeApplicationDidFinishLaunching(Notification& notification)
{
    KRAppApplicationDelegate::completeApplicationDidFinishLaunching(notification);
    // A launch that opened documents (from the command line or the desktop) shows those alone.
    if (DocumentController::shared().documents().empty())
        openUntitledFile();
}

void RZApplicationDelegate::openUntitledFile()
{
    DocumentController& controller = DocumentController::shared();
    Ref<Error> error;
    if (!controller.openUntitledDocumentAndDisplay(true, &error) && error)
        controller.presentError(error.get());
}

void RZApplicationDelegate::applicationWillTerminate(Notification& notification)
{
    KRAppApplicationDelegate::applicationWillTerminate(notification);
    DocumentController& controller = DocumentController::shared();
    while (!controller.documents().empty()) {
        Ref<Object> last = controller.documents().back();
        if (auto* document = dynamic_cast<Document*>(last.get()))
            document->close();
        else
            controller.removeDocument(last.get());
    }
}
