#pragma once

#include "TabView.h"
#include "TableView.h"

#include "Object.h"

#include <QString>

#include <cstdint>
#include <vector>

class Array;
class Box;
class Button;
class Dictionary;
class KRUCustomFormatDateTokenDelegate;
class KRUCustomFormatNumberFormatViewController;
class KRUCustomFormatNumberTokenDelegate;
class KRUDateFormat;
class KRUNibLoader;
class KRUNumberFormat;
class KRUNumberFormatting;
class MutableArray;
class Notification;
class PopUpButton;
class TextField;
class TokenField;
class Window;

enum KRUCustomFormatType : std::int32_t {
    KRUCustomFormatTypeNumber = 0,
    KRUCustomFormatTypeDateTime = 1,
    KRUCustomFormatTypeDuration = 2,
};

enum KRUCustomFormatSheetMode : std::int32_t {
    KRUCustomFormatSheetModeCreate = 0,
    KRUCustomFormatSheetModeManage = 1,
};

extern const QString KRUCustomFormatTabViewIdentifierNumberText;   // "numbertext"
extern const QString KRUCustomFormatTabViewIdentifierDateTime;     // "datetime"
extern const QString KRUCustomFormatTabViewIdentifierDuration;     // "duration"
extern const QString KRUCustomFormatTabViewIdentifierFormatCreate; // "formatcreate"
extern const QString KRUCustomFormatTabViewIdentifierFormatManage; // "formatmanage"
/// The most rows of the number page: the default format and three conditions.
constexpr int kKRUCustomFormatMaxNumberFormats = 4;

/// The document whose custom formats the sheet works on.
class KRUCustomFormatDocument {
public:
    virtual ~KRUCustomFormatDocument() = default;
    /// The document's mutable list of custom formats (number, conditional number and date
    /// formats), or null when it keeps none.
    virtual MutableArray* customCellFormats() = 0;
};

/// What the object that opens the sheet answers and hears. The document's list is the one store
/// of custom formats; the sheet changes it in place.
class KRUCustomFormatSheetOwner {
public:
    virtual ~KRUCustomFormatSheetOwner() = default;
    virtual KRUCustomFormatDocument* customFormatDocument() = 0;
    virtual void customFormatSheetDidSaveNumberFormat(KRUNumberFormatting* format, Object* contextInfo) = 0;
    virtual void customFormatSheetDidSaveDateTimeFormat(KRUDateFormat* format, Object* contextInfo) = 0;
    virtual void customFormatSheetDidCancel(Object* contextInfo) = 0;
};

/// The sheet in which a user creates a named custom number or date format from tokens, or
/// manages the document's list of custom formats (renames, reorders and removes them). Its
/// interface ("KRUCustomFormatSheet") is built in code on the first opening and kept.
class KRUCustomFormatSheetController : public Object, public TableViewDataSource, public TabViewDelegate {
    TV_OBJECT(KRUCustomFormatSheetController)
public:
    static Ref<KRUCustomFormatSheetController> create();

    /// Opens the sheet on the window; the owner (not retained) hears how it ends.
    void showSheetForWindow(Window* window, Object* owner, KRUCustomFormatSheetMode mode,
                            KRUCustomFormatType startingFormatType, bool allowFormatTypeSwitch, Object* sampleValue,
                            KRUNumberFormatting* numberFormat, KRUDateFormat* dateFormat, Object* contextInfo);

    // Actions.
    void saveCustomFormatSheet(Object* sender);
    void cancelCustomFormatSheet(Object* sender);
    void takeFormatTypeFrom(Object* sender);
    void showHelp(Object* sender);
    void manageFormats(Object* sender);
    void moveFormatUp(Object* sender);
    void moveFormatDown(Object* sender);
    void removeFormat(Object* sender);

    // Rows of the number page.
    void addNumberFormatAtIndex(int index, bool makeFirstResponder);
    void removeNumberFormatAtIndex(int index);
    void updateSaveButtonEnabledState();
    void updateSampleFormattedDate();
    float numberTabViewHeight() const;
    const std::vector<Ref<KRUCustomFormatNumberFormatViewController>>& numberFormatViewControllers() const
    {
        return mNumberFormatViewControllers;
    }

    // Pages.
    void selectFormatTypeTabViewItemFromFormatType(KRUCustomFormatType type);
    void selectFormatTypeTabViewItemFromTag(int tag);
    KRUCustomFormatType selectedTabViewItemType() const;

    // The format list of the manage page.
    int numberOfRowsInTableView(TableView* tableView) override;
    Ref<Object> tableViewObjectValueForTableColumnRow(TableView* tableView, TableColumn* column, int row) override;
    void tableViewSetObjectValueForTableColumnRow(TableView* tableView, Object* value, TableColumn* column,
                                                  int row) override;
    bool tableViewShouldEditTableColumnRow(TableView*, TableColumn*, int) override { return true; }
    void tableViewSelectionDidChange(Notification* notification);
    void tabViewWillSelectTabViewItem(TabView* tabView, TabViewItem* item) override;
    void controlTextDidChange(Notification* notification);

    /// The end of the sheet: tells the owner and closes.
    void customFormatSheetDidEnd(Window* sheet, int returnCode, Dictionary* contextInfo);

    // What the interface holds, for the owner's code and tests.
    Window* sheet() const { return mCustomFormatSheet; }
    bool hasLoadedInterface() const;
    int interfaceLoadCount() const noexcept { return mInterfaceLoads; }
    TextField* formatNameTextField() const { return mFormatNameTextField; }
    Button* saveButton() const { return mSaveButton; }
    Button* formatManageButton() const { return mFormatManageButton; }
    PopUpButton* formatTypePopUp() const { return mFormatTypePopUp; }
    TableView* formatListTableView() const { return mFormatListTableView; }
    Button* moveFormatUpButton() const { return mMoveFormatUpButton; }
    Button* moveFormatDownButton() const { return mMoveFormatDownButton; }
    Button* removeFormatButton() const { return mRemoveFormatButton; }
    TokenField* customDatePatternField() const { return mCustomDatePatternField; }
    TextField* sampleFormattedDateField() const { return mSampleFormattedDateField; }
    TokenField* numberPaletteField(int index) const;
    TokenField* datePaletteField(int index) const;
    KRUCustomFormatDateTokenDelegate* dateTokenDelegate() const { return mDateTokenDelegate.get(); }
    MutableArray* managedFormatList() const { return mManagedFormatList.get(); }
    TabView* formatCreateManageTabView() const { return mFormatCreateManageTabView; }
    TabView* formatTypeTabView() const { return mFormatTypeTabView; }
    KRUCustomFormatSheetMode currentMode() const;

    // Helpers the sheet's rules are built from.
    static int tagFromFormatType(KRUCustomFormatType type);
    static int indexOfFormatWithName(const QString& name, const Array* list);
    QString nextAvailableDefaultFormatName() const;
    /// The format of the number page: the first row's, or a conditional format of all rows.
    Ref<KRUNumberFormatting> representedNumberFormatWithName(const QString& name) const;

protected:
    KRUCustomFormatSheetController();
    ~KRUCustomFormatSheetController() override;

private:
    friend struct KRUCustomFormatSheetInterface;
    void setSampleDate(double moment);
    int indexOfManagedFormatWithName(const QString& name) const;
    int indexOfDocumentFormatWithName(const QString& name) const;
    void showAppropriateNumberFormatConditionControls();
    MutableArray* documentCustomFormatList() const;
    void updateFormatListTableViewControls();
    void resizeSheetContentBy(float delta);
    void endSheetWithCode(int code);
    /// Tells each tab view that can switch its page animation on and off
    /// ("setDisableAnimationWithNumber:") to do so; others are left alone.
    void setDisableTabViewAnimation(bool disable);

    Window* mCustomFormatSheet = nullptr;
    TabView* mFormatCreateManageTabView = nullptr;
    Button* mFormatManageButton = nullptr;
    TableView* mFormatListTableView = nullptr;
    Button* mMoveFormatUpButton = nullptr;
    Button* mMoveFormatDownButton = nullptr;
    Button* mRemoveFormatButton = nullptr;
    PopUpButton* mFormatTypePopUp = nullptr;
    TextField* mFormatNameTextField = nullptr;
    Button* mSaveButton = nullptr;
    TabView* mFormatTypeTabView = nullptr;
    Box* mNumberFormatsBox = nullptr;
    TextField* mSampleFormattedDateField = nullptr;
    TokenField* mCustomDatePatternField = nullptr;
    std::vector<TokenField*> mDatePalette;   // d, EEEE, F, D, G, MMMM, W, w, yyyy, Q, h, mm, ss, a, SSS
    std::vector<TokenField*> mNumberPalette; // integers, decimals, scale, currency, spaces, entered text
    Ref<KRUNibLoader> mNibLoader;
    Ref<KRUCustomFormatDateTokenDelegate> mDateTokenDelegate;
    Ref<KRUCustomFormatNumberTokenDelegate> mNumberTokenDelegate;
    Ref<MutableArray> mManagedFormatList;
    bool mHasSampleDate = false;
    double mSampleDate = 0;
    std::vector<Ref<KRUCustomFormatNumberFormatViewController>> mNumberFormatViewControllers;
    WeakRef<Object> mOwner;
    Ref<Dictionary> mContext;
    int mInterfaceLoads = 0;
};
