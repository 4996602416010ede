#include "KRUCustomFormatNumberFormatViewController.h"

#include "FormattersBundle.h"
#include "KRUAssert.h"
#include "KRUBundle.h"
#include "KRUCustomFormatNumberTokenDelegate.h"
#include "KRUCustomFormatSheetController.h"
#include "KRUCustomFormatTokenField.h"
#include "KRUImageAdditions.h"
#include "KRUNumberFormat.h"

#include "Button.h"
#include "Image.h"
#include "MenuItem.h"
#include "PopUpButton.h"
#include "TextAttachment.h"
#include "TextField.h"
#include "TokenField.h"
#include "View.h"

#include "AttributedString.h"
#include "Dictionary.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "ParagraphStyle.h"

TV_DEFINE_CLASS(KRUCustomFormatNumberFormatViewController, Object)

namespace {

constexpr int kRowFirstZeroConditionTag = 876;
constexpr int kRowFirstParameterConditionTag = 881;
constexpr int kRowLastConditionTag = 885;
constexpr Rect kRowWideSampleTextFieldRect = Rect::makeXYWH(13, 57, 436, 17);
// Laid out beside the condition controls; every new row sets it again from its own layout.
Rect sRowNarrowSampleTextFieldRect = Rect::makeXYWH(270, 57, 179, 17);

template <void (KRUCustomFormatNumberFormatViewController::*Method)(Object*)>
Ref<Object> rowAction(Object& self, const Arguments& arguments)
{
    (static_cast<KRUCustomFormatNumberFormatViewController&>(self).*Method)(arguments.empty() ? nullptr
                                                                                             : arguments.front().get());
    return nullptr;
}

[[maybe_unused]] const bool rowActions = [] {
    using C = KRUCustomFormatNumberFormatViewController;
    C::staticClass().addMethod(Selector("takeConditionTypeFrom:"), [](Object& self, const Arguments& arguments) -> Ref<Object> {
        static_cast<C&>(self).takeConditionTypeFrom(arguments.empty() ? nullptr : arguments.front().get());
        return nullptr;
    });
    C::staticClass().addMethod(Selector("takeConditionParameterFrom:"),
                               [](Object& self, const Arguments& arguments) -> Ref<Object> {
                                   static_cast<C&>(self).takeConditionParameterFrom(
                                       arguments.empty() ? nullptr : arguments.front().get());
                                   return nullptr;
                               });
    C::staticClass().addMethod(Selector("addFormat:"), &rowAction<&C::addFormat>);
    C::staticClass().addMethod(Selector("removeFormat:"), &rowAction<&C::removeFormat>);
    return true;
}();

} // namespace

Ref<KRUCustomFormatNumberFormatViewController> KRUCustomFormatNumberFormatViewController::create(
    KRUCustomFormatSheetController* sheetController)
{
    return Ref<KRUCustomFormatNumberFormatViewController>::adopt(new KRUCustomFormatNumberFormatViewController(sheetController));
}

KRUCustomFormatNumberFormatViewController::KRUCustomFormatNumberFormatViewController(
    KRUCustomFormatSheetController* sheetController)
    : mSheetController(sheetController)
    , mSampleText(formattersbundle::localizedString(QStringLiteral("Sample Text")))
    , mConditionParameter(Number::fromDouble(0.0))
{
    // The row's views: 83 points high, the token field across the top, the condition controls
    // and the sample line below it.
    mView = View::create(Rect::makeXYWH(0, 0, 463, 83));
    Ref<KRUCustomFormatTokenField> tokenField = KRUCustomFormatTokenField::create(Rect::makeXYWH(13, 30, 386, 22));
    tokenField->setEditable(true);
    mView->addSubview(tokenField.get());
    mTokenField = tokenField.get();

    Ref<PopUpButton> popUp = PopUpButton::create(Rect::makeXYWH(13, 57, 180, 20));
    static const char* const titles[] = {"Equal to zero", "Less than zero", "Less than or equal to zero",
                                         "Greater than zero", "Greater than or equal to zero", "Equal to",
                                         "Less than", "Less than or equal to", "Greater than",
                                         "Greater than or equal to"};
    for (int i = 0; i < 10; ++i) {
        popUp->addItemWithTitle(formattersbundle::localizedString(QString::fromLatin1(titles[i])));
        popUp->lastItem()->setTag(kRowFirstZeroConditionTag + i);
    }
    popUp->setTarget(this);
    popUp->setAction(Selector("takeConditionTypeFrom:"));
    mView->addSubview(popUp.get());
    mConditionPopUp = popUp.get();

    Ref<TextField> parameter = TextField::create(Rect::makeXYWH(200, 57, 60, 20));
    parameter->setTarget(this);
    parameter->setAction(Selector("takeConditionParameterFrom:"));
    mView->addSubview(parameter.get());
    mConditionParameterTextField = parameter.get();

    Ref<TextField> sample = TextField::create(Rect::makeXYWH(270, 57, 179, 17));
    sample->setEditable(false);
    sample->setBezeled(false);
    sample->setDrawsBackground(false);
    mView->addSubview(sample.get());
    mSampleTextField = sample.get();
    sRowNarrowSampleTextFieldRect = sample->frame();

    Ref<TextField> explanation = TextField::create(Rect::makeXYWH(13, 57, 250, 17));
    explanation->setEditable(false);
    explanation->setBezeled(false);
    explanation->setDrawsBackground(false);
    explanation->setStringValue(formattersbundle::localizedString(
        QStringLiteral("Used when none of the conditions below applies")));
    explanation->setHidden(true);
    mView->addSubview(explanation.get());
    mDefaultConditionExplanationTextField = explanation.get();

    auto rowButton = [this](const Rect& frame, const char* title, const char* action) {
        Ref<Button> made = Button::create(frame);
        made->setTitle(QString::fromLatin1(title));
        made->setTarget(this);
        made->setAction(Selector(action));
        mView->addSubview(made.get());
        return made.get();
    };
    mAddFormatButton = rowButton(Rect::makeXYWH(405, 30, 22, 22), "+", "addFormat:");
    mRemoveFormatButton = rowButton(Rect::makeXYWH(431, 30, 22, 22), "-", "removeFormat:");

    mNumberTokenDelegate = KRUCustomFormatNumberTokenDelegate::create(this);
    mNumberTokenDelegate->prepareTokenFieldWithToken(
        mTokenField, KRUCustomNumberFormatIntegerTokenRepresentedString(4, true, QStringLiteral("#")));
    updateSample();
    mConditionPopUp->setHidden(true);
    mConditionParameterTextField->setHidden(true);
    setConditionType(0);
    setConditionParameter(Number::fromDouble(0.0).get());
}

KRUCustomFormatNumberFormatViewController::~KRUCustomFormatNumberFormatViewController()
{
    if (mTokenField)
        mTokenField->setDelegate(nullptr);
    if (mNumberTokenDelegate)
        mNumberTokenDelegate->clearViewController();
    mSheetController = nullptr;
}

void KRUCustomFormatNumberFormatViewController::addFormat(Object*)
{
    if (mSheetController)
        mSheetController->addNumberFormatAtIndex(int(mFormatNumber) + 1, true);
}

void KRUCustomFormatNumberFormatViewController::removeFormat(Object*)
{
    // The sheet lets go of the row; the row stays until its own action is over.
    Ref<KRUCustomFormatNumberFormatViewController> keep = Ref<KRUCustomFormatNumberFormatViewController>::retain(this);
    if (mSheetController)
        mSheetController->removeNumberFormatAtIndex(int(mFormatNumber));
}

void KRUCustomFormatNumberFormatViewController::setShowDefaultConditionExplanationText(bool show)
{
    mDefaultConditionExplanationTextField->setHidden(!show);
}

void KRUCustomFormatNumberFormatViewController::setAddFormatEnabled(bool enabled)
{
    mAddFormatButton->setEnabled(enabled);
}

void KRUCustomFormatNumberFormatViewController::setAddFormatShown(bool shown)
{
    mAddFormatButton->setHidden(!shown);
}

void KRUCustomFormatNumberFormatViewController::setRemoveFormatEnabled(bool enabled)
{
    mRemoveFormatButton->setEnabled(enabled);
}

void KRUCustomFormatNumberFormatViewController::setRemoveFormatShown(bool shown)
{
    mRemoveFormatButton->setHidden(!shown);
}

void KRUCustomFormatNumberFormatViewController::setWideSampleTextField()
{
    mSampleTextField->setFrame(kRowWideSampleTextFieldRect);
}

void KRUCustomFormatNumberFormatViewController::setNarrowSampleTextField()
{
    mSampleTextField->setFrame(sRowNarrowSampleTextFieldRect);
}

std::int32_t KRUCustomFormatNumberFormatViewController::conditionType() const
{
    return mConditionPopUp->isHidden() ? -1 : mConditionType;
}

void KRUCustomFormatNumberFormatViewController::setConditionType(std::int32_t type)
{
    mConditionType = type;
    updateConditionControlState();
}

Ref<Number> KRUCustomFormatNumberFormatViewController::conditionParameter() const
{
    if (mConditionParameterTextField->isHidden())
        return Number::fromDouble(0.0);
    return mConditionParameter;
}

void KRUCustomFormatNumberFormatViewController::setConditionParameter(Number* parameter)
{
    mConditionParameter = parameter ? Ref<Number>::retain(parameter) : Number::fromDouble(0.0);
    updateConditionControlState();
}

std::int32_t KRUCustomFormatNumberFormatViewController::conditionTypeFromTag(int tag) const
{
    if (tag < kRowFirstZeroConditionTag || tag > kRowLastConditionTag) {
        KRU_ASSERT(false, "Unexpected tag in custom format view controller!");
        return -1;
    }
    return (tag - kRowFirstZeroConditionTag) % 5;
}

void KRUCustomFormatNumberFormatViewController::takeConditionTypeFrom(Object* sender)
{
    auto* popUp = objectCast<PopUpButton>(sender);
    MenuItem* item = popUp ? popUp->selectedItem() : nullptr;
    if (!item)
        return;
    const int tag = item->tag();
    mConditionType = conditionTypeFromTag(tag);
    mConditionParameterTextField->setHidden(tag < kRowFirstParameterConditionTag);
}

void KRUCustomFormatNumberFormatViewController::takeConditionParameterFrom(Object* sender)
{
    auto* field = objectCast<TextField>(sender);
    if (field)
        setConditionParameter(Number::fromDouble(field->doubleValue()).get());
}

void KRUCustomFormatNumberFormatViewController::setShowConditionControls(bool show)
{
    mConditionPopUp->setHidden(!show);
    mConditionParameterTextField->setHidden(!show);
    updateConditionControlState();
}

void KRUCustomFormatNumberFormatViewController::updateConditionControlState()
{
    const double parameter = mConditionParameter ? mConditionParameter->doubleValue() : 0.0;
    const int type = mConditionType >= 0 && mConditionType <= 3 ? mConditionType : 4;
    mConditionPopUp->selectItemWithTag((parameter == 0.0 ? kRowFirstZeroConditionTag : kRowFirstParameterConditionTag) + type);
    mConditionParameterTextField->setDoubleValue(parameter);
    if (!mConditionPopUp->isHidden())
        mConditionParameterTextField->setHidden(parameter == 0.0);
}

void KRUCustomFormatNumberFormatViewController::setSampleNumber(Number* number)
{
    mSampleNumber = number ? number->doubleValue() : 0.0;
    updateSample();
}

void KRUCustomFormatNumberFormatViewController::setSampleText(const QString& text)
{
    mSampleText = text;
    updateSample();
}

Ref<KRUNumberFormat> KRUCustomFormatNumberFormatViewController::representedNumberFormatWithName(const QString& name) const
{
    mTokenField->validateEditing();
    return mNumberTokenDelegate->numberFormatForTokenField(mTokenField, name);
}

void KRUCustomFormatNumberFormatViewController::updateSample()
{
    if (!mTokenField || !mSampleTextField || !mNumberTokenDelegate)
        return;
    Ref<KRUNumberFormat> format = representedNumberFormatWithName(QString());
    if (!format) {
        // The badge goes after the words as an attachment, right-aligned with the line.
        Ref<MutableAttributedString> line = MutableAttributedString::make(
            formattersbundle::localizedString(QStringLiteral("Invalid Format")) + QLatin1Char(' '));
        if (Ref<Image> named = imageNamedInBundle(QStringLiteral("format-error"), GetKRUBundle())) {
            // A copy takes the line's size, so the image the bundle shares keeps its own.
            Ref<Image> badge = Image::make(named->bitmap());
            badge->setScalesWhenResized(true);
            badge->setSize(Size{13, 13});
            Ref<MutableDictionary> attributes = MutableDictionary::make();
            attributes->setObject(TextAttachment::make(badge), AttributeName::Attachment);
            attributes->setObject(Number::fromFloat(-1.0f), AttributeName::BaselineOffset);
            line->appendAttributedString(*AttributedString::make(QString(QChar(0xFFFC)), attributes));
        }
        mSampleTextField->setObjectValue(line.get());
        mSampleTextField->setAlignment(TextAlignment::Right);
        if (mSheetController)
            mSheetController->updateSaveButtonEnabledState();
        return;
    }
    mSampleTextField->setAlignment(TextAlignment::Natural);
    QString text;
    if (format->isTextFormat())
        text = format->stringFromString(mSampleText);
    else
        text = format->stringFromDoubleForceSuppressMinusSign(mSampleNumber, mFormatNumber != 0);
    mSampleTextField->setStringValue(text.isNull() ? QString(QLatin1String("")) : text);
    if (mSheetController)
        mSheetController->updateSaveButtonEnabledState();
}
