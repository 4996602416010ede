#include "KRWPFrame.h"

#include "ScrivelLayoutFixture.h"
#include "ScrivelTestSupport.h"

#include "KRWPController.h"
#include "KRWPFrameDelegate.h"
#include "KRWPFrameTextInputConsumer.h"
#include "KRWPLayoutStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "MutableDictionary.h"
#include "Number.h"

#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "UserDefaults.h"

#include "TextLayoutFonts.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <optional>

using namespace scriveltest;

namespace {

/// Answers the editable and locked questions only when told to.
class LockDelegate : public KRWPFrameDelegate {
public:
    std::optional<bool> frameIsEditable(KRWPFrame&) override { return editable; }
    std::optional<bool> delegateIsLocked() override { return locked; }
    std::optional<std::uint32_t> minimumListLevelRulerMarkerForFrame(KRWPFrame&) override { return marker; }
    std::optional<std::uint32_t> interactionFlagsForFrame(KRWPFrame&) override { return flags; }
    std::optional<bool> allowAutoListEndForFrame(KRWPFrame&) override
    {
        ++autoListEndQuestions;
        return false;
    }
    void frameDidActivateFrame(KRWPFrame& frame) override
    {
        log << QStringLiteral("activate %1").arg(frame.hasBeenLaidOut());
    }
    void frameDidDeactivate() override { log << QStringLiteral("deactivate"); }

    std::optional<bool> editable;
    std::optional<bool> locked;
    std::optional<std::uint32_t> marker;
    std::optional<std::uint32_t> flags;
    int autoListEndQuestions = 0;
    QStringList log;
};

class AcceptingConsumer : public KRWPFrameTextInputConsumer {
public:
    bool frameDoCommandBySelector(KRWPFrame&, Selector command, Object*) override
    {
        return command == Selector("insertTab:");
    }
};

class KRWPFrameDelegationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = makeStylesheet();
        KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, false);
        frame = KRWPFrame::createWithStylesheet(sheet.get());
    }
    void TearDown() override
    {
        UserDefaults::standard().removeObjectForKey(QStringLiteral("kKRWPHideEmptyBullets"));
        KRWPFrame::forgetHideEmptyBulletsDefault();
    }

    Ref<KRSStylesheet> sheet;
    Ref<KRWPFrame> frame;
};

} // namespace

TEST_F(KRWPFrameDelegationTest, EditableStateAndInteractionFlagsFollowTheDelegateAndTheOverrideLock)
{
    struct Case {
        const char* name;
        bool hasDelegate;
        std::optional<bool> editable;
        std::optional<bool> locked;
        bool overrideLock;
        bool expectedEditable;
        std::uint32_t expectedFlags;
    };
    const Case cases[] = {
        {"no delegate", false, {}, {}, false, true, 951},
        {"a delegate answering nothing", true, {}, {}, false, true, 951},
        {"locked only", true, {}, true, false, false, 0},
        {"locked only, override lock: the delegate is locked", true, {}, true, true, false, 0},
        {"not editable, not locked, override lock", true, false, false, true, true, 951},
        {"not editable, no locked answer, override lock", true, false, {}, true, true, 951},
        {"not editable beats unlocked", true, false, false, false, false, 0},
        {"editable beats locked", true, true, true, false, true, 951},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LockDelegate delegate;
        delegate.editable = c.editable;
        delegate.locked = c.locked;
        frame->setDelegate(c.hasDelegate ? &delegate : nullptr);
        frame->pSetOverrideLock(c.overrideLock);
        EXPECT_EQ(frame->isEditable(), c.expectedEditable);
        EXPECT_EQ(frame->isLocked(), !c.expectedEditable);
        EXPECT_EQ(frame->interactionFlags(), c.expectedFlags);
        EXPECT_FALSE(frame->autoShrinksTextToFit());
        EXPECT_EQ(frame->controllerIsLocked(frame->controller()), c.locked.value_or(false));
    }
    frame->setDelegate(nullptr);
}

TEST_F(KRWPFrameDelegationTest, TheHideEmptyBulletsDefaultIsReadOnceAndAdded)
{
    UserDefaults::standard().setBool(true, QStringLiteral("kKRWPHideEmptyBullets"));
    KRWPFrame::forgetHideEmptyBulletsDefault();
    EXPECT_EQ(frame->interactionFlags(), 0x3F7u);
    UserDefaults::standard().setBool(false, QStringLiteral("kKRWPHideEmptyBullets"));
    EXPECT_EQ(frame->interactionFlags(), 0x3F7u) << "a later change waits for the next start";
    LockDelegate locked;
    locked.locked = true;
    frame->setDelegate(&locked);
    EXPECT_EQ(frame->interactionFlags(), 0x40u);
    frame->setDelegate(nullptr);
}

TEST_F(KRWPFrameDelegationTest, QuestionsTheDelegateDoesNotAnswerGetTheirDefaults)
{
    EXPECT_FALSE(frame->doCommandBySelector(Selector("insertTab:"), nullptr)) << "no consumer";
    AcceptingConsumer consumer;
    frame->setTextInputConsumer(&consumer);
    EXPECT_TRUE(frame->doCommandBySelector(Selector("insertTab:"), nullptr));
    EXPECT_FALSE(frame->doCommandBySelector(Selector("insertNewline:"), nullptr));

    LockDelegate delegate;
    frame->setDelegate(&delegate);
    EXPECT_FALSE(frame->wantsListRulerMarkers());
    EXPECT_EQ(frame->minimumListLevelRulerMarker(), 0x7FFFFFFFu);
    delegate.marker = 0x7FFFFFFF;
    EXPECT_FALSE(frame->wantsListRulerMarkers()) << "the not-found answer is no marker";
    delegate.marker = 2;
    EXPECT_TRUE(frame->wantsListRulerMarkers());

    Ref<KRWPFrame> other = KRWPFrame::createWithStylesheet(sheet.get());
    EXPECT_TRUE(frame->allowAutoListEndForController(other->controller()));
    EXPECT_EQ(delegate.autoListEndQuestions, 0) << "another text's controller is not asked about";
    EXPECT_FALSE(frame->allowAutoListEndForController(frame->controller()));
    EXPECT_EQ(delegate.autoListEndQuestions, 1);

    EXPECT_TRUE(frame->canAutoChange());
    EXPECT_TRUE(frame->frameShouldAllowSearchEngineReplace());
    EXPECT_TRUE(frame->canExtendSelectionForMouseDragInContainer(frame->container(), nullptr));
    EXPECT_FALSE(frame->shouldSuppressHighlightInContainer(frame->container()));
    EXPECT_FALSE(frame->keyDownNeedsSpecialHandling(nullptr));
    EXPECT_FALSE(frame->willDoKeyDownSpecialHandling());
    EXPECT_EQ(frame->disallowedElementKindsForController(frame->controller()), 0u);
    frame->setDelegate(nullptr);
    EXPECT_FALSE(frame->shouldSuppressHighlightInContainer(frame->container())) << "also without a delegate";
    EXPECT_FALSE(frame->supportsMultipleColumns());
}

TEST_F(KRWPFrameDelegationTest, BeginningAndEndingEditingTellTheDelegateAndPostTheirNotifications)
{
    testsupport::pinTextLayoutFonts();
    KRWPParagraphStyle::registerClass();
    auto* layout = objectCast<KRWPLayoutStyle>(sheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()));
    frame = KRWPFrame::create(layout,
                              makeFontParagraphStyle(sheet.get(), QStringLiteral("body"), QStringLiteral("DejaVuSans"), 12),
                              KRWPStorageKindTextBox);
    ASSERT_TRUE(frame);
    frame->setSize(Size::make(100, 40));
    LockDelegate delegate;
    frame->setDelegate(&delegate);
    frame->setDisableLayout(false);
    QStringList posted;
    NotificationToken begin = NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("KRWPFrameWantsToBeginEditingNotification"), frame.get(),
        [&](Notification&) { posted << QStringLiteral("begin %1").arg(delegate.log.size()); });
    NotificationToken end = NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("KRWPFrameWantsToEndEditingNotification"), frame.get(),
        [&](Notification&) { posted << QStringLiteral("end %1").arg(delegate.log.size()); });

    EXPECT_FALSE(frame->hasBeenLaidOut());
    frame->beginEditing();
    EXPECT_TRUE(frame->hasBeenLaidOut()) << "an empty frame is laid out once when editing begins";
    frame->endEditing();
    EXPECT_EQ(delegate.log, (QStringList{QStringLiteral("activate 1"), QStringLiteral("deactivate")}));
    EXPECT_EQ(posted, (QStringList{QStringLiteral("begin 1"), QStringLiteral("end 2")}));
    frame->setDelegate(nullptr);
}

TEST_F(KRWPFrameDelegationTest, TheControllersOperationsAreCarriedOutThroughTheFrame)
{
    frame->storage()->insertString(QStringLiteral("abcdef"), 0);
    frame->selectRange({1, 3});
    ASSERT_TRUE(frame->selection());
    EXPECT_EQ(frame->selection(), frame->controller()->selection());
    frame->moveInsertionCharIndex(4, 0);
    EXPECT_FALSE(frame->selection());
    EXPECT_EQ(frame->insertionCharIndex(), 4u);
    EXPECT_EQ(frame->undoController(), frame->controller()->undoController());
    EXPECT_FALSE(frame->isActive());

    // A bare frame has no controller to carry anything out.
    Ref<KRWPFrame> bare = KRWPFrame::make();
    bare->selectRange({0, 1});
    EXPECT_FALSE(bare->selection());
    EXPECT_EQ(bare->insertionCharIndex(), 0u);
    EXPECT_EQ(bare->pageNumberForContainer(bare->container()), 0x7FFFFFFFu);
    EXPECT_EQ(bare->totalPagesForContainer(bare->container()), 1u);
    EXPECT_EQ(bare->maxSizeScaleFactorForAttachmentsInContainer(bare->container()), Size::make(1, 1));
}

TEST_F(KRWPFrameDelegationTest, TextShrinksToFitOnlyWhenOfferedAndTheLayoutStyleDoesNotShrink)
{
    auto styleShrinking = [&](const char* identifier, bool shrinks) {
        Ref<MutableDictionary> map = MutableDictionary::make();
        map->setObject(Number::fromBool(shrinks), KRWPShrinkTextToFitProperty());
        return objectCast<KRWPLayoutStyle>(sheet->createStyleOfClass(KRWPLayoutStyle::staticClass(), QString(),
                                                                     QString::fromUtf8(identifier), QString(),
                                                                     map.get(), false));
    };
    const Ref<KRWPLayoutStyle> still = styleShrinking("layout-still", false);
    const Ref<KRWPLayoutStyle> shrinking = styleShrinking("layout-shrinking", true);
    ASSERT_TRUE(still && shrinking);
    const struct {
        const char* name;
        std::optional<std::uint32_t> flags;
        KRWPLayoutStyle* style;
        bool expected;
    } cases[] = {
        {"offered, style still", 0x1000u, still.get(), true},
        {"offered, style shrinking", 0x1000u, shrinking.get(), false},
        {"not offered", 951u, still.get(), false},
        {"the frame's own flags", std::nullopt, still.get(), false},
    };
    LockDelegate delegate;
    frame->setDelegate(&delegate);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate.flags = c.flags;
        frame->setLayoutStyle(c.style);
        EXPECT_EQ(frame->autoShrinksTextToFit(), c.expected);
    }
    delegate.flags = 0x1234;
    EXPECT_EQ(frame->interactionFlags(), 0x1234u) << "the delegate's flags stand as they are";
    frame->setDelegate(nullptr);
}
