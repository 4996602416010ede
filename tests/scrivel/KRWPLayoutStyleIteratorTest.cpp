#include "KRWPLayoutStyleIterator.h"

#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFrame.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLineFragment.h"
#include "KRWPSelection.h"
#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRSStylesheet.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

/// A controller editing text boxes through one layout manager.
class FramedController : public KRWPController {
    TV_OBJECT(FramedController)
public:
    static Ref<FramedController> make() { return Ref<FramedController>::adopt(new FramedController); }
    KRWPFrame* textFrame() const override { return frame; }
    KRWPLayoutManager* activeLayoutManager() const override { return manager; }
    bool isCaretAtEndOfLine() const override { return atEndOfLine; }
    KRWPFrame* frame = nullptr;
    KRWPLayoutManager* manager = nullptr;
    bool atEndOfLine = false;

protected:
    FramedController() = default;
    ~FramedController() override = default;
};

TV_DEFINE_CLASS(FramedController, KRWPController)

struct Step {
    KRWPLayoutStyle* style;
    Range range;
    KRWPFrame* frame;
};

std::vector<Step> walk(KRWPLayoutStyleIterator& iterator)
{
    std::vector<Step> steps;
    for (int guard = 0; guard < 20; ++guard) {
        Range range{0, 0};
        KRWPFrame* frame = nullptr;
        KRWPLayoutStyle* style = iterator.nextStyle(&range, &frame);
        if (!style)
            break;
        steps.push_back({style, range, frame});
    }
    return steps;
}

class KRWPLayoutStyleIteratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = scriveltest::makeStylesheet();
        // Two boxes of one chain over a text box storage of 12 characters: 0-4 and 5-7 laid out.
        storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("abcdefghijkl"));
        KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        first = makeLayout("layout-first");
        second = makeLayout("layout-second");
        manager = KRWPLayoutManager::make(storage.get());
        frames[0] = KRWPFrame::make(manager.get(), first.get());
        frames[1] = KRWPFrame::make(manager.get(), second.get());
        const Range runs[] = {{0, 5}, {5, 3}};
        for (std::uint32_t i = 0; i < 2; ++i) {
            KRWPContainer* container = frames[i]->container();
            container->setCharacterRange(runs[i]);
            container->setContainerIndex(i);
            // One line per box, without a paragraph break at its end.
            Ref<KRWPLineFragment> line = KRWPLineFragment::create();
            line->setRange(runs[i]);
            KRWPGlyphRecord end;
            end.offset = runs[i].length;
            line->setGlyphVector({end});
            container->lineFragmentArray().push_back(line);
            manager->addContainer(container);
        }
        controller = FramedController::make();
        storage->setController(controller.get());
        controller->frame = frames[0].get();
        controller->manager = manager.get();
    }

    void TearDown() override { storage->setController(nullptr); }

    Ref<KRWPLayoutStyle> makeLayout(const char* identifier)
    {
        return objectCast<KRWPLayoutStyle>(sheet->createStyleOfClass(KRWPLayoutStyle::staticClass(), QString(),
                                                                     QString::fromUtf8(identifier),
                                                                     KRWPLayoutStyle::defaultStyleIdentifier(), nullptr,
                                                                     false));
    }

    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRWPLayoutStyle> first;
    Ref<KRWPLayoutStyle> second;
    Ref<KRWPLayoutManager> manager;
    Ref<KRWPFrame> frames[2];
    Ref<FramedController> controller;
};

} // namespace

TEST_F(KRWPLayoutStyleIteratorTest, FramesAnswerTheirStylesAndTheLastOneTheRestOfTheText)
{
    EXPECT_EQ(frames[1]->rangeIncludingTextPastLastFrame(), (Range{5, 7}));
    EXPECT_EQ(frames[0]->rangeIncludingTextPastLastFrame(), (Range{0, 5}));

    Ref<KRWPSelection> all = KRWPSelection::create({0, 12}, controller.get());
    KRWPLayoutStyleIterator iterator(controller.get(), all.get());
    const std::vector<Step> steps = walk(iterator);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].style, first.get());
    EXPECT_EQ(steps[0].range, (Range{0, 5}));
    EXPECT_EQ(steps[0].frame, frames[0].get());
    EXPECT_EQ(steps[1].style, second.get());
    EXPECT_EQ(steps[1].range, (Range{5, 7}));
    EXPECT_EQ(steps[1].frame, frames[1].get());

    // The layout manager's override wins over each frame's own style.
    manager->setOverrideLayoutStyle(first.get());
    EXPECT_EQ(frames[1]->getLayoutStyle(), first.get());
}

TEST_F(KRWPLayoutStyleIteratorTest, WithoutASelectionTheBoxAtTheCaretIsWalked)
{
    const struct {
        const char* what;
        std::uint32_t caret;
        bool atEndOfLine;
        KRWPLayoutStyle* expected;
    } rows[] = {
        {"inside the second box", 6, false, second.get()},
        {"at the start of the second box", 5, false, second.get()},
        {"at the end of the first box's last line", 5, true, first.get()},
        {"past the laid-out text", 11, false, second.get()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        controller->pSetInsertionCharIndex(row.caret);
        controller->atEndOfLine = row.atEndOfLine;
        KRWPLayoutStyleIterator iterator(controller.get());
        const std::vector<Step> steps = walk(iterator);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].style, row.expected);
    }

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    manager->removeAllContainers();
    KRWPLayoutStyleIterator lost(controller.get());
    EXPECT_TRUE(walk(lost).empty());
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Couldn't find any frame")));

    Ref<KRWPFrame> bare = KRWPFrame::make();
    EXPECT_FALSE(bare->getLayoutStyle());
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("LayoutManager or LayoutStyle not set")));
}

TEST_F(KRWPLayoutStyleIteratorTest, ABodyIsWalkedByItsLayoutRuns)
{
    Ref<KRWPStorage> body = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, QStringLiteral("abcdefgh"));
    Ref<KRWPController> plain = KRWPController::create(body.get());
    body->insertLayoutStyle(second.get(), 4);
    ASSERT_EQ(body->layoutStyleCount(), 2u);
    Range firstRun{0, 0};
    KRWPLayoutStyle* before = dynamic_cast<KRWPLayoutStyle*>(body->layoutStyleAtCharIndex(0, &firstRun));
    ASSERT_TRUE(before);

    Ref<KRWPSelection> both = KRWPSelection::create({1, 6}, plain.get());
    KRWPLayoutStyleIterator iterator(plain.get(), both.get());
    const std::vector<Step> steps = walk(iterator);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].style, before);
    EXPECT_EQ(steps[0].range, firstRun);
    EXPECT_FALSE(steps[0].frame);
    EXPECT_EQ(steps[1].style, second.get());

    // Without a selection the run at the insertion point alone.
    plain->pSetInsertionCharIndex(1);
    KRWPLayoutStyleIterator atCaret(plain.get());
    const std::vector<Step> single = walk(atCaret);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].style, before);
    body->setController(nullptr);
}
