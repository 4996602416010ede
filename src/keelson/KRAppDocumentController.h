#pragma once

#include "DocumentController.h"
#include "NotificationToken.h"

#include <QString>
#include <QStringList>

class Array;
class Document;
class Error;
class KRAError;
class KRAppProgressPanelController;
class KRUMockValidatedUserInterfaceItem;
class Notification;
class OpenPanel;

extern const QString KRAppDocumentControllerErrorDomain; // "KRAppDocumentControllerErrorDomain"
/// The user cancelled the password entry of a protected document: a silent cancel everywhere.
constexpr int KRAppUserCancelledDocumentPasswordEntryError = 21049;
/// Posted by a document's reading code with the array of `KRAError`s found while reading.
extern const QString KRDocumentOpenErrorsNotification;              // "KRDocumentOpenErrorsNotification"
extern const QString KRDocumentDefaultOpenDirectory;                // "KRDocumentDefaultOpenDirectory"
extern const QString KRAppNewDocumentStartingPointDefault;          // "NewDocumentStartingPoint09"
extern const QString KRAppShowStartingPointsForNewDocumentDefault;  // "ShowStartingPointsForNewDocument"
extern const QString KRAppUseOldStartingPointChooserDefault;        // "UseOldStartingPointChooser"

/// The shared document controller of the programs built on the frame: new documents from
/// starting points (the chooser, or the user's default template), opening under a delayed
/// "Opening…" panel with the archive errors of the read sorted into one unrecoverable error or
/// warnings for review, error presentation, the open panel's remembered folder, the openable
/// types, and the progress-panel operations the rest of the system uses for long work.
///
/// A program installs its subclass with `DocumentController::setShared` before launching
/// finishes. The starting-points chooser is reached by class name
/// ("KRAppStartingPointsWindowController"); without it no chooser shows. Main thread only.
class KRAppDocumentController : public DocumentController {
    TV_OBJECT(KRAppDocumentController)
public:
    static Ref<KRAppDocumentController> create();
    KRAppDocumentController();

    // New documents.
    void newDocument(Object* sender) override;
    virtual void newDocumentFromStartingPoints(Object* sender);
    bool shouldShowStartingPointsOnNew() const;
    /// The default starting point's template, or null (then the chooser shows next time).
    QString untitledDocumentStartingPointPath();
    Ref<Document> openUntitledDocumentAndDisplay(bool display, Ref<Error>* error) override;
    Ref<Document> makeUntitledDocumentOfType(const QString& type, Ref<Error>* error) override;
    Ref<Document> makeDocumentWithStartingPointURL(const QString& path, Ref<Error>* error);
    Ref<Document> makeDocumentWithStartingPointInfo(Object* info, Object* accessoryController, Ref<Error>* error);
    void newDocumentControllerFinished(Object* chooser, bool didChoose, Object* info);
    void newDocumentWindowWillClose(Notification* notification);
    bool isShowingStartingPoints() const;
    void closeNewDocumentStartingPointsWindow();
    bool isNewDocumentFromStartingPointsValid() const;
    bool isSuperNewDocumentValid();
    bool validateUserInterfaceItem(Object* item) override;
    Object* startingPointsController() const noexcept { return mNewDocumentStartingPointsController.get(); }

    // Hooks.
    virtual QString applicationStartingPointsDirectoryPath();
    virtual QString pathForStartingPointInfo(Object* info, Object* accessoryController);
    virtual void updateStartingPoints() {}
    virtual void setupNewDocumentStartingPointsController(Object*) {}
    virtual Object* openPanelDelegateForTypes(const QStringList&) { return nullptr; }
    /// A type name for a file whose system type identifier is known; null keeps the toolkit's.
    virtual QString documentTypeNameForNativeDocumentUti(const QString& uti, const QString& typeName, const QString& path);
    virtual QString errorDomain() const;
    virtual KRAppProgressPanelController& appropriateProgressPanelInstance();

    // Opening.
    void openDocument(Object* sender) override;
    Ref<Document> openDocumentWithContentsOfURL(const QString& path, bool display, Ref<Error>* error) override;
    bool openDocumentsWithOpenPanel();
    int runModalOpenPanel(OpenPanel& panel, const QStringList& types) override;
    QString typeForContentsOfURL(const QString& path, Ref<Error>* error) override;
    QStringList openableTypes() const;
    QString defaultFileExtensionFromType(const QString& type) const;
    Ref<Array> errors() const { return mErrors; }
    void setErrors(Ref<Array> errors) { mErrors = std::move(errors); }
    void rememberErrors(Notification* notification);
    static KRAError* firstUnrecoverableErrorFromArray(const Array* errors);
    void reportOpenErrors(const Array* errors, Document* document);
    bool presentError(Error* error) override;
    Ref<Error> willPresentError(Error* error) override;

    // Progress panels.
    void startProgressPanelWithMessage(const QString& message);
    void startProgressPanelWithMessage(const QString& message, bool disablingWindowUpdates);
    void startProgressPanelWithMessage(const QString& message, bool disablingWindowUpdates, bool preventRunModalSession);
    void startProgressPanelWithMessage(const QString& message, bool disablingWindowUpdates, bool preventRunModalSession,
        bool keepModalSessionWhenExceptionThrown);
    void startProgressPanelWithMessage(const QString& message, const QString& title, double seconds);
    void startProgressPanelWithMessage(const QString& message, const QString& title, double seconds,
        bool keepModalSessionWhenExceptionThrown);
    void startProgressPanelWithMessage(const QString& message, const QString& title, double seconds,
        bool keepModalSessionWhenExceptionThrown, bool disablingWindowUpdates, bool preventRunModalSession);
    void updateProgressPanelFromNotification(Notification* notification);
    void updateProgressMessage(const QString& message);
    void nearlyDoneWithProgressPanel();
    void endProgressPanel();
    double showProgressDelay() const noexcept { return mShowProgressDelay; }

protected:
    ~KRAppDocumentController() override;

private:
    /// The shared tail of opening and making from a template: sorts the collected errors.
    Ref<Document> finishWithErrors(Ref<Document> document, const QString& path, Ref<Error>* error);
    void observeOpenErrors();
    void stopObservingOpenErrors();
    void showAndLoad(Document& document);

    double mShowProgressDelay = 0;
    Ref<Array> mErrors;
    Ref<Object> mNewDocumentStartingPointsController;
    Ref<KRUMockValidatedUserInterfaceItem> m_superNewDocumentItem;
    NotificationToken m_openErrorsToken;
    NotificationToken m_chooserCloseToken;
};
