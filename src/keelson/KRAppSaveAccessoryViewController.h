#pragma once

#include "KRAppSaveAccessoryViewControllerDelegate.h"

#include "Object.h"

#include <QString>

class Alert;
class Array;
class Button;
class Dictionary;
class KRCDisclosableView;
class KRUNibLoader;
class PopUpButton;
class View;

/// The keys of an export format's description.
extern const QString kKRAppExportDocumentFormatTitleKey;           // "title"
extern const QString kKRAppExportDocumentFormatDocumentTypeKey;    // "type"
extern const QString kKRAppExportDocumentFormatFileExtensionKey;   // "extension"
extern const QString kKRAppExportDocumentFormatDocumentVersionKey; // "version"
/// The document types of the export formats.
extern const QString kKRAppExportDocumentTypeLorvik;   // "Lorvik": the native format of an older version
extern const QString kKRAppExportDocumentTypeMSOffice; // "MSOffice": the office format

/// The options view of a document's save panel: saving a copy in an export format chosen from a
/// pop-up, and behind "Advanced Options:" whether the document takes a preview, its movies and
/// its template assets. It keeps the options for the code that saves, makes the save panel
/// require the extension of the chosen format, and warns before a copy of a protected document
/// is saved without its password. The program's subclass gives the export formats and the
/// native extension. Main thread only.
class KRAppSaveAccessoryViewController : public Object, public KRAppSaveAccessoryViewControllerDelegate {
    TV_OBJECT(KRAppSaveAccessoryViewController)
public:
    static Ref<KRAppSaveAccessoryViewController> create();
    KRAppSaveAccessoryViewController();
    /// Builds the view; subclasses call it from their factory, once they can answer the hooks.
    void load();

    /// The interface the subclass brings; null for the frame's own.
    virtual QString nibName() const { return QString(); }
    /// The formats offered, in order: dictionaries with the keys above. Subclasses answer it.
    virtual Ref<Array> exportDocumentFormats();
    /// The extension of the program's own documents. Subclasses answer it.
    virtual QString nativeDocumentFileExtension();

    View* view() const noexcept { return mView.get(); }
    void setIncludePreviewInDocumentChecked(bool checked, bool enabled);
    void setCopyMoviesChecked(bool checked, bool enabled);
    void setCopyTemplateAssetsChecked(bool checked, bool enabled);
    void setSaveCopyAsChecked(bool checked, bool enabled);
    void setSaveDocumetFormatPopupIndex(int index);
    void setSaveDocumetFormatPopupIndex(int index, bool enabled);
    void setIsDocumentPassphraseProtected(bool isProtected) { mIsDocumentPassphraseProtected = isProtected; }
    /// Offers the formats whose type is not among these (all for null or an empty array).
    void setDisabledDocumentTypes(Array* types);

    bool includePreviewInDocumentChecked() const noexcept { return mIncludePreviewInDocument; }
    bool copyMoviesChecked() const noexcept { return mCopyMovies; }
    bool copyTemplateAssetsChecked() const noexcept { return mCopyTemplateAssets; }
    bool saveExportOrDowngradeDocument() const noexcept { return mSaveCopyAs; }
    bool saveDowngradedDocument() const;
    bool saveAsOfficeDocument() const;
    /// The chosen format's type, whether or not a copy is saved; null without formats.
    QString downgradedDocumentType() const;
    Array* documentFormatTypes() const noexcept { return mDocumentFormatTypes.get(); }
    int documentFormatSelectedIndex() const noexcept { return mDocumentFormatSelectedIndex; }

    void disclosureTriangleDidChange(Object* sender);
    void saveDocumentFormatDidChange(Object* sender);
    void includePreviewInDocumentCheckboxDidChange(Object* sender);
    void copyMoviesCheckboxDidChange(Object* sender);
    void copyTemplateAssetsCheckboxDidChange(Object* sender);
    void saveCopyAsCheckboxDidChange(Object* sender);

    /// For subclasses switching between native and export formats: disabling remembers the
    /// three native check boxes' enabled states; enabling gives each back the state it had.
    void setEnabledNativeDocumentControls(bool enabled);

    Button* saveCopyAsCheckbox() const noexcept { return mSaveCopyAsCheckbox; }
    PopUpButton* documentFormatPopupButton() const noexcept { return mDocumentFormatPopupButton; }
    Button* includePreviewInDocumentCheckbox() const noexcept { return mIncludePreviewInDocumentCheckbox; }
    Button* disclosureButton() const noexcept { return mDisclosureButton; }
    Button* copyMoviesCheckbox() const noexcept { return mCopyMoviesCheckbox; }
    Button* copyTemplateAssetsCheckbox() const noexcept { return mCopyTemplateAssetsCheckbox; }
    KRCDisclosableView* disclosableView() const noexcept { return mDisclosableView; }
    Alert* passwordAlert() const noexcept { return mPasswordAlert.get(); }

protected:
    ~KRAppSaveAccessoryViewController() override;

private:
    friend struct KRAppSaveAccessoryInterface;

    Dictionary* chosenFormat() const;
    void fillFormatPopup();
    void passwordAlertDidEnd(int returnCode);
    void setSaveCopyAsState(bool on);
    void updateRequiredFileType();

    Button* mSaveCopyAsCheckbox = nullptr;
    PopUpButton* mDocumentFormatPopupButton = nullptr;
    Button* mIncludePreviewInDocumentCheckbox = nullptr;
    Button* mDisclosureButton = nullptr;
    Button* mCopyMoviesCheckbox = nullptr;
    Button* mCopyTemplateAssetsCheckbox = nullptr;
    KRCDisclosableView* mDisclosableView = nullptr;
    View* mSubView = nullptr;
    Ref<View> mView;
    Ref<KRUNibLoader> mNibLoader;
    int mDocumentFormatSelectedIndex = 0;
    bool mIncludePreviewInDocument = false;
    bool mSaveCopyAs = false;
    bool mCopyMovies = false;
    bool mCopyTemplateAssets = false;
    bool mIncludePreviewInDocumentEnabled = true;
    bool mCopyMoviesEnabled = true;
    bool mCopyTemplateAssetsEnabled = true;
    Ref<Array> mDocumentFormatTypes;
    Ref<Alert> mPasswordAlert;
    bool mIsDocumentPassphraseProtected = false;
};
