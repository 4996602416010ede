#include "KRDShapeInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDBezierPathSource.h"
#include "KRDCallout2PathSource.h"
#include "KRDEditableBezierPathSource.h"
#include "KRDGraphicStyle.h"
#include "KRDObsoleteLineInfo.h"
#include "KRDPathSource.h"
#include "KRDShapeDowngradeTextFrame.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"
#include "KRRLineEnd.h"
#include "KRRStroke.h"
#include "KRSArchiving.h"
#include "KRSStylesheet.h"
#include "KRUPair.h"
#include "KRWPFrame.h"
#include "KRWPStorage.h"
#include "KRWPLayoutStyle.h"

#include "TessaryArchiveTestSupport.h"

#include "Array.h"
#include "BezierPath.h"
#include "Color.h"
#include "Exception.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Number.h"

#include <libxml/tree.h>

#include <gtest/gtest.h>

namespace {

constexpr KRAVersion kCurrentVersion = 92008102400ULL;

/// A stylesheet with the text styles a shape's frame needs, and a graphic style in it.
struct ShapeArchiveFixture {
    Ref<KRSStylesheet> sheet = KRSStylesheet::make();
    Ref<KRSStyle> style;

    explicit ShapeArchiveFixture(const Dictionary* values = nullptr)
    {
        tessarytest::ensureTessaryArchiving();
        if (!kraxmlClassForName("stylesheet"))
            KRSInitArchivingClassToElementNameMappings();
        KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, false);
        style = sheet->createStyleOfClass(KRDGraphicStyle::staticClass(), QString(), QString(), QString(), values, false);
    }

    Ref<KRDShapeInfo> rectangle(Size size = Size{100, 50}) const
    {
        Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(size, size, true, false, Point{10, 20}, 0, false, false);
        return KRDShapeInfo::shapeInfoWithGeometry(geometry.get(), style.get());
    }

    /// The stylesheet and the shape, written together so that the style is found when read.
    QByteArray write(KRDShapeInfo& shape, KRAVersion version = kCurrentVersion) const
    {
        Ref<MutableArray> both = MutableArray::make({sheet, Ref<Object>::retain(&shape)});
        return tessarytest::writeArchivedObject(*both, "array", version);
    }

    /// The shape of a document written by `write`, read as a document of the version.
    static Ref<KRDShapeInfo> read(QByteArray text, KRAVersion version = kCurrentVersion)
    {
        text.replace(QByteArray("kr:version=\"") + QByteArray::number(qulonglong(kCurrentVersion)) + '"',
                     QByteArray("kr:version=\"") + QByteArray::number(qulonglong(version)) + '"');
        Ref<Array> read = tessarytest::readArchived<Array>(text);
        if (!read || read->count() != 2)
            return nullptr;
        return objectCast<KRDShapeInfo>(read->objectAtIndex(1));
    }
};

Ref<KRAXMLArchiver> shapeArchiveArchiver(KRAVersion version)
{
    return KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"), KRAArchivedVersions{version, version},
                                  KRASaveAsType, 0);
}

/// A filled line end whose outline reaches 3 above its end point.
Ref<KRRLineEnd> threeHighArrow()
{
    Ref<BezierPath> outline = BezierPath::make();
    outline->moveToPoint(Point{-2, 0});
    outline->lineToPoint(Point{0, 3});
    outline->lineToPoint(Point{2, 0});
    outline->closePath();
    return KRRLineEnd::create(outline, Point{0, 0}, true, QStringLiteral("arrow"));
}

std::vector<Point> pathPoints(const BezierPath& path)
{
    std::vector<Point> points;
    for (const BezierPath::Element& element : path.elements())
        if (element.type == BezierPath::ElementType::MoveTo || element.type == BezierPath::ElementType::LineTo)
            points.push_back(element.points[0]);
    return points;
}

} // namespace

TEST(KRDShapeInfoArchiveTest, AutoSizeAttributesAreWrittenOnlyWhenSet)
{
    ShapeArchiveFixture fixture;
    Ref<KRDShapeInfo> plain = fixture.rectangle();
    ASSERT_TRUE(plain);
    const QByteArray text = fixture.write(*plain);
    for (const char* attribute : {"can-autosize-h", "can-autosize-v", "min-text-height", "is-line-upgrade"})
        EXPECT_FALSE(text.contains(attribute)) << attribute;
    EXPECT_TRUE(text.contains("<kr:path><kr:bezier-path"));
    Ref<KRDShapeInfo> read = ShapeArchiveFixture::read(text);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->canAutoSizeHorizontally());
    EXPECT_FALSE(read->canAutoSizeVertically());
    // Read with no minimum of its own, the shape writes none again.
    const QByteArray again = fixture.write(*read);
    for (const char* attribute : {"can-autosize-h", "can-autosize-v", "min-text-height"})
        EXPECT_FALSE(again.contains(attribute)) << attribute;
    // None stored: the getter computes it from the frame.
    EXPECT_EQ(read->minimumTextBoxHeight(), read->computedMinimumTextBoxHeight());
    EXPECT_TRUE(read->textFrame()) << "a shape always has a frame";
    EXPECT_TRUE(read->geometry()->isEqual(plain->geometry().get()));
    EXPECT_TRUE(read->pathSource()->isEqual(plain->pathSource()));

    Ref<KRDShapeInfo> growing = fixture.rectangle();
    growing->setCanAutoSizeVertically(true);
    growing->setMinimumTextBoxHeight(30);
    const QByteArray grown = fixture.write(*growing);
    EXPECT_TRUE(grown.contains("can-autosize-v=\"true\""));
    EXPECT_FALSE(grown.contains("can-autosize-h"));
    EXPECT_TRUE(grown.contains("min-text-height=\"30\""));
    Ref<KRDShapeInfo> back = ShapeArchiveFixture::read(grown);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->canAutoSizeHorizontally());
    EXPECT_TRUE(back->canAutoSizeVertically());
    EXPECT_EQ(back->minimumTextBoxHeight(), 30u);
}

TEST(KRDShapeInfoArchiveTest, ArrowsOfOlderDocumentsMoveInsideThePath)
{
    const struct {
        const char* what;
        const QString* key;
        std::vector<Point> path;
        Size size;
        float x;
    } cases[] = {
        {"arrow at the start", &KRDTailLineEndProperty, {{0, 0}, {103, 0}}, {103, 1}, 7},
        {"arrow at the end", &KRDHeadLineEndProperty, {{0, 0}, {103, 0}}, {100, 0}, 10},
        {"no arrow", nullptr, {{0, 0}, {100, 0}}, {100, 0}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<MutableDictionary> values = MutableDictionary::make({{KRDStrokeProperty, KRRStroke::strokeWithColor(Color::black().get(), 1)}});
        if (c.key)
            values->setObject(threeHighArrow(), *c.key);
        ShapeArchiveFixture fixture(values.get());
        Ref<KRDShapeInfo> line = KRDShapeInfo::lineInfoWithHead(Point{110, 20}, Point{10, 20}, fixture.style.get());
        ASSERT_TRUE(line);
        const QByteArray text = fixture.write(*line);

        Ref<KRDShapeInfo> current = ShapeArchiveFixture::read(text);
        ASSERT_TRUE(current);
        EXPECT_EQ(pathPoints(*current->pathSource()->path()), (std::vector<Point>{{0, 0}, {100, 0}}))
            << "current documents draw the arrows inside the path already";

        Ref<KRDShapeInfo> old = ShapeArchiveFixture::read(text, 92008052700ULL);
        ASSERT_TRUE(old);
        EXPECT_EQ(pathPoints(*old->pathSource()->path()), c.path);
        EXPECT_EQ(old->geometry()->size(), c.size);
        EXPECT_EQ(old->geometry()->naturalSize(), c.size);
        EXPECT_FLOAT_EQ(old->geometry()->position().x, c.x);
    }
}

TEST(KRDShapeInfoArchiveTest, UnlockedSizesOfOlderDocumentsAreLocked)
{
    ShapeArchiveFixture fixture;
    Ref<KRDShapeInfo> shape = fixture.rectangle();
    QByteArray text = fixture.write(*shape);
    ASSERT_TRUE(text.contains("kr:sizesLocked=\"true\"><kr:naturalSize kra:w=\"100\" kra:h=\"50\"/><kr:size kra:w=\"100\" kra:h=\"50\"/>"));
    text.replace("kr:sizesLocked=\"true\"><kr:naturalSize kra:w=\"100\" kra:h=\"50\"/><kr:size kra:w=\"100\" kra:h=\"50\"/>",
                 "><kr:naturalSize kra:w=\"100\" kra:h=\"50\"/><kr:size kra:w=\"0\" kra:h=\"40\"/>");
    for (KRAVersion version : {KRAVersion(62005050000ULL), kCurrentVersion}) {
        SCOPED_TRACE(version);
        Ref<KRDShapeInfo> read = ShapeArchiveFixture::read(text, version);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->geometry()->sizesLocked());
        EXPECT_EQ(read->geometry()->naturalSize(), (Size{0, 40}));
        EXPECT_EQ(read->pathSource()->naturalSize(), (Size{100, 50})) << "one side is 0: the outline keeps its size";
    }
}

TEST(KRDShapeInfoArchiveTest, BrokenPartsOfAShapeElement)
{
    ShapeArchiveFixture fixture;
    Ref<KRDShapeInfo> shape = fixture.rectangle();
    const QByteArray text = fixture.write(*shape);
    const int pathStart = text.indexOf("<kr:path>");
    const int pathEnd = text.indexOf("</kr:path>") + int(sizeof("</kr:path>")) - 1;
    ASSERT_GT(pathStart, 0);

    QByteArray noPath = text;
    noPath.remove(pathStart, pathEnd - pathStart);
    EXPECT_FALSE(ShapeArchiveFixture::read(noPath)) << "a shape without an outline is dropped";
    QByteArray emptyPath = text;
    emptyPath.replace(pathStart, pathEnd - pathStart, "<kr:path> </kr:path>");
    EXPECT_FALSE(ShapeArchiveFixture::read(emptyPath));
    QByteArray unknownPath = text;
    unknownPath.replace(pathStart, pathEnd - pathStart, "<kr:path><kr:no-such-path/></kr:path>");
    EXPECT_FALSE(ShapeArchiveFixture::read(unknownPath));

    // A text that cannot be read gives the shape a new, empty frame.
    QByteArray badText = text;
    badText.insert(pathEnd, "<kr:text><kr:no-such-frame/></kr:text>");
    Ref<KRDShapeInfo> read = ShapeArchiveFixture::read(badText);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->textFrame());
}

TEST(KRDShapeInfoArchiveTest, WritingForUnhandledVersionsRaises)
{
    ShapeArchiveFixture fixture;
    Ref<KRDShapeInfo> shape = fixture.rectangle();
    Ref<KRAXMLArchiver> current = shapeArchiveArchiver(kCurrentVersion);
    xmlNodePtr root = current->createRootNodeNamed("shape", KeyrackNamespace);
    try {
        shape->encodeWithXMLArchiver(*current, root, 52004102100ULL);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), ExceptionName::InternalInconsistency);
        EXPECT_EQ(exception.reason(), QStringLiteral("Unexpected version"));
    }
    EXPECT_FALSE(root->children) << "nothing is written before the check";
    Ref<KRAXMLArchiver> archiver = shapeArchiveArchiver(62005042500ULL);
    EXPECT_THROW(shape->archivedGeometryForArchiver(*archiver, 62005042500ULL), Exception);
}

TEST(KRDShapeInfoArchiveTest, OlderReadersGetOutlinesWithExtent)
{
    ShapeArchiveFixture fixture;
    Ref<KRDShapeInfo> line = KRDShapeInfo::lineInfoWithHead(Point{110, 20}, Point{10, 20}, fixture.style.get());
    ASSERT_TRUE(line);
    for (KRAVersion version : {KRAVersion(92008080400ULL), KRAVersion(92008090300ULL), kCurrentVersion}) {
        SCOPED_TRACE(version);
        Ref<KRAXMLArchiver> archiver = shapeArchiveArchiver(version);
        line->downgradePreprocessForArchiver(*archiver, version);
        auto* written = objectCast<KRDPathSource>(archiver->encoderForObject(line->pathSource()));
        if (version >= 92008090300ULL) {
            EXPECT_FALSE(written) << "readers of zero extents take the shape's own outline";
            continue;
        }
        ASSERT_TRUE(written);
        EXPECT_TRUE(objectCast<KRDBezierPathSource>(written)) << "the shape's own source is not editable";
        const std::vector<Point> points = pathPoints(*written->path());
        ASSERT_EQ(points.size(), 2u);
        EXPECT_NEAR(points[1].y - points[0].y, 0.01, 1e-6) << "the first point moved up by 0.01";
        EXPECT_NEAR(points[1].x - points[0].x, 100, 1e-4);

        // The geometry written goes with that outline, computed once for the run.
        Ref<KRUPair> pair = line->p_downgradeBezierPathSourceAndRelativeGeometryForArchiver(*archiver, version);
        ASSERT_TRUE(pair);
        EXPECT_EQ(pair->first().get(), written);
        EXPECT_EQ(line->p_downgradeBezierPathSourceAndRelativeGeometryForArchiver(*archiver, version), pair);
        Ref<KRDAffineGeometry> geometry = line->archivedGeometryForArchiver(*archiver, version);
        EXPECT_TRUE(geometry->isEqual(pair->second().get()));
        EXPECT_GT(geometry->size().height, 0);
    }
}

TEST(KRDShapeInfoArchiveTest, AStraightLineIsWrittenAsAnOldLineForReadersBeforeLineShapes)
{
    ShapeArchiveFixture fixture;
    Ref<KRDShapeInfo> line = KRDShapeInfo::lineInfoWithHead(Point{110, 20}, Point{10, 60}, fixture.style.get());
    ASSERT_TRUE(line);
    line->setIsLocked(true, false);
    Ref<KRAXMLArchiver> archiver = shapeArchiveArchiver(92008070700ULL);
    line->downgradePreprocessForArchiver(*archiver, 92008070700ULL);
    auto* old = objectCast<KRDObsoleteLineInfo>(archiver->encoderForObject(line.get()));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->relativeHead(), line->relativeTail());
    EXPECT_EQ(old->relativeTail(), line->relativeHead());
    EXPECT_TRUE(old->isLocked());
    EXPECT_FALSE(archiver->encoderForObject(line->pathSource())) << "nothing else of the shape is written";
    const QByteArray written = tessarytest::writeArchivedObject(*MutableArray::make({fixture.sheet, line}), "array",
        92008070700ULL, [&](KRAXMLArchiver& writer) { line->downgradePreprocessForArchiver(writer, 92008070700ULL); });
    EXPECT_TRUE(written.contains("<kr:line "));
    EXPECT_FALSE(written.contains("<kr:shape ")) << "the old line stands in the shape's place";
    EXPECT_FALSE(written.contains("<kr:path>"));

    // A closed shape is no line and keeps its element.
    Ref<KRDShapeInfo> box = fixture.rectangle();
    Ref<KRAXMLArchiver> second = shapeArchiveArchiver(92008070700ULL);
    box->downgradePreprocessForArchiver(*second, 92008070700ULL);
    EXPECT_FALSE(objectCast<KRDObsoleteLineInfo>(second->encoderForObject(box.get())));
}

TEST(KRDShapeInfoArchiveTest, TheCopyForOlderReadersWritesTheOriginalTextAndLeavesItAlone)
{
    ShapeArchiveFixture fixture;
    Ref<KRDShapeInfo> shape = fixture.rectangle();
    ASSERT_TRUE(shape && shape->textStorage());
    shape->textStorage()->insertString(QStringLiteral("Hello"), 0);
    shape->setCanAutoSizeVertically(true);
    shape->setMinimumTextBoxHeight(12);
    const Size frameSize = shape->textFrame()->size();

    Ref<KRDShapeInfo> copy = objectCast<KRDShapeInfo>(shape->copyForDowngrade());
    ASSERT_TRUE(copy);
    auto* frame = objectCast<KRDShapeDowngradeTextFrame>(copy->textFrame());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->originalFrame(), shape->textFrame());
    EXPECT_EQ(frame->delegate(), static_cast<KRWPFrameDelegate*>(copy.get()));
    EXPECT_FALSE(frame->layoutManager());
    EXPECT_TRUE(copy->pathSource()->isEqual(shape->pathSource()));
    EXPECT_NE(copy->pathSource(), shape->pathSource());
    EXPECT_TRUE(copy->canAutoSizeVertically());

    copy->setSize(Size{300, 200});
    EXPECT_EQ(shape->textFrame()->size(), frameSize) << "the original's text keeps its frame";

    const QByteArray original = fixture.write(*shape);
    const QByteArray copied = fixture.write(*copy);
    ASSERT_TRUE(original.contains("Hello"));
    EXPECT_TRUE(copied.contains("Hello"));
    EXPECT_TRUE(copied.contains("min-text-height=\"12\""));
}

TEST(KRDShapeInfoArchiveTest, AnOldLineElementIsReadAsALineShape)
{
    ShapeArchiveFixture fixture;
    Ref<KRDObsoleteLineInfo> old = KRDObsoleteLineInfo::lineWithHead(Point{100, 0}, Point{0, 0}, fixture.style.get());
    ASSERT_TRUE(old);
    old->setStyle(nullptr);
    const auto allowNull = [](auto& coder) { coder.setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey); };
    const QByteArray text = tessarytest::writeArchivedObject(*old, "line", 92008050000ULL, allowNull);
    ASSERT_TRUE(text.contains("<kr:line "));
    Ref<KRDShapeInfo> shape = objectCast<KRDShapeInfo>(
        tessarytest::readArchivedObject(text, KRDShapeInfo::staticClass(), allowNull));
    ASSERT_TRUE(shape);
    EXPECT_TRUE(shape->isLineUpgrade());
    EXPECT_TRUE(shape->isLineShape());
    EXPECT_NEAR(shape->size().width, 100, 1e-4);
}

TEST(KRDShapeInfoArchiveTest, ANewerCalloutIsWrittenAsItsOutlineForOlderReaders)
{
    ShapeArchiveFixture fixture;
    Ref<KRDCallout2PathSource> callout = KRDCallout2PathSource::make();
    Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(callout->naturalSize(), callout->naturalSize(), true,
                                                                false, Point{200, 100}, 0, false, false);
    Ref<KRDShapeInfo> shape = KRDShapeInfo::shapeInfoWithPathSource(callout.get(), geometry.get(), fixture.style.get());
    ASSERT_TRUE(shape);
    const Rect outline = shape->pathSource()->path()->bounds();

    for (KRAVersion version : {KRAVersion(92008080300ULL), KRAVersion(92008080400ULL)}) {
        SCOPED_TRACE(version);
        Ref<KRAXMLArchiver> archiver = shapeArchiveArchiver(version);
        shape->downgradePreprocessForArchiver(*archiver, version);
        auto* written = objectCast<KRDPathSource>(archiver->encoderForObject(shape->pathSource()));
        if (version >= 92008080400ULL) {
            EXPECT_FALSE(written) << "these readers know the callout";
            continue;
        }
        ASSERT_TRUE(written);
        EXPECT_EQ(&written->objectClass(), &KRDBezierPathSource::staticClass());
        // The outline, tail included, moved to the origin; the geometry follows it.
        const Rect bounds = written->path()->bounds();
        EXPECT_NEAR(bounds.origin.x, 0, 1e-3);
        EXPECT_NEAR(bounds.origin.y, 0, 1e-3);
        EXPECT_NEAR(bounds.size.width, outline.size.width, 1e-3);
        EXPECT_NEAR(bounds.size.height, outline.size.height, 1e-3);
        Ref<KRDAffineGeometry> placed = shape->archivedGeometryForArchiver(*archiver, version);
        EXPECT_NEAR(placed->position().x, 200 + outline.origin.x, 1e-3);
        EXPECT_NEAR(placed->size().width, outline.size.width, 1e-3);
    }
}
