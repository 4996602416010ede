#include "KRRCoverageArea.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<Rect> coverageAnswer(KRRCoverageArea& area, const Rect& rect)
{
    unsigned count = 12345;
    const Rect* rects = area.rectsNotCoveredInRect(rect, &count);
    return std::vector<Rect>(rects, rects + count);
}

Ref<KRRCoverageArea> coverageWith(std::initializer_list<Rect> rects)
{
    Ref<KRRCoverageArea> area = KRRCoverageArea::create();
    for (const Rect& rect : rects)
        area->addRect(rect);
    return area;
}

struct CoverageCase {
    const char* name;
    std::vector<Rect> covers;
    Rect query;
    std::vector<Rect> expected;
};

} // namespace

TEST(KRRCoverageAreaTest, AnswersThePiecesOfARectangleThatNothingCovers)
{
    const Rect query = Rect::makeXYWH(0, 0, 100, 50);
    const std::vector<CoverageCase> cases = {
        {"nothing covered", {}, query, {query}},
        {"outside the bounds", {Rect::makeXYWH(200, 200, 10, 10)}, query, {query}},
        {"only touching", {Rect::makeXYWH(100, 0, 10, 50)}, query, {query}},
        {"wholly inside one cover", {Rect::makeXYWH(-5, -5, 200, 200)}, query, {}},
        {"exactly covered", {query}, query, {}},
        // Left and right strips of the full height, then the bottom and top strips between them.
        {"cover in the middle",
         {Rect::makeXYWH(20, 10, 30, 20)},
         query,
         {Rect::makeXYWH(0, 0, 20, 50), Rect::makeXYWH(50, 0, 50, 50), Rect::makeXYWH(20, 0, 30, 10),
          Rect::makeXYWH(20, 30, 30, 20)}},
        {"left half covered", {Rect::makeXYWH(0, 0, 50, 50)}, query, {Rect::makeXYWH(50, 0, 50, 50)}},
        // A piece the second cover misses stays in front of the pieces it cuts.
        {"two covers",
         {Rect::makeXYWH(0, 0, 50, 50), Rect::makeXYWH(60, 0, 40, 20)},
         query,
         {Rect::makeXYWH(50, 0, 10, 50), Rect::makeXYWH(60, 20, 40, 30)}},
        {"zero-width cover covers nothing", {Rect::makeXYWH(30, 0, 0, 50)}, query, {query}},
    };
    for (const CoverageCase& test : cases) {
        Ref<KRRCoverageArea> area = KRRCoverageArea::create();
        for (const Rect& cover : test.covers)
            area->addRect(cover);
        EXPECT_EQ(coverageAnswer(*area, test.query), test.expected) << test.name;
    }
}

TEST(KRRCoverageAreaTest, PiecesNeverOverlapAndFillWhatIsLeft)
{
    Ref<KRRCoverageArea> area = coverageWith({Rect::makeXYWH(10, 10, 30, 30), Rect::makeXYWH(25, 5, 40, 15),
                                              Rect::makeXYWH(0, 35, 20, 30), Rect::makeXYWH(50, 40, 5, 5)});
    const Rect query = Rect::makeXYWH(0, 0, 70, 60);
    const std::vector<Rect> pieces = coverageAnswer(*area, query);
    ASSERT_FALSE(pieces.empty());
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 70; ++x) {
            const Point centre = Point::make(x + 0.5f, y + 0.5f);
            bool covered = false;
            for (const Rect& cover : area->rects())
                covered = covered || pointInRect(centre, cover);
            int hits = 0;
            for (const Rect& piece : pieces)
                hits += pointInRect(centre, piece) ? 1 : 0;
            ASSERT_EQ(hits, covered ? 0 : 1) << "at " << x << ", " << y;
        }
    }
}

TEST(KRRCoverageAreaTest, AnswersOnlyItsFirstQuery)
{
    Ref<KRRCoverageArea> area = coverageWith({Rect::makeXYWH(0, 0, 50, 50)});
    const std::vector<Rect> first = coverageAnswer(*area, Rect::makeXYWH(0, 0, 100, 50));
    EXPECT_EQ(coverageAnswer(*area, Rect::makeXYWH(500, 500, 10, 10)), first);
}

TEST(KRRCoverageAreaTest, AddingKeepsOnlyRectanglesNotContainedInALaterOne)
{
    Ref<KRRCoverageArea> area = coverageWith({Rect::makeXYWH(0, 0, 10, 10), Rect::makeXYWH(50, 0, 10, 10)});
    area->addRect(Rect::makeXYWH(0, 0, 0, 0));
    EXPECT_EQ(area->rects().size(), 2u) << "a zero-by-zero rectangle is ignored";
    area->addRect(Rect::makeXYWH(5, 0, 0, 30));
    EXPECT_EQ(area->rects().size(), 3u) << "a rectangle with one zero side is listed";
    EXPECT_EQ(area->bounds(), Rect::makeXYWH(0, 0, 60, 10));

    area->addRect(Rect::makeXYWH(45, -5, 20, 20));
    EXPECT_EQ(area->rects(), (std::vector<Rect>{Rect::makeXYWH(0, 0, 10, 10), Rect::makeXYWH(5, 0, 0, 30),
                                                Rect::makeXYWH(45, -5, 20, 20)}))
        << "the contained rectangle leaves, the others keep their order";

    area->addRect(Rect::makeXYWH(-10, -10, 100, 100));
    EXPECT_EQ(area->rects(), std::vector<Rect>{Rect::makeXYWH(-10, -10, 100, 100)});
    EXPECT_EQ(area->bounds(), Rect::makeXYWH(-10, -10, 100, 100));
}

TEST(KRRCoverageAreaTest, ACopyHasTheCoversButAnswersItsOwnFirstQuery)
{
    Ref<KRRCoverageArea> area = coverageWith({Rect::makeXYWH(0, 0, 50, 50)});
    coverageAnswer(*area, Rect::makeXYWH(0, 0, 100, 50));
    Ref<KRRCoverageArea> copy = objectCast<KRRCoverageArea>(area->copy());
    ASSERT_TRUE(copy);
    copy->addRect(Rect::makeXYWH(50, 0, 25, 50));
    EXPECT_EQ(area->rects().size(), 1u) << "the original does not change";
    EXPECT_EQ(coverageAnswer(*copy, Rect::makeXYWH(0, 0, 100, 50)), std::vector<Rect>{Rect::makeXYWH(75, 0, 25, 50)});
}

TEST(KRRCoverageAreaTest, ANullCountIsReported)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<KRRCoverageArea> area = KRRCoverageArea::create();
    EXPECT_EQ(area->rectsNotCoveredInRect(Rect::makeXYWH(0, 0, 1, 1), nullptr), nullptr);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("invalid nil value for variable/parameter resultCount")));
}
