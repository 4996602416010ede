#include "RZDocumentController.h"

#include "Array.h"
#include "Dictionary.h"
#include "String.h"

const QString RZSiteDocumentType = QStringLiteral("com.vantor.Tolvane.sites2");

TV_DEFINE_CLASS(RZDocumentController, KRAppDocumentController)

Ref<RZDocumentController> RZDocumentController::create()
{
    return makeRef<RZDocumentController>();
}

RZDocumentController::RZDocumentController()
{
    if (documentTypes() && documentTypes()->count() > 0)
        return;
    // Until the site document exists, the frame's document stands in for it.
    setDocumentTypes(Array::make({Dictionary::make({
        {"CFBundleTypeName", String::make(RZSiteDocumentType)},
        {"CFBundleTypeRole", String::make(QStringLiteral("Editor"))},
        {"CFBundleTypeExtensions", Array::fromStrings({QStringLiteral("sites2")})},
        {"NSDocumentClass", String::make(QStringLiteral("KRAppDocument"))},
    })}));
}

RZDocumentController::~RZDocumentController() = default;
