#include "RZDocumentController.h"

#include "RZDomain.h"

#include "KRAppNonCancelableProgressPanelController.h"
#include "KRAppProgressPanelController.h"

#include "KRUAssert.h"

#include "Array.h"
#include "Dictionary.h"
#include "String.h"

const QString RZSiteDocumentType = QStringLiteral("com.vantor.Tolvane.sites2");
const QString RZFirstGenerationDocumentType = QStringLiteral("com.vantor.Tolvane.sites");
const QString RZTemplateDocumentType = QStringLiteral("com.vantor.Tolvane.webtemplate");

TV_DEFINE_CLASS(RZDocumentController, KRAppDocumentController)

Ref<RZDocumentController> RZDocumentController::create()
{
    return makeRef<RZDocumentController>();
}

RZDocumentController::RZDocumentController()
{
    if (documentTypes() && documentTypes()->count() > 0)
        return;
    const auto type = [](const QString& name, const QString& role, const QString& extension) -> Ref<Object> {
        return Dictionary::make({
            {"CFBundleTypeName", String::make(name)},
            {"CFBundleTypeRole", String::make(role)},
            {"CFBundleTypeExtensions", Array::fromStrings({extension})},
            {"NSDocumentClass", String::make(QStringLiteral("RZDomain"))},
        });
    };
    setDocumentTypes(Array::make({
        type(RZSiteDocumentType, QStringLiteral("Editor"), QStringLiteral("sites2")),
        type(RZFirstGenerationDocumentType, QStringLiteral("Viewer"), QStringLiteral("sites")),
        type(RZTemplateDocumentType, QStringLiteral("Editor"), QStringLiteral("webtemplate")),
    }));
}

RZDocumentController::~RZDocumentController() = default;

Ref<Document> RZDocumentController::makeUntitledDocumentOfType(const QString& type, Ref<Error>* error)
{
    Ref<Document> document = KRAppDocumentController::makeUntitledDocumentOfType(type, error);
    if (auto* domain = dynamic_cast<RZDomain*>(document.get()))
        domain->createUntitledDocumentDefaults();
    return document;
}

RZDocumentController* RZDocumentController::sharedRZDocumentController()
{
    auto* controller = dynamic_cast<RZDocumentController*>(&DocumentController::shared());
    KRU_CASSERT(controller, "The shared document controller is not an %@: an %@ must be created early enough to become the shared one",
        QStringLiteral("RZDocumentController"), QStringLiteral("RZDocumentController"));
    return controller;
}

KRAppProgressPanelController& RZDocumentController::appropriateProgressPanelInstance()
{
    KRAppProgressPanelController& panel = mProgressPanelShouldBeCancelable
        ? KRAppProgressPanelController::instance()
        : static_cast<KRAppProgressPanelController&>(KRAppNonCancelableProgressPanelController::instance());
    panel.setWindowTitle(QString(""));
    return panel;
}

void RZDocumentController::startProgressPanelWithMessage(const QString& message, const QString& title, double seconds,
    Window* window)
{
    appropriateProgressPanelInstance().setParentWindow(window);
    startProgressPanelWithMessage(message, title, seconds);
}
