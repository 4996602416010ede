// The program's entry: the toolkit's application object, then the frame's objects of this
// program, then the main loop.

#include "RZApplication.h"
#include "RZApplicationDelegate.h"
#include "RZDocumentController.h"

#include "Array.h"
#include "Error.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvane"));

    Ref<RZApplication> application = RZApplication::create();
    Application::setShared(application);
    DocumentController::setShared(RZDocumentController::create());
    Ref<RZApplicationDelegate> delegate = RZApplicationDelegate::create();
    application->setDelegate(delegate.get());
    application->setTerminationHandler([&application] { application->stop(nullptr); });

    application->finishLaunching();
    application->run();
    application->setDelegate(nullptr);
    return EXIT_SUCCESS;
}
