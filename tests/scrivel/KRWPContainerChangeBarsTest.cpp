#include "KRWPContainer.h"

#include "ScrivelLayoutFixture.h"
#include "ScrivelTestSupport.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPChange.h"
#include "KRWPChangeOfAttrs.h"
#include "KRWPColumns.h"
#include "KRWPController.h"
#include "KRWPDrawingState.h"
#include "KRWPFrame.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLineFragment.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"
#include "KRUTextServices.h"

#include "GraphicsContext.h"
#include "MutableDictionary.h"
#include "Number.h"

#include "TextLayoutFonts.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <map>
#include <vector>

using namespace scriveltest;

namespace {

/// An insertion tinted in a colour of its own, as a reviewer's changes may be.
class TintedInsertion : public KRWPChange {
public:
    static Ref<TintedInsertion> make(KRWPStorage* storage)
    {
        Ref<TintedInsertion> change = Ref<TintedInsertion>::adopt(new TintedInsertion(nullptr, nullptr));
        change->initializeChange(5, 0, storage, 0);
        return change;
    }
    Ref<Color> backgroundColorForDrawingState(const KRWPDrawingState*) const override { return tint; }

    Ref<Color> tint;

protected:
    using KRWPChange::KRWPChange;
    ~TintedInsertion() override = default;
};

/// Text services that answer the properties the test sets.
class ChangeBarServices : public KRUTextServices {
public:
    Object* valueForProperty(const QString& key) const override
    {
        auto found = values.find(key);
        return found == values.end() ? nullptr : found->second.get();
    }
    std::map<QString, Ref<Object>> values;
};

class KRWPContainerChangeBarsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::pinTextLayoutFonts();
        KRWPParagraphStyle::registerClass();
        sheet = makeStylesheet();
        KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, false);
    }

    /// Six paragraphs in two columns of a 200 × 50 frame, `gap` points apart: three lines each.
    Ref<KRWPFrame> makeFrame(float gap)
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        const float spacing = gap / 200;
        const float width = (1 - spacing) / 2;
        map->setObject(KRWPColumns::columnsWithColumnCount(2, false, {width, width}, {spacing}), KRWPColumnsProperty());
        Ref<KRSStyle> layout = sheet->createStyleOfClass(KRWPLayoutStyle::staticClass(), QString(),
                                                         QStringLiteral("bars-layout-%1").arg(++made),
                                                         KRWPLayoutStyle::defaultStyleIdentifier(), map.get(), false);
        Ref<KRWPFrame> frame = KRWPFrame::create(objectCast<KRWPLayoutStyle>(layout.get()), nullptr,
                                                 KRWPStorageKindTextBox);
        frame->setAutoSizeFlags(0);
        frame->setSize(Size::make(200, 50));
        frame->controller()->setServices(&services);
        frame->storage()->insertString(QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix"), 0);
        frame->storage()->addObject(makeFontParagraphStyle(sheet.get(), QStringLiteral("bars-%1").arg(++made),
                                                           QStringLiteral("DejaVuSans"), 12),
                                    kParagraphTable, {0, frame->storage()->totalLength()});
        frame->setDisableLayout(false);
        frame->layoutWithFlags(0x100);
        return frame;
    }

    static void addChange(KRWPStorage* storage, KRWPChange* change, Range range)
    {
        storage->addObjectByClass(change, change->tableClass(), range);
    }

    static Ref<KRWPChange> insertion(KRWPStorage* storage)
    {
        return KRWPChange::create(nullptr, nullptr, 5, 0, storage, 0);
    }

    Ref<KRSStylesheet> sheet;
    ChangeBarServices services;
    int made = 0;
};

} // namespace

TEST_F(KRWPContainerChangeBarsTest, ABarStandsHalfTheGapLeftOfTheParagraphUpToElevenPoints)
{
    struct Case {
        float gap;
        float left;
    } cases[] = {{10, 5}, {20, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        Ref<KRWPFrame> frame = makeFrame(c.gap);
        ASSERT_EQ(frame->containers().size(), 2u);
        KRWPContainer* first = frame->containers()[0].get();
        KRWPContainer* second = frame->containers()[1].get();
        ASSERT_FLOAT_EQ(second->frameBounds().minX() - first->frameBounds().maxX(), c.gap);
        ASSERT_GT(second->countLines(), 0u);
        const Range changed{second->range().location, 2};
        addChange(frame->storage(), insertion(frame->storage()).get(), changed);

        EXPECT_TRUE(first->changeBarInfoArray().empty()) << "the change is not in the first column";
        const std::vector<KRWPChangeBarInfo> bars = second->changeBarInfoArray();
        ASSERT_EQ(bars.size(), 1u);
        const Rect paragraph = second->paragraphRectForRange(changed);
        EXPECT_FLOAT_EQ(bars[0].rect.origin.x, std::round(paragraph.origin.x - c.left) + 0.5f);
        EXPECT_FLOAT_EQ(bars[0].rect.size.width, 2);
        EXPECT_FLOAT_EQ(bars[0].rect.origin.y, std::round(paragraph.origin.y + 2) + 0.5f);
        EXPECT_FLOAT_EQ(bars[0].rect.size.height, std::round(paragraph.size.height - 4));
        EXPECT_EQ(bars[0].isFormat, 0);
    }
}

TEST_F(KRWPContainerChangeBarsTest, FirstColumnsTakeHalfTheirMarginAndAtMostElevenPoints)
{
    Ref<KRWPFrame> frame = makeFrame(10);
    const KRWPContainer* first = frame->containers()[0].get();
    struct Case {
        float x;
        float expected;
    } cases[] = {{30, 19}, {15, 8}, {8, 4}, {0, 0}, {-6, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(first->pChangeBarXLocationForParagraphBounds(Rect::makeXYWH(c.x, 0, 50, 10)), c.expected);
    }
}

TEST_F(KRWPContainerChangeBarsTest, AContentChangeCoversAFormatChangeOfTheSameParagraphInOneDarkBar)
{
    Ref<KRWPFrame> frame = makeFrame(10);
    KRWPStorage* storage = frame->storage();
    KRWPContainer* second = frame->containers()[1].get();
    const Range paragraph{second->range().location, 3};
    Ref<KRWPChangeOfAttrs> format = KRWPChangeOfAttrs::create(nullptr, nullptr, 10, kCharacterTable, storage, 0);
    addChange(storage, format.get(), paragraph);

    EXPECT_TRUE(second->changeBarInfoArray().empty()) << "format changes are hidden unless the services show them";
    services.values[kKRWPCTFormatChangesVisibleProperty()] = Number::fromBool(true);
    std::vector<KRWPChangeBarInfo> bars = second->changeBarInfoArray();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].isFormat, 1);

    addChange(storage, insertion(storage).get(), {paragraph.location + 1, 1});
    bars = second->changeBarInfoArray();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].isFormat, 0);

    // Drawn as the container draws with change bars on: one bar of white 0.1568 in the gap.
    storage->setTrackingChangesEnabled(true);
    services.values[kKRWPChangeBarsVisibleProperty()] = Number::fromBool(true);
    QImage image(200, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->translateCTM(0, 50);
        context->scaleCTM(1, -1);
        CurrentGraphicsContextScope current(context.get(), true);
        second->drawRect(second->frameBounds(), nullptr, nullptr,
                         KRWPContainer::DrawBackgrounds | KRWPContainer::DrawText);
    }
    storage->setTrackingChangesEnabled(false);
    // The bar at x.5, 2 wide, is made whole: the three pixels it touches, all dark (the format
    // bar beneath, light grey, does not show).
    const Rect bar = bars[0].rect;
    const int dark = int(std::lround(0.1568 * 255));
    std::vector<int> inked;
    for (int x = int(bar.minX()) - 3; x < int(bar.maxX()) + 3; ++x) {
        const QRgb pixel = image.pixel(x, int(bar.origin.y + bar.size.height / 2));
        if (qRed(pixel) == 255)
            continue;
        EXPECT_NEAR(qRed(pixel), dark, 2) << x;
        EXPECT_EQ(qRed(pixel), qGreen(pixel));
        inked.push_back(x);
    }
    EXPECT_EQ(inked, (std::vector<int>{int(std::floor(bar.minX())), int(std::floor(bar.minX())) + 1,
                                       int(std::floor(bar.minX())) + 2}));
}

TEST_F(KRWPContainerChangeBarsTest, AChangeAcrossColumnsGetsABarInEachAndHiddenChangesNone)
{
    Ref<KRWPFrame> frame = makeFrame(10);
    KRWPStorage* storage = frame->storage();
    KRWPContainer* first = frame->containers()[0].get();
    KRWPContainer* second = frame->containers()[1].get();
    const std::uint32_t boundary = second->range().location;
    Ref<KRWPChange> change = insertion(storage);
    addChange(storage, change.get(), {boundary - 2, 4});
    const std::vector<KRWPChangeBarInfo> firstBars = first->changeBarInfoArray();
    const std::vector<KRWPChangeBarInfo> secondBars = second->changeBarInfoArray();
    ASSERT_EQ(firstBars.size(), 1u);
    ASSERT_EQ(secondBars.size(), 1u);
    EXPECT_EQ(firstBars[0].rect.origin.y, std::round(first->paragraphRectForRange({boundary - 2, 2}).origin.y + 2) + 0.5f)
        << "the bar of the first column's part is at its last paragraph";
    EXPECT_LT(secondBars[0].rect.origin.y, 10) << "the second column's part is its first paragraph";

    change->setVisibleUI(false);
    EXPECT_TRUE(first->changeBarInfoArray().empty());
    EXPECT_TRUE(second->changeBarInfoArray().empty());
}

TEST_F(KRWPContainerChangeBarsTest, ATintedChangeFillsItsPartOfEachLineWithoutAntialiasing)
{
    Ref<KRWPFrame> frame = makeFrame(10);
    KRWPContainer* first = frame->containers()[0].get();
    const KRWPLineFragment* line = first->lineFragmentAtIndex(1);
    const Range changed{line->startCharIndex(), 2};
    Ref<TintedInsertion> change = TintedInsertion::make(frame->storage());
    addChange(frame->storage(), change.get(), changed);

    auto draw = [&] {
        QImage image(200, 50, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->translateCTM(0, 50);
        context->scaleCTM(1, -1);
        CurrentGraphicsContextScope current(context.get(), true);
        KRWPDrawingState state;
        first->setUpDrawingState(&state, nullptr, nullptr);
        first->pDrawChangeBackgroundsWithDrawingState(&state);
        context->flush();
        return image;
    };
    const Rect part = integralRect(line->rectForLineRange(changed, first, true));
    const int y = int(part.midY());
    EXPECT_EQ(draw().pixel(int(part.midX()), y), qRgb(255, 255, 255)) << "a change without a tint";

    change->tint = Color::calibratedRGB(1, 0, 0);
    const QImage painted = draw();
    for (int x = int(part.minX()); x < int(part.maxX()); ++x)
        EXPECT_EQ(painted.pixel(x, y), qRgb(255, 0, 0)) << x;
    EXPECT_EQ(painted.pixel(int(part.maxX()), y), qRgb(255, 255, 255));
    EXPECT_EQ(painted.pixel(int(part.midX()), int(first->lineFragmentAtIndex(0)->boundsRect().midY())),
              qRgb(255, 255, 255))
        << "other lines stay as they were";
}
