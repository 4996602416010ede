#include "KRAppDocumentPassphraseController.h"

#include "KRAppPasswordUIController.h"

TV_DEFINE_CLASS(KRAppDocumentPassphraseController, KRADocumentPassphraseController)

namespace {

[[maybe_unused]] const bool documentPassphraseControllerFactoryRegistered = [] {
    KRAppDocumentPassphraseController::staticClass().setFactory([] {
        return Ref<Object>(Ref<KRAppDocumentPassphraseController>::adopt(new KRAppDocumentPassphraseController));
    });
    return true;
}();

} // namespace

Ref<KRAppDocumentPassphraseController> KRAppDocumentPassphraseController::passphraseControllerWithDocumentInfo(
    Ref<KRAProtectedDocumentInfo> info)
{
    return objectCast<KRAppDocumentPassphraseController>(
        KRADocumentPassphraseController::passphraseControllerWithDocumentInfo(staticClass(), std::move(info)));
}

QString KRAppDocumentPassphraseController::modalGetPasswordDialog(KRAProtectedDocumentInfo& info, bool* saveInKeychain)
{
    Ref<KRAppPasswordUIController> dialog = KRAppPasswordUIController::create(nullptr);
    return dialog->modalGetPasswordDialog(info, saveInKeychain);
}
