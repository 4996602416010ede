#include "KRUTextEnumerator.h"

#include "KRUSearchPosition.h"
#include "KRUTextEnumeratorCache.h"
#include "SearchFixture.h"

#include "String.h"

#include <gtest/gtest.h>

using namespace searchfixture;

namespace {

struct Step {
    const KRUSearchServices* services;
    Range range;
    bool operator==(const Step&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Step& step)
{
    const auto* text = dynamic_cast<const Text*>(step.services);
    return out << (text ? text->m_string.toStdString() : "?") << " {" << step.range.location << ", " << step.range.length
               << "}";
}

std::vector<Step> walk(KRUTextEnumerator& enumerator, int limit = 20)
{
    std::vector<Step> steps;
    while (Ref<KRUSearchPosition> position = enumerator.nextSearchPosition()) {
        steps.push_back({position->searchServices(), position->range()});
        if (int(steps.size()) >= limit)
            break;
    }
    // Once over, the walk stays over.
    EXPECT_FALSE(enumerator.nextSearchPosition());
    return steps;
}

} // namespace

TEST(KRUTextEnumeratorTest, NoTextsNoPositions)
{
    const Ref<Document> document = Document::make();
    const Ref<KRUTextEnumerator> enumerator = KRUTextEnumerator::create(0, document.get());
    EXPECT_TRUE(walk(*enumerator).empty());
}

TEST(KRUTextEnumeratorTest, OneTextOnce)
{
    const Ref<Document> document = Document::make();
    Text* text = document->addText(QStringLiteral("0123456789"));
    EXPECT_EQ(walk(*KRUTextEnumerator::create(0, document.get())), std::vector<Step>({{text, {0, 0}}}));
    EXPECT_EQ(walk(*KRUTextEnumerator::create(kKRUTextEnumeratorTextRuns, document.get())),
              std::vector<Step>({{text, {0, 10}}}));
}

TEST(KRUTextEnumeratorTest, TextRunsAroundAnAttachment)
{
    const Ref<Document> document = Document::make();
    Text* body = document->addText(QStringLiteral("0123456789"));
    Text* first = document->addText(QStringLiteral("abc"), false);
    Text* second = document->addText(QStringLiteral("de"), false);
    body->attach(5, {first, second});

    const std::int32_t flags = kKRUTextEnumeratorTextRuns | kKRUTextEnumeratorIncludeChildren;
    EXPECT_EQ(walk(*KRUTextEnumerator::create(flags, document.get())),
              std::vector<Step>({{body, {0, 5}}, {first, {0, 3}}, {second, {0, 2}}, {body, {6, 4}}}));
    // Without text runs each text comes once, the body at its start.
    EXPECT_EQ(walk(*KRUTextEnumerator::create(kKRUTextEnumeratorIncludeChildren, document.get())),
              std::vector<Step>({{body, {0, 0}}, {first, {0, 0}}, {second, {0, 0}}}));
    // Without children the attachment's texts are not visited.
    EXPECT_EQ(walk(*KRUTextEnumerator::create(0, document.get())), std::vector<Step>({{body, {0, 0}}}));
}

TEST(KRUTextEnumeratorTest, BackwardsTextRunRunsFromTheStart)
{
    const Ref<Document> document = Document::make();
    Text* text = document->addText(QStringLiteral("0123456789"));
    const Ref<KRUSearchPosition> start = KRUSearchPosition::searchPositionWithSearchServices(text, {4, 0});
    const Ref<KRUTextEnumerator> enumerator =
        KRUTextEnumerator::create(kKRUTextEnumeratorTextRuns | kKRUTextEnumeratorBackwards, document.get(), start.get());
    const std::vector<Step> steps = walk(*enumerator);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps[0], (Step{text, {0, 4}}));
    // Going round, the rest of the text comes from its end back to the start position.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1], (Step{text, {4, 6}}));
}

TEST(KRUTextEnumeratorTest, DuplicateTopLevelTextsAreDropped)
{
    const Ref<Document> document = Document::make();
    Text* a = document->addText(QStringLiteral("a"));
    Text* b = document->addText(QStringLiteral("b"));
    document->topLevel = {a, a, b};
    EXPECT_EQ(walk(*KRUTextEnumerator::create(0, document.get())), std::vector<Step>({{a, {0, 0}}, {b, {0, 0}}}));
}

TEST(KRUTextEnumeratorTest, WrapsAroundUnlessTold)
{
    const Ref<Document> document = Document::make();
    Text* a = document->addText(QStringLiteral("first"));
    Text* b = document->addText(QStringLiteral("second"));
    const Ref<KRUSearchPosition> start = KRUSearchPosition::searchPositionWithSearchServices(b, {0, 0});
    EXPECT_EQ(walk(*KRUTextEnumerator::create(0, document.get(), start.get())),
              std::vector<Step>({{b, {0, 0}}, {a, {0, 0}}}));
    EXPECT_EQ(walk(*KRUTextEnumerator::create(kKRUTextEnumeratorNoWrap, document.get(), start.get())),
              std::vector<Step>({{b, {0, 0}}}));
    EXPECT_EQ(walk(*KRUTextEnumerator::create(kKRUTextEnumeratorBackwards, document.get(), start.get())),
              std::vector<Step>({{b, {0, 0}}, {a, {5, 0}}}));
}

TEST(KRUTextEnumeratorTest, SelectionOnlyHandsOutSelectedTexts)
{
    const Ref<Document> document = Document::make();
    Text* body = document->addText(QStringLiteral("0123456789"));
    Text* box = document->addText(QStringLiteral("box text"), false);
    Text* other = document->addText(QStringLiteral("other"), false);
    body->attach(2, {box});
    body->attach(7, {other});
    box->m_selection = {1, 3};
    document->active = box;
    // The services report the selected texts as the top-level list of a selection walk.
    document->topLevel = {box};

    const Ref<KRUTextEnumerator> enumerator =
        KRUTextEnumerator::create(kKRUTextEnumeratorSelectionOnly | kKRUTextEnumeratorIncludeChildren, document.get());
    const std::vector<Step> steps = walk(*enumerator);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].services, static_cast<KRUSearchServices*>(box));
}

TEST(KRUTextEnumeratorTest, CacheLivesWithTheEnumerators)
{
    EXPECT_FALSE(KRUTextEnumeratorCache::currentTextEnumeratorCache());
    const Ref<Document> document = Document::make();
    {
        const Ref<KRUTextEnumerator> one = KRUTextEnumerator::create(0, document.get());
        const Ref<KRUTextEnumerator> two = KRUTextEnumerator::create(0, document.get());
        KRUTextEnumeratorCache* cache = KRUTextEnumeratorCache::currentTextEnumeratorCache();
        ASSERT_TRUE(cache);
        EXPECT_EQ(cache->usageCount(), 2u);
        cache->setObject(str(QStringLiteral("kept")), QStringLiteral("key"));
    }
    EXPECT_FALSE(KRUTextEnumeratorCache::currentTextEnumeratorCache());
    const Ref<KRUTextEnumerator> again = KRUTextEnumerator::create(0, document.get());
    EXPECT_FALSE(KRUTextEnumeratorCache::currentTextEnumeratorCache()->objectForKey(QStringLiteral("key")));
}

TEST(KRUTextEnumeratorTest, TextAndTableIteratorAnswersEachTextOnce)
{
    const Ref<Document> document = Document::make();
    Text* body = document->addText(QStringLiteral("0123456789"));
    Text* inner = document->addText(QStringLiteral("inner"), false);
    Text* footer = document->addText(QStringLiteral("footer"));
    body->attach(3, {inner});
    const Ref<KRUTextAndTableIterator> iterator = KRUTextAndTableIterator::create(document.get(), 0, true);
    std::vector<KRUSearchServices*> seen;
    while (KRUSearchServices* services = iterator->nextTextOrTableController())
        seen.push_back(services);
    EXPECT_EQ(seen, std::vector<KRUSearchServices*>({body, inner, footer}));
}
