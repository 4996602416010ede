#include "KRDConnectionLineInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDConnectionInfo.h"
#include "KRDConnectionLineRep.h"
#include "KRDConnectionLineStyle.h"
#include "KRDDrawableStorage.h"
#include "KRDConnectionPathSource.h"
#include "KRDEditableBezierPathSource.h"
#include "KRDGraphicStyle.h"
#include "KRDObsoleteLineInfo.h"

#include "KRRLineEnd.h"
#include "KRRSmartStroke.h"
#include "KRRStroke.h"
#include "KRRStrokePattern.h"

#include "KRSArchiving.h"
#include "KRSDowngradeStylesheet.h"
#include "KRSStylesheet.h"

#include "KRWPLayoutStyle.h"

#include "KRACommon.h"
#include "KRAError.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "TessaryArchiveTestSupport.h"

#include "Array.h"
#include "BezierPath.h"
#include "Color.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Number.h"
#include "String.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

constexpr KRAVersion kConnectionLineTestCurrentVersion = 92008102400ULL;

/// A stylesheet with the text styles shapes need, a connection-line style and two boxes for a
/// line to connect.
struct ConnectionLineFixture {
    Ref<KRSStylesheet> sheet = KRSStylesheet::make();
    Ref<KRSStyle> lineStyle;
    Ref<KRSStyle> boxStyle;

    ConnectionLineFixture()
    {
        tessarytest::ensureTessaryArchiving();
        if (!kraxmlClassForName("stylesheet"))
            KRSInitArchivingClassToElementNameMappings();
        KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, false);
        KRDConnectionLineStyle::registerClass();
        // A root connection-line style states its offsets, as every one read from a document does.
        lineStyle = sheet->createStyleOfClass(KRDConnectionLineStyle::staticClass(), QString(), QString(), QString(),
            Dictionary::make({{KRDHeadOffsetProperty, Number::fromFloat(0)}, {KRDTailOffsetProperty, Number::fromFloat(0)}})
                .get(),
            false);
        boxStyle = sheet->createStyleOfClass(KRDGraphicStyle::staticClass(), QString(), QString(), QString(), nullptr,
                                             false);
    }

    Ref<KRDShapeInfo> box(Point position) const
    {
        Ref<KRDAffineGeometry> geometry
            = KRDAffineGeometry::create(Size{40, 20}, Size{40, 20}, true, false, position, 0, false, false);
        return KRDShapeInfo::shapeInfoWithGeometry(geometry.get(), boxStyle.get());
    }

    Ref<KRDConnectionLineInfo> line() const { return KRDConnectionLineInfo::connectionLineInfoWithStyle(lineStyle.get()); }
};

/// The document text written for the objects, with its version changed to the one given.
QByteArray connectionLineTestDocument(const std::vector<Ref<Object>>& objects, KRAVersion version)
{
    QByteArray text = tessarytest::writeArchivedObject(*MutableArray::make(objects), "array",
                                                       kConnectionLineTestCurrentVersion);
    text.replace(QByteArray("kr:version=\"") + QByteArray::number(qulonglong(kConnectionLineTestCurrentVersion)) + '"',
                 QByteArray("kr:version=\"") + QByteArray::number(qulonglong(version)) + '"');
    return text;
}

Ref<KRDConnectionLineInfo> connectionLineTestRead(const QByteArray& text)
{
    Ref<Array> read = tessarytest::readArchived<Array>(text);
    if (!read)
        return nullptr;
    for (std::size_t index = 0; index < read->count(); ++index)
        if (auto* line = objectCast<KRDConnectionLineInfo>(read->objectAtIndex(index).get()))
            return Ref<KRDConnectionLineInfo>::retain(line);
    return nullptr;
}

unsigned connectionLineTestCap(const KRDConnectionLineInfo& line)
{
    Ref<KRRStroke> stroke = objectCast<KRRStroke>(line.valueForProperty(KRDStrokeProperty));
    return stroke ? stroke->cap() : 99;
}

} // namespace

TEST(KRDConnectionLineInfoTest, StrokeCapFollowsTheLineEnds)
{
    ConnectionLineFixture fixture;
    Ref<KRDConnectionLineInfo> line = fixture.line();
    ASSERT_TRUE(line);
    Ref<KRRStroke> dashed = KRRStroke::make();
    dashed->setPattern(KRRStrokePattern::shortDashPattern().get());
    ASSERT_NE(dashed->pattern()->patternType(), 1) << "the fixture needs a pattern that is not solid";
    dashed->setCap(1);
    Ref<KRRStroke> smart = KRRSmartStroke::make();
    smart->setCap(1);

    const struct {
        const char* what;
        Ref<KRRStroke> stroke;
        bool headEnd;
        bool tailEnd;
        unsigned cap;
    } cases[] = {
        {"solid, no ends", KRRStroke::make(), false, false, 2},
        {"solid, head end", KRRStroke::make(), true, false, 0},
        {"solid, tail end", KRRStroke::make(), false, true, 0},
        {"dashed keeps its cap", dashed, false, false, 1},
        {"a subclass keeps its cap", smart, false, false, 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        line->setValue(row.stroke, KRDStrokeProperty);
        line->setValue(row.headEnd ? Ref<Object>(KRRLineEnd::make()) : nullptr, KRDHeadLineEndProperty);
        line->setValue(row.tailEnd ? Ref<Object>(KRRLineEnd::make()) : nullptr, KRDTailLineEndProperty);
        EXPECT_EQ(connectionLineTestCap(*line), row.cap);
        Ref<KRRStroke> stored = objectCast<KRRStroke>(line->style()->valueForProperty(KRDStrokeProperty));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->cap(), row.stroke->cap()) << "the style keeps the stroke as it was set";
    }
}

TEST(KRDConnectionLineInfoTest, InspectorsCannotMoveOrFillTheLine)
{
    ConnectionLineFixture fixture;
    Ref<KRDConnectionLineInfo> line = fixture.line();
    ASSERT_TRUE(line);
    Ref<Set> mutableKeys = line->mutableProperties();
    Ref<Set> inspectable = line->inspectableProperties();
    ASSERT_TRUE(mutableKeys);
    ASSERT_TRUE(inspectable);
    for (const QString& key : {KRDWidthProperty, KRDHeightProperty, KRDPositionXProperty, KRDPositionYProperty,
                               KRDAngleProperty, KRDHorizontalFlipProperty, KRDFillProperty}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(mutableKeys->containsObject(String::make(key).get()));
    }
    for (const QString& key : {KRDWidthProperty, KRDPositionXProperty, KRDHeadOffsetProperty, KRDStrokeProperty}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(inspectable->containsObject(String::make(key).get()));
    }
    EXPECT_FALSE(inspectable->containsObject(String::make(KRDFillProperty).get()));
    EXPECT_TRUE(mutableKeys->containsObject(String::make(KRDTailOffsetProperty).get()));
}

TEST(KRDConnectionLineInfoTest, OldLinesReadAsStraightConnectionPathsUnderConnectionLineStyles)
{
    // A line of a document before connection paths: any other source, a plain graphic style.
    ConnectionLineFixture fixture;
    Ref<KRSStyle> plain = fixture.sheet->createStyleOfClass(KRDGraphicStyle::staticClass(), QStringLiteral("Arrows"),
        QStringLiteral("old-connection"), QString(),
        Dictionary::make({{KRDOpacityProperty, Number::fromFloat(0.5f)}}).get(), false);
    Ref<KRDAffineGeometry> geometry
        = KRDAffineGeometry::create(Size{30, 80}, Size{30, 80}, true, false, Point{5, 7}, 0, false, false);
    Ref<KRDShapeInfo> old = KRDShapeInfo::shapeInfoWithGeometry(geometry.get(), plain.get());
    ASSERT_TRUE(old);
    QByteArray text = connectionLineTestDocument({fixture.sheet, old}, 92008050000ULL);
    ASSERT_TRUE(text.contains("<kr:shape "));
    text.replace("<kr:shape ", "<kr:connection-line ").replace("</kr:shape>", "</kr:connection-line>");

    Ref<KRDConnectionLineInfo> line = connectionLineTestRead(text);
    ASSERT_TRUE(line);
    auto* source = objectCast<KRDConnectionPathSource>(line->pathSource());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->naturalSize(), (Size{30, 80}));
    EXPECT_EQ(source->point(), (Point{0, 40})) << "the control point lies in the middle of the natural bounds";

    auto* style = objectCast<KRDConnectionLineStyle>(line->style());
    ASSERT_TRUE(style);
    EXPECT_EQ(style->identifier(), QStringLiteral("old-connection"));
    EXPECT_EQ(style->name(), QStringLiteral("Arrows"));
    ASSERT_TRUE(style->stylesheet());
    EXPECT_EQ(style->stylesheet()->styleWithIdentifier(QStringLiteral("old-connection")), style)
        << "the new style takes the old one's place";
    Ref<Dictionary> overrides = style->overridePropertyMap();
    ASSERT_TRUE(overrides);
    Ref<Number> opacity = overrides->objectForKeyAs<Number>(KRDOpacityProperty);
    ASSERT_TRUE(opacity);
    EXPECT_FLOAT_EQ(opacity->floatValue(), 0.5f);
    for (const QString& key : {KRDHeadOffsetProperty, KRDTailOffsetProperty}) {
        SCOPED_TRACE(key.toStdString());
        Ref<Number> offset = overrides->objectForKeyAs<Number>(key);
        ASSERT_TRUE(offset) << "a root style states its offsets";
        EXPECT_EQ(offset->floatValue(), 0.0f);
    }
}

TEST(KRDConnectionLineInfoTest, OffsetsKeptOnAnOldConnectionPathMoveIntoTheStyle)
{
    ConnectionLineFixture fixture;
    Ref<KRSStyle> plain = fixture.sheet->createStyleOfClass(KRDGraphicStyle::staticClass(), QString(),
        QStringLiteral("plain-connection"), QString(), nullptr, false);
    Ref<KRDConnectionLineInfo> line = fixture.line();
    ASSERT_TRUE(line);
    line->setStyle(plain.get());
    QByteArray text = connectionLineTestDocument({fixture.sheet, line}, 92008090000ULL);
    ASSERT_TRUE(text.contains("<kr:connection-path"));
    text.replace("<kr:connection-path", "<kr:connection-path kr:offset-to=\"12\" kr:offset-from=\"0\"");

    Ref<KRDConnectionLineInfo> read = connectionLineTestRead(text);
    ASSERT_TRUE(read);
    auto* style = objectCast<KRDConnectionLineStyle>(read->style());
    ASSERT_TRUE(style);
    EXPECT_EQ(style->identifier(), QStringLiteral("plain-connection"));
    EXPECT_EQ(read->offsetForProperty(KRDHeadOffsetProperty), 12.0f);
    EXPECT_EQ(read->offsetForProperty(KRDTailOffsetProperty), 0.0f);
}

TEST(KRDConnectionLineInfoTest, CurrentLinesReadBackUnchanged)
{
    ConnectionLineFixture fixture;
    Ref<KRDConnectionLineInfo> line = fixture.line();
    ASSERT_TRUE(line);
    line->setOffset(7, KRDTailOffsetProperty);
    Ref<KRDConnectionLineInfo> read
        = connectionLineTestRead(connectionLineTestDocument({fixture.sheet, line}, kConnectionLineTestCurrentVersion));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->style()->isKindOfClass(KRDConnectionLineStyle::staticClass()));
    EXPECT_EQ(read->offsetForProperty(KRDTailOffsetProperty), 7.0f);
    EXPECT_FALSE(read->textFrame()) << "a line carries no text";
    EXPECT_TRUE(read->pathSource()->isEqual(line->pathSource()));
}

TEST(KRDConnectionLineInfoTest, OlderReadersGetACurveUnderTheDefaultShapeStyle)
{
    ConnectionLineFixture fixture;
    Ref<KRSStyle> shapeDefault = fixture.sheet->createStyleOfClass(KRDGraphicStyle::staticClass(), QString(),
        QStringLiteral("default-shape"), QString(), nullptr, false);
    KRDGraphicStyle::setDefaultGraphicStyleIdentifierHook(
        [](int kind) { return kind == 0 ? QStringLiteral("default-shape") : QString(); });
    struct HookReset {
        ~HookReset() { KRDGraphicStyle::setDefaultGraphicStyleIdentifierHook({}); }
    } reset;

    fixture.lineStyle->setValue(Number::fromFloat(0.25f), KRDOpacityProperty);
    fixture.lineStyle->setValue(Number::fromFloat(9), KRDHeadOffsetProperty);
    Ref<KRDShapeInfo> first = fixture.box(Point{0, 0});
    Ref<KRDShapeInfo> second = fixture.box(Point{200, 100});
    Ref<KRDConnectionLineInfo> line = fixture.line();
    ASSERT_TRUE(first && second && line);
    Ref<KRDConnectionInfo> record = KRDConnectionInfo::initWithInfo1(first.get(), second.get(), line.get());
    ASSERT_TRUE(record);

    // Readers from version 9 on know the line.
    Ref<KRAXMLArchiver> current = KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"),
        KRAArchivedVersions{kConnectionLineTestCurrentVersion, kConnectionLineTestCurrentVersion}, KRASaveAsType, 0);
    line->downgradePreprocessForArchiver(*current, kConnectionLineTestCurrentVersion);
    EXPECT_FALSE(current->encoderForObject(line.get()));
    EXPECT_FALSE(current->errors() && current->errors()->count());

    constexpr KRAVersion older = 72007061400ULL;
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(
        QStringLiteral("/tmp/unused.tvpkg"), KRAArchivedVersions{older, older}, KRASaveAsType, 0);
    line->downgradePreprocessForArchiver(*archiver, older);

    // Routed straight, the curve is a straight line shape, which such readers take as an old line.
    EXPECT_TRUE(objectCast<KRDObsoleteLineInfo>(archiver->encoderForObject(line.get())));

    // Bent, it stays a curve.
    KRDConnectionPathSource* source = line->connectionPathSource();
    ASSERT_TRUE(source);
    source->setPoint(Point{30, source->naturalSize().height * 0.5f});
    archiver = KRAXMLArchiver::create(
        QStringLiteral("/tmp/unused.tvpkg"), KRAArchivedVersions{older, older}, KRASaveAsType, 0);
    line->downgradePreprocessForArchiver(*archiver, older);
    auto* curve = objectCast<KRDShapeInfo>(archiver->encoderForObject(line.get()));
    ASSERT_TRUE(curve);
    EXPECT_FALSE(curve->isKindOfClass(KRDConnectionLineInfo::staticClass()));
    EXPECT_TRUE(objectCast<KRDEditableBezierPathSource>(curve->pathSource()));
    Ref<BezierPath> placed = curve->path();
    ASSERT_TRUE(placed);
    // The curve lies where the line runs between the two boxes.
    const Rect lineBounds = placed->bounds();
    EXPECT_GT(lineBounds.size.width, 100.0f);
    EXPECT_GT(lineBounds.size.height, 40.0f);

    KRSStyle* curveStyle = curve->style();
    ASSERT_TRUE(curveStyle);
    EXPECT_TRUE(curveStyle->objectClass().isSubclassOf(KRDGraphicStyle::staticClass()));
    EXPECT_FALSE(curveStyle->isKindOfClass(KRDConnectionLineStyle::staticClass()));
    EXPECT_EQ(curveStyle->parentIdentifier(), QStringLiteral("default-shape"));
    Ref<Dictionary> overrides = curveStyle->overridePropertyMap();
    ASSERT_TRUE(overrides);
    EXPECT_TRUE(overrides->objectForKey(KRDOpacityProperty)) << "the line's look goes with the curve";
    EXPECT_FALSE(overrides->objectForKey(KRDHeadOffsetProperty)) << "older readers know no offsets";
    auto* written = objectCast<KRSDowngradeStylesheet>(fixture.sheet->overrideDowngradeStylesheetWithArchiver(*archiver));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->replacementForStyle(fixture.lineStyle.get()), curveStyle);

    Ref<Array> errors = archiver->errors();
    ASSERT_TRUE(errors);
    ASSERT_EQ(errors->count(), 1u);
    auto* error = objectCast<KRAError>(errors->objectAtIndex(0).get());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(),
              QString::fromUtf8("Connection lines aren\u2019t supported in the chosen file format. Connection lines "
                                "were converted to curves."));
    EXPECT_EQ(error->category(), kKRDDrawableDowngradeWarningCategory);
}

namespace {

/// The storage of the notification test, recording the keys each change announces.
class ConnectionLineTestStorage : public KRDDrawableStorage {
public:
    ConnectionLineTestStorage() : center(NotificationCenter::make())
    {
        token = center->addObserver(KRDPropertiesChangedNotification, nullptr, [this](Notification& notification) {
            Dictionary* info = notification.userInfo();
            Ref<Set> keys = info ? info->objectForKeyAs<Set>(KRDPropertiesChangedNotificationPropertiesKey) : nullptr;
            QStringList names;
            if (keys)
                for (Object* key : *keys)
                    names << key->description();
            names.sort();
            announced << names.join(',');
        });
    }
    Object* document() const override { return nullptr; }
    UndoManager* undoManager() const override { return nullptr; }
    KRSStylesheet* stylesheet() const override { return nullptr; }
    NotificationCenter* notificationCenter() const override { return center.get(); }

    Ref<NotificationCenter> center;
    NotificationToken token;
    QStringList announced;
};

} // namespace

TEST(KRDConnectionLineInfoTest, OffsetAndLineEndChangesAlsoAnnounceThePathAndTheStroke)
{
    ConnectionLineFixture fixture;
    Ref<KRDConnectionLineInfo> line = fixture.line();
    ASSERT_TRUE(line);
    ConnectionLineTestStorage storage;
    line->setStorage(&storage);
    const struct {
        const char* what;
        std::vector<QString> keys;
        const char* announced;
    } cases[] = {
        {"both offsets and a line end", {KRDHeadOffsetProperty, KRDTailOffsetProperty, KRDTailLineEndProperty},
         "headOffset,pathSource,stroke,tailLineEnd,tailOffset"},
        {"an offset", {KRDTailOffsetProperty}, "pathSource,tailOffset"},
        {"a line end", {KRDHeadLineEndProperty}, "headLineEnd,stroke"},
        {"the opacity", {KRDOpacityProperty}, "opacity"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        storage.announced.clear();
        std::vector<Ref<Object>> keys;
        for (const QString& key : row.keys)
            keys.push_back(String::make(key));
        line->sendChangeNotificationForProperties(*Set::make(keys));
        ASSERT_FALSE(storage.announced.isEmpty());
        EXPECT_EQ(storage.announced.last(), QString::fromUtf8(row.announced));
    }
    line->setStorage(nullptr);
}

TEST(KRDConnectionLineInfoTest, ABentLineIsPlacedWhereItReaches)
{
    ConnectionLineFixture fixture;
    Ref<KRDShapeInfo> first = fixture.box(Point{0, 0});
    Ref<KRDShapeInfo> second = fixture.box(Point{0, 200});
    Ref<KRDConnectionLineInfo> line = fixture.line();
    ASSERT_TRUE(first && second && line);
    // Before its record routes it, a line has no path to ask for and lies on its geometry.
    EXPECT_EQ(line->position(), line->relativeGeometry()->bounds().origin);
    Ref<KRDConnectionInfo> record = KRDConnectionInfo::initWithInfo1(first.get(), second.get(), line.get());
    const Point straight = line->position();
    // A straight vertical line has no width at all; it still lies where its geometry lies.
    EXPECT_EQ(straight, line->relativeGeometry()->bounds().origin);
    EXPECT_EQ(straight, (Point{20, 10}));

    // Bent to one side, the line reaches out of its zero-width geometry.
    KRDConnectionPathSource* source = line->connectionPathSource();
    ASSERT_TRUE(source);
    source->setPoint(Point{-60, source->naturalSize().height * 0.5f});
    const Rect geometryBounds = line->relativeGeometry()->bounds();
    const Point bent = line->position();
    EXPECT_NE(bent, geometryBounds.origin);
    EXPECT_LE(bent.x, geometryBounds.origin.x);
    EXPECT_LE(bent.y, geometryBounds.origin.y);
}

TEST(KRDConnectionLineInfoTest, TheLinesViewOffersItsKnobsAndColoursItsStroke)
{
    ConnectionLineFixture fixture;
    Ref<KRDConnectionLineInfo> line = fixture.line();
    ASSERT_TRUE(line);
    line->setValue(KRRStroke::strokeWithColor(Color::black().get(), 3), KRDStrokeProperty);
    Ref<KRDConnectionLineRep> rep
        = objectCast<KRDConnectionLineRep>(KRDDrawableRep::repWithDrawableInfo(line->preferredRepClass(), *line));
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->enabledKnobsWhenAttached(true), 0x3800u) << "the control point and the two offsets";
    EXPECT_TRUE(rep->canSetColor());
    rep->setColor(Color::calibratedRGB(0, 0, 1).get());
    Ref<KRRStroke> stroke = objectCast<KRRStroke>(line->style()->valueForProperty(KRDStrokeProperty));
    ASSERT_TRUE(stroke);
    EXPECT_TRUE(stroke->color()->isEqual(Color::calibratedRGB(0, 0, 1).get()));
    EXPECT_EQ(stroke->width(), 3.0f) << "only the colour changes";
    EXPECT_EQ(stroke->strokeMask(), 2u);
}

TEST(KRDConnectionLineInfoTest, TheLinesViewNeverMovesItAndHitsItAsItsShape)
{
    ConnectionLineFixture fixture;
    Ref<KRDShapeInfo> first = fixture.box(Point{0, 0});
    Ref<KRDShapeInfo> second = fixture.box(Point{0, 200});
    Ref<KRDConnectionLineInfo> line = fixture.line();
    ASSERT_TRUE(first && second && line);
    line->setValue(KRRStroke::strokeWithColor(Color::black().get(), 2), KRDStrokeProperty);
    Ref<KRDConnectionInfo> record = KRDConnectionInfo::initWithInfo1(first.get(), second.get(), line.get());
    Ref<KRDConnectionLineRep> rep
        = objectCast<KRDConnectionLineRep>(KRDDrawableRep::repWithDrawableInfo(line->preferredRepClass(), *line));
    ASSERT_TRUE(rep);

    const Ref<KRDAffineGeometry> routed = line->relativeGeometry();
    rep->offsetBy(Size{30, 40});
    EXPECT_TRUE(line->relativeGeometry()->isEqual(routed.get())) << "the line follows its drawables only";

    // Drawn from the bottom of the first box down to the top of the second, along x = 20.
    const struct {
        const char* what;
        Point point;
        bool contains;
    } cases[] = {
        {"on the line", {20, 100}, true},
        {"beside the line", {24, 100}, true},
        {"far from the line", {200, 100}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool through = true;
        EXPECT_EQ(rep->containsPoint(c.point, &through), c.contains);
        EXPECT_FALSE(through) << "a click never goes through a line";
        EXPECT_EQ(rep->containsPoint(c.point), c.contains) << "the shape's own hit test";
        EXPECT_EQ(rep->containsPoint(c.point, nullptr), c.contains);
    }
    EXPECT_TRUE(rep->intersectsRect(Rect::makeXYWH(10, 90, 20, 20)));
    EXPECT_FALSE(rep->intersectsRect(Rect::makeXYWH(100, 90, 20, 20)));

    EXPECT_FALSE(rep->isEditable());
    EXPECT_FALSE(rep->dynamicGuides());
    EXPECT_FALSE(rep->shouldShowRelativeGuides());
    EXPECT_FALSE(rep->shouldDrawSelectionBorder());
    KRDDrawableRep& asView = *rep;
    EXPECT_TRUE(asView.canSetColor()) << "the canvas asks through the base view";
}
