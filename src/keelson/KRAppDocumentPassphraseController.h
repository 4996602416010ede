#pragma once

#include "KRADocumentPassphraseController.h"

/// Answers the archive reader when it opens a protected document: the passphrase stored in the
/// credential store when the document still accepts it, otherwise the one the user types in the
/// frame's password dialog, stored when the user ticks the remember box. Registered by name as
/// the archiving configuration's passphrase controller. Main thread only.
class KRAppDocumentPassphraseController : public KRADocumentPassphraseController {
    TV_OBJECT(KRAppDocumentPassphraseController)
public:
    static Ref<KRAppDocumentPassphraseController> passphraseControllerWithDocumentInfo(Ref<KRAProtectedDocumentInfo> info);
    KRAppDocumentPassphraseController() = default;

protected:
    ~KRAppDocumentPassphraseController() override = default;
    /// Runs the open dialog of a password controller without a document.
    QString modalGetPasswordDialog(KRAProtectedDocumentInfo& info, bool* saveInKeychain) override;
};
