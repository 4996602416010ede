#include "KRUAddedToDocumentContext.h"

#include "KRUAddedToDocumentContext_DragMove.h"
#include "KRURemovedFromDocumentContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

struct Answers {
    const char* name;
    Ref<KRUAddedToDocumentContext> context;
    const char* description;
    bool wasUnarchived, wasPasted, wasDragOperation, wasDragMoved, wasUngrouped, wasUnhidden;
    bool autoUpdateSmartFields, uniqueBookmarks, syncChanges, matchStyle;
};

} // namespace

TEST(KRUAddedToDocumentContextTest, EachReasonAnswersItsQuestions)
{
    using C = KRUAddedToDocumentContext;
    const Answers rows[] = {
        // name, context, description, unarch, pasted, drag, moved, ungroup, unhide, smart, bookm, sync, style
        {"unarchiving", C::unarchivingContext(), "Unarchived", true, false, false, false, false, false, false, false, false, false},
        {"importing", C::importingContext(QStringLiteral("rtf")), "Imported", true, false, false, false, false, false, false, false, false, false},
        {"pasting", C::pastingContext(), "Pasted", false, true, false, false, false, false, true, true, true, false},
        {"match style", C::pastingMatchStyleContext(), "Pasted Match Style", false, true, false, false, false, false, true, true, true, true},
        {"drag copy", C::dragCopyContext(), "Pasted/Drag-Copy", false, true, true, false, false, false, true, true, true, false},
        {"drag move", C::dragMoveContext(), "Pasted/Drag-Move", false, true, true, true, false, false, true, true, true, false},
        {"duplicating", C::duplicatingContext(), "Duplicated", false, true, false, false, false, false, false, true, true, false},
        {"prototype", C::insertingPrototypeContext(), "Prototype", false, false, false, false, false, false, true, true, true, false},
        {"ungrouping", C::ungroupingContext(), "Ungrouping", false, false, false, false, true, false, false, false, false, false},
        {"unhiding", C::unhidingContext(), "Unhiding", false, false, false, false, false, true, false, false, false, false},
    };
    for (const Answers& row : rows) {
        SCOPED_TRACE(row.name);
        const KRUAddedToDocumentContext& c = *row.context;
        EXPECT_EQ(c.description(), QString::fromUtf8(row.description));
        EXPECT_EQ(c.wasUnarchived(), row.wasUnarchived);
        EXPECT_EQ(c.wasPasted(), row.wasPasted);
        EXPECT_EQ(c.wasDragOperation(), row.wasDragOperation);
        EXPECT_EQ(c.wasDragMoved(), row.wasDragMoved);
        EXPECT_EQ(c.wasUngrouped(), row.wasUngrouped);
        EXPECT_EQ(c.wasUnhidden(), row.wasUnhidden);
        EXPECT_EQ(c.autoUpdateSmartFields(), row.autoUpdateSmartFields);
        EXPECT_EQ(c.uniqueBookmarks(), row.uniqueBookmarks);
        EXPECT_EQ(c.syncChanges(), row.syncChanges);
        EXPECT_EQ(c.matchStyle(), row.matchStyle);
        EXPECT_TRUE(c.invokeDOLC());
        if (QByteArray(row.name) == "importing")
            EXPECT_EQ(c.importerID(), QStringLiteral("rtf"));
        else
            EXPECT_TRUE(c.importerID().isNull());
    }
}

TEST(KRUAddedToDocumentContextTest, SharedInstancesAndClassTree)
{
    EXPECT_EQ(KRUAddedToDocumentContext::pastingContext().get(), KRUAddedToDocumentContext::pastingContext().get());
    EXPECT_EQ(KRURemovedFromDocumentContext::hidingContext().get(), KRURemovedFromDocumentContext::hidingContext().get());
    EXPECT_NE(KRUAddedToDocumentContext::importingContext(QStringLiteral("a")).get(),
        KRUAddedToDocumentContext::importingContext(QStringLiteral("a")).get());

    const Ref<KRUAddedToDocumentContext> move = KRUAddedToDocumentContext::dragMoveContext();
    EXPECT_TRUE(move->isKindOfClass(KRUAddedToDocumentContext_DragMove::staticClass()));
    EXPECT_TRUE(move->isKindOfClass(*Class::named(QStringLiteral("KRUAddedToDocumentContext_DragCopy"))));
    EXPECT_TRUE(move->isKindOfClass(*Class::named(QStringLiteral("KRUAddedToDocumentContext_Pasting"))));
    EXPECT_TRUE(KRUAddedToDocumentContext::importingContext(QString())->isKindOfClass(
        *Class::named(QStringLiteral("KRUAddedToDocumentContext_Unarchiving"))));
}

TEST(KRUAddedToDocumentContextTest, ReversibleMovesPointAtEachOther)
{
    const Ref<KRURemovedFromDocumentContext> grouping = KRURemovedFromDocumentContext::groupingContext();
    const Ref<KRURemovedFromDocumentContext> hiding = KRURemovedFromDocumentContext::hidingContext();
    EXPECT_EQ(KRUAddedToDocumentContext::ungroupingContext()->undoContext().get(), grouping.get());
    EXPECT_EQ(grouping->undoContext().get(), KRUAddedToDocumentContext::ungroupingContext().get());
    EXPECT_EQ(KRUAddedToDocumentContext::unhidingContext()->undoContext().get(), hiding.get());
    EXPECT_EQ(hiding->undoContext().get(), KRUAddedToDocumentContext::unhidingContext().get());
    EXPECT_EQ(KRUAddedToDocumentContext::pastingContext()->undoContext(), nullptr);

    EXPECT_TRUE(grouping->wasGrouped());
    EXPECT_FALSE(grouping->wasHidden());
    EXPECT_TRUE(hiding->wasHidden());
    EXPECT_FALSE(hiding->wasGrouped());
    EXPECT_EQ(grouping->description(), QStringLiteral("Grouping"));
    EXPECT_EQ(hiding->description(), QStringLiteral("Hidding"));
}

TEST(KRUAddedToDocumentContextTest, ThreadsAskingAtOnceGetOneInstance)
{
    std::vector<KRUAddedToDocumentContext*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = KRUAddedToDocumentContext::duplicatingContext().get(); });
    for (std::thread& thread : threads)
        thread.join();
    for (KRUAddedToDocumentContext* context : seen)
        EXPECT_EQ(context, seen.front());
}
