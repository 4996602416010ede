#include "KRUCustomFormatSheetController.h"

#include "FormattersBundle.h"
#include "KRUAssert.h"
#include "KRUBundle.h"
#include "KRUConditionalNumberFormat.h"
#include "KRUControlAdditions.h"
#include "KRUCustomFormatDateTokenDelegate.h"
#include "KRUCustomFormatNumberFormatViewController.h"
#include "KRUCustomFormatNumberTokenDelegate.h"
#include "KRUCustomFormatTableView.h"
#include "KRUCustomFormatTokenField.h"
#include "KRUDateFormat.h"
#include "KRUDateFormatter.h"
#include "KRUNibLoader.h"
#include "KRUNumberFormat.h"
#include "KRUNumberFormatter.h"
#include "KRUPair.h"

#include "Alert.h"
#include "Application.h"
#include "Box.h"
#include "Button.h"
#include "HelpManager.h"
#include "MenuItem.h"
#include "Nib.h"
#include "PopUpButton.h"
#include "TableColumn.h"
#include "TextField.h"
#include "TokenField.h"
#include "Window.h"

#include "Bundle.h"
#include "Date.h"
#include "Dictionary.h"
#include "IndexSet.h"
#include "Locale.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "MutableString.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "String.h"

#include <mutex>

TV_DEFINE_CLASS(KRUCustomFormatSheetController, Object)

const QString KRUCustomFormatTabViewIdentifierNumberText = QStringLiteral("numbertext");
const QString KRUCustomFormatTabViewIdentifierDateTime = QStringLiteral("datetime");
const QString KRUCustomFormatTabViewIdentifierDuration = QStringLiteral("duration");
const QString KRUCustomFormatTabViewIdentifierFormatCreate = QStringLiteral("formatcreate");
const QString KRUCustomFormatTabViewIdentifierFormatManage = QStringLiteral("formatmanage");

namespace {

constexpr float kSheetRowHeight = 83.0f;
constexpr float kSheetNumberPageBaseHeight = 311.0f;
constexpr float kSheetDatePageHeight = 516.0f;
constexpr float kSheetWidth = 480.0f;
constexpr int kSheetNumberTag = 222;
constexpr int kSheetDateTag = 223;
constexpr int kSheetDurationTag = 224;

QString sheetLocalized(const char* key)
{
    return formattersbundle::localizedString(QString::fromLatin1(key));
}

template <void (KRUCustomFormatSheetController::*Method)(Object*)>
void sheetAddAction(const char* selector)
{
    KRUCustomFormatSheetController::staticClass().addMethod(
        Selector(selector), [](Object& self, const Arguments& arguments) -> Ref<Object> {
            (static_cast<KRUCustomFormatSheetController&>(self).*Method)(arguments.empty() ? nullptr
                                                                                         : arguments.front().get());
            return nullptr;
        });
}

} // namespace

// The sheet's interface, built in code: the create and manage pages, the type pop-up and the name
// field above the three type pages, and the buttons along the bottom.
struct KRUCustomFormatSheetInterface {
    static std::vector<Ref<Object>> build(Object* owner)
    {
        auto* sheet = objectCast<KRUCustomFormatSheetController>(owner);
        const float height = kSheetNumberPageBaseHeight + kSheetRowHeight;
        Ref<Panel> panel = Panel::create(Rect::makeXYWH(0, 0, kSheetWidth, height), WindowStyle::Titled);
        panel->setHidesOnDeactivate(false);
        View* content = panel->contentView();

        auto button = [&](View* parent, const Rect& frame, const char* title, const char* action) {
            Ref<Button> made = Button::create(frame);
            made->setTitle(sheetLocalized(title));
            made->setTarget(owner);
            made->setAction(Selector(action));
            parent->addSubview(made.get());
            return made.get();
        };
        Button* save = button(content, Rect::makeXYWH(380, 12, 88, 32), "OK", "saveCustomFormatSheet:");
        save->setKeyEquivalent(QStringLiteral("\r"));
        Button* cancel = button(content, Rect::makeXYWH(290, 12, 88, 32), "Cancel", "cancelCustomFormatSheet:");
        cancel->setKeyEquivalent(QStringLiteral("\x1b"));
        button(content, Rect::makeXYWH(12, 14, 25, 25), "?", "showHelp:");
        Button* manage = button(content, Rect::makeXYWH(45, 12, 140, 32), "Manage Formats", "manageFormats:");

        Ref<TabView> createManage = TabView::create(Rect::makeXYWH(0, 50, kSheetWidth, height - 50));
        createManage->setTabViewType(TabViewType::NoTabsNoBorder);
        createManage->setAutoresizingMask(ViewAutoresizing::WidthSizable | ViewAutoresizing::HeightSizable);
        content->addSubview(createManage.get());

        // The create page.
        Ref<TabViewItem> createItem = TabViewItem::create(KRUCustomFormatTabViewIdentifierFormatCreate);
        Ref<View> createView = View::create(createManage->contentRect());
        createItem->setView(createView.get());
        const float pageHeight = createView->frame().size.height;
        Ref<PopUpButton> typePopUp = PopUpButton::create(Rect::makeXYWH(12, pageHeight - 30, 160, 22));
        for (const auto& [title, tag] : {std::pair{"Number & Text", kSheetNumberTag}, std::pair{"Date & Time", kSheetDateTag},
                                         std::pair{"Duration", kSheetDurationTag}}) {
            typePopUp->addItemWithTitle(sheetLocalized(title));
            typePopUp->lastItem()->setTag(tag);
        }
        typePopUp->setTarget(owner);
        typePopUp->setAction(Selector("takeFormatTypeFrom:"));
        typePopUp->setAutoresizingMask(ViewAutoresizing::MinYMargin);
        createView->addSubview(typePopUp.get());
        Ref<TextField> name = TextField::create(Rect::makeXYWH(180, pageHeight - 30, 288, 22));
        name->setAutoresizingMask(ViewAutoresizing::MinYMargin | ViewAutoresizing::WidthSizable);
        createView->addSubview(name.get());

        Ref<TabView> typeTabs = TabView::create(Rect::makeXYWH(0, 0, kSheetWidth, pageHeight - 40));
        typeTabs->setTabViewType(TabViewType::NoTabsNoBorder);
        typeTabs->setAutoresizingMask(ViewAutoresizing::WidthSizable | ViewAutoresizing::HeightSizable);
        createView->addSubview(typeTabs.get());

        // Number page: the rows' box and the palette.
        Ref<TabViewItem> numberItem = TabViewItem::create(KRUCustomFormatTabViewIdentifierNumberText);
        Ref<View> numberView = View::create(typeTabs->contentRect());
        const float numberHeight = numberView->frame().size.height;
        Ref<Box> rows = Box::create(Rect::makeXYWH(0, 90, kSheetWidth, std::max(0.0f, numberHeight - 90)));
        rows->setAutoresizingMask(ViewAutoresizing::WidthSizable | ViewAutoresizing::HeightSizable);
        numberView->addSubview(rows.get());
        std::vector<TokenField*> numberPalette;
        for (int i = 0; i < 6; ++i) {
            Ref<KRUCustomFormatTokenField> token = KRUCustomFormatTokenField::create(Rect::makeXYWH(12 + 76 * i, 40, 70, 22));
            token->setEditable(false);
            token->setSelectable(true);
            numberView->addSubview(token.get());
            numberPalette.push_back(token.get());
        }
        numberItem->setView(numberView.get());
        typeTabs->addTabViewItem(numberItem.get());

        // Date page: the pattern, its sample and the palette.
        Ref<TabViewItem> dateItem = TabViewItem::create(KRUCustomFormatTabViewIdentifierDateTime);
        Ref<View> dateView = View::create(typeTabs->contentRect());
        const float dateHeight = dateView->frame().size.height;
        Ref<KRUCustomFormatTokenField> pattern = KRUCustomFormatTokenField::create(Rect::makeXYWH(12, dateHeight - 40, 456, 22));
        pattern->setEditable(true);
        pattern->setAutoresizingMask(ViewAutoresizing::MinYMargin | ViewAutoresizing::WidthSizable);
        dateView->addSubview(pattern.get());
        Ref<TextField> sample = TextField::create(Rect::makeXYWH(12, dateHeight - 70, 456, 17));
        sample->setEditable(false);
        sample->setBezeled(false);
        sample->setDrawsBackground(false);
        sample->setAutoresizingMask(ViewAutoresizing::MinYMargin | ViewAutoresizing::WidthSizable);
        dateView->addSubview(sample.get());
        std::vector<TokenField*> datePalette;
        for (int i = 0; i < 15; ++i) {
            Ref<KRUCustomFormatTokenField> token =
                KRUCustomFormatTokenField::create(Rect::makeXYWH(12 + 92 * float(i % 5), 12 + 30 * float(i / 5), 86, 22));
            token->setEditable(false);
            token->setSelectable(true);
            dateView->addSubview(token.get());
            datePalette.push_back(token.get());
        }
        dateItem->setView(dateView.get());
        typeTabs->addTabViewItem(dateItem.get());

        Ref<TabViewItem> durationItem = TabViewItem::create(KRUCustomFormatTabViewIdentifierDuration);
        durationItem->setView(View::create(typeTabs->contentRect()).get());
        typeTabs->addTabViewItem(durationItem.get());
        createManage->addTabViewItem(createItem.get());

        // The manage page: the list and its buttons.
        Ref<TabViewItem> manageItem = TabViewItem::create(KRUCustomFormatTabViewIdentifierFormatManage);
        Ref<View> manageView = View::create(createManage->contentRect());
        const float manageHeight = manageView->frame().size.height;
        Ref<KRUCustomFormatTableView> list = KRUCustomFormatTableView::create(Rect::makeXYWH(12, 40, 456, manageHeight - 52));
        list->setAutoresizingMask(ViewAutoresizing::WidthSizable | ViewAutoresizing::HeightSizable);
        list->addTableColumn(TableColumn::create(QStringLiteral("name")).get());
        manageView->addSubview(list.get());
        Button* up = button(manageView.get(), Rect::makeXYWH(12, 8, 100, 28), "Move Up", "moveFormatUp:");
        Button* down = button(manageView.get(), Rect::makeXYWH(116, 8, 100, 28), "Move Down", "moveFormatDown:");
        Button* remove = button(manageView.get(), Rect::makeXYWH(368, 8, 100, 28), "Remove", "removeFormat:");
        manageItem->setView(manageView.get());
        createManage->addTabViewItem(manageItem.get());

        if (sheet) {
            sheet->mCustomFormatSheet = panel.get();
            sheet->mFormatCreateManageTabView = createManage.get();
            sheet->mFormatManageButton = manage;
            sheet->mFormatListTableView = list.get();
            sheet->mMoveFormatUpButton = up;
            sheet->mMoveFormatDownButton = down;
            sheet->mRemoveFormatButton = remove;
            sheet->mFormatTypePopUp = typePopUp.get();
            sheet->mFormatNameTextField = name.get();
            sheet->mSaveButton = save;
            sheet->mFormatTypeTabView = typeTabs.get();
            sheet->mNumberFormatsBox = rows.get();
            sheet->mSampleFormattedDateField = sample.get();
            sheet->mCustomDatePatternField = pattern.get();
            sheet->mDatePalette = datePalette;
            sheet->mNumberPalette = numberPalette;
            createManage->setDelegate(sheet);
            list->setDataSource(sheet);
        }
        return {panel};
    }
};

namespace {

void sheetRegisterInterface()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Nib::registerNib(*GetKRUBundle(), QStringLiteral("KRUCustomFormatSheet"), &KRUCustomFormatSheetInterface::build);
        using C = KRUCustomFormatSheetController;
        sheetAddAction<&C::saveCustomFormatSheet>("saveCustomFormatSheet:");
        sheetAddAction<&C::cancelCustomFormatSheet>("cancelCustomFormatSheet:");
        sheetAddAction<&C::takeFormatTypeFrom>("takeFormatTypeFrom:");
        sheetAddAction<&C::showHelp>("showHelp:");
        sheetAddAction<&C::manageFormats>("manageFormats:");
        sheetAddAction<&C::moveFormatUp>("moveFormatUp:");
        sheetAddAction<&C::moveFormatDown>("moveFormatDown:");
        sheetAddAction<&C::removeFormat>("removeFormat:");
        C::staticClass().addMethod(Selector("controlTextDidChange:"), [](Object& self, const Arguments& arguments) {
            static_cast<C&>(self).controlTextDidChange(
                arguments.empty() ? nullptr : objectCast<Notification>(arguments.front().get()));
            return Ref<Object>();
        });
        C::staticClass().addMethod(Selector("tableViewSelectionDidChange:"), [](Object& self, const Arguments& arguments) {
            static_cast<C&>(self).tableViewSelectionDidChange(
                arguments.empty() ? nullptr : objectCast<Notification>(arguments.front().get()));
            return Ref<Object>();
        });
    });
}

} // namespace

Ref<KRUCustomFormatSheetController> KRUCustomFormatSheetController::create()
{
    return Ref<KRUCustomFormatSheetController>::adopt(new KRUCustomFormatSheetController());
}

KRUCustomFormatSheetController::KRUCustomFormatSheetController()
    : mDateTokenDelegate(KRUCustomFormatDateTokenDelegate::create(this))
    , mNumberTokenDelegate(KRUCustomFormatNumberTokenDelegate::create())
{
    sheetRegisterInterface();
}

KRUCustomFormatSheetController::~KRUCustomFormatSheetController()
{
    if (mFormatNameTextField)
        NotificationCenter::defaultCenter().removeObserver(this);
}

bool KRUCustomFormatSheetController::hasLoadedInterface() const
{
    return mNibLoader && mNibLoader->hasLoaded();
}

TokenField* KRUCustomFormatSheetController::numberPaletteField(int index) const
{
    return index >= 0 && std::size_t(index) < mNumberPalette.size() ? mNumberPalette[std::size_t(index)] : nullptr;
}

TokenField* KRUCustomFormatSheetController::datePaletteField(int index) const
{
    return index >= 0 && std::size_t(index) < mDatePalette.size() ? mDatePalette[std::size_t(index)] : nullptr;
}

int KRUCustomFormatSheetController::tagFromFormatType(KRUCustomFormatType type)
{
    switch (type) {
    case KRUCustomFormatTypeNumber: return kSheetNumberTag;
    case KRUCustomFormatTypeDateTime: return kSheetDateTag;
    case KRUCustomFormatTypeDuration: return kSheetDurationTag;
    default: return -1;
    }
}

void KRUCustomFormatSheetController::showSheetForWindow(Window* window, Object* owner, KRUCustomFormatSheetMode mode,
                                                        KRUCustomFormatType startingFormatType,
                                                        bool allowFormatTypeSwitch, Object* sampleValue,
                                                        KRUNumberFormatting* numberFormat, KRUDateFormat* dateFormat,
                                                        Object* contextInfo)
{
    KRU_ASSERT(startingFormatType != KRUCustomFormatTypeDuration, "unsupported custom format type!");
    if (!hasLoadedInterface()) {
        mNibLoader = KRUNibLoader::create();
        if (Ref<Nib> nib = Nib::createWithNibNamed(QStringLiteral("KRUCustomFormatSheet"), GetKRUBundle()))
            mNibLoader->loadNib(*nib, this);
        if (!mCustomFormatSheet)
            return;
        ++mInterfaceLoads;
        // What the interface file's connections do once it is loaded.
        selectFormatTypeTabViewItemFromTag(mFormatTypePopUp->selectedItem() ? mFormatTypePopUp->selectedItem()->tag() : -1);
        mFormatListTableView->setIntercellSpacing(Size{3, 6});
        NotificationCenter::defaultCenter().addObserver(this, Selector("controlTextDidChange:"),
                                                        ControlNotification::TextDidChange, mFormatNameTextField);
        NotificationCenter::defaultCenter().addObserver(this, Selector("tableViewSelectionDidChange:"),
                                                        TableViewNotification::SelectionDidChange, mFormatListTableView);
    }

    setDisableTabViewAnimation(true);
    mOwner = WeakRef<Object>(owner);
    mManagedFormatList = MutableArray::make();
    if (MutableArray* list = documentCustomFormatList()) {
        for (const Ref<Object>& format : *list)
            mManagedFormatList->addObject(format->copy());
    }

    mDateTokenDelegate->setDisplayTime(KRUCustomFormatDateTokenDelegate::kSampleMoment);
    mDateTokenDelegate->setLocale(Locale::current().get());
    static const char* const datePatterns[] = {"d", "EEEE", "F", "D", "G", "MMMM", "W", "w", "yyyy", "Q", "h", "mm", "ss", "a", "SSS"};
    for (std::size_t i = 0; i < mDatePalette.size(); ++i)
        mDateTokenDelegate->prepareTokenField(mDatePalette[i], QString::fromLatin1(datePatterns[i]));
    mDateTokenDelegate->prepareTokenField(mCustomDatePatternField,
                                          dateFormat ? dateFormat->format() : KRUDateFormatterCopyFormatStringForDateAndTimeStyles(2, 0));

    const QString numberTokens[] = {
        KRUCustomNumberFormatIntegerTokenRepresentedString(4, true, QStringLiteral("#")),
        KRUCustomNumberFormatDecimalTokenRepresentedString(2, QStringLiteral("#")),
        KRUCustomNumberFormatTokenStringOfType(KRUCustomNumberFormatTokenTypeScale, QStringLiteral("KK")),
        KRUCustomNumberFormatTokenStringOfType(KRUCustomNumberFormatTokenTypeCurrency, KRUNumberFormatter::currentLocaleCurrencyCode()),
        KRUCustomNumberFormatTokenStringOfType(KRUCustomNumberFormatTokenTypeSpace, QStringLiteral(" ")),
        KRUCustomNumberFormatTokenStringOfType(KRUCustomNumberFormatTokenTypeText, QStringLiteral("@")),
    };
    for (std::size_t i = 0; i < mNumberPalette.size(); ++i)
        mNumberTokenDelegate->prepareTokenFieldWithToken(mNumberPalette[i], numberTokens[i]);

    QString name;
    if (startingFormatType == KRUCustomFormatTypeNumber && numberFormat)
        name = numberFormat->formatName();
    else if (startingFormatType == KRUCustomFormatTypeDateTime && dateFormat)
        name = dateFormat->formatName();
    mFormatNameTextField->setStringValue(name.isEmpty() ? nextAvailableDefaultFormatName() : name);

    mFormatCreateManageTabView->selectTabViewItemWithIdentifier(KRUCustomFormatTabViewIdentifierFormatCreate);
    mFormatTypeTabView->selectTabViewItemWithIdentifier(KRUCustomFormatTabViewIdentifierNumberText);
    mFormatManageButton->setHidden(false);
    addNumberFormatAtIndex(0, false);

    auto tokensOf = [](const KRUNumberFormatting* format) {
        std::vector<Ref<Object>> tokens;
        if (format) {
            for (const QString& token : format->customNumberFormatTokens())
                tokens.push_back(MutableString::make(token));
        }
        return Array::make(std::move(tokens));
    };
    auto setRowTokens = [](KRUCustomFormatNumberFormatViewController* row, Array* tokens) {
        row->numberTokenDelegate()->setObjectValueForTokenField(nullptr, row->tokenField());
        row->numberTokenDelegate()->setObjectValueForTokenField(tokens, row->tokenField());
    };
    if (numberFormat && numberFormat->isCustom()) {
        if (auto* conditional = dynamic_cast<KRUConditionalNumberFormat*>(numberFormat)) {
            setRowTokens(mNumberFormatViewControllers[0].get(), tokensOf(conditional->defaultFormat()).get());
            for (std::size_t i = 0; i < conditional->conditionCount(); ++i) {
                addNumberFormatAtIndex(int(i) + 1, false);
                KRUCustomFormatNumberFormatViewController* row = mNumberFormatViewControllers[i + 1].get();
                Ref<KRUPair> condition = conditional->conditionAtIndex(std::uint8_t(i));
                auto* type = objectCast<Number>(condition->first().get());
                row->setConditionType(type ? type->intValue() : 0);
                row->setConditionParameter(objectCast<Number>(condition->second().get()));
                setRowTokens(row, tokensOf(conditional->formatAtIndex(std::uint8_t(i)).get()).get());
            }
        } else {
            setRowTokens(mNumberFormatViewControllers[0].get(), tokensOf(numberFormat).get());
        }
    }

    for (const auto& row : mNumberFormatViewControllers)
        row->updateSample();
    setSampleDate(KRUCustomFormatDateTokenDelegate::kSampleMoment);
    if (auto* number = objectCast<Number>(sampleValue)) {
        for (const auto& row : mNumberFormatViewControllers)
            row->setSampleNumber(number);
    } else if (auto* text = objectCast<String>(sampleValue)) {
        for (const auto& row : mNumberFormatViewControllers)
            row->setSampleText(text->string());
    } else if (auto* date = objectCast<Date>(sampleValue)) {
        setSampleDate(date->timeIntervalSinceReferenceDate());
    }
    updateSampleFormattedDate();

    if (mode == KRUCustomFormatSheetModeManage) {
        manageFormats(nullptr);
    } else {
        mFormatCreateManageTabView->selectTabViewItemWithIdentifier(KRUCustomFormatTabViewIdentifierFormatCreate);
        selectFormatTypeTabViewItemFromFormatType(startingFormatType);
        mFormatTypePopUp->selectItemWithTag(tagFromFormatType(startingFormatType));
    }
    mFormatTypePopUp->setEnabled(allowFormatTypeSwitch);
    setDisableTabViewAnimation(false);

    Ref<MutableDictionary> context = MutableDictionary::make();
    if (owner)
        context->setObject(Ref<Object>::retain(owner), QStringLiteral("owner"));
    if (contextInfo)
        context->setObject(Ref<Object>::retain(contextInfo), QStringLiteral("userContextInfo"));
    mContext = context;
    Ref<KRUCustomFormatSheetController> keep = Ref<KRUCustomFormatSheetController>::retain(this);
    Application::shared()->beginSheet(mCustomFormatSheet, window, [keep](Window* sheet, int returnCode) {
        Ref<Dictionary> ending = keep->mContext;
        keep->customFormatSheetDidEnd(sheet, returnCode, ending.get());
    });
}

void KRUCustomFormatSheetController::setDisableTabViewAnimation(bool disable)
{
    const Selector selector("setDisableAnimationWithNumber:");
    for (TabView* tabView : {mFormatCreateManageTabView, mFormatTypeTabView}) {
        if (tabView && tabView->respondsToSelector(selector))
            tabView->perform(selector, {Number::fromBool(disable)});
    }
}

void KRUCustomFormatSheetController::setSampleDate(double moment)
{
    mHasSampleDate = true;
    mSampleDate = moment;
}

MutableArray* KRUCustomFormatSheetController::documentCustomFormatList() const
{
    auto* owner = dynamic_cast<KRUCustomFormatSheetOwner*>(mOwner.lock().get());
    KRUCustomFormatDocument* document = owner ? owner->customFormatDocument() : nullptr;
    return document ? document->customCellFormats() : nullptr;
}

KRUCustomFormatSheetMode KRUCustomFormatSheetController::currentMode() const
{
    TabViewItem* selected = mFormatCreateManageTabView ? mFormatCreateManageTabView->selectedTabViewItem() : nullptr;
    return selected && selected->identifier() == KRUCustomFormatTabViewIdentifierFormatManage ? KRUCustomFormatSheetModeManage
                                                                                               : KRUCustomFormatSheetModeCreate;
}

float KRUCustomFormatSheetController::numberTabViewHeight() const
{
    return float(mNumberFormatViewControllers.size()) * kSheetRowHeight + kSheetNumberPageBaseHeight;
}

void KRUCustomFormatSheetController::resizeSheetContentBy(float delta)
{
    if (!mCustomFormatSheet || delta == 0)
        return;
    Rect frame = mCustomFormatSheet->frame();
    // The top edge stays where it is: the bottom moves by the change.
    frame.origin.y -= delta;
    frame.size.height += delta;
    mCustomFormatSheet->setFrame(frame, true, true);
}

void KRUCustomFormatSheetController::selectFormatTypeTabViewItemFromFormatType(KRUCustomFormatType type)
{
    selectFormatTypeTabViewItemFromTag(tagFromFormatType(type));
}

void KRUCustomFormatSheetController::selectFormatTypeTabViewItemFromTag(int tag)
{
    if (!mCustomFormatSheet || !mFormatTypeTabView)
        return;
    if (tag == kSheetNumberTag || tag == kSheetDateTag) {
        const Rect content = mCustomFormatSheet->contentRectForFrameRect(mCustomFormatSheet->frame());
        const float wanted = tag == kSheetNumberTag ? numberTabViewHeight() : kSheetDatePageHeight;
        resizeSheetContentBy(wanted - content.size.height);
        mFormatTypeTabView->selectTabViewItemWithIdentifier(tag == kSheetNumberTag ? KRUCustomFormatTabViewIdentifierNumberText
                                                                                   : KRUCustomFormatTabViewIdentifierDateTime);
    } else if (tag == kSheetDurationTag) {
        mFormatTypeTabView->selectTabViewItemWithIdentifier(KRUCustomFormatTabViewIdentifierDuration);
    }
}

KRUCustomFormatType KRUCustomFormatSheetController::selectedTabViewItemType() const
{
    TabViewItem* selected = mFormatTypeTabView ? mFormatTypeTabView->selectedTabViewItem() : nullptr;
    const QString identifier = selected ? selected->identifier() : QString();
    if (identifier == KRUCustomFormatTabViewIdentifierNumberText)
        return KRUCustomFormatTypeNumber;
    if (identifier == KRUCustomFormatTabViewIdentifierDateTime)
        return KRUCustomFormatTypeDateTime;
    if (identifier == KRUCustomFormatTabViewIdentifierDuration)
        return KRUCustomFormatTypeDuration;
    KRU_ASSERT(false, "Unknown custom format tab view item selected!");
    return KRUCustomFormatTypeNumber;
}

void KRUCustomFormatSheetController::takeFormatTypeFrom(Object* sender)
{
    auto* popUp = objectCast<PopUpButton>(sender);
    if (popUp && popUp->selectedItem())
        selectFormatTypeTabViewItemFromTag(popUp->selectedItem()->tag());
}

void KRUCustomFormatSheetController::addNumberFormatAtIndex(int index, bool makeFirstResponder)
{
    const int before = int(mNumberFormatViewControllers.size());
    index = std::clamp(index, 0, before);
    bool lessThanZero = false;
    bool equalToZero = false;
    for (const auto& row : mNumberFormatViewControllers) {
        const bool zero = row->conditionParameter()->doubleValue() == 0.0;
        lessThanZero = lessThanZero || (row->conditionType() == 1 && zero);
        equalToZero = equalToZero || (row->conditionType() == 0 && zero);
    }
    Ref<KRUCustomFormatNumberFormatViewController> row = KRUCustomFormatNumberFormatViewController::create(this);
    row->setConditionType(!lessThanZero ? 1 : !equalToZero ? 0 : 3);
    row->setConditionParameter(Number::fromDouble(0.0).get());

    // Rows above the new one keep their distance from the box's top, rows below it from its
    // bottom, while the sheet grows.
    for (int i = 0; i < before; ++i) {
        View* view = mNumberFormatViewControllers[std::size_t(i)]->view();
        view->setAutoresizingMask(ViewAutoresizing::WidthSizable |
                                  (i < index ? ViewAutoresizing::MinYMargin : ViewAutoresizing::MaxYMargin));
    }
    resizeSheetContentBy(row->view()->frame().size.height);
    View* box = mNumberFormatsBox ? mNumberFormatsBox->contentView() : nullptr;
    if (box) {
        Rect frame = row->view()->frame();
        frame.origin = Point{0, float(before - index) * kSheetRowHeight};
        frame.size.width = box->frame().size.width;
        row->view()->setFrame(frame);
        box->addSubview(row->view());
    }
    mNumberFormatViewControllers.insert(mNumberFormatViewControllers.begin() + index, row);
    if (makeFirstResponder && mCustomFormatSheet)
        mCustomFormatSheet->makeFirstResponder(row->tokenField());

    const int count = int(mNumberFormatViewControllers.size());
    for (int i = 0; i < count; ++i) {
        KRUCustomFormatNumberFormatViewController* each = mNumberFormatViewControllers[std::size_t(i)].get();
        each->view()->setAutoresizingMask(ViewAutoresizing::WidthSizable);
        each->setFormatNumber(std::uint8_t(i));
        each->setAddFormatEnabled(count <= kKRUCustomFormatMaxNumberFormats - 1);
        each->setRemoveFormatEnabled(count > 1);
    }
    mNumberFormatViewControllers.front()->setRemoveFormatShown(false);
    showAppropriateNumberFormatConditionControls();
    updateSaveButtonEnabledState();
}

void KRUCustomFormatSheetController::removeNumberFormatAtIndex(int index)
{
    if (index < 0 || std::size_t(index) >= mNumberFormatViewControllers.size())
        return;
    for (int i = 0; i < int(mNumberFormatViewControllers.size()); ++i) {
        View* view = mNumberFormatViewControllers[std::size_t(i)]->view();
        view->setAutoresizingMask(ViewAutoresizing::WidthSizable |
                                  (i < index ? ViewAutoresizing::MinYMargin : ViewAutoresizing::MaxYMargin));
    }
    // The row may be the sender of the action that removes it: it lives until this event ends.
    Ref<KRUCustomFormatNumberFormatViewController> row = mNumberFormatViewControllers[std::size_t(index)];
    row->view()->removeFromSuperview();
    mNumberFormatViewControllers.erase(mNumberFormatViewControllers.begin() + index);
    resizeSheetContentBy(-kSheetRowHeight);
    const int count = int(mNumberFormatViewControllers.size());
    for (int i = 0; i < count; ++i) {
        KRUCustomFormatNumberFormatViewController* each = mNumberFormatViewControllers[std::size_t(i)].get();
        each->view()->setAutoresizingMask(ViewAutoresizing::WidthSizable);
        each->setFormatNumber(std::uint8_t(i));
        each->setAddFormatEnabled(count <= kKRUCustomFormatMaxNumberFormats - 1);
        each->setRemoveFormatEnabled(count > 1);
    }
    showAppropriateNumberFormatConditionControls();
    updateSaveButtonEnabledState();
}

void KRUCustomFormatSheetController::showAppropriateNumberFormatConditionControls()
{
    const std::size_t count = mNumberFormatViewControllers.size();
    for (std::size_t i = 0; i < count; ++i) {
        KRUCustomFormatNumberFormatViewController* row = mNumberFormatViewControllers[i].get();
        row->setShowDefaultConditionExplanationText(count > 1 && i == 0);
        row->setShowConditionControls(count > 1 && i > 0);
        if (count == 1)
            row->setWideSampleTextField();
        else
            row->setNarrowSampleTextField();
    }
}

Ref<KRUNumberFormatting> KRUCustomFormatSheetController::representedNumberFormatWithName(const QString& name) const
{
    if (mNumberFormatViewControllers.empty())
        return nullptr;
    Ref<KRUNumberFormat> defaultFormat = mNumberFormatViewControllers.front()->representedNumberFormatWithName(name);
    if (mNumberFormatViewControllers.size() == 1 || !defaultFormat)
        return Ref<KRUNumberFormatting>(defaultFormat);
    Ref<MutableArray> formats = MutableArray::make();
    Ref<MutableArray> conditions = MutableArray::make();
    for (std::size_t i = 1; i < mNumberFormatViewControllers.size(); ++i) {
        KRUCustomFormatNumberFormatViewController* row = mNumberFormatViewControllers[i].get();
        Ref<KRUNumberFormat> format = row->representedNumberFormatWithName(QString());
        if (!format)
            return nullptr;
        formats->addObject(format);
        conditions->addObject(KRUPair::make(Number::fromInt(row->conditionType()), row->conditionParameter()));
    }
    return Ref<KRUNumberFormatting>(KRUConditionalNumberFormat::create(conditions.get(), formats.get(), defaultFormat, name));
}

void KRUCustomFormatSheetController::updateSaveButtonEnabledState()
{
    if (!mSaveButton || !mFormatNameTextField)
        return;
    mSaveButton->setEnabled(!mFormatNameTextField->stringValue().isEmpty() && representedNumberFormatWithName(QString()));
}

void KRUCustomFormatSheetController::updateSampleFormattedDate()
{
    if (!mSampleFormattedDateField)
        return;
    if (!mHasSampleDate) {
        mSampleFormattedDateField->setStringValue(QString(QLatin1String("")));
        return;
    }
    mCustomDatePatternField->validateEditing();
    Ref<Date> date = Date::make(mSampleDate);
    setStringValueSafely(*mSampleFormattedDateField,
                         KRUDateFormatterStringFromDateWithFormat(date.get(), mDateTokenDelegate->stringValueForTokenField(mCustomDatePatternField)));
}

int KRUCustomFormatSheetController::indexOfFormatWithName(const QString& name, const Array* list)
{
    if (!list)
        return -1;
    for (std::size_t i = 0; i < list->count(); ++i) {
        auto* format = dynamic_cast<KRUDataFormat*>(list->objectAtIndex(i).get());
        if (format && format->formatName() == name)
            return int(i);
    }
    return -1;
}

int KRUCustomFormatSheetController::indexOfManagedFormatWithName(const QString& name) const
{
    return indexOfFormatWithName(name, mManagedFormatList.get());
}

int KRUCustomFormatSheetController::indexOfDocumentFormatWithName(const QString& name) const
{
    return indexOfFormatWithName(name, documentCustomFormatList());
}

QString KRUCustomFormatSheetController::nextAvailableDefaultFormatName() const
{
    const QString format = sheetLocalized("Custom Format %d");
    MutableArray* list = documentCustomFormatList();
    const int count = list ? int(list->count()) : 0;
    auto nameFor = [&format](int number) {
        QString name = format;
        return name.replace(QStringLiteral("%d"), QString::number(number));
    };
    for (int number = 1; number <= count; ++number) {
        if (indexOfDocumentFormatWithName(nameFor(number)) < 0)
            return nameFor(number);
    }
    return nameFor(count + 1);
}

void KRUCustomFormatSheetController::endSheetWithCode(int code)
{
    if (mCustomFormatSheet)
        Application::shared()->endSheet(mCustomFormatSheet, code);
}

void KRUCustomFormatSheetController::saveCustomFormatSheet(Object*)
{
    if (currentMode() == KRUCustomFormatSheetModeManage) {
        endSheetWithCode(ModalResponse::Stopped);
        return;
    }
    const QString name = mFormatNameTextField->stringValue();
    const int existingIndex = indexOfDocumentFormatWithName(name);
    if (existingIndex < 0) {
        endSheetWithCode(ModalResponse::Stopped);
        return;
    }
    mCustomFormatSheet->makeFirstResponder(mCustomFormatSheet);
    Ref<Object> made;
    switch (selectedTabViewItemType()) {
    case KRUCustomFormatTypeDateTime: {
        mCustomDatePatternField->validateEditing();
        const QString pattern = mDateTokenDelegate->stringValueForTokenField(mCustomDatePatternField);
        if (!pattern.isEmpty())
            made = KRUDateFormat::formatWithFormat(pattern, name);
        break;
    }
    case KRUCustomFormatTypeNumber:
        made = representedNumberFormatWithName(name);
        break;
    default:
        break;
    }
    MutableArray* list = documentCustomFormatList();
    Ref<Object> existing = list->objectAtIndex(std::size_t(existingIndex));
    if (!made || existing->isEqual(made.get())) {
        endSheetWithCode(ModalResponse::Stopped);
        return;
    }
    QString message = sheetLocalized("A format named %@ already exists. Are you sure you want to replace it?");
    message.replace(QStringLiteral("%@"), name);
    Ref<Alert> alert = Alert::alertWithMessageText(message, sheetLocalized("Replace"), sheetLocalized("Cancel"), QString(),
                                                   sheetLocalized("The format will be applied to the selected cells."));
    const int answer = alert->runModal();
    if (answer == AlertReturn::Alternate)
        return;
    if (answer == AlertReturn::Default)
        list->removeObject(existing.get());
    endSheetWithCode(ModalResponse::Stopped);
}

void KRUCustomFormatSheetController::cancelCustomFormatSheet(Object*)
{
    endSheetWithCode(ModalResponse::Aborted);
}

void KRUCustomFormatSheetController::customFormatSheetDidEnd(Window* sheet, int returnCode, Dictionary* contextInfo)
{
    Ref<Object> ownerObject = contextInfo ? contextInfo->objectForKey(QStringLiteral("owner")) : nullptr;
    Ref<Object> userContext = contextInfo ? contextInfo->objectForKey(QStringLiteral("userContextInfo")) : nullptr;
    auto* owner = dynamic_cast<KRUCustomFormatSheetOwner*>(ownerObject.get());
    if (sheet)
        sheet->makeFirstResponder(sheet);

    auto addUnlessPresent = [this](Object* format) {
        MutableArray* list = documentCustomFormatList();
        if (list && !list->containsObject(format))
            list->addObject(Ref<Object>::retain(format));
    };
    if (returnCode == ModalResponse::Aborted) {
        if (owner)
            owner->customFormatSheetDidCancel(userContext.get());
    } else if (returnCode == ModalResponse::Stopped && currentMode() == KRUCustomFormatSheetModeCreate) {
        const QString name = mFormatNameTextField->stringValue();
        switch (selectedTabViewItemType()) {
        case KRUCustomFormatTypeDateTime: {
            mCustomDatePatternField->validateEditing();
            mCustomDatePatternField->setAlignment(TextAlignment::Natural);
            const QString pattern = mDateTokenDelegate->stringValueForTokenField(mCustomDatePatternField);
            if (pattern.isEmpty()) {
                if (owner)
                    owner->customFormatSheetDidCancel(userContext.get());
                break;
            }
            Ref<KRUDateFormat> format = KRUDateFormat::formatWithFormat(pattern, name);
            addUnlessPresent(format.get());
            if (owner)
                owner->customFormatSheetDidSaveDateTimeFormat(format.get(), userContext.get());
            break;
        }
        case KRUCustomFormatTypeNumber: {
            Ref<KRUNumberFormatting> format = representedNumberFormatWithName(name);
            if (!format) {
                if (owner)
                    owner->customFormatSheetDidCancel(userContext.get());
                break;
            }
            addUnlessPresent(format.get());
            if (owner)
                owner->customFormatSheetDidSaveNumberFormat(format.get(), userContext.get());
            break;
        }
        default:
            if (owner)
                owner->customFormatSheetDidCancel(userContext.get());
            break;
        }
    } else if (returnCode == ModalResponse::Stopped) {
        if (MutableArray* list = documentCustomFormatList())
            list->setArray(*mManagedFormatList);
    }

    if (sheet)
        sheet->orderOut(nullptr);
    mContext = nullptr;
    while (!mNumberFormatViewControllers.empty())
        removeNumberFormatAtIndex(int(mNumberFormatViewControllers.size()) - 1);
    mOwner = WeakRef<Object>();
    mManagedFormatList = nullptr;
}

void KRUCustomFormatSheetController::showHelp(Object*)
{
    const QString anchor = currentMode() == KRUCustomFormatSheetModeManage ? QStringLiteral("tvmanageformats")
                                                                            : QStringLiteral("tvdefineformats");
    const Ref<Bundle> main = Bundle::main();
    Ref<Object> book = main ? main->objectForInfoDictionaryKey(QStringLiteral("CFBundleHelpBookName")) : nullptr;
    HelpManager::openHelpAnchor(anchor, book ? book->description() : QString());
}

void KRUCustomFormatSheetController::manageFormats(Object*)
{
    mFormatCreateManageTabView->selectTabViewItemWithIdentifier(KRUCustomFormatTabViewIdentifierFormatManage);
    mFormatManageButton->setHidden(true);
    mFormatListTableView->reloadData();
    updateFormatListTableViewControls();
}

void KRUCustomFormatSheetController::moveFormatUp(Object*)
{
    const int row = mFormatListTableView->selectedRow();
    if (row <= 0 || !mManagedFormatList)
        return;
    mManagedFormatList->exchangeObjectAtIndex(std::size_t(row), std::size_t(row - 1));
    mFormatListTableView->reloadData();
    mFormatListTableView->selectRowIndexes(*IndexSet::fromIndex(std::uint32_t(row - 1)), false);
}

void KRUCustomFormatSheetController::moveFormatDown(Object*)
{
    const int row = mFormatListTableView->selectedRow();
    if (row < 0 || !mManagedFormatList || std::size_t(row) + 1 >= mManagedFormatList->count())
        return;
    mManagedFormatList->exchangeObjectAtIndex(std::size_t(row), std::size_t(row + 1));
    mFormatListTableView->reloadData();
    mFormatListTableView->selectRowIndexes(*IndexSet::fromIndex(std::uint32_t(row + 1)), false);
}

void KRUCustomFormatSheetController::removeFormat(Object*)
{
    const int row = mFormatListTableView->selectedRow();
    if (row < 0 || !mManagedFormatList || std::size_t(row) >= mManagedFormatList->count())
        return;
    if (mFormatListTableView->editedRow() == row)
        mFormatListTableView->abortEditing();
    const bool wasLast = std::size_t(row) + 1 == mManagedFormatList->count();
    mManagedFormatList->removeObjectAtIndex(std::size_t(row));
    mFormatListTableView->reloadData();
    if (wasLast && !mManagedFormatList->isEmpty())
        mFormatListTableView->selectRowIndexes(*IndexSet::fromIndex(std::uint32_t(mManagedFormatList->count() - 1)), false);
    updateFormatListTableViewControls();
}

void KRUCustomFormatSheetController::updateFormatListTableViewControls()
{
    if (!mFormatListTableView)
        return;
    const int row = mFormatListTableView->selectedRow();
    const int count = mManagedFormatList ? int(mManagedFormatList->count()) : 0;
    mRemoveFormatButton->setEnabled(row >= 0);
    mMoveFormatUpButton->setEnabled(row > 0);
    mMoveFormatDownButton->setEnabled(row >= 0 && row < count - 1);
}

int KRUCustomFormatSheetController::numberOfRowsInTableView(TableView*)
{
    return mManagedFormatList ? int(mManagedFormatList->count()) : 0;
}

Ref<Object> KRUCustomFormatSheetController::tableViewObjectValueForTableColumnRow(TableView*, TableColumn*, int row)
{
    if (!mManagedFormatList || row < 0 || std::size_t(row) >= mManagedFormatList->count())
        return nullptr;
    auto* format = dynamic_cast<KRUDataFormat*>(mManagedFormatList->objectAtIndex(std::size_t(row)).get());
    return format ? String::make(format->formatName()) : nullptr;
}

void KRUCustomFormatSheetController::tableViewSetObjectValueForTableColumnRow(TableView*, Object* value, TableColumn*,
                                                                              int row)
{
    if (!mManagedFormatList || row < 0 || std::size_t(row) >= mManagedFormatList->count() || !value)
        return;
    const QString name = value->description();
    if (indexOfManagedFormatWithName(name) >= 0)
        return;
    if (auto* format = dynamic_cast<KRUDataFormat*>(mManagedFormatList->objectAtIndex(std::size_t(row)).get()))
        format->setFormatName(name);
}

void KRUCustomFormatSheetController::tableViewSelectionDidChange(Notification*)
{
    updateFormatListTableViewControls();
}

void KRUCustomFormatSheetController::tabViewWillSelectTabViewItem(TabView*, TabViewItem* item)
{
    if (item && item->identifier() == KRUCustomFormatTabViewIdentifierFormatManage)
        updateFormatListTableViewControls();
}

void KRUCustomFormatSheetController::controlTextDidChange(Notification*)
{
    updateSaveButtonEnabledState();
}
