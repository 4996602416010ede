#include "KRWPUndoController.h"

#include "ScrivelTestSupport.h"
#include "ScrivelUndoSupport.h"

#include "KRWPAttributeTable.h"
#include "KRWPDisplayState.h"
#include "KRWPSelection.h"
#include "KRWPUndoGroup.h"
#include "KRWPUndoGroupCore.h"
#include "KRWPUndoPlayback.h"
#include "TrackUndo.h"

#include "KRSStylesheet.h"

#include "Exception.h"
#include "Number.h"
#include "String.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

TEST(KRWPUndoControllerTest, TypingIsOneStepWithOneEdit)
{
    UndoEditor editor(KRWPStorageKindTextBox, QString());
    editor.type(QStringLiteral("abc"));
    KRUUndoManager* manager = editor.services.manager.get();
    EXPECT_EQ(manager->undoActionName(), QStringLiteral("Typing"));
    KRWPUndoGroup* step = editor.undo()->lastUndoGroup();
    ASSERT_TRUE(step);
    EXPECT_EQ(editsOf(*step), QStringList{QStringLiteral("-@0,3")}) << "one edit, nothing deleted";

    manager->undo();
    EXPECT_EQ(editor.text(), QString()) << "the three characters go at once";
    EXPECT_FALSE(manager->canUndo());
    EXPECT_EQ(editor.controller->insertionCharIndex(), 0u) << "the caret is where the step began";
    manager->redo();
    EXPECT_EQ(editor.text(), QStringLiteral("abc"));
    EXPECT_EQ(editor.controller->insertionCharIndex(), 3u) << "redo puts back the caret of the undo";
    manager->undo();
    EXPECT_EQ(editor.text(), QString());
}

TEST(KRWPUndoControllerTest, TypingBesideASectionBreakStartsANewStep)
{
    UndoEditor editor(KRWPStorageKindBody, QString::fromUtf16(u"ab\u0004cd"));
    editor.controller->pSetInsertionCharIndex(2);
    editor.type(QStringLiteral("1"));
    KRWPUndoGroup* first = editor.undo()->lastUndoGroup();
    editor.type(QStringLiteral("2"));
    EXPECT_NE(editor.undo()->lastUndoGroup(), first) << "the character before the caret is the break";
    editor.services.manager->undo();
    EXPECT_EQ(editor.text(), QString::fromUtf16(u"ab1\u0004cd"));
    editor.services.manager->undo();
    EXPECT_EQ(editor.text(), QString::fromUtf16(u"ab\u0004cd"));
}

TEST(KRWPUndoControllerTest, DeletingMergesIntoOneEditInDocumentOrder)
{
    UndoEditor backward(KRWPStorageKindTextBox, QStringLiteral("abcdef"));
    backward.backspace();
    backward.backspace();
    EXPECT_EQ(backward.services.manager->undoActionName(), QStringLiteral("Delete"));
    EXPECT_EQ(editsOf(*backward.undo()->lastUndoGroup()), QStringList{QStringLiteral("ef@4,0")});
    backward.services.manager->undo();
    EXPECT_EQ(backward.text(), QStringLiteral("abcdef"));

    UndoEditor forward(KRWPStorageKindTextBox, QStringLiteral("abcdef"));
    forward.controller->pSetInsertionCharIndex(1);
    forward.forwardDelete();
    forward.forwardDelete();
    forward.forwardDelete();
    EXPECT_EQ(forward.text(), QStringLiteral("aef"));
    EXPECT_EQ(editsOf(*forward.undo()->lastUndoGroup()), QStringList{QStringLiteral("bcd@1,0")});
    forward.services.manager->undo();
    EXPECT_EQ(forward.text(), QStringLiteral("abcdef"));
}

TEST(KRWPUndoControllerTest, ARecordOfATableEndsMergingForTheRestOfTheStep)
{
    UndoEditor editor(KRWPStorageKindTextBox, QString());
    editor.type(QStringLiteral("a"));
    auto style = String::make(QStringLiteral("style"));
    {
        Ref<TrackUndo> bracket = TrackUndo::create(1, editor.controller.get());
        editor.storage->createAttributeTable(kCharacterTable)->AddObjectForRange(style.get(), {0, 1});
    }
    editor.type(QStringLiteral("bc"));
    KRWPUndoGroup* step = editor.undo()->lastUndoGroup();
    EXPECT_FALSE(step->isCoalescingTransactions());
    EXPECT_EQ(editsOf(*step), (QStringList{QStringLiteral("-@0,1"), QStringLiteral("-@1,1"), QStringLiteral("-@2,1")}));
    editor.services.manager->undo();
    EXPECT_EQ(editor.text(), QString()) << "still one step";
    EXPECT_EQ(editor.storage->attributeTable(kCharacterTable)->ObjectAtCharacterIndex(0, nullptr), nullptr);
}

TEST(KRWPUndoControllerTest, ScopesNestAndEmptyScopesCommitNothing)
{
    UndoEditor editor(KRWPStorageKindTextBox, QStringLiteral("xy"));
    {
        Ref<TrackUndo> outer = TrackUndo::create(27, editor.controller.get());
        {
            Ref<TrackUndo> inner = TrackUndo::create(23, editor.controller.get());
            EXPECT_FALSE(inner->undoGroup()) << "a nested bracket opens no group";
            editor.storage->replaceCharactersInRange({0, 1}, QString());
            EXPECT_EQ(inner->count(), 0u);
        }
        EXPECT_EQ(editsOf(*outer->undoGroup()), QStringList{QStringLiteral("x@0,0")});
    }
    UndoEditor::endEvent();
    EXPECT_EQ(editor.services.manager->undoActionName(), QStringLiteral("Clear")) << "the outer kind names the step";

    editor.controller->pSetInsertionCharIndex(1);
    editor.type(QStringLiteral("a"));
    ASSERT_TRUE(editor.undo()->isCoalescing());
    {
        Ref<TrackUndo> nothing = TrackUndo::create(5, editor.controller.get());
    }
    UndoEditor::endEvent();
    EXPECT_FALSE(editor.undo()->isCoalescing()) << "an empty bracket ends typing's run";
    EXPECT_EQ(editor.services.manager->undoActionName(), QStringLiteral("Typing")) << "and commits no step";
    editor.services.manager->undo();
    EXPECT_EQ(editor.text(), QStringLiteral("y"));
}

TEST(KRWPUndoControllerTest, MenuTitlesFollowTheKind)
{
    UndoEditor editor(KRWPStorageKindTextBox, QStringLiteral("xy"));
    {
        Ref<TrackUndo> paste = TrackUndo::create(23, editor.controller.get());
        editor.storage->replaceCharactersInRange({2, 0}, QStringLiteral("pasted"));
    }
    {
        Ref<TrackUndo> automatic = TrackUndo::CreateTrackUndo(editor.controller.get());
        editor.storage->replaceCharactersInRange({0, 0}, QStringLiteral("*"));
    }
    UndoEditor::endEvent();
    KRUUndoManager* manager = editor.services.manager.get();
    EXPECT_EQ(manager->undoActionName(), QStringLiteral("Paste")) << "kind 18 takes the step before's title";
    manager->undo();
    EXPECT_EQ(editor.text(), QStringLiteral("xypasted")) << "the automatic change is a step of its own";

    struct Case {
        int kind;
        const char* footnoteKind;
        const char* title;
    };
    const Case cases[] = {{12, nullptr, "Insert Footnote"}, {12, "1", "Insert Endnote"}, {61, nullptr, "Section Style"},
                          {2, nullptr, "Delete"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        editor.services.footnoteKind = c.footnoteKind ? Number::fromInt(QString::fromLatin1(c.footnoteKind).toInt())
                                                      : nullptr;
        manager->setActionName(QStringLiteral("before"));
        editor.undo()->updateMenuWithUndoKind(c.kind);
        UndoEditor::endEvent();
        EXPECT_EQ(manager->undoActionName(), QString::fromLatin1(c.title));
    }

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    manager->setActionName(QStringLiteral("kept"));
    editor.undo()->updateMenuWithUndoKind(29);
    editor.undo()->updateMenuWithUndoKind(47);
    UndoEditor::endEvent();
    EXPECT_EQ(manager->undoActionName(), QStringLiteral("kept")) << "bad and untitled kinds leave the menu";
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(
        QStringLiteral("KRWPUndoController::updateMenuWithUndoKind: bad kind")));
}

TEST(KRWPUndoControllerTest, UndoWithABracketOpenIsReportedAndStillPlaysBack)
{
    UndoEditor editor(KRWPStorageKindTextBox, QString());
    editor.type(QStringLiteral("abc"));
    Ref<KRWPUndoGroup> step = Ref<KRWPUndoGroup>::retain(editor.undo()->lastUndoGroup());
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    {
        Ref<TrackUndo> open = TrackUndo::create(27, editor.controller.get());
        editor.undo()->undoRedo(step.get());
        EXPECT_EQ(editor.text(), QString());
        EXPECT_EQ(editor.undo()->undoLevel(), 1u) << "the open bracket keeps its depth";
        EXPECT_EQ(editor.undo()->currentUndoGroup(), open->undoGroup()) << "and its group";
    }
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("undoRedo: bad undo count.")));
    EXPECT_EQ(editor.undo()->undoLevel(), 0u);
}

/// Raises the platform's exception when played back.
class ThrowingUndo : public Object, public KRWPUndoPlayback {
    TV_OBJECT(ThrowingUndo)
public:
    static Ref<ThrowingUndo> make() { return Ref<ThrowingUndo>::adopt(new ThrowingUndo); }
    void playBackWithUpdateMode(std::uint32_t, KRWPController*) override
    {
        throw Exception(QStringLiteral("TestException"), QStringLiteral("boom"));
    }

protected:
    ~ThrowingUndo() override = default;
};

TV_DEFINE_CLASS(ThrowingUndo, Object)

TEST(KRWPUndoControllerTest, AnExceptionInPlaybackLeavesUndoWorking)
{
    UndoEditor editor(KRWPStorageKindTextBox, QString());
    editor.type(QStringLiteral("a"));
    editor.undo()->lastUndoGroup()->undoGroupCore()->AppendObjectTransaction(ThrowingUndo::make().get());
    testsupport::CapturedLog log;
    editor.services.manager->undo();
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(
        QStringLiteral("KRWPUndoController::undoRedo: caught exception: boom")));
    EXPECT_EQ(editor.undo()->undoLevel(), 0u);
    EXPECT_FALSE(editor.undo()->isInUndoRedo());
    EXPECT_EQ(editor.undo()->currentUndoGroup(), nullptr);
    EXPECT_EQ(editor.controller->editingDepth(), 0);

    const QString before = editor.text();
    editor.controller->pSetInsertionCharIndex(editor.storage->length());
    editor.type(QStringLiteral("b"));
    EXPECT_EQ(editor.text(), before + QStringLiteral("b"));
    editor.services.manager->undo();
    EXPECT_EQ(editor.text(), before) << "typing after the failure is undoable";
}

TEST(KRWPUndoControllerTest, DisablingKeepsTheStorageWithoutAGroupUntilBalanced)
{
    UndoEditor editor(KRWPStorageKindTextBox, QStringLiteral("ab"));
    Ref<TrackUndo> bracket = TrackUndo::create(27, editor.controller.get());
    KRWPUndoGroup* group = bracket->undoGroup();
    editor.undo()->setDisable(true);
    editor.undo()->setDisable(true);
    EXPECT_EQ(editor.storage->undoGroup(), nullptr);
    editor.undo()->setDisable(false);
    EXPECT_EQ(editor.storage->undoGroup(), nullptr) << "one re-enable of two keeps recording off";
    editor.undo()->setDisable(false);
    EXPECT_EQ(editor.storage->undoGroup(), group);
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    editor.undo()->setDisable(false);
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(
        QStringLiteral("KRWPUndoController::setDisable: imbalanced call to setDisable:")));
}

TEST(KRWPUndoControllerTest, TheLastGroupCanBeReopenedOrMergedInto)
{
    UndoEditor editor(KRWPStorageKindTextBox, QStringLiteral("ab"));
    {
        Ref<TrackUndo> paste = TrackUndo::create(23, editor.controller.get());
        editor.storage->replaceCharactersInRange({2, 0}, QStringLiteral("cd"));
    }
    UndoEditor::endEvent();
    ASSERT_TRUE(editor.undo()->canUndoUsingLastUndoGroup());
    editor.undo()->beginUndoUsingLastUndoGroup();
    editor.storage->replaceCharactersInRange({0, 0}, QStringLiteral("!"));
    editor.undo()->endUndoUsingLastUndoGroup();
    editor.undo()->coalesceLastUndoGroup();
    EXPECT_EQ(editor.undo()->description(), QStringLiteral("KRWPUndoController: is coalescing."));
    editor.controller->pSetInsertionCharIndex(5);
    editor.type(QStringLiteral("e"));
    EXPECT_EQ(editor.text(), QStringLiteral("!abcde"));
    editor.services.manager->undo();
    EXPECT_EQ(editor.text(), QStringLiteral("ab")) << "one step holds the paste, the addition and the typing";
}

TEST(KRWPUndoControllerTest, ThePlaceholderGivesWayToUndoneTextAndComesBack)
{
    UndoEditor editor(KRWPStorageKindTextBox, QString());
    editor.controller->setInstructionalText(QStringLiteral("Type here"));
    editor.type(QStringLiteral("a"));
    editor.undo()->terminateCoalescing();
    editor.backspace();
    editor.controller->setActive(false);
    editor.controller->setDisplaysInstructionalText(true);
    ASSERT_EQ(editor.text(), QStringLiteral("Type here"));
    ASSERT_TRUE(editor.storage->isPopulatedWithInstructionalText());

    KRUUndoManager* manager = editor.services.manager.get();
    manager->undo();
    EXPECT_EQ(editor.text(), QStringLiteral("a")) << "the placeholder went before the text came back";
    EXPECT_FALSE(editor.storage->isPopulatedWithInstructionalText());
    manager->undo();
    EXPECT_EQ(editor.text(), QStringLiteral("Type here")) << "an inactive, empty text shows it again";
    EXPECT_TRUE(editor.storage->isPopulatedWithInstructionalText());
    EXPECT_FALSE(manager->canUndo()) << "showing and hiding the placeholder is no step";
}

TEST(KRWPUndoControllerTest, DisplayStatesKeepWhereTheUserWas)
{
    Ref<KRWPDisplayState> state = KRWPDisplayState::createWithCharacterIndex(7);
    EXPECT_TRUE(state->isActive());
    EXPECT_EQ(state->selection(), nullptr);
    EXPECT_EQ(state->startCharIndex(), 7u);

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<KRWPSelection> empty = KRWPSelection::createEmpty(nullptr);
    state->setSelection(empty.get());
    EXPECT_EQ(state->selection(), empty.get()) << "kept anyway";
    EXPECT_EQ(log.messages().filter(QStringLiteral("empty selection")).size(), 1);
    EXPECT_EQ(state->startCharIndex(), 0u);

    UndoEditor editor(KRWPStorageKindTextBox, QStringLiteral("hello world"));
    editor.controller->selectRange({6, 5});
    {
        Ref<TrackUndo> replace = TrackUndo::create(19, editor.controller.get());
        editor.storage->replaceCharactersInRange({6, 5}, QStringLiteral("there"));
        editor.controller->pSetInsertionCharIndex(11);
    }
    UndoEditor::endEvent();
    editor.services.manager->undo();
    EXPECT_EQ(editor.text(), QStringLiteral("hello world"));
    ASSERT_TRUE(editor.controller->selection());
    EXPECT_EQ(editor.controller->selection()->rangeAtIndex(0), (Range{6, 5})) << "the selection comes back";
}

} // namespace
