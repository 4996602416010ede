#include "KRWPLayoutManager.h"

#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPLineSpacing.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "ScrivelLayoutFixture.h"

#include "Number.h"

#include <gtest/gtest.h>

namespace {

const QString kText = QStringLiteral(
    "Imported text runs on over several lines of a narrow column so that a little less room per line "
    "pulls the next words up into it. It keeps going for a while longer here.");

/// Text in DejaVu Sans 12 laid out by a manager that its controller's edits lay out again, into
/// containers the test adds.
class KRWPLayoutManagerRefitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = scriveltest::makeLayoutStylesheet(document.get());
        text = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, kText);
        text->setVisibleParagraphStyle(scriveltest::makeFontParagraphStyle(sheet.get(), QStringLiteral("body"),
                                                                           QStringLiteral("DejaVuSans"), 12),
                                       {0, text->length() + 1});
        controller = KRWPController::create(text.get());
        controller->setServices(&document->services);
        manager = KRWPLayoutManager::create(controller.get());
        controller->addLayoutManager(manager.get());
    }
    void TearDown() override
    {
        manager->cleanup();
        text->setController(nullptr);
    }

    KRWPContainer* addContainer(const Rect& frame)
    {
        Ref<KRWPContainer> container = KRWPContainer::create(frame, manager.get(), manager->containerCount());
        manager->addContainer(container.get());
        return container.get();
    }

    float fontSizeAt(std::uint32_t c) const
    {
        const auto* size = objectCast<const Number>(text->valueForCharacterProperty(KRWPFontSizeProperty(), c).get());
        return size ? size->floatValue() : 0;
    }
    float trackingAt(std::uint32_t c) const
    {
        const auto* tracking =
            objectCast<const Number>(text->valueForCharacterProperty(KRWPTrackingProperty(), c).get());
        return tracking ? tracking->floatValue() : 0;
    }
    float lineSpacingAt(std::uint32_t c) const
    {
        const auto* spacing = objectCast<const KRWPLineSpacing>(
            text->paragraphStyleAtCharIndex(c)->valueForProperty(KRWPLineSpacingProperty()).get());
        return spacing ? spacing->amount() : 1;
    }

    Ref<scriveltest::LayoutTestDocument<>> document = scriveltest::LayoutTestDocument<>::make();
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> text;
    Ref<KRWPController> controller;
    Ref<KRWPLayoutManager> manager;
};

TEST_F(KRWPLayoutManagerRefitTest, ContainerReachingItsHintIsLeftAlone)
{
    KRWPContainer* first = addContainer(Rect::makeXYWH(0, 0, 150, 60));
    addContainer(Rect::makeXYWH(0, 0, 150, 600));
    manager->layoutAll(0);
    const Range before = first->range();
    ASSERT_GT(before.length, 0u);

    // One hint where the container ends, one before that.
    for (const Range hint : {before, Range{0, before.length - 5}}) {
        manager->refitImportedTextWithHints({hint});
        EXPECT_EQ(first->range().location, before.location);
        EXPECT_EQ(first->range().length, before.length);
        EXPECT_EQ(fontSizeAt(0), 12);
        EXPECT_EQ(lineSpacingAt(0), 1);
        EXPECT_EQ(trackingAt(0), 0);
    }
}

TEST_F(KRWPLayoutManagerRefitTest, ShortContainerTightensUntilItReachesItsHint)
{
    KRWPContainer* first = addContainer(Rect::makeXYWH(0, 0, 150, 60));
    addContainer(Rect::makeXYWH(0, 0, 150, 600));
    manager->layoutAll(0);
    const std::uint32_t end = first->range().max();
    // A few characters more than fit now: tighter lines take them in.
    const std::uint32_t wanted = end + 4;
    manager->refitImportedTextWithHints({Range{0, wanted}});
    EXPECT_GE(first->range().max(), wanted);
    EXPECT_LT(lineSpacingAt(0), 1);
    // The text after the container was not part of the fit.
    EXPECT_EQ(fontSizeAt(text->length() - 1), 12);
}

TEST_F(KRWPLayoutManagerRefitTest, HintThatCannotBeReachedEndsWhenTheStepsAreUsedUp)
{
    KRWPContainer* first = addContainer(Rect::makeXYWH(0, 0, 150, 30));
    addContainer(Rect::makeXYWH(0, 0, 150, 600));
    // The whole text in a container of two lines: every step is taken once, then refitting stops.
    manager->refitImportedTextWithHints({Range{0, text->length()}});
    EXPECT_LT(first->range().max(), text->length());
    EXPECT_FLOAT_EQ(lineSpacingAt(0), 0.9f);
    EXPECT_FLOAT_EQ(fontSizeAt(0), 10);
    EXPECT_FLOAT_EQ(trackingAt(0), -0.2f);
}

TEST_F(KRWPLayoutManagerRefitTest, HintPastTheTextIsLoggedAndCutToItsEnd)
{
    KRWPContainer* first = addContainer(Rect::makeXYWH(0, 0, 400, 600));
    testing::internal::CaptureStderr();
    manager->refitImportedTextWithHints({Range{0, text->length() + 50}});
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Bad pdf import desired range"), std::string::npos);
    // Cut to the text's end, the hint is met already and nothing changes.
    EXPECT_EQ(first->range().max(), text->length());
    EXPECT_EQ(fontSizeAt(0), 12);
}

} // namespace
