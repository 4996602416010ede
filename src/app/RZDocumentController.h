#pragma once

#include "KRAppDocumentController.h"

/// The type of the site document, the program's one editable document type.
extern const QString RZSiteDocumentType; // "com.vantor.Tolvane.sites2"
/// The site document of the first format generation, read and upgraded on open.
extern const QString RZFirstGenerationDocumentType; // "com.vantor.Tolvane.sites"
/// A site document saved as a template.
extern const QString RZTemplateDocumentType; // "com.vantor.Tolvane.webtemplate"

/// The program's document controller: the frame's, knowing the site document's types (all of
/// them read by `RZDomain`) when the program's bundle does not name its types.
class RZDocumentController : public KRAppDocumentController {
    TV_OBJECT(RZDocumentController)
public:
    static Ref<RZDocumentController> create();
    RZDocumentController();

    /// A new document of the type; a site document gets its untitled contents
    /// (`RZDomain::createUntitledDocumentDefaults`).
    Ref<Document> makeUntitledDocumentOfType(const QString& type, Ref<Error>* error) override;

protected:
    ~RZDocumentController() override;
};
