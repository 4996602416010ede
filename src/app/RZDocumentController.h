#pragma once

#include "KRAppDocumentController.h"

class Window;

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

    /// The shared document controller, or null (after an assertion) when the program did not
    /// install one of this class early enough.
    static RZDocumentController* sharedRZDocumentController();

    // The progress panel.
    bool progressPanelShouldBeCancelable() const noexcept { return mProgressPanelShouldBeCancelable; }
    void setProgressPanelShouldBeCancelable(bool cancelable) noexcept { mProgressPanelShouldBeCancelable = cancelable; }
    /// The shared panel with a Cancel button while the panel should be cancelable, else the one
    /// without; its title cleared.
    KRAppProgressPanelController& appropriateProgressPanelInstance() override;
    using KRAppDocumentController::startProgressPanelWithMessage;
    /// Starts the appropriate panel as a sheet of the window (not retained; null gives a free
    /// panel) after the delay.
    void startProgressPanelWithMessage(const QString& message, const QString& title, double seconds, Window* window);

protected:
    ~RZDocumentController() override;

private:
    bool mProgressPanelShouldBeCancelable = false;
};
