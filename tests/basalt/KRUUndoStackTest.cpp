#include "KRUUndoStack.h"

#include "KRUUndoBeginMark.h"
#include "KRUUndoLightInvocation.h"
#include "KRUUndoManager.h"
#include "KRUUndoObject.h"
#include "UndoTestObjects.h"

#include "Exception.h"
#include "String.h"

#include <gtest/gtest.h>

namespace {

Ref<KRUUndoLightInvocation> note(const Ref<UndoProbe>& probe, const QString& text)
{
    return KRUUndoLightInvocation::make(probe.get(), UndoProbe::noteSelector(), String::make(text));
}

/// Pushes one closed top-level group holding a note per text, oldest first.
void pushStep(KRUUndoStack& stack, const Ref<UndoProbe>& probe, const QStringList& texts)
{
    stack.markBegin();
    for (const QString& text : texts)
        stack.push(note(probe, text));
    stack.markEnd();
}

/// Walks the chain both ways and checks that the links agree: each record's older neighbour
/// points back to it, and the newest record's back link is the oldest record.
void expectConsistentChain(const KRUUndoStack& stack)
{
    const KRUUndoObject* head = stack.topUndoObject();
    if (!head)
        return;
    const KRUUndoObject* record = head;
    while (record->next()) {
        EXPECT_EQ(record->next()->previous(), record);
        record = record->next();
    }
    EXPECT_EQ(head->previous(), record) << "the newest record leads to the oldest";
}

class KRUUndoStackTest : public ::testing::Test {
protected:
    void SetUp() override { UndoProbe::journal().clear(); }

    Ref<KRUUndoStack> stack = KRUUndoStack::make();
    Ref<KRUUndoManager> manager = KRUUndoManager::make();
    Ref<UndoProbe> probe = UndoProbe::make(QStringLiteral("p"));
};

} // namespace

TEST_F(KRUUndoStackTest, SingleRecordPointsToItself)
{
    stack->push(note(probe, QStringLiteral("a")));
    EXPECT_EQ(stack->topUndoObject()->previous(), stack->topUndoObject());
    EXPECT_EQ(stack->topUndoObject()->next(), nullptr);
    EXPECT_EQ(stack->deepCount(), 1u);
}

TEST_F(KRUUndoStackTest, CountsGroupsAndNesting)
{
    stack->markBegin();
    EXPECT_EQ(stack->count(), 1u) << "a group counts from its begin mark";
    stack->markBegin();
    EXPECT_EQ(stack->nestingLevel(), 2u);
    EXPECT_EQ(stack->count(), 1u) << "a nested group is not a step";
    stack->markEnd();
    stack->markEnd();
    EXPECT_EQ(stack->nestingLevel(), 0u);
    EXPECT_EQ(stack->totalBeginMarks(), 2u);
    EXPECT_EQ(stack->totalEndMarks(), 2u);

    EXPECT_TRUE(reasonOf([&] { stack->markEnd(); }).endsWith(QStringLiteral("pushing more ends than begins onto stack")));
}

TEST_F(KRUUndoStackTest, LimitDropsOldestGroupWithPruningNotices)
{
    stack->setMax(2);
    const Ref<PruneProbe> first = PruneProbe::make();
    const Ref<PruneProbe> kept = PruneProbe::make();
    stack->markBegin();
    stack->push(KRUUndoLightInvocation::make(probe.get(), UndoProbe::noteSelector(), first));
    stack->markBegin(); // nested groups go with their top-level group
    stack->push(KRUUndoLightInvocation::make(probe.get(), UndoProbe::noteSelector(), first));
    stack->markEnd();
    stack->markEnd();
    stack->markBegin();
    stack->push(KRUUndoLightInvocation::make(probe.get(), UndoProbe::noteSelector(), kept));
    stack->markEnd();
    auto* secondBegin = stack->topUndoObject()->next()->next();
    pushStep(*stack, probe, {QStringLiteral("c")});

    EXPECT_EQ(stack->count(), 2u);
    EXPECT_EQ(first->prunes, 2);
    EXPECT_EQ(kept->prunes, 0);
    EXPECT_EQ(stack->deepCount(), 6u);
    EXPECT_EQ(stack->topUndoObject()->previous(), secondBegin) << "the second group's begin mark is the oldest";
    EXPECT_TRUE(secondBegin->isBeginMark());
    EXPECT_EQ(secondBegin->next(), nullptr);
    expectConsistentChain(*stack);
}

TEST_F(KRUUndoStackTest, SetMaxTrimsAtOnce)
{
    for (int step = 0; step < 4; ++step)
        pushStep(*stack, probe, {QString::number(step)});
    stack->setMax(0);
    EXPECT_EQ(stack->count(), 4u) << "0 means no limit";
    stack->setMax(1);
    EXPECT_EQ(stack->count(), 1u);
    EXPECT_EQ(stack->deepCount(), 3u);
    stack->popAndInvoke(*manager);
    EXPECT_EQ(UndoProbe::journal(), QStringList{QStringLiteral("p:3")}) << "the newest step is the one kept";
}

TEST_F(KRUUndoStackTest, PopAndInvokeConsumesOneStepNewestFirst)
{
    pushStep(*stack, probe, {QStringLiteral("old")});
    stack->markBegin();
    stack->push(note(probe, QStringLiteral("a")));
    stack->markBegin();
    stack->push(note(probe, QStringLiteral("b")));
    const Ref<KRUUndoLightInvocation> skipped = note(probe, QStringLiteral("skipped"));
    skipped->setIsDeactivated(true);
    stack->push(skipped);
    stack->markEnd();
    stack->push(note(probe, QStringLiteral("c")));
    stack->markEnd();

    EXPECT_TRUE(stack->popAndInvoke(*manager));
    EXPECT_EQ(UndoProbe::journal(), (QStringList{QStringLiteral("p:c"), QStringLiteral("p:b"), QStringLiteral("p:a")}));
    EXPECT_EQ(stack->count(), 1u);
    EXPECT_EQ(stack->nestingLevel(), 0u);
    EXPECT_TRUE(stack->topUndoObject()->isEndMark());

    stack->markBegin(); // an open group cannot be replayed
    EXPECT_TRUE(reasonOf([&] { stack->popAndInvoke(*manager); })
                    .endsWith(QStringLiteral("call endUndoGrouping on undo manager before calling this method\n")));
}

TEST_F(KRUUndoStackTest, ReplaySetsTheCurrentUndoManager)
{
    // A record whose replay looks at the class-wide current manager.
    static KRUUndoManager* seen;
    seen = nullptr;
    const Ref<UndoProbe> spy = UndoProbe::make(QStringLiteral("spy"));
    UndoProbe::staticClass().addMethod(Selector("look:"), [](Object&, const Arguments&) -> Ref<Object> {
        seen = KRUUndoManager::currentUndoManager();
        return nullptr;
    });
    stack->markBegin();
    stack->push(KRUUndoLightInvocation::make(spy.get(), Selector("look:"), nullptr));
    stack->markEnd();
    stack->popAndInvoke(*manager);
    EXPECT_EQ(seen, manager.get());
    EXPECT_EQ(KRUUndoManager::currentUndoManager(), nullptr);
}

TEST_F(KRUUndoStackTest, CollapseMergesOpenGroupIntoPreviousStep)
{
    pushStep(*stack, probe, {QStringLiteral("a")});
    stack->setGroupIdentifier(QStringLiteral("Typing"));
    stack->markBegin();
    stack->push(note(probe, QStringLiteral("b")));
    stack->collapseCurrentGroupIntoPriorGroup(*manager);
    EXPECT_EQ(stack->count(), 1u);
    EXPECT_EQ(manager->coalescingUndoGroupCount(), 1u);
    EXPECT_EQ(stack->groupIdentifier(), QStringLiteral("Typing")) << "the merged step keeps the earlier name";
    stack->markEnd();

    stack->popAndInvoke(*manager);
    EXPECT_EQ(UndoProbe::journal(), (QStringList{QStringLiteral("p:b"), QStringLiteral("p:a")}));
    EXPECT_EQ(stack->deepCount(), 0u);
}

TEST_F(KRUUndoStackTest, CollapseStopsAtMergedBoundaryAndIgnoresNestedSiblings)
{
    // A boundary merged before stops a second merge across it.
    pushStep(*stack, probe, {QStringLiteral("a")});
    stack->markBegin();
    stack->collapseCurrentGroupIntoPriorGroup(*manager);
    stack->collapseCurrentGroupIntoPriorGroup(*manager);
    EXPECT_EQ(stack->count(), 1u);
    EXPECT_EQ(stack->totalBeginMarks(), 1u);
    stack->markEnd();

    // Inside the open group, a nested group on its older sibling is not a step boundary.
    Ref<KRUUndoStack> nested = KRUUndoStack::make();
    nested->markBegin();
    nested->markBegin();
    nested->markEnd();
    nested->markBegin();
    nested->markEnd();
    nested->collapseCurrentGroupIntoPriorGroup(*manager);
    EXPECT_EQ(nested->count(), 1u);
    EXPECT_EQ(nested->totalBeginMarks(), 3u);
}

TEST_F(KRUUndoStackTest, RemovingTargetRecordsDropsEmptiedClosedSteps)
{
    const Ref<UndoProbe> other = UndoProbe::make(QStringLiteral("o"));
    pushStep(*stack, other, {QStringLiteral("kept")});
    pushStep(*stack, probe, {QStringLiteral("only")});
    stack->markBegin();
    stack->push(note(probe, QStringLiteral("x")));
    stack->push(note(other, QStringLiteral("y")));
    stack->markEnd();
    ASSERT_EQ(stack->count(), 3u);

    stack->removeAllObjectsWithTarget(probe.get());
    EXPECT_EQ(stack->count(), 2u) << "the step holding only the target's record went with its marks";
    EXPECT_EQ(stack->deepCount(), 6u);
    expectConsistentChain(*stack);

    // The open group keeps its begin mark and closes as an empty step.
    stack->markBegin();
    stack->push(note(probe, QStringLiteral("z")));
    stack->removeAllObjectsWithTarget(probe.get());
    EXPECT_EQ(stack->nestingLevel(), 1u);
    stack->markEnd();
    EXPECT_EQ(stack->count(), 3u);
    EXPECT_EQ(stack->nestingLevel(), 0u);
}

TEST_F(KRUUndoStackTest, RemovingNestedGroupKeepsItsOuterGroup)
{
    stack->markBegin();
    stack->markBegin();
    stack->push(note(probe, QStringLiteral("x")));
    stack->markEnd();
    stack->markEnd();
    stack->removeAllObjectsWithTarget(probe.get());
    EXPECT_EQ(stack->count(), 1u);
    EXPECT_EQ(stack->deepCount(), 2u) << "the outer group stays as an empty step";
}

TEST_F(KRUUndoStackTest, RemoveObjectKeepsLinksAnywhere)
{
    pushStep(*stack, probe, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Newest is the end mark; remove a middle record, then the oldest, then the newest.
    KRUUndoObject* middle = stack->topUndoObject()->next()->next();
    stack->removeObject(middle);
    expectConsistentChain(*stack);
    stack->removeObject(stack->topUndoObject()->previous());
    expectConsistentChain(*stack);
    stack->removeObject(stack->topUndoObject());
    expectConsistentChain(*stack);
    EXPECT_EQ(stack->deepCount(), 2u);
    EXPECT_EQ(stack->topUndoObject()->next()->next(), nullptr);
}

TEST_F(KRUUndoStackTest, DescriptionListsRecordsAndGroupNames)
{
    pushStep(*stack, probe, {QStringLiteral("a")});
    stack->setGroupIdentifier(QStringLiteral("Name"));
    const QString text = stack->description();
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Count: 1 calculatedCount: 3"));
    EXPECT_EQ(lines[1], QStringLiteral("0. endUndoGrouping -- Deactivated: 0"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("1. target: UndoProbe 0x")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" -- Deactivated: 0 --  -- selector:note: -- arg:String 0x")
                                  + QString::number(quintptr(stack->topUndoObject()->next()->argument()), 16)));
    EXPECT_EQ(lines[3], QStringLiteral("2. beginUndoGrouping -- Deactivated: 0"));
    EXPECT_EQ(lines[4], QStringLiteral("\"Name\""));
}

TEST_F(KRUUndoStackTest, AnUnmatchedEndIsRefusedBeforeItIsLinked)
{
    pushStep(*stack, probe, {QStringLiteral("a")});
    const KRUUndoObject* head = stack->topUndoObject();
    const unsigned records = stack->deepCount();

    EXPECT_TRUE(reasonOf([&] { stack->markEnd(); }).endsWith(QStringLiteral("pushing more ends than begins onto stack")));
    EXPECT_EQ(stack->topUndoObject(), head);
    EXPECT_EQ(stack->deepCount(), records);
    EXPECT_EQ(stack->totalEndMarks(), 1u);
    expectConsistentChain(*stack);

    // The stack goes on taking groups as before.
    pushStep(*stack, probe, {QStringLiteral("b")});
    EXPECT_EQ(stack->count(), 2u);
    EXPECT_EQ(stack->nestingLevel(), 0u);
    expectConsistentChain(*stack);
}
