#include "KRADocumentPassphraseController.h"

#include "KRAKeychainUtils.h"

TV_DEFINE_CLASS(KRADocumentPassphraseController, Object)

Ref<KRADocumentPassphraseController> KRADocumentPassphraseController::passphraseControllerWithDocumentInfo(
    const Class& controllerClass, Ref<KRAProtectedDocumentInfo> info)
{
    Ref<KRADocumentPassphraseController> controller = objectCast<KRADocumentPassphraseController>(
        controllerClass.createInstance());
    if (controller)
        controller->mInfo = std::move(info);
    return controller;
}

QString KRADocumentPassphraseController::getPassphraseFromUser()
{
    if (!mInfo)
        return QString();
    if (!mInfo->uuid().isEmpty()) {
        const QString stored = KRAKeychainUtils::passphraseForDocument(*mInfo);
        if (!stored.isNull() && mInfo->checkPassphrase(stored))
            return stored;
    }
    bool saveInKeychain = false;
    const QString passphrase = modalGetPasswordDialog(*mInfo, &saveInKeychain);
    if (!passphrase.isNull() && saveInKeychain)
        KRAKeychainUtils::addPassphrase(passphrase, *mInfo);
    return passphrase;
}

QString KRADocumentPassphraseController::modalGetPasswordDialog(KRAProtectedDocumentInfo& info, bool* saveInKeychain)
{
    Q_UNUSED(info);
    if (saveInKeychain)
        *saveInKeychain = false;
    return QString();
}
