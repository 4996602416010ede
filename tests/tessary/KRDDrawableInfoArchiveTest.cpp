#include "KRDDrawableInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDContainer.h"
#include "KRDGeometric.h"

#include "TessaryArchiveTestSupport.h"
#include "TessaryTestDrawable.h"

#include "KRAError.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"
#include "KRRShadow.h"
#include "KRWPExternalTextWrap.h"

#include "Array.h"
#include "BezierPath.h"
#include "Exception.h"
#include "Number.h"
#include "ScopedLogLevel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr KRAVersion kDrawableArchiveTestVersion = 92008102400ULL;

void drawableArchiveAllowNullStyles(KRAXMLArchiver& archiver)
{
    archiver.setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
}

QByteArray drawableArchiveWrite(KRDDrawableInfo& drawable, KRAVersion version = kDrawableArchiveTestVersion,
    const std::function<void(KRAXMLArchiver&)>& prepare = {})
{
    TessaryTestDrawable::registerArchiving();
    return tessarytest::writeArchivedObject(drawable, "test-drawable", version, [&](KRAXMLArchiver& archiver) {
        drawableArchiveAllowNullStyles(archiver);
        if (prepare)
            prepare(archiver);
    });
}

Ref<TessaryTestDrawable> drawableArchiveRead(const QByteArray& text, QStringList* errors = nullptr)
{
    TessaryTestDrawable::registerArchiving();
    return objectCast<TessaryTestDrawable>(tessarytest::readArchivedObject(
        text, TessaryTestDrawable::staticClass(),
        [](KRAXMLUnarchiver& unarchiver) { unarchiver.setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey); },
        [&](KRAXMLUnarchiver& unarchiver) {
            if (!errors)
                return;
            const Ref<Array> reported = unarchiver.errors();
            for (const Ref<Object>& error : *reported) {
                if (auto* archiveError = objectCast<KRAError>(error.get()))
                    *errors << archiveError->name() + QStringLiteral(": ") + archiveError->description();
            }
        }));
}

QString drawableArchiveReason(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& exception) {
        return exception.reason();
    }
    return QString();
}

/// A container with a geometry of its own, as a group is.
class DrawableArchiveTestGroup : public Object, public KRDContainer, public KRDGeometric {
    TV_OBJECT(DrawableArchiveTestGroup)
public:
    static Ref<DrawableArchiveTestGroup> make(Ref<KRDAffineGeometry> geometry)
    {
        Ref<DrawableArchiveTestGroup> group = Ref<DrawableArchiveTestGroup>::adopt(new DrawableArchiveTestGroup);
        group->m_geometry = std::move(geometry);
        return group;
    }
    void drawablePropertiesChanged(KRDDrawableInfo&, const Set&) override {}
    Ref<KRDAffineGeometry> geometry() const override { return objectCast<KRDAffineGeometry>(m_geometry->copy()); }
    Ref<KRDAffineGeometry> relativeGeometry() const override { return geometry(); }
    Object* geometricContainer() const override { return nullptr; }
    void geometricContainerPropertiesChanged(const Set&) override {}

protected:
    DrawableArchiveTestGroup() = default;
    ~DrawableArchiveTestGroup() override = default;

private:
    Ref<KRDAffineGeometry> m_geometry;
};

} // namespace

TV_DEFINE_CLASS(DrawableArchiveTestGroup, Object)

TEST(KRDDrawableInfoArchiveTest, APlainDrawableWritesOnlyItsGeometryAndReadsBackVisible)
{
    const Ref<TessaryTestDrawable> drawable = TessaryTestDrawable::make();
    const QByteArray text = drawableArchiveWrite(*drawable);
    for (const char* absent : {"kr:locked", "kr:visible", "kr:href", "kr:new-window", "kr:name", "kr:style", "kr:wrap", "krclass"})
        EXPECT_FALSE(text.contains(absent)) << absent << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains("<kr:geometry")) << text.toStdString();
    const Ref<TessaryTestDrawable> read = drawableArchiveRead(text);
    ASSERT_TRUE(read) << text.toStdString();
    EXPECT_TRUE(read->isVisible());
    EXPECT_FALSE(read->isLocked());
    EXPECT_TRUE(read->relativeGeometry()->isEqual(drawable->relativeGeometry().get()));
}

TEST(KRDDrawableInfoArchiveTest, FlagsLinkAndNameRoundTripWithTheirVersionGates)
{
    const Ref<TessaryTestDrawable> drawable = TessaryTestDrawable::make();
    drawable->setIsLocked(true);
    drawable->setIsVisible(false);
    drawable->setURL(QUrl(QStringLiteral("https://example.org/a page")));
    drawable->setOpenInNewWindow(true);
    drawable->setName(QStringLiteral("Logo & title"));

    const QByteArray text = drawableArchiveWrite(*drawable, 70000000000ULL);
    EXPECT_TRUE(text.contains("kr:locked=\"true\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("kr:visible=\"false\""));
    EXPECT_TRUE(text.contains("kr:new-window=\"true\""));
    EXPECT_TRUE(text.contains("kr:href=\"https://example.org/a%20page\"")) << text.toStdString();
    const Ref<TessaryTestDrawable> read = drawableArchiveRead(text);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isLocked());
    EXPECT_FALSE(read->isVisible());
    EXPECT_TRUE(read->openInNewWindow());
    EXPECT_EQ(read->url(), drawable->url());
    EXPECT_EQ(read->name(), QStringLiteral("Logo & title"));
    EXPECT_TRUE(read->isEqual(drawable.get()));

    const QByteArray older = drawableArchiveWrite(*drawable, 62005052000ULL);
    EXPECT_FALSE(older.contains("new-window")) << "readers before 7 know no new windows";
    EXPECT_TRUE(older.contains("kr:name="));
    EXPECT_EQ(drawableArchiveReason([&] { drawableArchiveWrite(*drawable, 62005051999ULL); }), "Unexpected version");

    // Documents older than names are not expected to hold one; it is kept all the same.
    QByteArray oldest = older;
    oldest.replace("kr:version=\"2005052000\"", "kr:version=\"2005051600\"");
    ScopedLogLevel level(1);
    testsupport::CapturedLog log;
    const Ref<TessaryTestDrawable> named = drawableArchiveRead(oldest);
    ASSERT_TRUE(named) << oldest.toStdString();
    EXPECT_EQ(named->name(), QStringLiteral("Logo & title"));
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Unexpected name XML node found."))) << oldest.toStdString();
}

TEST(KRDDrawableInfoArchiveTest, ALinkThatIsNoURLIsReportedAndDropped)
{
    QByteArray text = drawableArchiveWrite(*TessaryTestDrawable::make());
    text.replace("<kr:test-drawable ", "<kr:test-drawable kr:href=\"not a link\" ");
    QStringList errors;
    const Ref<TessaryTestDrawable> read = drawableArchiveRead(text, &errors);
    ASSERT_TRUE(read) << text.toStdString();
    EXPECT_TRUE(read->url().isEmpty());
    EXPECT_EQ(errors, QStringList{QStringLiteral("Bad URL: not a link")});
}

TEST(KRDDrawableInfoArchiveTest, AMissingStyleIsRefusedUnlessNullStylesAreAllowed)
{
    const Ref<TessaryTestDrawable> drawable = TessaryTestDrawable::make();
    TessaryTestDrawable::registerArchiving();
    const QString reason = drawableArchiveReason(
        [&] { tessarytest::writeArchivedObject(*drawable, "test-drawable", kDrawableArchiveTestVersion); });
    EXPECT_TRUE(reason.startsWith(QStringLiteral("Style was nil on drawable <TessaryTestDrawable")));
    EXPECT_TRUE(reason.endsWith(QStringLiteral(", but not allowed to encode null styles."))) << reason.toStdString();

    const QByteArray text = drawableArchiveWrite(*drawable);
    testsupport::CapturedLog log;
    EXPECT_FALSE(tessarytest::readArchivedObject(text, TessaryTestDrawable::staticClass()));
    EXPECT_TRUE(log.messages().join('\n').contains(
        QStringLiteral("Initializing drawable (TessaryTestDrawable), could not get style.  Returning nil.")));
}

TEST(KRDDrawableInfoArchiveTest, AMemberKeepsItsPlaceWhenReadOutsideItsGroup)
{
    const Ref<DrawableArchiveTestGroup> group = DrawableArchiveTestGroup::make(KRDAffineGeometry::create(Size::make(200, 200),
        Size::make(200, 200), true, false, Point::make(300, 100), 90, false, false, 0, 0));
    const Ref<TessaryTestDrawable> member = TessaryTestDrawable::make(KRDAffineGeometry::create(Size::make(40, 20),
        Size::make(40, 20), true, false, Point::make(10, 30), 0, false, false, 0, 0).get());
    member->setDrawableContainer(group.get());
    const Ref<KRDAffineGeometry> placed = member->geometry();

    EXPECT_FALSE(drawableArchiveWrite(*member).contains("container-geometry")) << "only when the archiver asks";
    const QByteArray text = drawableArchiveWrite(*member, kDrawableArchiveTestVersion,
        [](KRAXMLArchiver& archiver) { KRDSetDrawablesArchiveContainerGeometry(archiver, true); });
    EXPECT_TRUE(text.contains("kr:container-geometry")) << text.toStdString();
    const Ref<TessaryTestDrawable> read = drawableArchiveRead(text);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->geometry()->isEqual(member->relativeGeometry().get())) << "relative until applied";
    read->applyArchivedContainerGeometry();
    const Ref<KRDAffineGeometry> absolute = read->geometry();
    EXPECT_FLOAT_EQ(absolute->angleInDegrees(), placed->angleInDegrees());
    EXPECT_NEAR(absolute->position().x, placed->position().x, 1e-3);
    EXPECT_NEAR(absolute->position().y, placed->position().y, 1e-3);
    read->applyArchivedContainerGeometry();
    EXPECT_NEAR(read->geometry()->position().x, placed->position().x, 1e-3) << "applied once";
}

TEST(KRDDrawableInfoArchiveTest, AStoredWrapOutlineIsUsedUntilTheShapeChanges)
{
    const Ref<TessaryTestDrawable> drawable = TessaryTestDrawable::make();
    drawable->setStyleValue(KRDShadowProperty, KRRShadow::create(0, 10, 0, 0.5f, nullptr));
    const Rect stored = drawable->exteriorWrapPath()->bounds();
    EXPECT_EQ(stored.width(), 110);
    const QByteArray text = drawableArchiveWrite(*drawable);
    EXPECT_TRUE(text.contains("<kr:wrap")) << text.toStdString();

    // Read without the shadow: the stored outline still holds it, moved along with the drawable.
    const Ref<TessaryTestDrawable> read = drawableArchiveRead(text);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->exteriorWrapPathFromArchive());
    read->setPosition(Point::make(5, 0));
    EXPECT_EQ(read->exteriorWrapPath()->bounds().width(), 110);
    EXPECT_EQ(read->builds, 0);
    read->setAngleInDegrees(180);
    EXPECT_NEAR(read->exteriorWrapPath()->bounds().width(), 100, 1e-3) << "rebuilt from the drawable itself";
    EXPECT_EQ(read->builds, 1);

    drawable->invalidateExteriorWrapPath();
    EXPECT_FALSE(drawableArchiveWrite(*drawable).contains("kr:wrap")) << "a stale outline is not written";
}

TEST(KRDDrawableInfoArchiveTest, AStyleThatCannotBeFoundCostsTheDrawable)
{
    const QByteArray plain = drawableArchiveWrite(*TessaryTestDrawable::make());
    struct Case {
        const char* what;
        const char* style;
        const char* logged;
    };
    const Case cases[] = {
        {"an unknown style element", "<kr:style><kr:no-such-style/></kr:style>",
            "Could not make class for style with name no-such-style"},
        {"an empty style child", "<kr:style/>", "Could not find style name for drawable with node"},
    };
    for (const Case& c : cases) {
        QByteArray text = plain;
        text.replace("</kr:test-drawable>", QByteArray(c.style) + "</kr:test-drawable>");
        ScopedLogLevel level(1);
        testsupport::CapturedLog log;
        EXPECT_FALSE(tessarytest::readArchivedObject(text, TessaryTestDrawable::staticClass())) << c.what;
        EXPECT_TRUE(log.messages().join('\n').contains(QString::fromUtf8(c.logged))) << c.what;
        const Ref<TessaryTestDrawable> tolerated = drawableArchiveRead(text);
        ASSERT_TRUE(tolerated) << c.what << ": inside a group, null styles are allowed";
        EXPECT_FALSE(tolerated->style());
    }
}
