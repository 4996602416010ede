#include "KRWPCapturedStyles.h"

#include "KRWPChangeController.h"
#include "KRWPController.h"
#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPUndoGroup.h"

#include "ScrivelTestSupport.h"

#include "KRSStylesheet.h"

#include <gtest/gtest.h>

namespace {

/// Counts what the tables report as tracked changes.
class CountingChangeController : public KRWPChangeController {
    TV_OBJECT(CountingChangeController)
public:
    static Ref<CountingChangeController> make()
    {
        return Ref<CountingChangeController>::adopt(new CountingChangeController);
    }
    void didChangeLevel(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, KRWPAttributeTable*,
                        KRWPUndoGroupCore*) override
    {
        ++reports;
    }
    void didChangeObject(Object*, Object*, KRWPAttributeTable*, std::uint32_t, KRWPUndoGroupCore*) override
    {
        ++reports;
    }
    int reports = 0;

protected:
    CountingChangeController() = default;
    ~CountingChangeController() override = default;
};

TV_DEFINE_CLASS(CountingChangeController, KRWPChangeController)

class TrackingController : public KRWPController {
    TV_OBJECT(TrackingController)
public:
    static Ref<TrackingController> make() { return Ref<TrackingController>::adopt(new TrackingController); }
    KRWPChangeController* changeController() const override { return changes.get(); }
    Ref<CountingChangeController> changes = CountingChangeController::make();

protected:
    TrackingController() = default;
    ~TrackingController() override = default;
};

TV_DEFINE_CLASS(TrackingController, KRWPController)

class KRWPCapturedStylesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = scriveltest::makeStylesheet();
        storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("abc\ndef"));
        heading = sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), QStringLiteral("heading"),
                                            QStringLiteral("heading"), QString(), nullptr, false);
        storage->setVisibleParagraphStyle(heading.get(), {0, 1});
        storage->setParagraphLevelAtParIndex(2, 0);
        storage->setParagraphFlagsAtParIndex(0x1 | 0x2, 0);
        controller = TrackingController::make();
        storage->setController(controller.get());
    }

    void TearDown() override
    {
        storage->setUndoGroup(nullptr);
        storage->setController(nullptr);
    }

    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRSStyle> heading;
    Ref<TrackingController> controller;
};

} // namespace

TEST_F(KRWPCapturedStylesTest, TheCapturedParagraphGoesToTheNewParagraph)
{
    Ref<KRWPCapturedStyles> captured = KRWPCapturedStyles::createWithParagraphStyle(storage.get(), 1);
    ASSERT_TRUE(captured);
    captured->disableParagraphFlag(0x2);
    captured->reapplyAtCharIndex(5);
    EXPECT_EQ(storage->paragraphStyleAtParIndex(1), heading.get());
    EXPECT_EQ(storage->paragraphLevelAtParIndex(1), 2u);
    EXPECT_EQ(storage->paragraphFlagsAtParIndex(1), 0x1u) << "the disabled collapse flag stays behind";
}

TEST_F(KRWPCapturedStylesTest, ReapplyingRecordsNoTrackedChangeAndLeavesTrackingOn)
{
    Ref<KRWPUndoGroup> group = KRWPUndoGroup::create(19, KRWPStorageKindTextBox);
    storage->setUndoGroup(group.get());
    storage->setTrackingChangesEnabled(true);
    Ref<KRWPCapturedStyles> captured = KRWPCapturedStyles::createWithParagraphStyle(storage.get(), 1);
    ASSERT_TRUE(captured);

    captured->reapplyAtCharIndex(5);
    EXPECT_EQ(controller->changes->reports, 0);
    EXPECT_TRUE(storage->isTrackingChanges());
    EXPECT_EQ(storage->paragraphLevelAtParIndex(1), 2u);

    // The same change made directly is tracked: the counter does see tracked changes.
    storage->setParagraphLevelAtParIndex(0, 1);
    EXPECT_GT(controller->changes->reports, 0);
}

TEST_F(KRWPCapturedStylesTest, NoStorageOrTheNotFoundIndexCapturesNothing)
{
    EXPECT_FALSE(KRWPCapturedStyles::createWithParagraphStyle(nullptr, 0));
    EXPECT_FALSE(KRWPCapturedStyles::createWithParagraphStyle(storage.get(), Range::NotFound));
}

TEST_F(KRWPCapturedStylesTest, TheLayoutStyleIsCapturedAsACopy)
{
    Ref<KRWPStorage> body = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, QStringLiteral("abc\ndef"));
    auto* layout = dynamic_cast<KRSStyle*>(body->layoutStyleAtCharIndex(1, nullptr));
    ASSERT_TRUE(layout);
    Ref<KRWPCapturedStyles> captured = KRWPCapturedStyles::createWithParagraphAndLayoutStyle(body.get(), 1);
    ASSERT_TRUE(captured);
    ASSERT_TRUE(captured->layoutStyle());
    EXPECT_NE(captured->layoutStyle(), layout);
    captured->reapplyOverRange({4, 3});
    EXPECT_EQ(body->layoutStyleAtCharIndex(5, nullptr), captured->layoutStyle());
}
