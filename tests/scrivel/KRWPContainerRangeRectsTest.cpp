#include "KRWPContainer.h"

#include "KRWPAttachment.h"
#include "KRWPDrawableAttachment.h"
#include "KRWPHyperlinkField.h"
#include "KRWPListLabel.h"
#include "KRWPSelection.h"
#include "KRWPTextLabelFormat.h"
#include "KRWPTextStyleProperties.h"

#include "KRRShadow.h"

#include "ScrivelContainerGeometryFixture.h"
#include "ScrivelListSupport.h"

#include "FourCharCode.h"
#include "Number.h"
#include "ScrollView.h"
#include "View.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <cmath>

namespace {

// "Hello\n" is a paragraph of its own line; the rest wraps over several lines.
const QString kRectText = QStringLiteral("Hello\nThe quick brown fox jumps over the lazy dog");
const Rect kRectFrame = Rect::makeXYWH(10, 20, 110, 300);

class KRWPContainerRangeRectsTest : public scriveltest::ContainerGeometryTest {};

/// An owner of the layout manager that is itself a view, for the limits of a scroll view around it.
class ViewOwner : public View, public scriveltest::GeometryTestOwner {
    TV_OBJECT(ViewOwner)
public:
    static Ref<ViewOwner> make(const Rect& frame)
    {
        return Ref<ViewOwner>::adopt(new ViewOwner(frame));
    }

protected:
    explicit ViewOwner(const Rect& frame) : View(frame) {}
    ~ViewOwner() override = default;
};

TV_DEFINE_CLASS(ViewOwner, View)

/// A floating drawable with a frame the test gives.
class RectsTestGraphic : public KRWPAttachment, public KRWPDrawableAttachment {
    TV_OBJECT(RectsTestGraphic)
public:
    static Ref<RectsTestGraphic> make(const Rect& frame)
    {
        Ref<RectsTestGraphic> graphic = Ref<RectsTestGraphic>::adopt(new RectsTestGraphic);
        graphic->frame = frame;
        return graphic;
    }
    bool isAnchored() const override { return true; }
    Size attachmentSize() const override { return frame.size; }
    void scaleToAlmostMaximumSize(Size, KRWPContainer*, const Font*) override {}
    Rect frameInContainer(KRWPContainer*) const override { return frame; }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr, KRAVersion) override { return nullptr; }

    Rect frame;

protected:
    RectsTestGraphic() = default;
    ~RectsTestGraphic() override = default;
};

TV_DEFINE_CLASS(RectsTestGraphic, KRWPAttachment)

} // namespace

TEST_F(KRWPContainerRangeRectsTest, ARangeCoversItsPartOfEveryLine)
{
    layOut(kRectText, kRectFrame);
    ASSERT_GE(container->countLines(), 4u);
    // From inside the second line to inside the fourth.
    const Range second = line(1).range();
    const Range fourth = line(3).range();
    const Range range{second.location + 2, fourth.location + 2 - (second.location + 2)};
    const Rect head = line(1).rectForLineRange({range.location, second.max() - range.location}, container, false);
    const Rect tail = line(3).rectForLineRange({fourth.location, 2}, container, false);
    const Rect middle = line(2).rectForLineRange(line(2).range(), container, false);

    Range actual;
    const Rect all = container->rectForRange(range, false, &actual);
    EXPECT_EQ(actual, range);
    EXPECT_FLOAT_EQ(all.minX(), std::min({head.minX(), middle.minX(), tail.minX()}));
    EXPECT_FLOAT_EQ(all.maxX(), std::max({head.maxX(), middle.maxX(), tail.maxX()}));
    EXPECT_FLOAT_EQ(all.minY(), head.minY());
    EXPECT_FLOAT_EQ(all.maxY(), tail.maxY());

    const Rect first = container->rectForRange(range, true, &actual);
    EXPECT_EQ(first, head);
    EXPECT_EQ(actual, (Range{range.location, second.max() - range.location})) << "the first line's part";

    // Touching a line is not covering it: a range ending at a line's start stays on its lines.
    EXPECT_EQ(container->rectForRange({second.location, second.length}, false, nullptr),
              line(1).rectForLineRange(second, container, false));
    EXPECT_EQ(container->rectForRange({500, 3}, false, &actual), Rect::zero());
    EXPECT_EQ(actual.location, Range::NotFound);
}

TEST_F(KRWPContainerRangeRectsTest, AnInsertionPointAtAWrappedLinesEndIsAtTheNextLinesStart)
{
    layOut(kRectText, kRectFrame);
    ASSERT_FALSE(line(1).endsInBreakChar());
    const std::uint32_t end = line(1).range().max();
    for (bool firstOnly : {true, false}) {
        SCOPED_TRACE(firstOnly);
        Range actual;
        const Rect place = container->rectForRange({end, 0}, firstOnly, &actual);
        EXPECT_EQ(actual, (Range{end, 0}));
        EXPECT_FLOAT_EQ(place.origin.x, line(2).pixelsForCharIndex(end, container));
        EXPECT_FLOAT_EQ(place.origin.y, line(2).boundsRect().minY());
        EXPECT_EQ(place.size.width, 0);
    }
    // At the text's end there is no next line.
    const Rect atEnd = container->rectForRange({storage->length(), 0}, true, nullptr);
    EXPECT_FLOAT_EQ(atEnd.origin.y, container->lineFragmentArray().back()->boundsRect().minY());
}

TEST_F(KRWPContainerRangeRectsTest, ASelectionOnePointShortOfTheRightEdgeReachesIt)
{
    layOut(QStringLiteral("abc"), Rect::makeXYWH(0, 0, 200, 100));
    const float textEnd = std::ceil(line(0).pixelsForCharIndex(3, container));
    const struct {
        float width;
        float right;
    } cases[] = {{textEnd + 1, textEnd + 1}, {textEnd + 2, textEnd}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        layOut(QStringLiteral("abc"), Rect::makeXYWH(0, 0, c.width, 100));
        ASSERT_EQ(container->countLines(), 1u);
        Ref<KRWPSelection> selection = KRWPSelection::create(Range{0, 3}, controller.get());
        const Rect bounds = container->boundingRectForSelection(selection.get(), false);
        EXPECT_EQ(bounds.maxX(), c.right);
        EXPECT_EQ(bounds.minY(), std::floor(line(0).boundsRect().minY()));
        EXPECT_EQ(bounds.maxY(), std::ceil(line(0).boundsRect().maxY()));
    }
}

TEST_F(KRWPContainerRangeRectsTest, SelectionBoundsStayWithinTheScrollViewAroundTheText)
{
    QString many;
    for (int i = 0; i < 40; ++i)
        many += QStringLiteral("line %1\n").arg(i);
    layOut(many, Rect::makeXYWH(0, 0, 200, 2000));
    Ref<KRWPSelection> all = KRWPSelection::create(Range{0, storage->length()}, controller.get());
    ASSERT_GT(container->boundingRectForSelection(all.get(), false).height(), 300);

    Ref<ViewOwner> view = ViewOwner::make(Rect::makeXYWH(0, 0, 200, 2000));
    Ref<ScrollView> scroller = ScrollView::create(Rect::makeXYWH(0, 0, 150, 300));
    scroller->setDocumentView(view.get());
    manager->setOwner(view.get());
    const Rect limited = container->boundingRectForSelection(all.get(), false);
    manager->setOwner(&owner);
    EXPECT_LE(limited.height(), 300);
    EXPECT_LE(limited.width(), 150);
    EXPECT_GT(limited.height(), 0);
}

TEST_F(KRWPContainerRangeRectsTest, ParagraphRectanglesSpanTheContainerFromTheirFirstLine)
{
    layOut(kRectText, kRectFrame);
    const auto bottomOf = [](const KRWPLineFragment& l) {
        return l.baseline() + l.heightInfo().mDescent + l.heightInfo().mSpaceAfter;
    };
    KRWPLineFragment* first = nullptr;
    KRWPLineFragment* last = nullptr;
    const Rect hello = container->pParagraphRectForRange({0, 6}, &first, &last);
    EXPECT_EQ(first, container->lineFragmentAtIndex(0));
    EXPECT_EQ(last, container->lineFragmentAtIndex(0)) << "the next line starts at the range's end";
    EXPECT_EQ(hello, Rect::makeXYWH(kRectFrame.minX(), line(0).boundsRect().minY(), kRectFrame.width(),
                                    bottomOf(line(0)) - line(0).boundsRect().minY()));

    // A range that starts at a wrapped line's end is measured from the next line.
    const std::uint32_t end = line(1).range().max();
    const Rect fromNext = container->pParagraphRectForRange({end, 3}, &first, &last);
    EXPECT_EQ(first, container->lineFragmentAtIndex(2));
    EXPECT_FLOAT_EQ(fromNext.minY(), line(2).boundsRect().minY());
    EXPECT_EQ(container->paragraphRectForRange({6, storage->length() - 6}).maxY(),
              bottomOf(*container->lineFragmentArray().back()));
}

TEST_F(KRWPContainerRangeRectsTest, GlyphRectanglesReachDownToUnderlines)
{
    // Room after the paragraph puts the line's bottom well below its glyphs.
    const Ref<Object> roomAfter = Number::fromFloat(20);
    layOut(QStringLiteral("plain text\nmore"), kRectFrame, {{KRWPSpaceAfterProperty(), roomAfter}});
    const Rect lineBottom = line(0).rectForLineRange({0, 5}, container, true);
    const Rect plain = container->glyphRectForRange({0, 5}, false);
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_LT(plain.maxY() + 10, lineBottom.maxY());

    layOut(QStringLiteral("plain text\nmore"), kRectFrame,
           {{KRWPSpaceAfterProperty(), roomAfter}, {KRWPUnderlineProperty(), Number::fromInt(1)}});
    const Rect underlined = container->glyphRectForRange({0, 5}, false);
    EXPECT_GE(underlined.maxY(), lineBottom.maxY());
    EXPECT_FLOAT_EQ(underlined.minY(), plain.minY());

    // A shadow five points off, blurred by 2, is covered too.
    const Ref<Object> shadow = KRRShadow::create(315, 5, 2, 1, nullptr);
    layOut(QStringLiteral("plain text\nmore"), kRectFrame, {{KRWPShadowProperty(), shadow}});
    ASSERT_TRUE(line(0).flags() & KRWPLineFragment::TextShadow);
    const Rect shadowed = container->glyphRectForRange({0, 5}, false);
    EXPECT_EQ(shadowed, objectCast<KRRShadow>(shadow.get())->shadowBoundsForRect(plain));
    EXPECT_TRUE(containsRect(shadowed, plain));
    EXPECT_GT(shadowed.width(), plain.width());

    EXPECT_EQ(container->glyphRectForRange({300, 2}, false), Rect::zero()) << "outside the container";
    EXPECT_EQ(container->labelRectForCharIndex(300), Rect::zero());
    EXPECT_EQ(container->labelRectForCharIndex(2), Rect::zero()) << "no list label";
}

TEST_F(KRWPContainerRangeRectsTest, AParagraphFillEndsBelowTheLastLineOfAFinishedParagraph)
{
    const auto textBottom = [this] {
        const KRWPLineFragment& last = *container->lineFragmentArray().back();
        return last.baseline() + last.heightInfo().mDescent + last.heightInfo().mSpaceAfter;
    };
    for (const QString& text : {QStringLiteral("one line"), QStringLiteral("one line\n")}) {
        SCOPED_TRACE(text.toStdString());
        layOut(text, kRectFrame);
        const Rect fill = container->rectForParagraphFill();
        EXPECT_FLOAT_EQ(fill.minX(), kRectFrame.minX());
        EXPECT_FLOAT_EQ(fill.width(), kRectFrame.width());
        EXPECT_FLOAT_EQ(fill.minY(), kRectFrame.minY());
        EXPECT_FLOAT_EQ(fill.maxY(), textBottom());
    }

    // A paragraph that goes on in the next container is filled to this one's bottom.
    layOut(kRectText, kRectFrame);
    container->truncateLineFragmentsAtCharIndex(line(2).startCharIndex());
    container->setCharCount(line(1).range().max());
    EXPECT_FLOAT_EQ(container->rectForParagraphFill().maxY(), kRectFrame.maxY());
}

TEST_F(KRWPContainerRangeRectsTest, PointsAndRectanglesGoThroughTheOwnerToTheView)
{
    layOut(QStringLiteral("abc"), kRectFrame);
    owner.dx = 10;
    owner.dy = 20;
    EXPECT_EQ(container->convertPointToContainersView({1, 2}), Point::make(11, 22));
    EXPECT_EQ(container->convertPointFromContainersView({11, 22}), Point::make(1, 2));
    EXPECT_EQ(container->convertRectToContainersView(Rect::makeXYWH(1, 2, 3, 4)), Rect::makeXYWH(11, 22, 3, 4));
    EXPECT_EQ(container->convertRectFromContainersView(Rect::makeXYWH(11, 22, 3, 4)), Rect::makeXYWH(1, 2, 3, 4));
}

TEST_F(KRWPContainerRangeRectsTest, ListLabelsAreHitMeasuredAndCoveredByTopicSelections)
{
    // Each paragraph is numbered "1.", "2." at the line's start, its text after the label.
    KRWPListStyle* numbers = scriveltest::makeListStyle(
        sheet.get(), QStringLiteral("numbers"), {{KRWPTextLabelFormat::make(QStringLiteral("%L."), 1, 1), 0, 24}});
    layOut(QStringLiteral("first item\nsecond"), kRectFrame, {{KRWPListStyleProperty(), Ref<Object>::retain(numbers)}});
    ASSERT_TRUE(line(0).listLabel());
    ASSERT_TRUE(line(1).listLabel());
    const Rect label = line(0).labelRect(container);
    ASSERT_FALSE(label.isEmpty());
    const float y = line(0).boundsRect().midY();

    std::uint32_t index = 99;
    EXPECT_EQ(container->pointToLabel({label.midX(), y}, &index), line(0).listLabel());
    EXPECT_EQ(index, 0u);
    EXPECT_FALSE(container->pointToLabel({line(0).pixelsForCharIndex(3, container), y}, &index)) << "on the text";
    EXPECT_FALSE(container->pointToLabel({label.midX(), kRectFrame.minY() - 3}, &index)) << "outside the container";

    EXPECT_EQ(container->labelRectForCharIndex(3), line(0).labelGlyphRect(container));
    EXPECT_EQ(container->labelRectForCharIndex(line(1).startCharIndex()), line(1).labelGlyphRect(container));
    EXPECT_FALSE(container->labelRectForCharIndex(3).isEmpty());
    EXPECT_LE(container->glyphRectForRange({0, 5}, true).minX(), line(0).labelGlyphRect(container).minX());
    EXPECT_GT(container->glyphRectForRange({0, 5}, false).minX(), line(0).labelGlyphRect(container).minX());

    // In this program a click on a label reaches the field that starts its paragraph.
    Ref<KRWPHyperlinkField> link =
        KRWPHyperlinkField::createWithURL(QUrl(QStringLiteral("http://example.com/")), QString(), nullptr);
    storage->addSmartField(link.get(), Range{0, 5});
    const Point onLabel{line(0).labelGlyphRect(container).midX(), y};
    EXPECT_FALSE(container->smartFieldAtPoint(onLabel)) << "left of the text";
    document->services.kind = fourCharCode("QVRN");
    EXPECT_EQ(container->smartFieldAtPoint(onLabel), link.get());
    document->services.kind = 0;

    // Text selections start at the text; a topic selection takes in the label before it.
    Ref<KRWPSelection> selection = KRWPSelection::create(Range{0, 5}, controller.get());
    const Rect text = container->boundingRectForSelection(selection.get(), false);
    EXPECT_EQ(text.minX(), std::floor(line(0).pixelsForCharIndex(0, container)));
    EXPECT_GT(text.minX(), line(0).boundsRect().minX());
    selection->setSelectionType(2);
    const Rect topic = container->boundingRectForSelection(selection.get(), false);
    EXPECT_FLOAT_EQ(topic.minX(), line(0).boundsRect().minX());
    EXPECT_FLOAT_EQ(topic.maxX(), text.maxX());
}

TEST_F(KRWPContainerRangeRectsTest, ARangeFromAnEarlierContainerStartsAtThisOnesFirstLine)
{
    // Two lines in the first container, the rest in the second.
    layOut(kRectText, Rect::makeXYWH(0, 0, 110, 30));
    Ref<KRWPContainer> next = KRWPContainer::create(Rect::makeXYWH(0, 100, 110, 300), manager.get(), 1);
    manager->addContainer(next.get());
    manager->layoutAll(0);
    const Range second = next->range();
    ASSERT_GT(second.location, 0u);
    ASSERT_GE(next->countLines(), 2u);
    const KRWPLineFragment& head = *next->lineFragmentAtIndex(0);
    const Range range{2, second.location + 3 - 2};

    Range actual;
    const Rect first = next->rectForRange(range, true, &actual);
    EXPECT_EQ(actual, (Range{second.location, 0}));
    EXPECT_FLOAT_EQ(first.origin.x, head.pixelsForCharIndex(second.location, next.get()));
    EXPECT_EQ(first.size.width, 0);
    const Rect part = next->rectForRange(range, false, &actual);
    EXPECT_EQ(actual, (Range{second.location, 3}));
    EXPECT_EQ(part, head.rectForLineRange({second.location, 3}, next.get(), false));
}

TEST_F(KRWPContainerRangeRectsTest, SelectionBoundsTakeInFloatingDrawablesWhenAsked)
{
    layOut(kRectText, kRectFrame);
    Ref<RectsTestGraphic> graphic = RectsTestGraphic::make(Rect::makeXYWH(60, 200, 30, 40));
    storage->insertAttachmentOrFootnote(graphic.get(), 8);
    manager->layoutAll(0);
    ASSERT_TRUE(container->anchoredRange().contains(8));
    Ref<KRWPSelection> selection = KRWPSelection::create(Range{7, 3}, controller.get());
    const Rect text = container->boundingRectForSelection(selection.get(), false);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_LT(text.maxY(), 200);
    const Rect both = container->boundingRectForSelection(selection.get(), true);
    EXPECT_EQ(both, unionRect(text, graphic->frame));
}
