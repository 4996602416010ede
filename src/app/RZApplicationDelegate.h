#pragma once

#include "KRAppApplicationDelegate.h"

/// The program's application delegate. Once launching is complete it opens the one site document
/// in its window: the file found by `RZDomain::singleDocumentFilename`, or, when there is none
/// yet, a new site document that takes that file's name; a new-document request goes the same
/// road. When the program ends, the open documents are closed.
class RZApplicationDelegate : public KRAppApplicationDelegate {
    TV_OBJECT(RZApplicationDelegate)
public:
    static Ref<RZApplicationDelegate> create();
    RZApplicationDelegate();

    void completeApplicationDidFinishLaunching(Notification& notification) override;
    void openUntitledFile() override;
    void applicationWillTerminate(Notification& notification) override;
    /// The first file passed to the program at launch and not yet opened, or null.
    QString filenameFromDelayedArray() const;

    // The program's answers to the frame's hooks. The site document, the inspector and the debug
    // menu are not part of the program yet, so their hooks have nothing to do.
    void initArchivingClassToElementNameMappings() override {}
    void restoreInspectorVisibility() override {}
    void saveInspectorVisibility() override {}
    Responder* debugController() override { return nullptr; }
    /// The welcome page on the maker's web site.
    QString welcomePanelPreferredURL() override;

protected:
    ~RZApplicationDelegate() override;
};
