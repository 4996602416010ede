#include "KRAppSaveAccessoryViewController.h"

#include "KRAppBundle.h"

#include "KRCDisclosableView.h"
#include "KRCDisclosureButton.h"

#include "KRUAssert.h"
#include "KRUNibLoader.h"

#include "Alert.h"
#include "Button.h"
#include "Nib.h"
#include "PopUpButton.h"
#include "Responder.h"
#include "SavePanel.h"
#include "View.h"
#include "Window.h"

#include "Array.h"
#include "Bundle.h"
#include "Dictionary.h"
#include "MutableArray.h"
#include "String.h"

#include <mutex>

const QString kKRAppExportDocumentFormatTitleKey = QStringLiteral("title");
const QString kKRAppExportDocumentFormatDocumentTypeKey = QStringLiteral("type");
const QString kKRAppExportDocumentFormatFileExtensionKey = QStringLiteral("extension");
const QString kKRAppExportDocumentFormatDocumentVersionKey = QStringLiteral("version");
const QString kKRAppExportDocumentTypeLorvik = QStringLiteral("Lorvik");
const QString kKRAppExportDocumentTypeMSOffice = QStringLiteral("MSOffice");

TV_DEFINE_CLASS(KRAppSaveAccessoryViewController, Object)

namespace {

const QString& saveAccessoryDefaultNibName()
{
    static const QString name = QStringLiteral("KRAppSaveAccessory");
    return name;
}

QString saveAccessoryFormatString(const Dictionary* format, const QString& key)
{
    Ref<String> value = format ? format->objectForKeyAs<String>(key) : Ref<String>();
    return value ? value->string() : QString();
}

void saveAccessoryRegisterActions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using Action = void (KRAppSaveAccessoryViewController::*)(Object*);
        const std::pair<const char*, Action> actions[] = {
            {"disclosureTriangleDidChange:", &KRAppSaveAccessoryViewController::disclosureTriangleDidChange},
            {"saveDocumentFormatDidChange:", &KRAppSaveAccessoryViewController::saveDocumentFormatDidChange},
            {"includePreviewInDocumentCheckboxDidChange:", &KRAppSaveAccessoryViewController::includePreviewInDocumentCheckboxDidChange},
            {"copyMoviesCheckboxDidChange:", &KRAppSaveAccessoryViewController::copyMoviesCheckboxDidChange},
            {"copyTemplateAssetsCheckboxDidChange:", &KRAppSaveAccessoryViewController::copyTemplateAssetsCheckboxDidChange},
            {"saveCopyAsCheckboxDidChange:", &KRAppSaveAccessoryViewController::saveCopyAsCheckboxDidChange},
        };
        for (const auto& [selector, method] : actions)
            Responder::addActionMethod(selector, method);
    });
}

bool saveAccessoryIsOn(Object* sender)
{
    auto* box = dynamic_cast<Button*>(sender);
    return box && box->state() == CellState::On;
}

} // namespace

// The accessory view, built in code: the save-copy check box with the format pop-up, the
// disclosure button, and the advanced options below it.
struct KRAppSaveAccessoryInterface {
    static std::vector<Ref<Object>> build(Object* owner)
    {
        auto* controller = objectCast<KRAppSaveAccessoryViewController>(owner);
        Ref<Window> carrier = Window::create(Rect::makeXYWH(0, 0, 440, 130), WindowStyle::Titled);
        Ref<View> view = View::create(Rect::makeXYWH(0, 0, 440, 130));
        carrier->contentView()->addSubview(view.get());

        auto checkBox = [owner](View* parent, const Rect& frame, const QString& title, const char* action) {
            Ref<Button> box = Button::create(frame);
            box->setButtonType(ButtonType::Switch);
            box->setTitle(title);
            box->setTarget(owner);
            box->setAction(Selector(action));
            parent->addSubview(box.get());
            return box;
        };
        Ref<Button> saveCopy = checkBox(view.get(), Rect::makeXYWH(20, 100, 190, 18),
            KRAppLocalizedString("Save a copy as:"), "saveCopyAsCheckboxDidChange:");
        Ref<PopUpButton> formats = PopUpButton::create(Rect::makeXYWH(215, 96, 205, 26));
        formats->setTarget(owner);
        formats->setAction(Selector("saveDocumentFormatDidChange:"));
        formats->setEnabled(false);
        view->addSubview(formats.get());

        Ref<KRCDisclosableView> disclosable = KRCDisclosableView::create(Rect::makeXYWH(0, 0, 440, 90));
        disclosable->setAutoresizingMask(ViewAutoresizing::WidthSizable);
        view->addSubview(disclosable.get());
        Ref<KRCDisclosureButton> disclosure = KRCDisclosureButton::create(Rect::makeXYWH(20, 68, 200, 18));
        disclosure->setTarget(owner);
        disclosure->setAction(Selector("disclosureTriangleDidChange:"));
        disclosable->addSubview(disclosure.get());
        Ref<View> subView = View::create(Rect::makeXYWH(0, 0, 440, 64));
        disclosable->addSubview(subView.get());
        Ref<Button> preview = checkBox(subView.get(), Rect::makeXYWH(40, 44, 380, 18),
            KRAppLocalizedString("Include preview in document"), "includePreviewInDocumentCheckboxDidChange:");
        Ref<Button> movies = checkBox(subView.get(), Rect::makeXYWH(40, 24, 380, 18),
            KRAppLocalizedString("Copy audio and movies into document"), "copyMoviesCheckboxDidChange:");
        Ref<Button> assets = checkBox(subView.get(), Rect::makeXYWH(40, 4, 380, 18),
            KRAppLocalizedString("Copy template images into document"), "copyTemplateAssetsCheckboxDidChange:");
        disclosable->setHiddenHeight(24);

        if (controller) {
            controller->mView = view;
            controller->mSaveCopyAsCheckbox = saveCopy.get();
            controller->mDocumentFormatPopupButton = formats.get();
            controller->mDisclosableView = disclosable.get();
            controller->mDisclosureButton = disclosure.get();
            controller->mSubView = subView.get();
            controller->mIncludePreviewInDocumentCheckbox = preview.get();
            controller->mCopyMoviesCheckbox = movies.get();
            controller->mCopyTemplateAssetsCheckbox = assets.get();
        }
        return {carrier};
    }
};

Ref<KRAppSaveAccessoryViewController> KRAppSaveAccessoryViewController::create()
{
    Ref<KRAppSaveAccessoryViewController> controller = makeRef<KRAppSaveAccessoryViewController>();
    controller->load();
    return controller;
}

KRAppSaveAccessoryViewController::KRAppSaveAccessoryViewController() : mNibLoader(KRUNibLoader::create())
{
    saveAccessoryRegisterActions();
}

KRAppSaveAccessoryViewController::~KRAppSaveAccessoryViewController()
{
    if (mPasswordAlert && mPasswordAlert->window()->isVisible())
        mPasswordAlert->window()->orderOut(nullptr);
}

void KRAppSaveAccessoryViewController::load()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        if (Bundle* bundle = KRAppBundle())
            Nib::registerNib(*bundle, saveAccessoryDefaultNibName(), &KRAppSaveAccessoryInterface::build);
    });
    const QString named = nibName();
    // A subclass's interface comes from the program's bundle, the frame's own from the frame's.
    Ref<Nib> nib = named.isNull() ? (KRAppBundle() ? Nib::createWithNibNamed(saveAccessoryDefaultNibName(), KRAppBundle()) : Ref<Nib>())
                                  : Nib::createWithNibNamed(named, nullptr);
    const bool loaded = nib && mNibLoader->loadNib(*nib, this);
    KRU_ASSERT(loaded && mView, "Could not load nib: %@", named);
    if (!mView)
        return;
    // The view leaves the window that carried it in the interface.
    mView->removeFromSuperview();
    mNibLoader = KRUNibLoader::create();

    mDisclosableView->setAccessoryViewAndSubView(mView.get(), mSubView);
    mDisclosureButton->setTitle(KRAppLocalizedString("Advanced Options:"));
    mDisclosureButton->setState(CellState::Off);
    mDisclosableView->hide(nullptr);

    mDocumentFormatTypes = exportDocumentFormats();
    fillFormatPopup();
    mPasswordAlert = nullptr;
    mIsDocumentPassphraseProtected = false;
}

Ref<Array> KRAppSaveAccessoryViewController::exportDocumentFormats()
{
    KRU_FAIL("Subclasses must override -exportDocumentFormats");
    return nullptr;
}

QString KRAppSaveAccessoryViewController::nativeDocumentFileExtension()
{
    KRU_FAIL("Subclasses must override -nativeDocumentFileExtension");
    return QString();
}

void KRAppSaveAccessoryViewController::fillFormatPopup()
{
    mDocumentFormatPopupButton->removeAllItems();
    if (mDocumentFormatTypes) {
        for (const Ref<Object>& entry : *mDocumentFormatTypes)
            mDocumentFormatPopupButton->addItemWithTitle(
                saveAccessoryFormatString(objectCast<Dictionary>(entry.get()), kKRAppExportDocumentFormatTitleKey));
    }
    mDocumentFormatSelectedIndex = 0;
    if (mDocumentFormatPopupButton->numberOfItems() > 0)
        mDocumentFormatPopupButton->selectItemAtIndex(0);
}

Dictionary* KRAppSaveAccessoryViewController::chosenFormat() const
{
    if (!mDocumentFormatTypes || mDocumentFormatSelectedIndex < 0
        || std::size_t(mDocumentFormatSelectedIndex) >= mDocumentFormatTypes->count())
        return nullptr;
    return objectCast<Dictionary>(mDocumentFormatTypes->objectAtIndex(std::size_t(mDocumentFormatSelectedIndex)).get());
}

void KRAppSaveAccessoryViewController::setIncludePreviewInDocumentChecked(bool checked, bool enabled)
{
    mIncludePreviewInDocument = checked;
    mIncludePreviewInDocumentCheckbox->setState(checked ? CellState::On : CellState::Off);
    mIncludePreviewInDocumentCheckbox->setEnabled(enabled);
}

void KRAppSaveAccessoryViewController::setCopyMoviesChecked(bool checked, bool enabled)
{
    mCopyMovies = checked;
    mCopyMoviesCheckbox->setState(checked ? CellState::On : CellState::Off);
    mCopyMoviesCheckbox->setEnabled(enabled);
}

void KRAppSaveAccessoryViewController::setCopyTemplateAssetsChecked(bool checked, bool enabled)
{
    mCopyTemplateAssets = checked;
    mCopyTemplateAssetsCheckbox->setState(checked ? CellState::On : CellState::Off);
    mCopyTemplateAssetsCheckbox->setEnabled(enabled);
    mCopyTemplateAssetsEnabled = enabled;
}

void KRAppSaveAccessoryViewController::setSaveCopyAsChecked(bool checked, bool enabled)
{
    mSaveCopyAs = checked;
    mSaveCopyAsCheckbox->setState(checked ? CellState::On : CellState::Off);
    mSaveCopyAsCheckbox->setEnabled(enabled);
    mDocumentFormatPopupButton->setEnabled(checked);
}

void KRAppSaveAccessoryViewController::setSaveDocumetFormatPopupIndex(int index)
{
    mDocumentFormatSelectedIndex = index;
    mDocumentFormatPopupButton->selectItemAtIndex(index);
}

void KRAppSaveAccessoryViewController::setSaveDocumetFormatPopupIndex(int index, bool enabled)
{
    setSaveDocumetFormatPopupIndex(index);
    mDocumentFormatPopupButton->setEnabled(enabled);
}

void KRAppSaveAccessoryViewController::setDisabledDocumentTypes(Array* types)
{
    Ref<Array> all = exportDocumentFormats();
    Ref<Array> offered = all;
    if (types && types->count() > 0 && all) {
        Ref<MutableArray> kept = MutableArray::make();
        for (const Ref<Object>& entry : *all) {
            const QString type = saveAccessoryFormatString(objectCast<Dictionary>(entry.get()), kKRAppExportDocumentFormatDocumentTypeKey);
            bool disabled = false;
            for (const Ref<Object>& candidate : *types) {
                auto* name = objectCast<String>(candidate.get());
                disabled = disabled || (name && name->string() == type);
            }
            if (!disabled)
                kept->addObject(entry);
        }
        offered = kept;
    }
    if (offered.get() == mDocumentFormatTypes.get())
        return;
    mDocumentFormatTypes = offered;
    fillFormatPopup();
}

bool KRAppSaveAccessoryViewController::saveDowngradedDocument() const
{
    return mSaveCopyAs && downgradedDocumentType() == kKRAppExportDocumentTypeLorvik;
}

bool KRAppSaveAccessoryViewController::saveAsOfficeDocument() const
{
    return mSaveCopyAs && downgradedDocumentType() == kKRAppExportDocumentTypeMSOffice;
}

QString KRAppSaveAccessoryViewController::downgradedDocumentType() const
{
    return saveAccessoryFormatString(chosenFormat(), kKRAppExportDocumentFormatDocumentTypeKey);
}

void KRAppSaveAccessoryViewController::disclosureTriangleDidChange(Object* sender)
{
    mDisclosableView->toggleDisclosure(sender);
}

void KRAppSaveAccessoryViewController::saveDocumentFormatDidChange(Object* sender)
{
    auto* popUp = dynamic_cast<PopUpButton*>(sender);
    if (!popUp || popUp->indexOfSelectedItem() == mDocumentFormatSelectedIndex)
        return;
    mDocumentFormatSelectedIndex = popUp->indexOfSelectedItem();
    updateRequiredFileType();
}

void KRAppSaveAccessoryViewController::includePreviewInDocumentCheckboxDidChange(Object* sender)
{
    mIncludePreviewInDocument = saveAccessoryIsOn(sender);
}

void KRAppSaveAccessoryViewController::copyMoviesCheckboxDidChange(Object* sender)
{
    mCopyMovies = saveAccessoryIsOn(sender);
}

void KRAppSaveAccessoryViewController::copyTemplateAssetsCheckboxDidChange(Object* sender)
{
    mCopyTemplateAssets = saveAccessoryIsOn(sender);
}

void KRAppSaveAccessoryViewController::saveCopyAsCheckboxDidChange(Object* sender)
{
    const bool on = saveAccessoryIsOn(sender);
    if (!on || !mIsDocumentPassphraseProtected) {
        setSaveCopyAsState(on);
        return;
    }
    KRU_ASSERT(!mPasswordAlert, "Trying to run a password alert when one is already present");
    mPasswordAlert = Alert::create();
    mPasswordAlert->setAlertStyle(AlertStyle::Critical);
    mPasswordAlert->setMessageText(KRAppLocalizedString("Are you sure you want to save a copy of this password-protected document? "
                                                        "The copied document won't require a password to open."));
    mPasswordAlert->addButtonWithTitle(KRAppLocalizedString("OK"));
    mPasswordAlert->addButtonWithTitle(KRAppLocalizedString("Cancel"));
    Ref<KRAppSaveAccessoryViewController> keep = Ref<KRAppSaveAccessoryViewController>::retain(this);
    mPasswordAlert->beginSheetModalForWindow(mView->window(), [keep](int returnCode) { keep->passwordAlertDidEnd(returnCode); });
}

void KRAppSaveAccessoryViewController::passwordAlertDidEnd(int returnCode)
{
    if (returnCode == AlertReturn::FirstButton)
        setSaveCopyAsState(true);
    else
        mSaveCopyAsCheckbox->setState(CellState::Off);
    if (mPasswordAlert)
        mPasswordAlert->window()->orderOut(nullptr);
    mPasswordAlert = nullptr;
}

void KRAppSaveAccessoryViewController::setSaveCopyAsState(bool on)
{
    mSaveCopyAs = on;
    mDocumentFormatPopupButton->setEnabled(on);
    updateRequiredFileType();
    saveCopyAsReallyDidChange();
}

void KRAppSaveAccessoryViewController::updateRequiredFileType()
{
    const QString extension = mSaveCopyAs ? saveAccessoryFormatString(chosenFormat(), kKRAppExportDocumentFormatFileExtensionKey)
                                          : nativeDocumentFileExtension();
    if (auto* panel = dynamic_cast<SavePanel*>(mView ? mView->window() : nullptr))
        panel->setRequiredFileType(extension);
}

void KRAppSaveAccessoryViewController::setEnabledNativeDocumentControls(bool enabled)
{
    if (!enabled) {
        mIncludePreviewInDocumentEnabled = mIncludePreviewInDocumentCheckbox->isEnabled();
        mCopyMoviesEnabled = mCopyMoviesCheckbox->isEnabled();
        mCopyTemplateAssetsEnabled = mCopyTemplateAssetsCheckbox->isEnabled();
    }
    mIncludePreviewInDocumentCheckbox->setEnabled(enabled && mIncludePreviewInDocumentEnabled);
    mCopyMoviesCheckbox->setEnabled(enabled && mCopyMoviesEnabled);
    mCopyTemplateAssetsCheckbox->setEnabled(enabled && mCopyTemplateAssetsEnabled);
}
