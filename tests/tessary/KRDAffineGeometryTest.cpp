#include "KRDAffineGeometry.h"

#include "Exception.h"
#include "String.h"
#include "TestSupport.h"
#include "ScopedLogLevel.h"
#include "TessaryArchiveTestSupport.h"
#include "KRAXMLArchiver.h"
#include "Number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

QString affineGeometryTestReason(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& exception) {
        return exception.reason();
    }
    return QString();
}

} // namespace

TEST(KRDAffineGeometryTest, DefaultIsAHundredSquareWithLockedSizes)
{
    const Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create();
    EXPECT_EQ(geometry->naturalSize(), Size::make(100, 100));
    EXPECT_EQ(geometry->size(), Size::make(100, 100));
    EXPECT_TRUE(geometry->sizesLocked());
    EXPECT_FALSE(geometry->aspectRatioLocked());
    EXPECT_EQ(geometry->position(), Point::make(0, 0));

    geometry->setSize(Size::make(30, 40));
    EXPECT_EQ(geometry->naturalSize(), Size::make(30, 40)) << "locked sizes follow each other";
    geometry->setNaturalSize(Size::make(5, 6));
    EXPECT_EQ(geometry->size(), Size::make(5, 6));
}

TEST(KRDAffineGeometryTest, UnlockedSizesAreIndependentAndTheCopyKeepsThem)
{
    const Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(
        Size::make(200, 100), Size::make(100, 50), false, false, Point::make(3, 4), 30, true, false, 5, 6);
    ASSERT_TRUE(geometry);
    geometry->setNaturalSize(Size::make(400, 200));
    EXPECT_EQ(geometry->size(), Size::make(100, 50));
    const Ref<KRDAffineGeometry> copy = Ref<KRDAffineGeometry>::retain(static_cast<KRDAffineGeometry*>(geometry->copy().get()));
    EXPECT_NE(copy.get(), geometry.get());
    EXPECT_EQ(copy->naturalSize(), Size::make(400, 200));
    EXPECT_EQ(copy->size(), Size::make(100, 50));
    EXPECT_EQ(copy->position(), Point::make(3, 4));
    EXPECT_FLOAT_EQ(copy->angleInDegrees(), 30);
    EXPECT_TRUE(copy->horizontalFlip());
    EXPECT_FLOAT_EQ(copy->shearYAngle(), 6);
}

TEST(KRDAffineGeometryTest, RefusesInconsistentValues)
{
    EXPECT_FALSE(KRDAffineGeometry::create(Size::make(1, 1), Size::make(2, 2), true, false, Point(), 0, false, false));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(
        Size::make(10, 10), Size::make(20, 20), false, false, Point(), 0, false, false);
    EXPECT_EQ(affineGeometryTestReason([&] { geometry->setSize(Size::make(-1, 5)); }),
        "Attempt to set the size of an KRDAffineGeometry object with a negative width or height.");
    EXPECT_EQ(affineGeometryTestReason([&] { geometry->setNaturalSize(Size::make(nan, 5)); }),
        "Attempt to set the natural size of an KRDAffineGeometry object with a width or height that is NaN.");
    EXPECT_EQ(affineGeometryTestReason([&] { geometry->setPosition(Point::make(0, nan)); }),
        "Attempt to set the position of an KRDAffineGeometry object with an x or y that is NaN.");
    EXPECT_EQ(affineGeometryTestReason([&] { geometry->setAngleInDegrees(nan); }),
        "Attempt to set the angle of an KRDAffineGeometry object with a value that is NaN.");
    EXPECT_EQ(affineGeometryTestReason([&] { geometry->setSizesLocked(true); }),
        "Attempt to lock sizes on an KRDAffineGeometry object whose naturalSize and size are not equal.");
    EXPECT_EQ(geometry->size(), Size::make(20, 20)) << "a refused value changes nothing";
    EXPECT_FALSE(geometry->sizesLocked());
}

namespace {

Ref<KRDAffineGeometry> affineGeometryTestMake(Size natural, Size size, float angle = 0, bool horizontalFlip = false,
    bool verticalFlip = false, float shearX = 0, float shearY = 0, Point position = Point::make(0, 0))
{
    return KRDAffineGeometry::create(
        natural, size, natural == size, false, position, angle, horizontalFlip, verticalFlip, shearX, shearY);
}

void affineGeometryTestExpectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3);
}

void affineGeometryTestExpectTransform(const AffineTransform& actual, const AffineTransform& expected)
{
    EXPECT_NEAR(actual.m11, expected.m11, 1e-4);
    EXPECT_NEAR(actual.m12, expected.m12, 1e-4);
    EXPECT_NEAR(actual.m21, expected.m21, 1e-4);
    EXPECT_NEAR(actual.m22, expected.m22, 1e-4);
    EXPECT_NEAR(actual.tX, expected.tX, 1e-3);
    EXPECT_NEAR(actual.tY, expected.tY, 1e-3);
}

QStringList affineGeometryTestKeys(const Set* set)
{
    QStringList keys;
    if (set) {
        for (Object* key : *set)
            keys << static_cast<String*>(key)->string();
    }
    keys.sort();
    return keys;
}

} // namespace

TEST(KRDAffineGeometryTest, TransformScalesFlipsShearsTurnsAndPlacesAtThePosition)
{
    struct Case {
        const char* what;
        Ref<KRDAffineGeometry> geometry;
        Rect bounds;
        Point mappedOrigin;
    };
    const Case cases[] = {
        {"default", KRDAffineGeometry::create(), Rect::makeXYWH(0, 0, 100, 100), Point::make(0, 0)},
        {"scaled and turned a quarter", affineGeometryTestMake(Size::make(50, 20), Size::make(100, 40), 90, false, false,
                                            0, 0, Point::make(7, 9)),
            Rect::makeXYWH(7, 9, 40, 100), Point::make(7, 109)},
        {"flipped across", affineGeometryTestMake(Size::make(10, 20), Size::make(10, 20), 0, true, false, 0, 0,
                               Point::make(5, 5)),
            Rect::makeXYWH(5, 5, 10, 20), Point::make(15, 5)},
        {"flipped upside down", affineGeometryTestMake(Size::make(10, 20), Size::make(10, 20), 0, false, true),
            Rect::makeXYWH(0, 0, 10, 20), Point::make(0, 20)},
        {"sheared 45 in x", affineGeometryTestMake(Size::make(10, 10), Size::make(10, 10), 0, false, false, 45),
            Rect::makeXYWH(0, 0, 10, 20), Point::make(0, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.geometry);
        affineGeometryTestExpectRect(c.geometry->bounds(), c.bounds);
        const Point origin = c.geometry->transform()->transformPoint(Point::make(0, 0));
        EXPECT_NEAR(origin.x, c.mappedOrigin.x, 1e-3);
        EXPECT_NEAR(origin.y, c.mappedOrigin.y, 1e-3);
    }
    EXPECT_TRUE(KRDAffineGeometry::create()->transform()->transformStruct().isIdentity());
}

TEST(KRDAffineGeometryTest, ZeroNaturalSizeIsReportedAndTheTransformStillBuilt)
{
    const Ref<KRDAffineGeometry> geometry
        = affineGeometryTestMake(Size::make(0, 10), Size::make(20, 10), 0, false, false, 0, 0, Point::make(3, 4));
    try {
        geometry->transform();
        FAIL() << "the zero width is not reported";
    } catch (const Exception& exception) {
        EXPECT_TRUE(exception.reason().contains(QStringLiteral("zero width natural size"))) << exception.reason().toStdString();
    }
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    const AffineTransform built = geometry->transform()->transformStruct();
    EXPECT_EQ(built, AffineTransform::translation(3, 4)) << "no scale step, still placed";
    EXPECT_TRUE(geometry->scaleTransform().isIdentity());
}

TEST(KRDAffineGeometryTest, SettersNormaliseTheAngleAndKeepTheCentreWhenTurningAboutIt)
{
    const Ref<KRDAffineGeometry> geometry
        = affineGeometryTestMake(Size::make(40, 20), Size::make(40, 20), 0, false, false, 0, 0, Point::make(10, 10));
    geometry->setAngleInDegrees(-30);
    EXPECT_FLOAT_EQ(geometry->angleInDegrees(), 330);
    geometry->setAngleInDegrees(720);
    EXPECT_FLOAT_EQ(geometry->angleInDegrees(), 0);

    const Point before = geometry->center();
    geometry->setAngleAboutCenterInDegrees(35);
    EXPECT_FLOAT_EQ(geometry->angleInDegrees(), 35);
    EXPECT_NEAR(geometry->center().x, before.x, 1e-3);
    EXPECT_NEAR(geometry->center().y, before.y, 1e-3);
    EXPECT_NE(geometry->position(), Point::make(10, 10)) << "turning moved the box's origin";

    geometry->translateNaturalPointToPoint(Point::make(0, 0), Point::make(100.4f, 50.6f), true);
    EXPECT_EQ(geometry->position().x, std::round(geometry->position().x));
    EXPECT_EQ(geometry->position().y, std::round(geometry->position().y));
}

TEST(KRDAffineGeometryTest, AspectLockFitsTheRequestAndScalingKeepsWholeComponentsWhole)
{
    const Ref<KRDAffineGeometry> locked = affineGeometryTestMake(Size::make(100, 50), Size::make(100, 50));
    locked->setAspectRatioLocked(true);
    locked->setSize(Size::make(300, 60));
    EXPECT_EQ(locked->size(), Size::make(300, 150));
    EXPECT_EQ(locked->naturalSize(), Size::make(300, 150)) << "sizes are locked";

    const Ref<KRDAffineGeometry> geometry
        = affineGeometryTestMake(Size::make(10, 10.5f), Size::make(10, 10.5f), 0, false, false, 0, 0, Point::make(4, 7.25f));
    geometry->scaleXByYBy(1.5, 1.5);
    EXPECT_EQ(geometry->size(), Size::make(15, 15.75f));
    EXPECT_EQ(geometry->position(), Point::make(6, 10.875f));

    // 3 × 1/3 is not exactly 1 in floats; a whole starting value comes out whole all the same.
    const Ref<KRDAffineGeometry> thirds
        = affineGeometryTestMake(Size::make(3, 3), Size::make(3, 3), 0, false, false, 0, 0, Point::make(3, 0.5f));
    thirds->scaleByWithOffset(1.0 / 3.0, Point::make(2, 2));
    EXPECT_EQ(thirds->size(), Size::make(1, 1));
    EXPECT_EQ(thirds->position().x, 3);
    EXPECT_NEAR(thirds->position().y, 2.1666667f, 1e-6);
}

TEST(KRDAffineGeometryTest, AppendingAndRelatingToAContainerRoundTrip)
{
    const Ref<KRDAffineGeometry> child = KRDAffineGeometry::create(
        Size::make(30, 20), Size::make(60, 20), false, false, Point::make(12, 8), 20, false, true, 10, 0);
    struct Case {
        const char* what;
        Ref<KRDAffineGeometry> container;
    };
    const Case cases[] = {
        {"locked, turned", affineGeometryTestMake(Size::make(200, 100), Size::make(200, 100), 30, false, false, 0, 0,
                               Point::make(50, 40))},
        {"locked, flipped", affineGeometryTestMake(Size::make(200, 100), Size::make(200, 100), 300, true, false, 0, 0,
                                Point::make(5, 6))},
        {"unlocked, turned", KRDAffineGeometry::create(Size::make(100, 100), Size::make(100, 100), false, false,
                                 Point::make(1, 2), 50, false, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ref<KRDAffineGeometry> absolute = objectCast<KRDAffineGeometry>(child->copy());
        absolute->appendGeometry(c.container.get());
        // The absolute placement is the child's placement inside the container's.
        affineGeometryTestExpectTransform(absolute->transform()->transformStruct(),
            concat(child->transform()->transformStruct(), c.container->transform()->transformStruct()));
        const Ref<KRDAffineGeometry> relative = absolute->geometryRelativeToGeometry(c.container.get());
        EXPECT_NEAR(relative->angleInDegrees(), child->angleInDegrees(), 1e-3);
        EXPECT_EQ(relative->horizontalFlip(), child->horizontalFlip());
        EXPECT_EQ(relative->verticalFlip(), child->verticalFlip());
        EXPECT_NEAR(relative->shearXAngle(), child->shearXAngle(), 1e-3);
        EXPECT_NEAR(relative->shearYAngle(), child->shearYAngle(), 1e-3);
        EXPECT_NEAR(relative->position().x, child->position().x, 1e-2);
        EXPECT_NEAR(relative->position().y, child->position().y, 1e-2);
    }
    const Ref<KRDAffineGeometry> unchanged = objectCast<KRDAffineGeometry>(child->copy());
    unchanged->appendGeometry(nullptr);
    EXPECT_TRUE(unchanged->isEqual(child.get()));
}

TEST(KRDAffineGeometryTest, TransformingKeepsTheAngleAndFindsSizeAndShear)
{
    const Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(
        Size::make(10, 10), Size::make(10, 10), false, false, Point::make(5, 5), 0, false, false);
    geometry->transformByWithAngleAndFlipFixed(AffineTransform::scale(3, 2));
    EXPECT_NEAR(geometry->size().width, 30, 1e-4);
    EXPECT_NEAR(geometry->size().height, 20, 1e-4);
    EXPECT_EQ(geometry->position(), Point::make(15, 10));

    const Ref<KRDAffineGeometry> turned = KRDAffineGeometry::create(
        Size::make(10, 10), Size::make(10, 10), false, false, Point::make(0, 0), 0, false, false);
    const AffineTransform turn = AffineTransform::rotationDegrees(-40);
    turned->transformByRotateBy(turn, 40, false, false);
    EXPECT_FLOAT_EQ(turned->angleInDegrees(), 40);
    EXPECT_NEAR(turned->shearXAngle(), 0, 1e-3);
    EXPECT_NEAR(turned->size().width, 10, 1e-3);
    affineGeometryTestExpectTransform(turned->transform()->transformStruct(),
        concat(KRDAffineGeometry::create()->transform()->transformStruct(), turn));
}

TEST(KRDAffineGeometryTest, TheHandedOutTransformIsCopiedOnWrite)
{
    const Ref<KRDAffineGeometry> geometry
        = affineGeometryTestMake(Size::make(10, 10), Size::make(10, 10), 0, false, false, 0, 0, Point::make(1, 2));
    Ref<KRRCOWAffineTransform> held = Ref<KRRCOWAffineTransform>::retain(geometry->transform());
    EXPECT_EQ(geometry->transform(), held.get()) << "cached";
    held->translateXBy(100, 100);
    EXPECT_EQ(held->transformStruct().tX, 101);
    EXPECT_EQ(geometry->transform()->transformStruct(), AffineTransform::translation(1, 2));
    EXPECT_NE(geometry->transform(), held.get());
    EXPECT_EQ(held->delegate(), nullptr) << "later changes are the holder's own";

    KRRCOWAffineTransform* cached = geometry->transform();
    geometry->setAspectRatioLocked(true);
    EXPECT_EQ(geometry->transform(), cached) << "a flag keeps the cache";
    geometry->setPosition(Point::make(9, 9));
    EXPECT_EQ(geometry->transform()->transformStruct(), AffineTransform::translation(9, 9));

    // A transform that outlives its geometry no longer tells it of changes.
    Ref<KRRCOWAffineTransform> orphan;
    {
        const Ref<KRDAffineGeometry> shortLived = KRDAffineGeometry::create();
        orphan = Ref<KRRCOWAffineTransform>::retain(shortLived->transform());
    }
    EXPECT_EQ(orphan->delegate(), nullptr);
    orphan->scaleBy(2);
    EXPECT_EQ(orphan->transformStruct().m11, 2);
}

TEST(KRDAffineGeometryTest, ComparesPropertiesEqualityAndOverlap)
{
    const Ref<KRDAffineGeometry> a = affineGeometryTestMake(Size::make(10, 10), Size::make(10, 10));
    const Ref<KRDAffineGeometry> b = objectCast<KRDAffineGeometry>(a->copy());
    EXPECT_FALSE(a->compareProperties(b.get()));
    EXPECT_EQ(affineGeometryTestKeys(a->compareProperties(nullptr).get()).size(), 10);
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());

    b->setNaturalSize(Size::make(10, 12));
    b->setPosition(Point::make(3, 0));
    b->setVerticalFlip(true);
    EXPECT_EQ(affineGeometryTestKeys(a->compareProperties(b.get()).get()),
        (QStringList{QStringLiteral("height"), QStringLiteral("positionX"), QStringLiteral("verticalFlip")}));
    EXPECT_FALSE(a->isEqual(b.get()));
    EXPECT_FALSE(a->differOnlyByTranslation(b.get())) << "the size followed the natural size";

    const Ref<KRDAffineGeometry> moved = objectCast<KRDAffineGeometry>(a->copy());
    moved->setPosition(Point::make(5, 5));
    EXPECT_TRUE(a->differOnlyByTranslation(moved.get()));
    EXPECT_TRUE(a->intersectsGeometry(moved.get()));
    moved->setPosition(Point::make(20, 0));
    EXPECT_FALSE(a->intersectsGeometry(moved.get()));
    // Turned 45 degrees about its centre, a square's corner reaches into a neighbour whose box
    // it would not meet unturned.
    const Ref<KRDAffineGeometry> neighbour
        = affineGeometryTestMake(Size::make(10, 10), Size::make(10, 10), 0, false, false, 0, 0, Point::make(11, 0));
    EXPECT_FALSE(a->intersectsGeometry(neighbour.get()));
    a->setAngleAboutCenterInDegrees(45);
    EXPECT_TRUE(a->intersectsGeometry(neighbour.get()));

    EXPECT_TRUE(a->description().contains(QStringLiteral("sizesLocked=YES; aspectRatioLocked=NO;")))
        << a->description().toStdString();
}

TEST(KRDAffineGeometryArchiveTest, WritesOnlyWhatDiffersFromTheDefaults)
{
    const Ref<KRDAffineGeometry> plain = KRDAffineGeometry::create();
    const QByteArray text = tessarytest::writeArchivedObject(*plain, "geometry", 92008102400ULL);
    EXPECT_TRUE(text.contains("kr:sizesLocked=\"true\"")) << text.toStdString();
    for (const char* absent : {"aspectRatioLocked", "horizontalFlip", "verticalFlip", "kr:angle", "shearXAngle", "shearYAngle"})
        EXPECT_FALSE(text.contains(absent)) << absent;
    EXPECT_TRUE(text.contains("<kr:naturalSize kra:w=\"100\" kra:h=\"100\"/>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<kr:size kra:w=\"100\" kra:h=\"100\"/>"));
    EXPECT_TRUE(text.contains("<kr:position kra:x=\"0\" kra:y=\"0\"/>"));

    const QByteArray unlocked = tessarytest::writeArchivedObject(*plain, "geometry", 92008102400ULL,
        [](KRAXMLArchiver& archiver) { archiver.setMetadata(Number::fromBool(true), kKRDAffineGeometryForceSizesUnlockedKey); });
    EXPECT_FALSE(unlocked.contains("sizesLocked"));

    EXPECT_EQ(affineGeometryTestReason([&] { tessarytest::writeArchivedObject(*plain, "geometry", 62005042599ULL); }),
        "Unexpected version");
    EXPECT_TRUE(tessarytest::writeArchivedObject(*plain, "geometry", 62005042600ULL).contains("sizesLocked"));
}

TEST(KRDAffineGeometryArchiveTest, RoundTripsEveryValue)
{
    const Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(
        Size::make(30, 20), Size::make(60.5f, 21), false, true, Point::make(-3.25f, 8), 33.5f, true, true, 12, -7);
    const QByteArray text = tessarytest::writeArchivedObject(*geometry, "geometry", 92008102400ULL);
    const Ref<KRDAffineGeometry> read = tessarytest::readArchived<KRDAffineGeometry>(text);
    ASSERT_TRUE(read) << text.toStdString();
    EXPECT_TRUE(read->isEqual(geometry.get())) << read->description().toStdString();
}

TEST(KRDAffineGeometryArchiveTest, ABrokenElementYieldsNoGeometry)
{
    const QByteArray good = tessarytest::writeArchivedObject(*KRDAffineGeometry::create(), "geometry", 92008102400ULL);
    // Reading problems log at level 1, the refused locked sizes at level 10.
    ScopedLogLevel level(10);
    struct Case {
        const char* what;
        QByteArray text;
        const char* logged;
    };
    QByteArray noSize = good;
    noSize.replace("<kr:size kra:w=\"100\" kra:h=\"100\"/>", "");
    QByteArray noPosition = good;
    noPosition.replace("<kr:position kra:x=\"0\" kra:y=\"0\"/>", "");
    QByteArray unequalLocked = good;
    unequalLocked.replace("<kr:size kra:w=\"100\"", "<kr:size kra:w=\"90\"");
    QByteArray negative = good;
    negative.replace("kra:w=\"100\"", "kra:w=\"-5\"");
    const Case cases[] = {
        {"no size", noSize, "initializing geometry, could not get size.  Returning nil."},
        {"no position", noPosition, "initializing geometry, could not get position.  Returning nil."},
        {"locked sizes that differ", unequalLocked, "with sizes locked and unequal size"},
        {"a negative width", negative, "negative width or height"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.text, good);
        testsupport::CapturedLog log;
        EXPECT_FALSE(tessarytest::readArchivedObject(c.text, KRDAffineGeometry::staticClass()));
        EXPECT_TRUE(log.messages().join('\n').contains(QString::fromUtf8(c.logged))) << log.messages().join('\n').toStdString();
    }
}

TEST(KRDAffineGeometryArchiveTest, ShearInAnOlderDocumentIsNotedAndKept)
{
    const Ref<KRDAffineGeometry> sheared = affineGeometryTestMake(Size::make(10, 10), Size::make(10, 10), 0, false, false, 0, 15);
    QByteArray text = tessarytest::writeArchivedObject(*sheared, "geometry", 92008102400ULL);
    text.replace("kr:version=\"92008102400\"", "kr:version=\"62005042000\"");
    ASSERT_TRUE(text.contains("62005042000")) << text.toStdString();
    ScopedLogLevel level(1);
    testsupport::CapturedLog log;
    const Ref<KRDAffineGeometry> read = tessarytest::readArchived<KRDAffineGeometry>(text);
    ASSERT_TRUE(read);
    EXPECT_FLOAT_EQ(read->shearYAngle(), 15);
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Unexpected shearing attributes found in geometry.")));
}
