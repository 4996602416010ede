#include "KRUCustomFormatSheetController.h"

#include "KRUBundle.h"
#include "KRUConditionalNumberFormat.h"
#include "KRUCustomFormatDateTokenDelegate.h"
#include "KRUCustomFormatNumberFormatViewController.h"
#include "KRUCustomFormatNumberTokenDelegate.h"
#include "KRUCustomNumberFormatAdditions.h"
#include "KRUDateFormat.h"
#include "KRUImageAdditions.h"
#include "KRUNumberFormat.h"
#include "KRUPair.h"

#include "Alert.h"
#include "Button.h"
#include "DraggingInfo.h"
#include "TokenFieldCell.h"
#include "HelpManager.h"
#include "Image.h"
#include "MenuItem.h"
#include "PopUpButton.h"
#include "Presenter.h"
#include "TextField.h"
#include "TokenField.h"
#include "TokenFieldEditor.h"
#include "Window.h"

#include "Exception.h"
#include "IndexSet.h"
#include "TestSupport.h"
#include "Locale.h"
#include "MutableArray.h"
#include "MutableString.h"
#include "Number.h"
#include "Pasteboard.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

/// A document and owner of the test's own: the site document keeps no custom formats, so the
/// program never opens the sheet.
class SheetTestOwner : public Object, public KRUCustomFormatSheetOwner, public KRUCustomFormatDocument {
    TV_OBJECT(SheetTestOwner)
public:
    Ref<MutableArray> formats = MutableArray::make();
    QStringList heard;
    Ref<Object> lastFormat;

    KRUCustomFormatDocument* customFormatDocument() override { return this; }
    MutableArray* customCellFormats() override { return formats.get(); }
    void customFormatSheetDidSaveNumberFormat(KRUNumberFormatting* format, Object*) override
    {
        heard.append(QStringLiteral("number"));
        lastFormat = Ref<Object>::retain(format);
    }
    void customFormatSheetDidSaveDateTimeFormat(KRUDateFormat* format, Object*) override
    {
        heard.append(QStringLiteral("date"));
        lastFormat = Ref<Object>::retain(format);
    }
    void customFormatSheetDidCancel(Object*) override { heard.append(QStringLiteral("cancel")); }

protected:
    ~SheetTestOwner() override = default;
};
TV_DEFINE_CLASS(SheetTestOwner, Object)

Ref<KRUNumberFormat> sheetTestFormat(const QString& name, int digits)
{
    return KRUNumberFormat::createCustomFormat(QString(digits, QLatin1Char('0')), QString(), false, -3, 1.0, {}, nullptr, 0,
                                               std::uint8_t(digits), 0, std::uint8_t(digits), 0, false, name);
}

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Locale::setCurrent(Locale::make(QStringLiteral("en_US")));
        window = Window::create(Rect::makeXYWH(0, 0, 600, 700), WindowStyle::Titled);
        window->orderFront();
        owner = makeRef<SheetTestOwner>();
        sheet = KRUCustomFormatSheetController::create();
    }
    void TearDown() override
    {
        if (sheet->sheet() && sheet->sheet()->isVisible())
            sheet->cancelCustomFormatSheet(nullptr);
        window->orderOut();
    }
    void open(KRUCustomFormatSheetMode mode = KRUCustomFormatSheetModeCreate,
              KRUCustomFormatType type = KRUCustomFormatTypeNumber, KRUNumberFormatting* format = nullptr,
              Object* sample = nullptr)
    {
        sheet->showSheetForWindow(window.get(), owner.get(), mode, type, true, sample, format, nullptr, nullptr);
    }
    void addNames(std::initializer_list<const char*> names)
    {
        int digits = 1;
        for (const char* name : names)
            owner->formats->addObject(sheetTestFormat(QString::fromLatin1(name), digits++));
    }
    QStringList documentNames() const
    {
        QStringList names;
        for (const Ref<Object>& format : *owner->formats)
            names.append(dynamic_cast<KRUDataFormat*>(format.get())->formatName());
        return names;
    }
    bool isOpen() const { return sheet->sheet() && sheet->sheet()->isVisible(); }

    ScriptedPresenter presenter;
    Ref<Window> window;
    Ref<SheetTestOwner> owner;
    Ref<KRUCustomFormatSheetController> sheet;
};

} // namespace

TEST_F(SheetTest, DefaultNames)
{
    struct Case {
        std::initializer_list<const char*> names;
        const char* expected;
    };
    const Case cases[] = {
        {{"Custom Format 1", "Custom Format 2", "Custom Format 3"}, "Custom Format 4"},
        {{"Custom Format 2"}, "Custom Format 1"},
        {{"Custom Format 1"}, "Custom Format 2"},
        {{}, "Custom Format 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        owner->formats->removeAllObjects();
        addNames(c.names);
        open();
        EXPECT_EQ(sheet->formatNameTextField()->stringValue(), QString::fromLatin1(c.expected));
        sheet->cancelCustomFormatSheet(nullptr);
    }
    EXPECT_EQ(sheet->interfaceLoadCount(), 1) << "the interface is built on the first opening only";
}

TEST_F(SheetTest, AddedRowsOfferConditionsAndStopAtFour)
{
    open();
    ASSERT_EQ(sheet->numberFormatViewControllers().size(), 1u);
    EXPECT_FLOAT_EQ(sheet->numberTabViewHeight(), 311.0f + 83.0f);
    for (int i = 1; i < 4; ++i)
        sheet->addNumberFormatAtIndex(i, false);
    const auto& rows = sheet->numberFormatViewControllers();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]->conditionType(), -1) << "the default row has no condition";
    EXPECT_EQ(rows[1]->conditionType(), 1);
    EXPECT_EQ(rows[2]->conditionType(), 0);
    EXPECT_EQ(rows[3]->conditionType(), 3);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->formatNumber(), i);
        EXPECT_FALSE(rows[i]->addFormatButton()->isEnabled());
        EXPECT_TRUE(rows[i]->removeFormatButton()->isEnabled());
    }
    EXPECT_TRUE(rows[0]->removeFormatButton()->isHidden());
    EXPECT_FALSE(rows[0]->defaultConditionExplanationTextField()->isHidden());

    sheet->removeNumberFormatAtIndex(2);
    ASSERT_EQ(sheet->numberFormatViewControllers().size(), 3u);
    EXPECT_EQ(sheet->numberFormatViewControllers()[2]->formatNumber(), 2);
    EXPECT_TRUE(sheet->numberFormatViewControllers()[0]->addFormatButton()->isEnabled());

    // The page's format is a conditional one of all rows.
    Ref<KRUNumberFormatting> format = sheet->representedNumberFormatWithName(QStringLiteral("n"));
    auto* conditional = dynamic_cast<KRUConditionalNumberFormat*>(format.get());
    ASSERT_TRUE(conditional);
    EXPECT_EQ(conditional->conditionCount(), 2);
}

TEST_F(SheetTest, RowSampleAndConditionControls)
{
    Ref<KRUCustomFormatNumberFormatViewController> row = KRUCustomFormatNumberFormatViewController::create(nullptr);
    EXPECT_EQ(row->sampleTextField()->stringValue(), QStringLiteral("123"));
    row->setSampleNumber(Number::fromDouble(-1234.5).get());
    EXPECT_EQ(row->sampleTextField()->stringValue(), QStringLiteral("-1,235"));
    row->setFormatNumber(1);
    row->updateSample();
    EXPECT_EQ(row->sampleTextField()->stringValue(), QStringLiteral("1,235")) << "conditional rows show no minus sign";

    row->setShowConditionControls(true);
    row->setConditionParameter(Number::fromDouble(5).get());
    EXPECT_FALSE(row->conditionParameterTextField()->isHidden());
    row->conditionPopUp()->selectItemWithTag(876);
    row->takeConditionTypeFrom(row->conditionPopUp());
    EXPECT_EQ(row->conditionType(), 0);
    EXPECT_TRUE(row->conditionParameterTextField()->isHidden());
    EXPECT_EQ(row->conditionParameter()->doubleValue(), 0.0);
    row->conditionPopUp()->selectItemWithTag(881);
    row->takeConditionTypeFrom(row->conditionPopUp());
    EXPECT_EQ(row->conditionParameter()->doubleValue(), 5.0);
    EXPECT_THROW(row->conditionTypeFromTag(900), Exception);

    // Tokens that make no format show the invalid line.
    Ref<Array> bad = Array::make({MutableString::make(KRUCustomNumberFormatDecimalTokenRepresentedString(2, QStringLiteral("#"))),
                                  MutableString::make(KRUCustomNumberFormatIntegerTokenRepresentedString(1, false, QStringLiteral("#")))});
    row->tokenField()->setObjectValue(bad.get());
    EXPECT_TRUE(row->sampleTextField()->stringValue().startsWith(QStringLiteral("Invalid Format")));
    // More zeros than the format can count is refused rather than wrapped.
    Ref<Array> wide = Array::make({MutableString::make(KRUCustomNumberFormatIntegerTokenRepresentedString(300, false, QStringLiteral("0")))});
    row->tokenField()->setObjectValue(wide.get());
    EXPECT_TRUE(row->sampleTextField()->stringValue().startsWith(QStringLiteral("Invalid Format")));
    EXPECT_FALSE(row->representedNumberFormatWithName(QString()));
}

TEST_F(SheetTest, AnInvalidRowEndsItsSampleLineWithTheErrorBadge)
{
    Ref<KRUCustomFormatNumberFormatViewController> row = KRUCustomFormatNumberFormatViewController::create(nullptr);
    row->tokenField()->setObjectValue(Array::make({MutableString::make(KRUCustomNumberFormatDecimalTokenRepresentedString(2, QStringLiteral("#"))),
                                                   MutableString::make(KRUCustomNumberFormatIntegerTokenRepresentedString(1, false, QStringLiteral("#")))}).get());
    TextField* sample = row->sampleTextField();
    QImage picture;
    sample->cacheDisplayInRect(sample->bounds(), picture);
    ASSERT_FALSE(picture.isNull());

    // The badge is the only red; "Invalid Format" the only dark ink, and none of its letters
    // reaches below the baseline.
    int badgeLeft = picture.width(), badgeRight = -1, badgeTop = picture.height(), badgeBottom = -1;
    int textRight = -1, textBottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = QColor::fromRgba(picture.pixel(x, y));
            if (pixel.alpha() > 128 && pixel.red() > 150 && pixel.green() < 110 && pixel.blue() < 110) {
                badgeLeft = std::min(badgeLeft, x);
                badgeRight = std::max(badgeRight, x);
                badgeTop = std::min(badgeTop, y);
                badgeBottom = std::max(badgeBottom, y);
            } else if (pixel.alpha() > 160 && pixel.red() < 90 && pixel.green() < 90 && pixel.blue() < 90) {
                textRight = std::max(textRight, x);
                textBottom = std::max(textBottom, y);
            }
        }
    }
    ASSERT_GE(badgeRight, 0) << "no badge drawn";
    ASSERT_GE(textRight, 0) << "no text drawn";
    EXPECT_GT(badgeLeft, textRight + 2) << "the badge follows the words after a space";
    EXPECT_NEAR(badgeRight - badgeLeft + 1, 13, 1) << "13 points wide";
    EXPECT_NEAR(badgeBottom - badgeTop + 1, 13, 1) << "13 points high";
    const Rect line = sample->cell()->titleRectForBounds(sample->bounds());
    EXPECT_NEAR(badgeRight + 1, line.maxX(), 1) << "the line is right-aligned";

    // Where the badge stands: the centre of its coverage, against the badge's own, with its box
    // ending one point below the baseline (the first row under the letters).
    Ref<Image> badge = imageNamedInBundle(QStringLiteral("format-error"), GetKRUBundle());
    ASSERT_TRUE(badge);
    const QImage own = badge->bitmap().convertToFormat(QImage::Format_ARGB32);
    auto coverageCentre = [](const QImage& image, int left, int right) {
        double mass = 0, sumY = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = left; x <= right; ++x) {
                const double alpha = qAlpha(image.pixel(x, y)) / 255.0;
                mass += alpha;
                sumY += (y + 0.5) * alpha;
            }
        return mass > 0 ? sumY / mass : -1.0;
    };
    const double ownCentre = coverageCentre(own, 0, own.width() - 1) * 13.0 / own.height();
    const double baseline = textBottom + 1;
    EXPECT_NEAR(coverageCentre(picture, badgeLeft - 1, std::min(picture.width() - 1, badgeRight + 1)),
                baseline + 1 - 13 + ownCentre, 0.6);
}

TEST_F(SheetTest, SaveNeedsANameAndAValidFormat)
{
    open();
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    sheet->formatNameTextField()->setStringValue(QString(QLatin1String("")));
    sheet->updateSaveButtonEnabledState();
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    sheet->formatNameTextField()->setStringValue(QStringLiteral("Mine"));
    KRUCustomFormatNumberFormatViewController* row = sheet->numberFormatViewControllers().front().get();
    row->tokenField()->setObjectValue(Array::make({MutableString::make(KRUCustomNumberFormatDecimalTokenRepresentedString(1, QStringLiteral("#"))),
                                                   MutableString::make(KRUCustomNumberFormatIntegerTokenRepresentedString(1, false, QStringLiteral("#")))}).get());
    EXPECT_FALSE(sheet->saveButton()->isEnabled()) << "a row's sample update tells the sheet";
}

TEST_F(SheetTest, SavingUnderAnExistingNameAsks)
{
    addNames({"Custom Format 1"});
    open();
    sheet->formatNameTextField()->setStringValue(QStringLiteral("Custom Format 1"));
    // The sheet's format (four # digits, grouped) differs from the stored one: Cancel keeps it open.
    presenter.answerNext(AlertReturn::Alternate);
    sheet->saveCustomFormatSheet(nullptr);
    ASSERT_EQ(presenter.shownAlerts().size(), 1u);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(documentNames(), QStringList{QStringLiteral("Custom Format 1")});
    EXPECT_TRUE(owner->heard.isEmpty());

    presenter.answerNext(AlertReturn::Default);
    sheet->saveCustomFormatSheet(nullptr);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(owner->heard, QStringList{QStringLiteral("number")});
    ASSERT_EQ(owner->formats->count(), 1u);
    EXPECT_EQ(owner->formats->objectAtIndex(0).get(), owner->lastFormat.get()) << "the old format is replaced";
}

TEST_F(SheetTest, SavingANewFormatAndAnEqualOne)
{
    open();
    sheet->saveCustomFormatSheet(nullptr);
    EXPECT_EQ(owner->heard, QStringList{QStringLiteral("number")});
    ASSERT_EQ(owner->formats->count(), 1u);
    EXPECT_TRUE(presenter.shownAlerts().empty());
    // The same format again under the same name: no question and no second copy.
    open();
    sheet->formatNameTextField()->setStringValue(QStringLiteral("Custom Format 1"));
    sheet->saveCustomFormatSheet(nullptr);
    EXPECT_TRUE(presenter.shownAlerts().empty());
    EXPECT_EQ(owner->formats->count(), 1u);
    EXPECT_EQ(owner->heard, (QStringList{QStringLiteral("number"), QStringLiteral("number")}));
}

TEST_F(SheetTest, DateAndDurationPages)
{
    open(KRUCustomFormatSheetModeCreate, KRUCustomFormatTypeDateTime);
    EXPECT_EQ(sheet->selectedTabViewItemType(), KRUCustomFormatTypeDateTime);
    sheet->dateTokenDelegate()->setStringValueForTokenField(QStringLiteral("EEEE yyyy"), sheet->customDatePatternField());
    EXPECT_EQ(sheet->sampleFormattedDateField()->stringValue(), QStringLiteral("Monday 2009"));
    EXPECT_EQ(sheet->datePaletteField(1)->stringValue(), QStringLiteral("Monday"));
    sheet->saveCustomFormatSheet(nullptr);
    EXPECT_EQ(owner->heard, QStringList{QStringLiteral("date")});
    auto* date = objectCast<KRUDateFormat>(owner->lastFormat.get());
    ASSERT_TRUE(date);
    EXPECT_EQ(date->format(), QStringLiteral("EEEE yyyy"));

    // The duration page yields no format, with or without an existing name.
    owner->heard.clear();
    {
        ::testsupport::AssertionsAsInProgram inProgram;
        open(KRUCustomFormatSheetModeCreate, KRUCustomFormatTypeDuration);
    }
    EXPECT_EQ(sheet->selectedTabViewItemType(), KRUCustomFormatTypeDuration);
    sheet->formatNameTextField()->setStringValue(date->formatName());
    sheet->saveCustomFormatSheet(nullptr);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(owner->heard, QStringList{QStringLiteral("cancel")});
    EXPECT_EQ(owner->formats->count(), 1u);
}

TEST_F(SheetTest, ConditionalFormatOpensAsRows)
{
    Ref<KRUNumberFormat> positive = sheetTestFormat(QString(), 2);
    Ref<KRUNumberFormat> fallback = sheetTestFormat(QString(), 3);
    Ref<Array> conditions = Array::make({KRUPair::make(Number::fromInt(3), Number::fromDouble(10))});
    Ref<KRUConditionalNumberFormat> conditional = KRUConditionalNumberFormat::create(
        conditions.get(), Array::make({positive}).get(), fallback, QStringLiteral("Cond"));
    ASSERT_TRUE(conditional->isCustom());
    open(KRUCustomFormatSheetModeCreate, KRUCustomFormatTypeNumber, conditional.get());
    const auto& rows = sheet->numberFormatViewControllers();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(sheet->formatNameTextField()->stringValue(), QStringLiteral("Cond"));
    EXPECT_EQ(rows[1]->conditionType(), 3);
    EXPECT_EQ(rows[1]->conditionParameter()->doubleValue(), 10.0);
    EXPECT_EQ(rows[0]->representedNumberFormatWithName(QString())->formatString(), QStringLiteral("000"));
    EXPECT_EQ(rows[1]->representedNumberFormatWithName(QString())->formatString(), QStringLiteral("00"));
}

TEST_F(SheetTest, ManagePage)
{
    addNames({"A", "B", "C"});
    open(KRUCustomFormatSheetModeManage);
    EXPECT_EQ(sheet->currentMode(), KRUCustomFormatSheetModeManage);
    EXPECT_TRUE(sheet->formatManageButton()->isHidden());
    TableView* list = sheet->formatListTableView();
    ASSERT_EQ(list->numberOfRows(), 3);
    EXPECT_EQ(list->objectValueForColumnRow(0, 1)->description(), QStringLiteral("B"));
    list->selectRowIndexes(*IndexSet::fromIndex(0), false);
    EXPECT_FALSE(sheet->moveFormatUpButton()->isEnabled());
    EXPECT_TRUE(sheet->moveFormatDownButton()->isEnabled());
    sheet->moveFormatDown(nullptr);
    EXPECT_EQ(list->selectedRow(), 1);
    ASSERT_TRUE(list->editColumnRow(0, 0));
    list->setEditedValue(String::make(QStringLiteral("C")).get());
    EXPECT_EQ(list->objectValueForColumnRow(0, 0)->description(), QStringLiteral("B")) << "a name in use is refused";
    ASSERT_TRUE(list->editColumnRow(0, 0));
    list->setEditedValue(String::make(QStringLiteral("Z")).get());
    list->selectRowIndexes(*IndexSet::fromIndex(2), false);
    sheet->removeFormat(nullptr);
    EXPECT_EQ(list->selectedRow(), 1);
    EXPECT_EQ(documentNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    sheet->saveCustomFormatSheet(nullptr);
    EXPECT_EQ(documentNames(), (QStringList{QStringLiteral("Z"), QStringLiteral("A")}));
    EXPECT_TRUE(owner->heard.isEmpty());

    open(KRUCustomFormatSheetModeManage);
    sheet->formatListTableView()->selectRowIndexes(*IndexSet::fromIndex(0), false);
    sheet->removeFormat(nullptr);
    sheet->cancelCustomFormatSheet(nullptr);
    EXPECT_EQ(documentNames(), (QStringList{QStringLiteral("Z"), QStringLiteral("A")}));
}

TEST_F(SheetTest, FormatListDrawsOneLineUnderEachRowAndNoneBetweenColumns)
{
    addNames({"A", "B", "C"});
    open(KRUCustomFormatSheetModeManage);
    TableView* list = sheet->formatListTableView();
    EXPECT_EQ(list->intercellSpacing().width, 3);
    EXPECT_EQ(list->intercellSpacing().height, 6);
    list->setFrameSize(Size{200, 100}); // taller than its three rows
    QImage drawn;
    list->cacheDisplayInRect(list->bounds(), drawn);
    ASSERT_FALSE(drawn.isNull());
    const float scale = float(drawn.height()) / list->bounds().size.height;
    const auto isGrid = [&](int x, int y) {
        const QRgb pixel = drawn.pixel(int(x * scale), int(y * scale));
        return qAlpha(pixel) == 255 && std::abs(qRed(pixel) - 128) <= 2 && qRed(pixel) == qBlue(pixel);
    };
    std::vector<int> lineRows;
    for (int y = 0; y < int(list->bounds().size.height); ++y) {
        if (isGrid(40, y))
            lineRows.push_back(y);
    }
    // Rows are 17 + 6 high: each has its line on its last point row, and rows that do not exist
    // get none.
    EXPECT_EQ(lineRows, (std::vector<int>{22, 45, 68}));
    for (int x = 0; x < int(list->bounds().size.width); x += 7)
        EXPECT_FALSE(isGrid(x, 30)) << x;
}

TEST_F(SheetTest, HelpAnchorsFollowTheMode)
{
    QStringList anchors;
    HelpManager::Handler previous = HelpManager::setHandler([&](const QString& anchor, const QString&) { anchors.append(anchor); });
    open();
    sheet->showHelp(nullptr);
    HelpManager::setHandler(previous);
    // The program's bundle names no help book here, so there is nothing to open.
    EXPECT_TRUE(anchors.isEmpty());
}

TEST_F(SheetTest, RowRefusesADragItWouldNotInsert)
{
    Ref<KRUCustomFormatNumberFormatViewController> row = KRUCustomFormatNumberFormatViewController::create(nullptr);
    row->setFormatNumber(1);
    Ref<Pasteboard> drag = Pasteboard::pasteboardWithUniqueName();
    Ref<Array> text = Array::make({MutableString::make(KRUCustomNumberFormatTokenStringOfType(KRUCustomNumberFormatTokenTypeText, QStringLiteral("@")))});
    row->numberTokenDelegate()->tokenFieldWriteRepresentedObjectsToPasteboard(row->tokenField(), text.get(), drag.get());
    DraggingInfo info;
    info.pasteboard = drag;
    info.sourceOperationMask = DragOperation::Copy;
    EXPECT_EQ(row->tokenField()->tokenFieldCell()->draggingEntered(info), DragOperation::None);
    row->setFormatNumber(0);
    // The first row holds an integer token, which a text token cannot join either.
    EXPECT_EQ(row->tokenField()->tokenFieldCell()->draggingEntered(info), DragOperation::None);
    Ref<Array> literal = Array::make({MutableString::make(QStringLiteral(" kg"))});
    row->numberTokenDelegate()->tokenFieldWriteRepresentedObjectsToPasteboard(row->tokenField(), literal.get(), drag.get());
    EXPECT_EQ(row->tokenField()->tokenFieldCell()->draggingEntered(info), DragOperation::Copy);
}

TEST_F(SheetTest, TypingInARowUpdatesItsSample)
{
    Ref<KRUCustomFormatNumberFormatViewController> row = KRUCustomFormatNumberFormatViewController::create(nullptr);
    TokenFieldEditor* editor = row->tokenField()->beginEditing();
    editor->insertText(QStringLiteral(" kg"));
    EXPECT_EQ(row->tokenField()->tokens()->count(), 2u);
    EXPECT_EQ(row->sampleTextField()->stringValue(), QStringLiteral("123 kg"));
}
