#pragma once

#include "KRAppDocumentController.h"

/// The type of the site document, the program's one editable document type.
extern const QString RZSiteDocumentType; // "com.vantor.Tolvane.sites2"

/// The program's document controller: the frame's, knowing the site document type when the
/// program's bundle does not name its types.
class RZDocumentController : public KRAppDocumentController {
    TV_OBJECT(RZDocumentController)
public:
    static Ref<RZDocumentController> create();
    RZDocumentController();

protected:
    ~RZDocumentController() override;
};
