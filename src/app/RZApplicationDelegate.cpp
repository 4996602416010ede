#include "RZApplicationDelegate.h"

#include "RZDocumentController.h"
#include "RZDomain.h"

#include "Document.h"
#include "DocumentController.h"
#include "Error.h"

#include <QFileInfo>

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

QString RZApplicationDelegate::filenameFromDelayedArray() const
{
    return delayedFilesToOpen().value(0);
}

void RZApplicationDelegate::openUntitledFile()
{
    DocumentController& controller = DocumentController::shared();
    const QString path = RZDomain::singleDocumentFilename(true);
    // Null when the user quit instead of choosing a document file.
    if (path.isEmpty())
        return;
    Ref<Error> error;
    const bool fileExists = QFileInfo::exists(path);
    if (fileExists) {
        if (controller.openDocumentWithContentsOfURL(path, true, &error))
            return;
        if (error)
            controller.presentError(error.get());
        error = nullptr;
    }
    Ref<Document> document = controller.openUntitledDocumentAndDisplay(true, &error);
    if (!document) {
        if (error)
            controller.presentError(error.get());
        return;
    }
    // A file that would not open stays as it is: the new document does not take its name.
    if (fileExists)
        return;
    document->setFileName(path);
    document->setFileType(RZSiteDocumentType);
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
