#include "KRUSearchPosition.h"

#include "KRUTextEnumerator.h"
#include "KRUTextEnumeratorCache.h"
#include "SearchFixture.h"
#include "TestSupport.h"

#include "Exception.h"

#include <gtest/gtest.h>

using namespace searchfixture;
using testsupport::AssertionsAsInProgram;
using testsupport::CapturedLog;

TEST(KRUSearchPositionTest, WithoutServicesNothingIsAnswered)
{
    const Ref<KRUSearchPosition> position = KRUSearchPosition::make();
    EXPECT_TRUE(position->searchPositionKey().isNull());
    EXPECT_TRUE(position->searchPositionKeyWithRange().isNull());
    EXPECT_TRUE(position->beginSearchingWithReplace(false));
    EXPECT_EQ(position->searchLevel(), 1u);
    EXPECT_EQ(position->length(), 0u);
    EXPECT_TRUE(position->string().isNull());
    EXPECT_TRUE(position->isSearchable());
    EXPECT_TRUE(position->autoScrollToSelection());
    EXPECT_EQ(position->groupIndex(), Range::NotFound);
}

TEST(KRUSearchPositionTest, KeysFollowTextCoordinatesAndRange)
{
    const Ref<Document> document = Document::make();
    Text* one = document->addText(QStringLiteral("first text"));
    Text* two = document->addText(QStringLiteral("second text"));
    const Ref<KRUSearchPosition> a = KRUSearchPosition::searchPositionWithSearchServices(one, {0, 3});
    const Ref<KRUSearchPosition> b = KRUSearchPosition::searchPositionWithSearchServices(one, {4, 2});
    const Ref<KRUSearchPosition> c = KRUSearchPosition::searchPositionWithSearchServices(two, {0, 3});
    const Ref<KRUSearchPosition> cell = KRUSearchPosition::searchPositionWithSearchServices(one, {2, 7}, {0, 3});

    EXPECT_EQ(a->searchPositionKey(), b->searchPositionKey());
    EXPECT_NE(a->searchPositionKeyWithRange(), b->searchPositionKeyWithRange());
    EXPECT_NE(a->searchPositionKey(), c->searchPositionKey());
    EXPECT_TRUE(a->searchPositionKey().endsWith(QStringLiteral(" 0 0")));
    // Row first, then column.
    EXPECT_TRUE(cell->searchPositionKey().endsWith(QStringLiteral(" 7 2"))) << cell->searchPositionKey().toStdString();

    const QString before = a->searchPositionKeyWithRange();
    a->setRange({5, 1});
    EXPECT_NE(a->searchPositionKeyWithRange(), before);
    EXPECT_TRUE(a->searchPositionKeyWithRange().endsWith(QStringLiteral(" 0 0 5 1")));
    EXPECT_EQ(a->document(), document.get());
    EXPECT_EQ(a->length(), 10u);
    EXPECT_EQ(a->string(), QStringLiteral("first text"));

    EXPECT_TRUE(a->matches(*b, true, false));
    EXPECT_FALSE(a->matches(*b, true, true));
    EXPECT_FALSE(a->matches(*cell, true, false));
    EXPECT_FALSE(a->matches(*c, false, false));
    EXPECT_EQ(a->indexOfMatchInSearchPositionArray({c, cell, b}, false), 2u);
}

TEST(KRUSearchPositionTest, OnlyTheOutermostBeginAndLastEndReachTheServices)
{
    const Ref<Document> document = Document::make();
    Text* text = document->addText(QStringLiteral("abc"));
    const Ref<KRUSearchPosition> position = KRUSearchPosition::searchPositionWithSearchServices(text, {0, 0});
    EXPECT_TRUE(position->beginSearchingWithReplace(true));
    EXPECT_TRUE(position->beginSearchingWithReplace(false));
    position->endSearchingWithCommit(true);
    EXPECT_EQ(text->ends, 0);
    position->endSearchingWithCommit(true);
    EXPECT_EQ(text->begins, 1);
    EXPECT_EQ(text->ends, 1);
    EXPECT_EQ(text->commits, std::vector<bool>({true}));

    text->refuseBegin = true;
    EXPECT_FALSE(position->beginSearchingWithReplace(false));
    EXPECT_EQ(position->searchLevel(), 0u);
}

TEST(KRUSearchPositionTest, MisuseIsReportedAndWorkGoesOn)
{
    const Ref<Document> document = Document::make();
    Text* text = document->addText(QStringLiteral("abc"));
    const Ref<KRUSearchPosition> position = KRUSearchPosition::searchPositionWithSearchServices(text, {0, 0});
    AssertionsAsInProgram inProgram;
    CapturedLog log;

    // A commit after a read-only begin is reported, and the services still hear the commit.
    position->beginSearchingWithReplace(false);
    position->endSearchingWithCommit(true);
    EXPECT_EQ(text->commits, std::vector<bool>({true}));
    position->endSearchingWithCommit(false);
    position->setToSearchPosition(nullptr);
    const QStringList messages = log.messages();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("\nCannot commit if read is TRUE")));
    EXPECT_TRUE(messages[1].endsWith(QStringLiteral("\nMismatched calls to begin and end.")));
    EXPECT_TRUE(messages[2].endsWith(QStringLiteral("\nBad search position input.")));
    EXPECT_EQ(text->ends, 1);
}

TEST(KRUSearchPositionTest, CopyBorrowsTheServicesStorage)
{
    const Ref<Document> document = Document::make();
    Text* text = document->addText(QStringLiteral("abc"));
    Text* other = document->addText(QStringLiteral("a longer text"), false);
    const Ref<KRUSearchPosition> position = KRUSearchPosition::searchPositionWithSearchServices(text, {1, 1});
    position->setStorage(Ref<Object>::retain(other));
    EXPECT_EQ(position->length(), 13u);
    const Ref<KRUSearchPosition> copy = objectCast<KRUSearchPosition>(position->copy());
    EXPECT_EQ(copy->storage(), static_cast<Object*>(text));
    EXPECT_EQ(copy->range(), Range(1, 1));
    EXPECT_EQ(copy->searchLevel(), 0u);
}

TEST(KRUSearchPositionTest, ParentPositionStandsAtTheAttachment)
{
    const Ref<Document> document = Document::make();
    Text* body = document->addText(QStringLiteral("0123456789"));
    Text* inner = document->addText(QStringLiteral("inner"), false);
    body->attach(5, {inner});
    const Ref<KRUSearchPosition> position = KRUSearchPosition::searchPositionWithSearchServices(inner, {2, 0});
    const Ref<KRUSearchPosition> parent = position->parentSearchPosition();
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->searchServices(), static_cast<KRUSearchServices*>(body));
    EXPECT_EQ(parent->range(), Range(5, 0));
    EXPECT_FALSE(parent->parentSearchPosition());
}

namespace {
/// Three shapes grouped on the body text, each with a text of its own.
struct GroupedTexts {
    Ref<Document> document = Document::make();
    Text* body = document->addText(QStringLiteral("body with a group"));
    Drawable group;
    Drawable members[3];
    Text* texts[3] = {};

    GroupedTexts()
    {
        for (int i = 0; i < 3; ++i) {
            texts[i] = document->addText(QStringLiteral("member %1").arg(i), false);
            Attachment& attachment = body->attach(std::uint32_t(2 + i), {texts[i]});
            attachment.m_drawable = &group;
            members[i].text = texts[i];
            group.members.push_back(&members[i]);
        }
    }
    Ref<KRUSearchPosition> at(int member)
    {
        return KRUSearchPosition::searchPositionWithSearchServices(texts[member], {0, 0});
    }
};
} // namespace

TEST(KRUSearchPositionTest, GroupMembersStepInOrder)
{
    GroupedTexts fixture;
    const Ref<KRUTextEnumerator> alive = KRUTextEnumerator::create(0, fixture.document.get());

    const Ref<KRUSearchPosition> first = fixture.at(0);
    EXPECT_TRUE(first->isGrouped());
    EXPECT_EQ(first->groupCount(), 3u);
    EXPECT_EQ(first->groupIndex(), 0u);
    EXPECT_EQ(fixture.at(2)->groupIndex(), 2u);
    EXPECT_TRUE(first->canHaveSiblings());

    ASSERT_TRUE(first->incrementSearchPositionWithCriteria(KRUSearchCriterionNextSibling, 0));
    EXPECT_EQ(first->searchServices(), static_cast<KRUSearchServices*>(fixture.texts[1]));
    EXPECT_EQ(first->range(), Range(0, 0));

    EXPECT_FALSE(fixture.at(2)->incrementSearchPositionWithCriteria(KRUSearchCriterionNextSibling, 0));
    EXPECT_FALSE(fixture.at(0)->incrementSearchPositionWithCriteria(KRUSearchCriterionPreviousSibling, 0));

    const Ref<KRUSearchPosition> last = fixture.at(2);
    ASSERT_TRUE(last->incrementSearchPositionWithCriteria(KRUSearchCriterionPreviousSibling, 0));
    EXPECT_EQ(last->searchServices(), static_cast<KRUSearchServices*>(fixture.texts[1]));
    EXPECT_EQ(last->range(), Range(8, 0));

    // Within the selection only: the group is not selected, so nothing moves.
    EXPECT_FALSE(fixture.at(0)->incrementSearchPositionWithCriteria(KRUSearchCriterionNextSiblingInSelection, 0));
    fixture.body->m_selection = {0, 10};
    EXPECT_TRUE(fixture.at(0)->incrementSearchPositionWithCriteria(KRUSearchCriterionNextSiblingInSelection, 0));

    // The group data live in the cache while an enumerator does.
    ASSERT_TRUE(KRUTextEnumeratorCache::currentTextEnumeratorCache());
    EXPECT_TRUE(KRUTextEnumeratorCache::currentTextEnumeratorCache()->objectForKey(
        QStringLiteral("gc ") + QString::asprintf("%p", static_cast<void*>(static_cast<KRUSearchDrawable*>(&fixture.group)))));
}
