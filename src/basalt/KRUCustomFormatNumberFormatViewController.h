#pragma once

#include "Object.h"

#include <QString>

#include <cstdint>

class Button;
class KRUCustomFormatNumberTokenDelegate;
class KRUCustomFormatSheetController;
class KRUNumberFormat;
class Number;
class PopUpButton;
class TextField;
class TokenField;
class View;

/// One row of the number page where a custom format is built: the row's token field, a sample
/// line showing a sample value in the row's format, and the condition (compare the value with
/// zero or with a number) under which a row after the first is used. The row's index is its
/// format number; the first row (0) is the default format.
///
/// The row's views are made in code when the row is made; everything it decides (the sample
/// line, the condition controls, the format) is reachable without showing them.
class KRUCustomFormatNumberFormatViewController : public Object {
    TV_OBJECT(KRUCustomFormatNumberFormatViewController)
public:
    /// A row of the sheet (not retained; the sheet owns its rows).
    static Ref<KRUCustomFormatNumberFormatViewController> create(KRUCustomFormatSheetController* sheetController);

    View* view() const { return mView.get(); }
    TokenField* tokenField() const { return mTokenField; }
    TextField* sampleTextField() const { return mSampleTextField; }
    PopUpButton* conditionPopUp() const { return mConditionPopUp; }
    TextField* conditionParameterTextField() const { return mConditionParameterTextField; }
    KRUCustomFormatNumberTokenDelegate* numberTokenDelegate() const { return mNumberTokenDelegate.get(); }

    std::uint8_t formatNumber() const { return mFormatNumber; }
    void setFormatNumber(std::uint8_t number) { mFormatNumber = number; }

    /// -1 while the condition pop-up is hidden.
    std::int32_t conditionType() const;
    void setConditionType(std::int32_t type);
    /// 0 while the parameter field is hidden.
    Ref<Number> conditionParameter() const;
    void setConditionParameter(Number* parameter);
    /// The pop-up's action: the type of the chosen item; tags 876 to 880 compare with zero and
    /// hide the parameter field, 881 to 885 show it.
    void takeConditionTypeFrom(Object* sender);
    void takeConditionParameterFrom(Object* sender);
    void setShowConditionControls(bool show);
    void setShowDefaultConditionExplanationText(bool show);
    void setAddFormatEnabled(bool enabled);
    void setAddFormatShown(bool shown);
    void setRemoveFormatEnabled(bool enabled);
    void setRemoveFormatShown(bool shown);
    /// The sample line across the row (one row) or beside the condition controls (more rows).
    void setWideSampleTextField();
    void setNarrowSampleTextField();
    /// The sheet adds a row after this one, its token field the first responder.
    void addFormat(Object* sender);
    /// The sheet removes this row.
    void removeFormat(Object* sender);
    Button* addFormatButton() const { return mAddFormatButton; }
    Button* removeFormatButton() const { return mRemoveFormatButton; }
    TextField* defaultConditionExplanationTextField() const { return mDefaultConditionExplanationTextField; }
    /// Forgets the sheet (it is going away).
    void clearSheetController() { mSheetController = nullptr; }

    void setSampleNumber(Number* number);
    void setSampleText(const QString& text);
    double sampleNumber() const { return mSampleNumber; }

    /// Validates the token field and answers the format its tokens make, or null.
    Ref<KRUNumberFormat> representedNumberFormatWithName(const QString& name) const;
    /// Shows the sample value in the row's format, or "Invalid Format".
    void updateSample();

    /// The condition type of a pop-up tag; a tag outside 876 to 885 is reported and gives -1.
    std::int32_t conditionTypeFromTag(int tag) const;

protected:
    explicit KRUCustomFormatNumberFormatViewController(KRUCustomFormatSheetController* sheetController);
    ~KRUCustomFormatNumberFormatViewController() override;

private:
    void updateConditionControlState();

    Ref<View> mView;
    TokenField* mTokenField = nullptr;
    TextField* mSampleTextField = nullptr;
    PopUpButton* mConditionPopUp = nullptr;
    TextField* mConditionParameterTextField = nullptr;
    TextField* mDefaultConditionExplanationTextField = nullptr;
    Button* mAddFormatButton = nullptr;
    Button* mRemoveFormatButton = nullptr;
    KRUCustomFormatSheetController* mSheetController = nullptr;
    std::uint8_t mFormatNumber = 0;
    Ref<KRUCustomFormatNumberTokenDelegate> mNumberTokenDelegate;
    double mSampleNumber = 123.123;
    QString mSampleText;
    std::int32_t mConditionType = 0;
    Ref<Number> mConditionParameter;
};
