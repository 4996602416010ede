#include "KRDLayerInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableInfo.h"
#include "KRDPageInfo.h"
#include "KRDProxyLayerInfo.h"

#include "TessaryArchiveTestSupport.h"
#include "TessaryTestDrawable.h"

#include "KRAError.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "Array.h"
#include "Exception.h"
#include "MutableArray.h"
#include "Number.h"
#include "String.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr KRAVersion kLayerArchiveTestVersion = 92008102400ULL;

QByteArray layerArchiveWrite(Object& object, const char* name, KRAVersion version = kLayerArchiveTestVersion)
{
    TessaryTestDrawable::registerArchiving();
    return tessarytest::writeArchivedObject(object, name, version,
        [](KRAXMLArchiver& archiver) { archiver.setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey); });
}

Ref<Object> layerArchiveRead(const QByteArray& text, const Class& cls, bool allowNullStyles = true, QStringList* errors = nullptr)
{
    TessaryTestDrawable::registerArchiving();
    return tessarytest::readArchivedObject(
        text, cls,
        [&](KRAXMLUnarchiver& unarchiver) {
            unarchiver.setMetadata(Number::fromBool(allowNullStyles), kKRDAllowNullStylesKey);
        },
        [&](KRAXMLUnarchiver& unarchiver) {
            const Ref<Array> reported = unarchiver.errors();
            for (const Ref<Object>& error : *reported) {
                if (auto* archiveError = objectCast<KRAError>(error.get()); archiveError && errors)
                    *errors << archiveError->name();
            }
        });
}

QString layerArchiveReason(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& exception) {
        return exception.reason();
    }
    return QString();
}

} // namespace

TEST(KRDLayerArchiveTest, ALayerRoundTripsItsTypeAndDrawables)
{
    const Ref<KRDLayerInfo> layer = KRDLayerInfo::make(str(QStringLiteral("body")));
    const Ref<TessaryTestDrawable> back = TessaryTestDrawable::make();
    const Ref<TessaryTestDrawable> front = TessaryTestDrawable::make();
    front->setName(QStringLiteral("front"));
    layer->addDrawable(*back);
    layer->addDrawable(*front);
    const QByteArray text = layerArchiveWrite(*layer, "layer");
    EXPECT_TRUE(text.contains("<kr:type")) << text.toStdString();
    EXPECT_TRUE(text.contains("<kr:drawables"));
    EXPECT_TRUE(text.contains("<kr:guides"));

    const Ref<KRDLayerInfo> read = objectCast<KRDLayerInfo>(layerArchiveRead(text, KRDLayerInfo::staticClass()));
    ASSERT_TRUE(read) << text.toStdString();
    ASSERT_TRUE(read->type());
    EXPECT_EQ(read->type()->description(), QStringLiteral("body"));
    ASSERT_EQ(read->maxDrawableZOrder(), 2u);
    EXPECT_EQ(read->drawableAtZOrder(1)->name(), QStringLiteral("front")) << "z-order kept";
    EXPECT_EQ(read->drawableAtZOrder(0)->layer(), static_cast<KRDLayer*>(read.get()));
    EXPECT_EQ(read->drawableAtZOrder(1)->layer(), static_cast<KRDLayer*>(read.get()));
}

TEST(KRDLayerArchiveTest, ALayerWithoutATypeIsNotWrittenButReadsWithAnEmptyOne)
{
    const Ref<KRDLayerInfo> untyped = KRDLayerInfo::make();
    EXPECT_TRUE(layerArchiveReason([&] { layerArchiveWrite(*untyped, "layer"); })
                    .startsWith(QStringLiteral("Trying to encode array ")));
    EXPECT_TRUE(layerArchiveReason([&] { layerArchiveWrite(*KRDProxyLayerInfo::make(nullptr, untyped), "proxy-layer"); })
                    .endsWith(QStringLiteral("doesn't conform to KRAXMLCoding")));

    QByteArray text = layerArchiveWrite(*KRDLayerInfo::make(str(QStringLiteral("body"))), "layer");
    const int start = text.indexOf("<kr:type");
    const int end = text.indexOf("</kr:type>") + int(sizeof "</kr:type>") - 1;
    ASSERT_GT(start, 0);
    testsupport::CapturedLog log;
    QByteArray emptyType = text;
    emptyType.replace(start, end - start, "<kr:type/>");
    const Ref<KRDLayerInfo> read = objectCast<KRDLayerInfo>(layerArchiveRead(emptyType, KRDLayerInfo::staticClass()));
    ASSERT_TRUE(read) << emptyType.toStdString();
    EXPECT_EQ(read->type(), nullptr);

    QByteArray noType = text;
    noType.remove(start, end - start);
    EXPECT_FALSE(layerArchiveRead(noType, KRDLayerInfo::staticClass()));
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Could not find type node.")));
}

TEST(KRDLayerArchiveTest, DrawablesThatCannotBeReadAreReportedAndTheLayerKept)
{
    const Ref<KRDLayerInfo> layer = KRDLayerInfo::make(str(QStringLiteral("body")));
    const Ref<TessaryTestDrawable> drawable = TessaryTestDrawable::make();
    layer->addDrawable(*drawable);
    const QByteArray text = layerArchiveWrite(*layer, "layer");
    QStringList errors;
    // Without null styles the styleless drawable yields nothing.
    const Ref<KRDLayerInfo> read = objectCast<KRDLayerInfo>(layerArchiveRead(text, KRDLayerInfo::staticClass(), false, &errors));
    ASSERT_TRUE(read) << text.toStdString();
    EXPECT_EQ(read->maxDrawableZOrder(), 0u);
    EXPECT_TRUE(errors.contains(QStringLiteral("Missing Object"))) << errors.join(',').toStdString();
}

TEST(KRDLayerArchiveTest, APageKeepsAPlainSizeForOlderReaders)
{
    const Ref<KRDPageInfo> empty = KRDPageInfo::make(Size::make(0, 0));
    const QByteArray older = layerArchiveWrite(*empty, "page", 72005120199ULL);
    EXPECT_TRUE(older.contains("<kr:size kra:w=\"0\" kra:h=\"0\"/>")) << older.toStdString();
    EXPECT_FALSE(older.contains("kr:geometry"));
    const Ref<KRDPageInfo> read = objectCast<KRDPageInfo>(layerArchiveRead(older, KRDPageInfo::staticClass()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), Size::make(0, 0));
    EXPECT_TRUE(read->geometry().sizesLocked()) << "the default geometry with that size";
    EXPECT_EQ(read->geometry().position(), Point::make(0, 0));
    QByteArray negative = older;
    negative.replace("kra:w=\"0\"", "kra:w=\"-5\"");
    EXPECT_FALSE(layerArchiveRead(negative, KRDPageInfo::staticClass())) << "a size no geometry takes yields no page";

    const Ref<KRDPageInfo> page = KRDPageInfo::make(Size::make(800, 600));
    page->addLayer(*KRDLayerInfo::make(str(QStringLiteral("body"))));
    const QByteArray newer = layerArchiveWrite(*page, "page", 72005120200ULL);
    EXPECT_TRUE(newer.contains("<kr:geometry")) << newer.toStdString();
    EXPECT_EQ(newer.count("<kr:size "), 1) << "only the geometry's own";
    EXPECT_LT(newer.indexOf("<kr:geometry"), newer.indexOf("<kr:size "));
    const Ref<KRDPageInfo> back = objectCast<KRDPageInfo>(layerArchiveRead(newer, KRDPageInfo::staticClass()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), Size::make(800, 600));
    ASSERT_EQ(back->maxLayerZOrder(), 1u);
    EXPECT_EQ(back->layerAtZOrder(0)->page(), back.get());
    EXPECT_TRUE(back->isEqual(page.get()));
}

TEST(KRDLayerArchiveTest, AProxyReadWithoutItsConcreteLayerStaysOnItsPage)
{
    const Ref<KRDPageInfo> page = KRDPageInfo::make(Size::make(800, 600));
    page->addLayer(*KRDProxyLayerInfo::make(str(QStringLiteral("master")), KRDLayerInfo::make(str(QStringLiteral("master")))));
    QByteArray text = layerArchiveWrite(*page, "page");
    ASSERT_TRUE(text.contains("<kr:drawables")) << text.toStdString();
    // The concrete layer loses its drawables list, so it yields nothing.
    const int start = text.indexOf("<kr:drawables");
    const int close = text.indexOf("/>", start);
    const int end = text.indexOf("</kr:drawables>", start);
    const int stop = (end > 0 && (close < 0 || end < close)) ? end + int(sizeof "</kr:drawables>") - 1 : close + 2;
    text.remove(start, stop - start);

    testsupport::CapturedLog log;
    const Ref<KRDPageInfo> read = objectCast<KRDPageInfo>(layerArchiveRead(text, KRDPageInfo::staticClass()));
    ASSERT_TRUE(read) << text.toStdString();
    ASSERT_EQ(read->maxLayerZOrder(), 1u);
    auto* proxy = dynamic_cast<KRDProxyLayerInfo*>(read->layerAtZOrder(0));
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->concreteLayer(), nullptr);
    EXPECT_EQ(proxy->page(), read.get());
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("No concrete layer on node")));

    testsupport::AssertionsAsInProgram inProgram;
    EXPECT_EQ(proxy->maxDrawableZOrder(), 0u);
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("[KRDProxyLayerInfo maxDrawableZOrder] -- concreteLayer is nil.")));
}
