#pragma once

#include "Application.h"
#include "NotificationToken.h"
#include "Object.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class MutableDictionary;
class Notification;
class Responder;

/// The user-default keys the launch reads and registers.
extern const QString KRDebugMenuEnabled;                    // "KRDebugMenuEnabled"
extern const QString KRDefaultsShowSizeAndPosition;         // "KRDefaultsShowSizeAndPosition"
extern const QString KRDefaultsShowAlignmentGuidesAtCenter; // "KRDefaultsShowAlignmentGuidesAtCenter"
extern const QString KRDefaultsShowAlignmentGuidesAtEdges;  // "KRDefaultsShowAlignmentGuidesAtEdges"
extern const QString KRDefaultsAlignmentGuideColor;         // "KRDefaultsAlignmentGuideColor"
extern const QString KRDefaultsDontShowWhatsNewDefault;     // "dontShowWhatsNew"
extern const QString KRMainBundleVersionFlag;               // "MainBundleVersion"
extern const QString KRAppFirstRunFlag;                     // "FirstRunFlag"
extern const QString KRAppLorvikUserDefaultsSuite;          // "com.vantor.Lorvik"

/// The delegate of the application object in every program of the family: the launch sequence
/// (defaults, archive set-up, first or normal launch, the what's-new panel), the requests to
/// open, print or create documents held back until the program is ready, and the question asked
/// before quitting while documents upload. A subclass that overrides a launch or termination step
/// calls this class's step first.
///
/// Deferred calls (the retry of held-back requests every 0.5 seconds, the delayed what's-new
/// panel) go through a scheduler, the main run loop's delayed perform unless a test installs
/// its own. Main thread only.
class KRAppApplicationDelegate : public Object, public ApplicationDelegate {
    TV_OBJECT(KRAppApplicationDelegate)
public:
    static Ref<KRAppApplicationDelegate> create();
    KRAppApplicationDelegate();

    using Scheduler = std::function<void(double seconds, std::function<void()> work)>;
    void setScheduler(Scheduler scheduler) { m_scheduler = std::move(scheduler); }

    // Launch and termination.
    void applicationWillFinishLaunching(Notification& notification) override;
    void applicationDidFinishLaunching(Notification& notification) override;
    virtual void applicationDidFinishFirstLaunching(Notification& notification);
    virtual void completeApplicationDidFinishLaunching(Notification& notification);
    virtual bool shouldShowWelcomePanelOnFirstLaunch() { return !mApplicationWasStartedByFileOpen; }
    /// Called before any defaults are registered, for a subclass to rewrite old keys.
    virtual void upgradeDefaults() {}
    void registerDefaultsNotInPlist();
    virtual Ref<MutableDictionary> defaultsNotInPlist();
    /// The user's first preferred language.
    virtual QString currentLanguage() const;
    /// A subclass registers its documents' element names here; the frame reports the missing
    /// override.
    virtual void initArchivingClassToElementNameMappings();
    virtual void registerForServices() {}
    /// Makes the responder the next responder of the last one in the application's chain.
    void addResponderToEndOfAppResponderChain(Responder* responder);
    /// The debug menu's controller; the frame reports the missing override and answers null.
    virtual Responder* debugController();
    virtual void restoreInspectorVisibility();
    virtual void saveInspectorVisibility();
    virtual void restoreMediaBrowserVisibility();
    virtual void saveMediaBrowserVisibility();
    void applicationWillTerminate(Notification& notification) override;
    /// The frame's question before quitting (asked by the application object's `terminate`).
    virtual bool applicationShouldTerminate();
    bool applicationShouldTerminateUploads();
    /// Sent by a document whose upload ended; ends the quit-while-uploading alert as "Quit" once
    /// nothing uploads any more.
    void finishedUploadingDocument();
    bool waitingForTerminateUploadResponse() const noexcept { return mWaitingForTerminateUploadResponse; }
    bool launchFinished() const noexcept { return mLaunchFinished; }
    bool applicationWasStartedByFileOpen() const noexcept { return mApplicationWasStartedByFileOpen; }

    // Opening, printing and untitled documents.
    bool applicationOpenFile(Application* application, const QString& path);
    void applicationOpenFiles(Application* application, const QStringList& paths);
    bool applicationPrintFile(Application* application, const QString& path);
    bool applicationShouldOpenUntitledFile(Application* application);
    bool applicationOpenUntitledFile(Application* application);
    virtual void openUntitledFile();
    void cancelDelayedOpenUntitledFile() { mDelayedOpenUntitledFile = false; }
    bool applicationShouldHandleReopen(Application* application, bool hasVisibleWindows);
    void handleDelayedOpen();
    bool isOpenDocumentEnabled();
    /// What the last open request replied to the application: 0 success, 2 failure.
    virtual void replyToOpenOrPrint(int reply) { m_lastOpenOrPrintReply = reply; }
    std::optional<int> lastOpenOrPrintReply() const { return m_lastOpenOrPrintReply; }
    QStringList delayedFilesToOpen() const { return mDelayedFilesToOpen; }
    QStringList delayedFilesToPrint() const { return mDelayedFilesToPrint; }
    bool delayedOpenUntitledFile() const noexcept { return mDelayedOpenUntitledFile; }

    // The what's-new panel.
    void showWelcomePanelIfNecessary(bool force) { showWelcomePanelIfNecessary(force, 0); }
    void showWelcomePanelIfNecessary(bool force, double seconds);
    /// The page the panel shows; the frame reports the missing override and answers null.
    virtual QString welcomePanelPreferredURL();
    /// The panel's controller, made on first use; null when no panel class is registered.
    Object* welcomePanelController();
    void welcomePanelWillClose(Notification* notification);
    virtual bool pWelcomePanelHostIsReachableViaNetwork();

    /// The main bundle's "CFBundleVersion"; a seam for tests.
    virtual QString mainBundleVersion() const;

protected:
    ~KRAppApplicationDelegate() override;

    bool pOpenDocumentWithContentsOfFile(const QString& path);
    void pAddFilesToDelayedOpenList(const QStringList& paths);
    void pQueueCallbackToHandleDelayedOpen();
    /// The open step of `applicationOpenFiles`; the held-back list itself is always opened.
    void pOpenFiles(const QStringList& paths, bool isDelayedList);

private:
    void schedule(double seconds, std::function<void()> work);

    bool mLaunchFinished = false;
    bool mDelayedOpenUntitledFile = false;
    QStringList mDelayedFilesToOpen;
    bool mHasDelayedFilesToOpen = false;
    QStringList mDelayedFilesToPrint;
    Ref<Responder> mFontPanelInspector;
    bool mWaitingForTerminateUploadResponse = false;
    bool mApplicationWasStartedByFileOpen = false;
    Ref<Object> mWelcomePanelController;
    NotificationToken m_welcomePanelCloseToken;
    Scheduler m_scheduler;
    std::optional<int> m_lastOpenOrPrintReply;
};

/// Whether the stored version of the last launch is older than the running one, comparing the
/// dot-separated numbers one by one ("9" is older than "10"; a missing component counts as 0);
/// a component's text after its digits breaks ties, compared case-insensitively.
bool KRAppBundleVersionIsOlder(const QString& stored, const QString& current);
