#include "KRDDrawableInfoScriptProxy.h"
#include "KRDImageInfoScriptProxy.h"
#include "KRDLineInfoScriptProxy.h"
#include "KRDScriptProxyObject.h"
#include "KRDShapeInfoScriptProxy.h"

#include "KRDAffineGeometry.h"
#include "KRDShapeInfo.h"

#include "KRRStroke.h"

#include "TessaryShapeTestSupport.h"

#include "Array.h"
#include "Color.h"
#include "Exception.h"
#include "KeyValueCoding.h"
#include "Null.h"
#include "Number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

struct ScriptProxyRaised {
    QString name;
    QString reason;
};

ScriptProxyRaised scriptProxyRaised(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& exception) {
        return {exception.name(), exception.reason()};
    }
    return {};
}

Ref<KRDShapeInfo> scriptProxyTestShape()
{
    Ref<KRSStyle> style = tessarytest::shapeTestGraphicStyle();
    Ref<KRDAffineGeometry> geometry
        = KRDAffineGeometry::create(Size{40, 30}, Size{40, 30}, true, false, Point{5, 6}, 0, false, false);
    return KRDShapeInfo::shapeInfoWithGeometry(geometry.get(), style.get());
}

float scriptProxyStoredWidth(const KRDScriptProxyObject& proxy)
{
    Ref<KRRStroke> stroke = objectCast<KRRStroke>(proxy.propertyMap()->objectForKey(KRDStrokeProperty));
    return stroke ? stroke->width() : -1000;
}

} // namespace

TEST(KRDScriptProxyTest, UnattachedShapeProxyChangesADefaultStroke)
{
    Ref<KRDShapeInfoScriptProxy> proxy = KRDShapeInfoScriptProxy::make();
    Ref<KRRStroke> fresh = KRRStroke::stroke();

    // Scripts read through key-value coding, before any stroke was set.
    Ref<Number> width = objectCast<Number>(valueForKey(proxy.get(), QStringLiteral("scriptStrokeLineWidth")));
    ASSERT_TRUE(width);
    EXPECT_EQ(width->floatValue(), fresh->width());
    EXPECT_FALSE(proxy->propertyMap()->objectForKey(KRDStrokeProperty)) << "reading stores nothing";

    setValueForKey(proxy.get(), Number::fromInt(3), QStringLiteral("scriptStrokeLineWidth"));
    Ref<KRRStroke> stored = objectCast<KRRStroke>(proxy->propertyMap()->objectForKey(KRDStrokeProperty));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->width(), 3.0f);
    EXPECT_TRUE(stored->color()->isEqual(fresh->color().get()));
    EXPECT_EQ(proxy->propertyMap()->count(), 1u);
}

TEST(KRDScriptProxyTest, StrokeWidthsOutsideZeroToNinetyNineAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        float width;
        bool taken;
    } cases[] = {
        {"0", 0, true},         {"99", 99, true},        {"99.5", 99.5f, false}, {"-1", -1, false},
        {"NaN", nan, false},    {"inf", infinity, false}, {"-0.001", -0.001f, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Ref<KRDShapeInfoScriptProxy> proxy = KRDShapeInfoScriptProxy::make();
        setValueForKey(proxy.get(), Number::fromInt(3), QStringLiteral("scriptStrokeLineWidth"));
        ScriptProxyRaised raised = scriptProxyRaised(
            [&] { setValueForKey(proxy.get(), Number::fromFloat(row.width), QStringLiteral("scriptStrokeLineWidth")); });
        if (row.taken) {
            EXPECT_TRUE(raised.name.isNull());
            EXPECT_EQ(scriptProxyStoredWidth(*proxy), row.width);
        } else {
            EXPECT_EQ(raised.name, ExceptionName::Range);
            EXPECT_EQ(raised.reason, QStringLiteral("Argument out of range."));
            EXPECT_EQ(scriptProxyStoredWidth(*proxy), 3.0f) << "the stroke is unchanged";
        }
    }
}

TEST(KRDScriptProxyTest, UnattachedProxiesTakeOnlyTheirOwnKeys)
{
    Ref<KRDLineInfoScriptProxy> line = KRDLineInfoScriptProxy::make();
    ScriptProxyRaised raised = scriptProxyRaised([&] { line->setValue(Number::fromFloat(10), KRDHeightProperty); });
    EXPECT_EQ(raised.name, ExceptionName::InvalidArgument);
    EXPECT_EQ(raised.reason, QStringLiteral("Attempted to set the value of an immutable property height."));
    EXPECT_FALSE(valueForKey(line.get(), QStringLiteral("scriptHeight")));
    raised = scriptProxyRaised([&] { setValueForKey(line.get(), Number::fromFloat(10), QStringLiteral("scriptHeight")); });
    EXPECT_EQ(raised.name, ExceptionName::InvalidArgument) << "the accessor goes through the same check";
    EXPECT_EQ(line->propertyMap()->count(), 0u);

    setValueForKey(line.get(), Number::fromFloat(12), QStringLiteral("scriptHeadXPosition"));
    Ref<Number> headX = objectCast<Number>(valueForKey(line.get(), QStringLiteral("scriptHeadXPosition")));
    ASSERT_TRUE(headX);
    EXPECT_EQ(headX->floatValue(), 12.0f);

    // The image proxy knows the aspect lock, the shape proxy does not.
    EXPECT_TRUE(KRDImageInfoScriptProxy::make()->canMutateProperty(KRDAspectRatioLockedProperty));
    EXPECT_FALSE(KRDShapeInfoScriptProxy::make()->canMutateProperty(KRDAspectRatioLockedProperty));

    Ref<KRDShapeInfoScriptProxy> shape = KRDShapeInfoScriptProxy::make();
    EXPECT_EQ(scriptProxyRaised([&] { shape->mutateViaAction(QStringLiteral("revertToNaturalSize"), nullptr); }).reason,
              QStringLiteral("Attempted to mutateViaAction: revertToNaturalSize on an unattached proxy"));
}

TEST(KRDScriptProxyTest, AValueSetToNilIsKeptAsTheNullObject)
{
    Ref<KRDShapeInfoScriptProxy> proxy = KRDShapeInfoScriptProxy::make();
    proxy->setValue(nullptr, KRDOpacityProperty);
    EXPECT_TRUE(isNullObject(proxy->propertyMap()->objectForKey(KRDOpacityProperty).get()));
    EXPECT_FALSE(proxy->valueForProperty(KRDOpacityProperty));
    EXPECT_FALSE(proxy->valuesForProperty(KRDOpacityProperty));
}

TEST(KRDScriptProxyTest, SetValuesForPropertiesStoresNoneWhenOneIsRefused)
{
    Ref<KRDLineInfoScriptProxy> proxy = KRDLineInfoScriptProxy::make();
    Ref<Dictionary> values = Dictionary::make({{KRDOpacityProperty, Number::fromFloat(0.5f)},
                                               {KRDHeightProperty, Number::fromFloat(10)},
                                               {KRDAngleProperty, Number::fromFloat(45)}});
    ScriptProxyRaised raised = scriptProxyRaised([&] { proxy->setValuesForProperties(*values); });
    EXPECT_EQ(raised.reason, QStringLiteral("Attempted to set the value of an immutable property height."));
    EXPECT_EQ(proxy->propertyMap()->count(), 0u);

    Ref<Dictionary> good = Dictionary::make({{KRDOpacityProperty, Number::fromFloat(0.5f)},
                                             {KRDAngleProperty, Number::fromFloat(45)}});
    proxy->setValuesForProperties(*good);
    EXPECT_EQ(proxy->propertyMap()->count(), 2u);
}

TEST(KRDScriptProxyTest, AttachedProxiesChangeTheirDrawable)
{
    Ref<KRDShapeInfo> shape = scriptProxyTestShape();
    ASSERT_TRUE(shape);
    Ref<KRDShapeInfoScriptProxy> proxy = KRDScriptProxyObject::scriptProxyObjectFor<KRDShapeInfoScriptProxy>(shape.get());

    setValueForKey(proxy.get(), Number::fromFloat(60), QStringLiteral("scriptWidth"));
    EXPECT_EQ(shape->size().width, 60.0f);
    setValueForKey(proxy.get(), Color::calibratedRGB(1, 0, 0), QStringLiteral("scriptFillColor"));
    Ref<Color> fill = objectCast<Color>(valueForKey(proxy.get(), QStringLiteral("scriptFillColor")));
    ASSERT_TRUE(fill);
    EXPECT_TRUE(fill->isEqual(Color::calibratedRGB(1, 0, 0).get()));
    EXPECT_EQ(proxy->propertyMap()->count(), 0u) << "an attached proxy collects nothing";

    Ref<Array> proxies = KRDScriptProxyObject::arrayOfProxiesFromArrayOfObjects<KRDShapeInfoScriptProxy>(
        *Array::make({shape, scriptProxyTestShape()}));
    ASSERT_EQ(proxies->count(), 2u);
    EXPECT_EQ(objectCast<KRDShapeInfoScriptProxy>(proxies->objectAtIndex(0))->object(), shape.get());

    // A fill that is no colour is no fill colour to a script.
    shape->setValue(Null::ref(), KRDFillProperty);
    EXPECT_FALSE(valueForKey(proxy.get(), QStringLiteral("scriptFillColor")));
}

TEST(KRDScriptProxyTest, LockedOrRedlinedDrawablesRefuseScriptedChanges)
{
    const struct {
        const char* key;
        const char* locked;
        const char* redlined;
        bool colour;
    } cases[] = {
        {"scriptWidth", "Drawable is locked.", "Drawable is redlined.", false},
        {"scriptOpacity", "Drawable is locked.", "Drawable is redlined.", false},
        {"scriptStrokeLineWidth", "Shape is locked.", "Shape is redlined.", false},
        {"scriptFillColor", "Shape is locked.", "Shape is redlined.", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.key);
        const QString key = QString::fromUtf8(row.key);
        Ref<Object> value = row.colour ? Ref<Object>(Color::calibratedRGB(0, 1, 0)) : Ref<Object>(Number::fromFloat(0.25f));

        Ref<KRDShapeInfo> shape = scriptProxyTestShape();
        Ref<KRDShapeInfoScriptProxy> proxy
            = KRDScriptProxyObject::scriptProxyObjectFor<KRDShapeInfoScriptProxy>(shape.get());
        Ref<Object> before = valueForKey(proxy.get(), key);
        shape->setIsLocked(true);
        EXPECT_TRUE(valueForKey(proxy.get(), QStringLiteral("scriptIsLocked"))->isEqual(Number::fromBool(true).get()));
        ScriptProxyRaised raised = scriptProxyRaised([&] { setValueForKey(proxy.get(), value, key); });
        EXPECT_EQ(raised.name, ExceptionName::InvalidArgument);
        EXPECT_EQ(raised.reason, QString::fromUtf8(row.locked));
        Ref<Object> after = valueForKey(proxy.get(), key);
        EXPECT_TRUE(before ? after && after->isEqual(before.get()) : !after) << "the drawable is unchanged";

        Ref<KRDShapeInfo> marked = scriptProxyTestShape();
        marked->postUnarchiveSetIsRedlined();
        Ref<KRDShapeInfoScriptProxy> markedProxy
            = KRDScriptProxyObject::scriptProxyObjectFor<KRDShapeInfoScriptProxy>(marked.get());
        EXPECT_EQ(scriptProxyRaised([&] { setValueForKey(markedProxy.get(), value, key); }).reason,
                  QString::fromUtf8(row.redlined));
    }

    // An unattached proxy keeps its own lock, and refuses in the same way.
    Ref<KRDShapeInfoScriptProxy> unattached = KRDShapeInfoScriptProxy::make();
    setValueForKey(unattached.get(), Number::fromBool(true), QStringLiteral("scriptIsLocked"));
    EXPECT_TRUE(unattached->isLocked());
    EXPECT_EQ(scriptProxyRaised([&] { unattached->setScriptOpacity(Number::fromFloat(0.5f)); }).reason,
              QStringLiteral("Drawable is locked."));
    EXPECT_EQ(unattached->propertyMap()->count(), 0u);
}
