#pragma once

#include "KRAProtectedDocumentInfo.h"

#include "Object.h"

#include <QString>

/// Asks for the passphrase of a protected document. The application frame names its class in the
/// archiving configuration (`passphraseControllerClass`); the unarchiver makes one controller per
/// protected package through the class's factory and asks it once.
///
/// `getPassphraseFromUser` first tries the credential store when the package has a document
/// identifier, and takes the stored passphrase when the package accepts it; otherwise it runs the
/// frame's password dialog (`modalGetPasswordDialog`) and, when the user asked for it there,
/// stores the passphrase before answering it. Subclasses give the dialog.
class KRADocumentPassphraseController : public Object {
    TV_OBJECT(KRADocumentPassphraseController)
public:
    /// A new controller of the class (a subclass of this one) for the document, or null when the
    /// class makes no such controller.
    static Ref<KRADocumentPassphraseController> passphraseControllerWithDocumentInfo(const Class& controllerClass,
                                                                                    Ref<KRAProtectedDocumentInfo> info);

    /// A passphrase that the document accepts, or null (the user cancelled).
    virtual QString getPassphraseFromUser();

    KRAProtectedDocumentInfo* documentInfo() const { return mInfo.get(); }

protected:
    KRADocumentPassphraseController() = default;
    /// The password dialog: the passphrase the user gave, or null when the user cancelled; sets
    /// `saveInKeychain` when the user asked that it be stored. None here.
    virtual QString modalGetPasswordDialog(KRAProtectedDocumentInfo& info, bool* saveInKeychain);

private:
    Ref<KRAProtectedDocumentInfo> mInfo;
};
