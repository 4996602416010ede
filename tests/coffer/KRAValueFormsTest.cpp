#include "ValueFormsTestSupport.h"

#include "KRABezierPathAdditions.h"
#include "KRACommon.h"
#include "KRADateAdditions.h"
#include "KRANSValuePlaceholder.h"
#include "KRAXMLCoding.h"
#include "KRArchivingUtils.h"

#include "PinnedZone.h"
#include "TestSupport.h"

#include "AffineTransformObject.h"
#include "BezierPath.h"
#include "CalendarDate.h"
#include "Color.h"
#include "ColorList.h"
#include "Exception.h"
#include "Value.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

using namespace coffertest;

namespace {

class KRAValueFormsTest : public ::testing::Test {
protected:
    ValueForms forms;
};

using testsupport::PinnedZone;

TEST_F(KRAValueFormsTest, ColoursWriteTheirSpaceAndFloatComponents)
{
    struct Case {
        Ref<Color> color;
        const char* text;
    };
    const Case cases[] = {
        {Color::deviceRGB(0.2f, 0.4f, 0.6f, 1),
         " xsi:type=\"kra:device-rgb-color-type\" kra:r=\"0.20000000298023224\" kra:g=\"0.40000000596046448\" "
         "kra:b=\"0.60000002384185791\" kra:a=\"1\"/>"},
        {Color::calibratedRGB(1, 0, 0.5f, 0.25f),
         " xsi:type=\"kra:calibrated-rgb-color-type\" kra:r=\"1\" kra:g=\"0\" kra:b=\"0.5\" kra:a=\"0.25\"/>"},
        {Color::calibratedWhite(0.1f, 1),
         " xsi:type=\"kra:calibrated-white-color-type\" kra:w=\"0.10000000149011612\" kra:a=\"1\"/>"},
        {Color::deviceWhite(0, 0.5f), " xsi:type=\"kra:device-white-color-type\" kra:w=\"0\" kra:a=\"0.5\"/>"},
        {Color::deviceCMYK(0.1f, 0.2f, 0.3f, 0.4f, 1),
         " xsi:type=\"kra:device-cmyk-color-type\" kra:c=\"0.10000000149011612\" kra:m=\"0.20000000298023224\" "
         "kra:y=\"0.30000001192092896\" kra:k=\"0.40000000596046448\" kra:a=\"1\"/>"},
        {Color::named(QStringLiteral("Crayons"), QStringLiteral("Sky"), Color::calibratedRGB(0.5f, 0.75f, 1, 1)),
         " xsi:type=\"kra:named-color-type\" kra:catalog=\"Crayons\" kra:name=\"Sky\" kra:r=\"0.5\" kra:g=\"0.75\" "
         "kra:b=\"1\" kra:a=\"1\"/>"},
        {Color::named(QStringLiteral("Gone"), QStringLiteral("X"), nullptr),
         " xsi:type=\"kra:named-color-type\" kra:catalog=\"Gone\" kra:name=\"X\"/>"},
    };
    Ref<ColorList> crayons = ColorList::create(QStringLiteral("Crayons"));
    crayons->setColor(QStringLiteral("Sky"), Color::calibratedRGB(0.5f, 0.75f, 1, 1));
    ColorList::registerList(crayons);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(forms.write(c.color.get()), QByteArray(c.text));
        if (c.color->colorName() == QStringLiteral("X"))
            continue;
        Ref<Object> back = forms.read(c.text, &Color::staticClass());
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->isEqual(c.color.get())) << back->description().toStdString();
    }
    ColorList::unregisterList(QStringLiteral("Crayons"));

    testsupport::CapturedLog log;
    EXPECT_THROW(forms.write(Color::pattern(Color::black()).get()), Exception);
}

TEST_F(KRAValueFormsTest, NamedColoursOutsideTheirCatalog)
{
    Ref<ColorList> crayons = ColorList::create(QStringLiteral("Crayons"));
    crayons->setColor(QStringLiteral("Sky"), Color::calibratedRGB(0.5f, 0.75f, 1, 1));
    ColorList::registerList(crayons);
    const QByteArray components = " kra:r=\"0.5\" kra:g=\"0.25\" kra:b=\"0\" kra:a=\"1\"/>";
    // The catalog holds no such key: nothing, although components are present.
    EXPECT_FALSE(forms.read(" xsi:type=\"kra:named-color-type\" kra:catalog=\"Crayons\" kra:name=\"Sea\"" + components,
                            &Color::staticClass()));
    // Without a catalog the components are the colour.
    Ref<Object> plain = forms.read(" xsi:type=\"kra:named-color-type\"" + components, &Color::staticClass());
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->isEqual(Color::calibratedRGB(0.5f, 0.25f, 0, 1).get()));
    ColorList::unregisterList(QStringLiteral("Crayons"));

    // A catalog that is not installed keeps the colour through its stored components, and its
    // name for the next save.
    Ref<Color> kept = objectCast<Color>(forms.read(
        " xsi:type=\"kra:named-color-type\" kra:catalog=\"Elsewhere\" kra:name=\"Sea\"" + components,
        &Color::staticClass()));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->catalogName(), QStringLiteral("Elsewhere"));
    EXPECT_EQ(kept->colorName(), QStringLiteral("Sea"));
    ASSERT_TRUE(kept->resolvedColor());
    EXPECT_TRUE(kept->resolvedColor()->isEqual(Color::calibratedRGB(0.5f, 0.25f, 0, 1).get()));
}

TEST_F(KRAValueFormsTest, CustomSpaceColourReadsAsItsApproximation)
{
    Ref<Object> back = forms.read(
        " xsi:type=\"kra:calibrated-rgb-color-type\" kra:r=\"0.5\" kra:g=\"0.5\" kra:b=\"0.5\" kra:a=\"1\">"
        "<kra:custom-space-color><kra:components kra:component=\"0.1\"/><kra:components kra:component=\"1\"/>"
        "</kra:custom-space-color></kr:document>",
        &Color::staticClass());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(Color::calibratedRGB(0.5f, 0.5f, 0.5f, 1).get()));
    EXPECT_EQ(forms.unarchiver().errors()->count(), 0u);
}

TEST_F(KRAValueFormsTest, ColourElementsThatCannotBeReadAreLogged)
{
    testsupport::CapturedLog log;
    EXPECT_FALSE(forms.read(" kra:r=\"1\"/>", &Color::staticClass()));
    EXPECT_FALSE(forms.read(" xsi:type=\"kra:lab-color-type\"/>", &Color::staticClass()));
    EXPECT_FALSE(forms.read(" xsi:type=\"kra:device-rgb-color-type\" kra:r=\"1\" kra:g=\"x\" kra:b=\"0\" kra:a=\"1\"/>",
                            &Color::staticClass()));
    const QStringList messages = log.messages();
    ASSERT_GE(messages.size(), 3);
    EXPECT_TRUE(messages.contains(QStringLiteral("Cannot load color b/c no space specified.")));
    EXPECT_TRUE(messages.join(u'\n').contains(QStringLiteral(" - unknown color space kra:lab-color-type")));
    EXPECT_TRUE(messages.join(u'\n').contains(
        QStringLiteral("in the kra:device-rgb-color-type colorspace but couldn't get one or more color components.")));
}

TEST_F(KRAValueFormsTest, GeometricValuesWriteOneChild)
{
    struct Case {
        Ref<Value> value;
        const char* text;
    };
    const Case cases[] = {
        {Value::fromPoint(Point::make(3, 4.5f)), "><kra:point kra:x=\"3\" kra:y=\"4.5\"/></kr:document>"},
        {Value::fromSize(Size::make(0.1f, -2)), "><kra:size kra:w=\"0.10000000149011612\" kra:h=\"-2\"/></kr:document>"},
        {Value::fromRect(Rect::makeXYWH(1, 2, 30, 40)),
         "><kra:rect kra:x=\"1\" kra:y=\"2\" kra:w=\"30\" kra:h=\"40\"/></kr:document>"},
        {Value::fromRange(Range::make(5, 10)), "><kra:range kra:loc=\"5\" kra:len=\"10\"/></kr:document>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(forms.write(c.value.get()), QByteArray(c.text));
        Ref<Object> back = forms.read(c.text, kraxmlClassForName("value"));
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->isEqual(c.value.get())) << back->description().toStdString();
    }
    EXPECT_EQ(kraxmlClassForName("value"), &KRANSValuePlaceholder::staticClass());

    testsupport::CapturedLog log;
    EXPECT_EQ(forms.write(Value::fromAffineTransform(AffineTransform::scale(2, 2)).get()), QByteArray("/>"));
    EXPECT_FALSE(forms.read("><kra:angle/></kr:document>", kraxmlClassForName("value")));
    // Missing attributes read as 0; the namespace of the child plays no part.
    Ref<Value> partial = objectCast<Value>(forms.read("><point x=\"7\"/></kr:document>", kraxmlClassForName("value")));
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->pointValue(), Point::make(7, 0));
    const QString messages = log.messages().join(u'\n');
    EXPECT_TRUE(messages.contains(QStringLiteral("Unable to archive value of objCType {_NSAffineTransformStruct=ffffff}\n")));
    EXPECT_TRUE(messages.contains(QStringLiteral("-[NSValue initWithXMLUnarchiver:node:] unknown value type <angle>")));
}

TEST_F(KRAValueFormsTest, BezierPathWritesItsElementsAsText)
{
    Ref<BezierPath> path = BezierPath::make();
    path->moveToPoint(Point::make(0, 0));
    path->lineToPoint(Point::make(1, 0.1f));
    path->curveToPoint(Point::make(5, 6), Point::make(1, 2), Point::make(3, 4));
    path->closePath();
    EXPECT_EQ(forms.write(path.get()),
              QByteArray(" kra:ID=\"BezierPath-0\" kra:path=\"M 0 0 L 1 0.10000000149011612 C 1 2 3 4 5 6 Z\"/>"));
    Ref<Object> back = forms.roundTrip(path.get());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(path.get())) << back->description().toStdString();
    EXPECT_EQ(kraxmlNameForClassInVersion(BezierPath::staticClass(), 62005112100), QByteArray("NSBezierPath"));
}

TEST_F(KRAValueFormsTest, PathTextIsReadStrictly)
{
    Ref<BezierPath> square = kraPathFromText("M 0 0\tL 10 0\nZ");
    ASSERT_TRUE(square);
    ASSERT_EQ(square->elementCount(), 3u);
    EXPECT_EQ(square->elementAtIndex(1).points[0], Point::make(10, 0));
    EXPECT_EQ(square->elementAtIndex(2).type, BezierPath::ElementType::ClosePath);

    testsupport::CapturedLog log;
    EXPECT_FALSE(kraPathFromText("M 0 0 X"));
    EXPECT_FALSE(kraPathFromText("M 0"));
    EXPECT_EQ(log.messages(), QStringList({QStringLiteral("NSBezierPath path parsing error at 7th character"),
                                           QStringLiteral("NSBezierPath path parsing error at 3th character")}));
    Ref<Object> empty = forms.read(" kra:ID=\"p-0\"/>", &BezierPath::staticClass());
    ASSERT_TRUE(objectCast<BezierPath>(empty.get()));
    EXPECT_TRUE(objectCast<BezierPath>(empty.get())->isEmpty());

    forms.prepare(" path=\"M 1 2 ? L 3 4 C 1\"/>");
    Ref<BezierPath> old = oldPathWithXMLUnarchiver(forms.unarchiver(), forms.unarchiver().rootNode(), 0);
    ASSERT_EQ(old->elementCount(), 2u);
    EXPECT_EQ(old->elementAtIndex(1).points[0], Point::make(3, 4));
}

TEST_F(KRAValueFormsTest, BothPathReadersTakeLowerCaseLettersAndCurvesControlPointsFirst)
{
    const auto expectCurvePath = [](const BezierPath* path) {
        ASSERT_TRUE(path);
        ASSERT_EQ(path->elementCount(), 4u);
        EXPECT_EQ(path->elementAtIndex(0).type, BezierPath::ElementType::MoveTo);
        EXPECT_EQ(path->elementAtIndex(1).type, BezierPath::ElementType::LineTo);
        EXPECT_EQ(path->elementAtIndex(1).points[0], Point::make(-1, 0.5f));
        const BezierPath::Element& curve = path->elementAtIndex(2);
        EXPECT_EQ(curve.type, BezierPath::ElementType::CurveTo);
        EXPECT_EQ(curve.points[0], Point::make(1, 2));
        EXPECT_EQ(curve.points[1], Point::make(3, 4));
        EXPECT_EQ(curve.points[2], Point::make(5, 6));
        EXPECT_EQ(path->elementAtIndex(3).type, BezierPath::ElementType::ClosePath);
    };
    Ref<BezierPath> current = kraPathFromText("m 0 0 l -1 0.5 c 1 2 3 4 5 6 z");
    expectCurvePath(current.get());

    forms.prepare(" path=\"m 0 0 l -1 0.5 c 1 2 3 4 5 6 z\"/>");
    Ref<BezierPath> old = oldPathWithXMLUnarchiver(forms.unarchiver(), forms.unarchiver().rootNode(), 0);
    expectCurvePath(old.get());
}

TEST_F(KRAValueFormsTest, AffineTransformWritesItsSixNumbers)
{
    Ref<AffineTransformObject> transform =
        AffineTransformObject::make(AffineTransform{1, 0.5f, -0.5f, 2, 10, 0.1f});
    EXPECT_EQ(forms.write(transform.get()),
              QByteArray(" kra:ID=\"AffineTransformObject-0\" kra:m11=\"1\" kra:m12=\"0.5\" kra:m21=\"-0.5\" "
                         "kra:m22=\"2\" kra:tX=\"10\" kra:tY=\"0.10000000149011612\"/>"));
    Ref<Object> back = forms.read(forms.write(transform.get()), &AffineTransformObject::staticClass());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(transform.get()));
    EXPECT_FALSE(forms.read(" kra:ID=\"t-0\" kra:m11=\"1\" kra:m12=\"0\" kra:m21=\"0\" kra:m22=\"1\" kra:tX=\"0\"/>",
                            &AffineTransformObject::staticClass()));
}

TEST_F(KRAValueFormsTest, DatesWriteIsoTextInTheUsersZone)
{
    PinnedZone zone("Europe/Paris");
    // 2008-10-24 13:30:00 GMT.
    const double seconds = 246547800;
    Ref<Date> date = Date::make(seconds);
    EXPECT_EQ(forms.write(date.get()), QByteArray(" kra:ID=\"Date-0\" kr:val=\"2008-10-24T15:30:00+0200\"/>"));
    Ref<Object> back = forms.read(" kra:ID=\"d-0\" kr:val=\"2008-10-24T15:30:00+0200\"/>", kraxmlClassForName("date"));
    ASSERT_TRUE(objectCast<CalendarDate>(back.get()));
    EXPECT_EQ(objectCast<CalendarDate>(back.get())->timeIntervalSinceReferenceDate(), seconds);
    EXPECT_FALSE(forms.read(" kra:ID=\"d-0\"/>", kraxmlClassForName("date")));

    // A moment kept in an attribute of its owner, and the calendar dates embedded in attributes.
    forms.prepare(" kr:time-ref=\"246547800\" kr:date=\"2001-01-01T00:00:00+0000\"/>");
    Ref<CalendarDate> byTime = calendarDateWithXMLUnarchiverAttributesOfNode(forms.unarchiver(),
                                                                            forms.unarchiver().rootNode(), 0);
    ASSERT_TRUE(byTime);
    EXPECT_EQ(byTime->timeIntervalSinceReferenceDate(), seconds);
    forms.prepare(" kr:date=\"2001-01-01T01:00:00+0100\"/>");
    Ref<CalendarDate> byText = calendarDateWithXMLUnarchiverAttributesOfNode(forms.unarchiver(),
                                                                            forms.unarchiver().rootNode(), 0);
    ASSERT_TRUE(byText);
    EXPECT_EQ(byText->timeIntervalSinceReferenceDate(), 0);
    forms.prepare("><kr:date val=\"2001-01-01T00:00:10+0000\"/></kr:document>");
    Ref<CalendarDate> byChild = calendarDateWithXMLUnarchiverAttributesOfNode(forms.unarchiver(),
                                                                             forms.unarchiver().rootNode(), 0);
    ASSERT_TRUE(byChild);
    EXPECT_EQ(byChild->timeIntervalSinceReferenceDate(), 10);
    forms.prepare("/>");
    EXPECT_FALSE(calendarDateWithXMLUnarchiverAttributesOfNode(forms.unarchiver(), forms.unarchiver().rootNode(), 0));
}

} // namespace
