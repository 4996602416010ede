#include "KRRLineEnd.h"

#include "KRRBezierPath.h"
#include "PigmaraArchiveTestSupport.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLSerialization.h"
#include "KRAXMLUnarchiver.h"

#include "BezierPath.h"
#include "Image.h"
#include "ScopedLogLevel.h"

#include <libxml/parser.h>

#include <QImage>

#include <gtest/gtest.h>

#include <mutex>

namespace {

QByteArray writeLineEndObject(Object& object, const char* name, KRAVersion version)
{
    return pigmaratest::writeArchivedObject(object, name, version);
}

Ref<Object> readLineEndObject(const QByteArray& text, const Class& cls)
{
    return pigmaratest::readArchivedObject(text, cls);
}

/// A hand-written line-end element of the given document version around the given content.
QByteArray lineEndElement(const char* version, const char* attributes, const char* children)
{
    return QByteArray("<?xml version=\"1.0\"?>\n<kr:line-end xmlns:kra=\"") + KRANamespaceURI + "\" xmlns:kr=\""
        + KeyrackNamespaceURI + "\" kr:version=\"" + version + "\" kra:ID=\"KRRLineEnd-1\" " + attributes + ">"
        + children + "</kr:line-end>";
}

constexpr const char* kLegacyArrowChildren
    = "<kr:path kra:ID=\"BezierPath-1\" kra:path=\"M 0 0 L 3 6 L 6 0 Z\"/><kr:end-point kra:x=\"3\" kra:y=\"0.1\"/>";

/// Paths within 0.01, the same end point and filled flag, whatever the identifiers.
bool sameLineEndGeometry(const KRRLineEnd& a, const KRRLineEnd& b)
{
    Ref<KRRLineEnd> plainA = KRRLineEnd::create(Ref<BezierPath>::retain(a.path()), a.endPoint(), a.isFilled(), QString());
    Ref<KRRLineEnd> plainB = KRRLineEnd::create(Ref<BezierPath>::retain(b.path()), b.endPoint(), b.isFilled(), QString());
    return plainA->isEqual(plainB.get());
}

void expectPathPoints(const BezierPath& path, std::initializer_list<Point> points)
{
    std::size_t i = 0;
    for (Point expected : points) {
        ASSERT_LT(i, path.elementCount());
        const Point actual = path.elementAtIndex(i++).points[0];
        EXPECT_NEAR(actual.x, expected.x, 1e-5);
        EXPECT_NEAR(actual.y, expected.y, 1e-5);
    }
}

} // namespace

TEST(KRRLineEndTest, TheTenBuiltInsByNumber)
{
    const struct {
        const char* identifier;
        Point endPoint;
        bool filled;
        float cutBase;
    } builtIns[] = {
        {"simple arrow", {3, 0}, true, 6},
        {"filled circle", {3, 0.5f}, true, 5},
        {"filled diamond", {3, 0.3314f}, true, 5.6686f},
        {"open arrow", {3, 0}, false, 5.75f},
        {"filled arrow", {3, 1.5f}, true, 4.5f},
        {"filled square", {3, 0.5f}, true, 5},
        {"open square", {3, 0.2f}, false, 5.55f},
        {"open circle", {3, -0.3f}, false, 6.55f},
        {"inverted arrow", {3, 0.3314f}, true, 2.6686f},
        {"line", {3, -0.8f}, false, 1.55f},
    };
    ASSERT_EQ(KRRLineEnd::numberOfLineEnds(), 10);
    for (int number = 0; number < KRRLineEnd::numberOfLineEnds(); ++number) {
        const auto& expected = builtIns[number];
        SCOPED_TRACE(expected.identifier);
        Ref<KRRLineEnd> lineEnd = KRRLineEnd::lineEndNumber(number);
        ASSERT_TRUE(lineEnd);
        EXPECT_EQ(lineEnd->identifier(), QString::fromLatin1(expected.identifier));
        EXPECT_EQ(lineEnd->endPoint(), expected.endPoint);
        EXPECT_EQ(lineEnd->isFilled(), expected.filled);
        EXPECT_EQ(lineEnd->scale(), 1);
        EXPECT_NEAR(lineEnd->cutBase(), expected.cutBase, 1e-5);
        const Rect bounds = lineEnd->path()->bounds();
        EXPECT_GE(bounds.minX(), 0);
        EXPECT_LE(bounds.maxX(), 6);
        EXPECT_GE(bounds.minY(), 0);
        EXPECT_LE(bounds.maxY(), 6);

        Ref<KRRLineEnd> named = KRRLineEnd::lineEndWithIdentifier(lineEnd->identifier());
        ASSERT_TRUE(named);
        EXPECT_TRUE(named->isEqual(lineEnd.get()));
        // Each call makes a new line end.
        EXPECT_NE(named.get(), lineEnd.get());
    }
    EXPECT_EQ(KRRLineEnd::openArrow()->path()->lineJoinStyle(), BezierPath::LineJoin::Round);
    EXPECT_EQ(KRRLineEnd::simpleArrow()->path()->lineJoinStyle(), BezierPath::LineJoin::Miter);
    EXPECT_FALSE(KRRLineEnd::lineEndNumber(10));
    EXPECT_FALSE(KRRLineEnd::lineEndNumber(-1));
    EXPECT_FALSE(KRRLineEnd::lineEndWithIdentifier(QStringLiteral("legacy simple arrow")));
    EXPECT_FALSE(KRRLineEnd::lineEndWithIdentifier(QStringLiteral("Simple Arrow")));
    EXPECT_FALSE(KRRLineEnd::lineEndWithIdentifier(QString()));
}

TEST(KRRLineEndTest, ANewLineEndIsEmpty)
{
    Ref<KRRLineEnd> lineEnd = KRRLineEnd::make();
    ASSERT_TRUE(lineEnd->path());
    EXPECT_TRUE(lineEnd->path()->isEmpty());
    EXPECT_EQ(lineEnd->endPoint(), Point::zero());
    EXPECT_FALSE(lineEnd->isFilled());
    EXPECT_TRUE(lineEnd->identifier().isNull());
    EXPECT_EQ(lineEnd->scale(), 1);
}

TEST(KRRLineEndTest, ScalingKeepsTheEndPointInPlace)
{
    Ref<KRRLineEnd> arrow = KRRLineEnd::simpleArrow();
    arrow->setScale(2);
    EXPECT_EQ(arrow->scale(), 2);
    expectPathPoints(*arrow->path(), {{-3, 0}, {3, 12}, {9, 0}});
    EXPECT_EQ(arrow->endPoint(), Point::make(3, 0));
    arrow->setScale(1);
    expectPathPoints(*arrow->path(), {{0, 0}, {3, 6}, {6, 0}});

    // A scale of 0 read from a document rescales as from the design size, never dividing by 0.
    Ref<KRRLineEnd> stored = KRRLineEnd::create(objectCast<BezierPath>(KRRLineEnd::simpleArrow()->path()->copy()), {3, 0},
                                                true, QStringLiteral("simple arrow"), 0);
    stored->setScale(2);
    expectPathPoints(*stored->path(), {{-3, 0}, {3, 12}, {9, 0}});
}

TEST(KRRLineEndTest, EqualityByIdentifierOrGeometry)
{
    // The same identifier is enough, whatever the paths.
    Ref<KRRLineEnd> circle = KRRLineEnd::filledCircle();
    Ref<KRRLineEnd> oddCircle
        = KRRLineEnd::create(objectCast<BezierPath>(KRRLineEnd::simpleArrow()->path()->copy()), {0, 0}, false,
                             QStringLiteral("filled circle"));
    EXPECT_TRUE(circle->isEqual(oddCircle.get()));

    // Without identifiers, paths within 0.01, the end point and the filled flag decide; the scale
    // does not.
    auto custom = [](float tipY, Point endPoint, bool filled, float scale) {
        Ref<BezierPath> path = BezierPath::make();
        path->moveToPoint({0, 0});
        path->lineToPoint({3, tipY});
        path->lineToPoint({6, 0});
        return KRRLineEnd::create(path, endPoint, filled, QString(), scale);
    };
    Ref<KRRLineEnd> plain = custom(6, {3, 0}, true, 1);
    EXPECT_TRUE(plain->isEqual(custom(6.005f, {3, 0}, true, 3).get()));
    EXPECT_FALSE(plain->isEqual(custom(6.02f, {3, 0}, true, 1).get()));
    EXPECT_FALSE(plain->isEqual(custom(6, {3, 0.001f}, true, 1).get()));
    EXPECT_FALSE(plain->isEqual(custom(6, {3, 0}, false, 1).get()));
    EXPECT_FALSE(plain->isEqual(nullptr));
    // A built-in against a custom line end of its geometry: the custom one has no identifier to
    // match, so geometry decides.
    EXPECT_TRUE(KRRLineEnd::create(objectCast<BezierPath>(KRRLineEnd::simpleArrow()->path()->copy()), {3, 0}, true,
                                   QString())
                    ->isEqual(KRRLineEnd::simpleArrow().get()));
}

TEST(KRRLineEndTest, CopySharesThePath)
{
    Ref<KRRLineEnd> arrow = KRRLineEnd::openArrow();
    arrow->setScale(1.5f);
    Ref<KRRLineEnd> copy = objectCast<KRRLineEnd>(arrow->copy());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), arrow.get());
    EXPECT_EQ(copy->path(), arrow->path());
    EXPECT_EQ(copy->endPoint(), arrow->endPoint());
    EXPECT_EQ(copy->isFilled(), arrow->isFilled());
    EXPECT_EQ(copy->identifier(), arrow->identifier());
    EXPECT_EQ(copy->scale(), 1.5f);
}

TEST(KRRLineEndTest, LegacyGeometryMapsToTheCurrentBuiltIns)
{
    const struct {
        Ref<KRRLineEnd> (*legacy)();
        Ref<KRRLineEnd> (*current)();
    } pairs[] = {
        {KRRLineEnd::legacySimpleArrow, KRRLineEnd::simpleArrow},
        {KRRLineEnd::legacyOpenArrow, KRRLineEnd::openArrow},
        {KRRLineEnd::legacyFilledCircle, KRRLineEnd::filledCircle},
        {KRRLineEnd::legacyFilledDiamond, KRRLineEnd::filledDiamond},
    };
    for (const auto& pair : pairs) {
        Ref<KRRLineEnd> legacy = pair.legacy();
        SCOPED_TRACE(legacy->identifier().toStdString());
        // Stored without an identifier, the legacy geometry is recognised.
        Ref<KRRLineEnd> stored = KRRLineEnd::create(Ref<BezierPath>::retain(legacy->path()), legacy->endPoint(),
                                                    legacy->isFilled(), QString());
        Ref<KRRLineEnd> updated = stored->p_updatedLineEnd();
        EXPECT_EQ(updated->identifier(), pair.current()->identifier());
        EXPECT_EQ(updated->endPoint(), pair.current()->endPoint());
        EXPECT_EQ(pair.current()->legacyLineEnd()->identifier(), legacy->identifier());
    }
    // With an identifier, or a geometry of none of the four, the line end stays itself.
    Ref<KRRLineEnd> square = KRRLineEnd::filledSquare();
    EXPECT_EQ(square->p_updatedLineEnd().get(), square.get());
    EXPECT_EQ(square->legacyLineEnd().get(), square.get());
    Ref<KRRLineEnd> legacyArrow = KRRLineEnd::legacySimpleArrow();
    EXPECT_EQ(legacyArrow->p_updatedLineEnd().get(), legacyArrow.get());
}

TEST(KRRLineEndTest, ArchiveFormOfTheBuiltIns)
{
    const QByteArray openSquare = writeLineEndObject(*KRRLineEnd::openSquare(), "line-end", 92008102400ULL);
    EXPECT_FALSE(openSquare.contains("kr:filled")) << openSquare.constData();
    EXPECT_FALSE(openSquare.contains("kr:path-join")) << openSquare.constData();
    EXPECT_TRUE(openSquare.contains("kr:identifier=\"open square\"")) << openSquare.constData();
    EXPECT_TRUE(openSquare.contains("kr:scale=\"1\"")) << openSquare.constData();
    EXPECT_TRUE(openSquare.contains("<kr:end-point kra:x=\"3\" kra:y=\"0.20000000298023224\"/>")) << openSquare.constData();
    const QByteArray openArrow = writeLineEndObject(*KRRLineEnd::openArrow(), "line-end", 92008102400ULL);
    EXPECT_TRUE(openArrow.contains("kr:path-join=\"1\"")) << openArrow.constData();
    const QByteArray filled = writeLineEndObject(*KRRLineEnd::filledArrow(), "line-end", 92008102400ULL);
    EXPECT_TRUE(filled.contains("kr:filled=\"true\"")) << filled.constData();

    // Round trip at the current version, every built-in.
    for (int number = 0; number < KRRLineEnd::numberOfLineEnds(); ++number) {
        Ref<KRRLineEnd> lineEnd = KRRLineEnd::lineEndNumber(number);
        lineEnd->setScale(1.5f);
        SCOPED_TRACE(lineEnd->identifier().toStdString());
        Ref<KRRLineEnd> read
            = objectCast<KRRLineEnd>(readLineEndObject(writeLineEndObject(*lineEnd, "line-end", 92008102400ULL), KRRLineEnd::staticClass()));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->identifier(), lineEnd->identifier());
        EXPECT_EQ(read->scale(), 1.5f);
        EXPECT_EQ(read->endPoint(), lineEnd->endPoint());
        EXPECT_EQ(read->isFilled(), lineEnd->isFilled());
        EXPECT_EQ(read->path()->lineJoinStyle(), lineEnd->path()->lineJoinStyle());
        EXPECT_TRUE(sameLineEndGeometry(*read, *lineEnd));
    }
}

TEST(KRRLineEndTest, OlderDocumentsCarryTheLegacyGeometryFirst)
{
    const QByteArray text = writeLineEndObject(*KRRLineEnd::filledCircle(), "line-end", 92008090499ULL);
    const int firstPath = text.indexOf("<kr:path");
    const int secondPath = text.indexOf("<kr:path", firstPath + 1);
    ASSERT_GE(firstPath, 0) << text.constData();
    ASSERT_GT(secondPath, firstPath) << text.constData();
    EXPECT_EQ(text.indexOf("<kr:path", secondPath + 1), -1);
    // The legacy circle's end point (3, 3) comes first, the current one's (3, 0.5) second.
    const int legacyEnd = text.indexOf("<kr:end-point kra:x=\"3\" kra:y=\"3\"/>");
    const int currentEnd = text.indexOf("<kr:end-point kra:x=\"3\" kra:y=\"0.5\"/>");
    EXPECT_GE(legacyEnd, 0) << text.constData();
    EXPECT_GT(currentEnd, legacyEnd) << text.constData();
    EXPECT_TRUE(text.contains("kr:identifier=\"filled circle\""));
    // Reading takes the first children, which the reader of that version upgrades.
    Ref<KRRLineEnd> read = objectCast<KRRLineEnd>(readLineEndObject(text, KRRLineEnd::staticClass()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->endPoint(), Point::make(3, 0.5f));
    EXPECT_EQ(read->identifier(), QStringLiteral("filled circle"));

    // A line end with no legacy form writes itself once.
    const QByteArray square = writeLineEndObject(*KRRLineEnd::filledSquare(), "line-end", 92008090499ULL);
    const int squarePath = square.indexOf("<kr:path");
    EXPECT_EQ(square.indexOf("<kr:path", squarePath + 1), -1) << square.constData();
}

TEST(KRRLineEndTest, ReadingUpgradesLegacyGeometryOnlyForOlderVersions)
{
    Ref<KRRLineEnd> old = objectCast<KRRLineEnd>(readLineEndObject(lineEndElement("90000000000", "kr:filled=\"true\"", kLegacyArrowChildren),
                                            KRRLineEnd::staticClass()));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->endPoint(), Point::make(3, 0));
    EXPECT_TRUE(old->isFilled());
    EXPECT_TRUE(sameLineEndGeometry(*old, *KRRLineEnd::simpleArrow()));

    Ref<KRRLineEnd> later = objectCast<KRRLineEnd>(readLineEndObject(lineEndElement("92008102400", "kr:filled=\"true\"", kLegacyArrowChildren),
                                              KRRLineEnd::staticClass()));
    ASSERT_TRUE(later);
    EXPECT_EQ(later->endPoint(), Point::make(3, 0.1f));
    EXPECT_EQ(later->scale(), 1);
    EXPECT_TRUE(later->identifier().isNull());
}

TEST(KRRLineEndTest, ReadingWithoutPathOrEndPointGivesNothing)
{
    ScopedLogLevel quiet(0);
    EXPECT_FALSE(readLineEndObject(lineEndElement("92008102400", "", "<kr:end-point kra:x=\"3\" kra:y=\"0\"/>"),
                                   KRRLineEnd::staticClass()));
    EXPECT_FALSE(readLineEndObject(
        lineEndElement("92008102400", "", "<kr:path kra:ID=\"BezierPath-1\" kra:path=\"M 0 0 L 3 6\"/>"),
        KRRLineEnd::staticClass()));
    // A join stored beside the path is given to it.
    Ref<KRRLineEnd> joined = objectCast<KRRLineEnd>(readLineEndObject(lineEndElement("92008102400", "kr:path-join=\"2\"",
                                                              kLegacyArrowChildren),
                                               KRRLineEnd::staticClass()));
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->path()->lineJoinStyle(), BezierPath::LineJoin::Bevel);
    EXPECT_FALSE(joined->isFilled());
}

TEST(KRRLineEndTest, BezierPathArchivesAsKrrbezierAndDowngrades)
{
    Ref<KRRBezierPath> path = KRRBezierPath::bezierPath();
    path->moveToPoint({0, 0});
    path->curveToPoint({6, 0}, {1, 4}, {5, 4});
    path->closePath();
    pigmaratest::ensurePigmaraArchiving();
    EXPECT_STREQ(kraxmlNameForClassInVersion(KRRBezierPath::staticClass(), 92008102400ULL), "krrbezier");
    EXPECT_STREQ(kraxmlNameForClassInVersion(KRRBezierPath::staticClass(), 90000000000ULL), "krrbezier");
    EXPECT_STREQ(kraxmlNameForClassInVersion(KRRBezierPath::staticClass(), 80000000000ULL), "bezier");
    const QByteArray current = writeLineEndObject(*path, "path", 92008102400ULL);
    EXPECT_TRUE(current.contains("kra:path=\"M 0 0 C 1 4 5 4 6 0 Z\"")) << current.constData();
    Ref<KRRBezierPath> read = objectCast<KRRBezierPath>(readLineEndObject(current, KRRBezierPath::staticClass()));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isEqual(path.get()));

    Point points[3];
    EXPECT_EQ(path->elementAtIndex(0, points), 0);
    EXPECT_EQ(path->elementAtIndex(1, points), 2);
    EXPECT_EQ(points[0], Point::make(1, 4));
    EXPECT_EQ(points[2], Point::make(6, 0));
    EXPECT_EQ(path->elementAtIndex(2, points), 3);
    Ref<KRRBezierPath> copy = objectCast<KRRBezierPath>(path->copy());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isEqual(path.get()));
}

TEST(KRRLineEndTest, MenuPictureIsMirroredOnTheRight)
{
    Ref<Image> left = KRRLineEnd::imageForLine(*KRRLineEnd::simpleArrow(), false);
    Ref<Image> right = KRRLineEnd::imageForLine(*KRRLineEnd::simpleArrow(), true);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->size(), Size::make(27, 11));
    const QImage l = left->bitmap();
    const QImage r = right->bitmap();
    int darkest = 0;
    int mismatches = 0;
    for (int y = 0; y < l.height(); ++y) {
        for (int x = 0; x < l.width(); ++x) {
            darkest = std::max(darkest, qAlpha(l.pixel(x, y)));
            mismatches += std::abs(qAlpha(l.pixel(x, y)) - qAlpha(r.pixel(l.width() - 1 - x, y))) > 8;
        }
    }
    // Black at 70 %: nothing more opaque than 0.7 of full.
    EXPECT_GT(darkest, 150);
    EXPECT_LE(darkest, 179);
    EXPECT_EQ(mismatches, 0);
    // The arrow sits at the left edge of the left-pointing picture: more ink there than at the right.
    int leftInk = 0, rightInk = 0;
    for (int y = 0; y < l.height(); ++y) {
        for (int x = 0; x < 9; ++x) {
            leftInk += qAlpha(l.pixel(x, y));
            rightInk += qAlpha(l.pixel(l.width() - 1 - x, y));
        }
    }
    EXPECT_GT(leftInk, 2 * rightInk);
}
