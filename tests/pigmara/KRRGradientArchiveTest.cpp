#include "KRRAngleGradient.h"
#include "KRRGradient.h"
#include "KRRGradientStop.h"
#include "KRRTransformGradient.h"

#include "PigmaraArchiveTestSupport.h"

#include "KRACommon.h"

#include "Color.h"
#include "Exception.h"
#include "ScopedLogLevel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

QByteArray gradientArchiveWrite(Object& object, const char* name, KRAVersion version, bool pasteboard = false)
{
    return pigmaratest::writeArchivedObject(object, name, KRAArchivedVersions{version, version}, pasteboard);
}

template <class T>
Ref<T> gradientArchiveRead(const QByteArray& text, bool pasteboard = false)
{
    return pigmaratest::readArchived<T>(text, pasteboard);
}

const char* const kGradientArchiveColor = "<kr:color xsi:type=\"kra:calibrated-rgb-color-type\" kra:r=\"1\" "
                                          "kra:g=\"0\" kra:b=\"0\" kra:a=\"1\"/>";

/// A hand-written element of the gradient vocabulary, of the given document version.
QByteArray gradientArchiveElement(const char* name, const char* version, const char* attributes, const QByteArray& content = {})
{
    return QByteArray("<?xml version=\"1.0\"?>\n<kr:") + name + " xmlns:kra=\"" + KRANamespaceURI + "\" xmlns:kr=\""
        + KeyrackNamespaceURI + "\" xmlns:xsi=\"" + XSINamespaceURI + "\" kr:version=\"" + version + "\" kra:ID=\"" + name + "-1\" " + attributes + ">"
        + content + "</kr:" + name + ">";
}

/// The "stops" child with a stop at each fraction, written by the current archiver.
QByteArray gradientArchiveStops(std::initializer_list<float> fractions)
{
    std::vector<Ref<KRRGradientStop>> stops;
    float grey = 0;
    for (float fraction : fractions) {
        stops.push_back(KRRGradientStop::create(Color::calibratedRGB(grey, grey, grey).get(), fraction));
        grey += 0.25f;
    }
    Ref<KRRGradient> gradient = KRRGradient::linearGradientWithColors(stops);
    // Write without repair, then take the "stops" element out of the document.
    const QByteArray text = gradientArchiveWrite(*gradient, "gradient", KRACurrentArchivedVersions.documentVersion);
    const int start = text.indexOf("<kr:stops");
    const int end = text.indexOf("</kr:stops>") + int(sizeof("</kr:stops>")) - 1;
    return text.mid(start, end - start);
}

std::vector<float> gradientArchiveFractions(const KRRGradient& gradient)
{
    std::vector<float> fractions;
    for (const Ref<KRRGradientStop>& stop : gradient.gradientStops())
        fractions.push_back(stop->fraction());
    return fractions;
}

} // namespace

TEST(KRRGradientArchiveTest, GradientsRoundTrip)
{
    Ref<KRRAngleGradient> angle = KRRAngleGradient::linearGradientWithColors(
        {KRRGradientStop::create(Color::calibratedRGB(1, 0, 0).get(), 0, 0.3f),
         KRRGradientStop::create(Color::calibratedRGB(0, 1, 0, 0.5f).get(), 0.4f),
         KRRGradientStop::create(Color::calibratedRGB(0, 0, 1).get(), 1)});
    angle->setGradientAngle(0.7f);
    angle->setOpacity(0.8f);
    Ref<KRRAngleGradient> angleRead = gradientArchiveRead<KRRAngleGradient>(
        gradientArchiveWrite(*angle, "angle-gradient", KRACurrentArchivedVersions.documentVersion));
    ASSERT_TRUE(angleRead);
    EXPECT_TRUE(angleRead->isEqual(angle.get())) << angleRead->description().toStdString();

    Ref<KRRTransformGradient> placed = KRRTransformGradient::radialGradientWithStartColor(Color::white().get(), Color::black().get());
    placed->setStartPoint({10, 20});
    placed->setEndPoint({30, 45});
    placed->setBaseNaturalSize({200, 80});
    Ref<KRRTransformGradient> placedRead = gradientArchiveRead<KRRTransformGradient>(
        gradientArchiveWrite(*placed, "transform-gradient", KRACurrentArchivedVersions.documentVersion));
    ASSERT_TRUE(placedRead);
    EXPECT_TRUE(placedRead->isEqual(placed.get())) << placedRead->description().toStdString();

    Ref<KRRGradient> odd = KRRGradient::linearGradientWithStartColor(Color::white().get(), Color::black().get());
    odd->setGradientType(7);
    try {
        gradientArchiveWrite(*odd, "gradient", KRACurrentArchivedVersions.documentVersion);
        FAIL() << "a type of its own cannot be written";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.reason(), QStringLiteral("Cannot encode gradient with type 7"));
    }
}

TEST(KRRGradientArchiveTest, TheAdvancedFlagTravelsOnlyByPasteboard)
{
    Ref<KRRGradient> gradient = KRRGradient::linearGradientWithStartColor(Color::white().get(), Color::black().get());
    gradient->setAdvancedGradient(true);
    const KRAVersion version = KRACurrentArchivedVersions.documentVersion;
    const QByteArray document = gradientArchiveWrite(*gradient, "gradient", version);
    EXPECT_FALSE(document.contains("advanced"));
    const QByteArray pasted = gradientArchiveWrite(*gradient, "gradient", version, true);
    EXPECT_TRUE(pasted.contains("kr:advanced=\"true\""));
    EXPECT_TRUE(gradientArchiveRead<KRRGradient>(pasted, true)->isAdvancedGradient());
    EXPECT_FALSE(gradientArchiveRead<KRRGradient>(pasted, false)->isAdvancedGradient());
}

TEST(KRRGradientArchiveTest, MissingPartsAreMadeUp)
{
    ScopedLogLevel level(10);
    testsupport::CapturedLog log;
    Ref<KRRGradient> bare = gradientArchiveRead<KRRGradient>(gradientArchiveElement("gradient", "92008102400", ""));
    ASSERT_TRUE(bare);
    ASSERT_EQ(bare->stopCount(), 2u);
    EXPECT_TRUE(bare->firstColor()->isEqual(Color::white().get()));
    EXPECT_TRUE(bare->lastColor()->isEqual(Color::black().get()));
    EXPECT_EQ(bare->opacity(), 0.0f);
    EXPECT_EQ(bare->gradientType(), KRRGradientTypeLinear);
    const QStringList messages = log.messages();
    for (const char* text : {"couldn't get opacity", "Couldn't get type for gradient, assuming linear.",
                             "no stops were found.  Making something up."})
        EXPECT_EQ(messages.filter(QString::fromUtf8(text)).size(), 1) << text;

    struct TypeCase {
        const char* word;
        int type;
    };
    for (const TypeCase& c : {TypeCase{"radial", 1}, TypeCase{"r", 1}, TypeCase{"Linear", 0}, TypeCase{"", 0}}) {
        const QByteArray attributes = QByteArray("kr:opacity=\"1\" kr:type=\"") + c.word + "\"";
        EXPECT_EQ(gradientArchiveRead<KRRGradient>(gradientArchiveElement("gradient", "92008102400", attributes.constData()))
                      ->gradientType(),
                  c.type)
            << c.word;
    }

    Ref<KRRAngleGradient> angle
        = gradientArchiveRead<KRRAngleGradient>(gradientArchiveElement("angle-gradient", "92008102400", "kr:opacity=\"1\""));
    ASSERT_TRUE(angle);
    EXPECT_EQ(angle->gradientAngle(), 0.0f);

    EXPECT_FALSE(gradientArchiveRead<KRRGradientStop>(gradientArchiveElement("gradient-stop", "92008102400", "kr:fraction=\"0.5\"")))
        << "a stop without a colour is not made";
    Ref<KRRGradientStop> stop = gradientArchiveRead<KRRGradientStop>(
        gradientArchiveElement("gradient-stop", "92008102400", "kr:fraction=\"1.5\"", kGradientArchiveColor));
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->fraction(), 1.0f);
    EXPECT_EQ(stop->inflection(), 0.5f);
}

TEST(KRRGradientArchiveTest, StopsAreRepaired)
{
    struct Case {
        std::initializer_list<float> stored;
        std::vector<float> read;
        const char* version;
    };
    const Case cases[] = {
        {{0.5f, 0.1f, 0.8f}, {0.5f, 0.65f, 0.8f}, "92008102400"},
        {{0.5f, 0.8f, 0.3f}, {0.5f, 0.8f, 0.75f}, "92008102400"},
        {{0.2f, 0.6f, 0.4f}, {0.2f, 0.6f, 0.4f}, "92008102400"},
        {{0.2f}, {0.2f, 1}, "92008102400"},
        {{0.7f}, {0, 0.7f}, "92008102400"},
        {{0.1f, 0.5f, 0.9f}, {0, 1}, "80000000000"},
    };
    for (const Case& c : cases) {
        const QByteArray text = gradientArchiveElement("gradient", c.version, "kr:opacity=\"1\" kr:type=\"linear\"",
                                                       gradientArchiveStops(c.stored));
        Ref<KRRGradient> gradient = gradientArchiveRead<KRRGradient>(text);
        ASSERT_TRUE(gradient);
        const std::vector<float> fractions = gradientArchiveFractions(*gradient);
        ASSERT_EQ(fractions.size(), c.read.size()) << text.constData();
        for (std::size_t i = 0; i < fractions.size(); ++i)
            EXPECT_NEAR(fractions[i], c.read[i], 1e-6) << text.constData();
    }
    // The older document's two stops keep the first and the last colour.
    Ref<KRRGradient> old = gradientArchiveRead<KRRGradient>(gradientArchiveElement(
        "gradient", "80000000000", "kr:opacity=\"1\"", gradientArchiveStops({0.1f, 0.5f, 0.9f})));
    EXPECT_FLOAT_EQ(old->firstColor()->redComponent(), 0);
    EXPECT_FLOAT_EQ(old->lastColor()->redComponent(), 0.5f);
}

TEST(KRRGradientArchiveTest, TransformGradientsOfBothForms)
{
    const QByteArray stops = gradientArchiveStops({0, 1});
    const QByteArray points = "<kr:start kra:x=\"10\" kra:y=\"20\"/><kr:end kra:x=\"30\" kra:y=\"40\"/>";
    EXPECT_FALSE(gradientArchiveRead<KRRTransformGradient>(
        gradientArchiveElement("transform-gradient", "92008102400", "kr:opacity=\"1\"", stops + points)))
        << "a newer document must carry the base size";
    EXPECT_FALSE(gradientArchiveRead<KRRTransformGradient>(gradientArchiveElement(
        "transform-gradient", "92008102400", "kr:opacity=\"1\"", stops + "<kr:start kra:x=\"1\" kra:y=\"2\"/>")));

    Ref<KRRTransformGradient> older = gradientArchiveRead<KRRTransformGradient>(
        gradientArchiveElement("transform-gradient", "92008082699", "kr:opacity=\"1\"", stops + points));
    ASSERT_TRUE(older);
    EXPECT_EQ(older->baseNaturalSize(), (Size{100, 100}));
    EXPECT_EQ(older->startPoint(), (Point{10, 20}));
    EXPECT_FALSE(older->transformBeforeUpgrade());

    Ref<KRRTransformGradient> newer = gradientArchiveRead<KRRTransformGradient>(gradientArchiveElement(
        "transform-gradient", "92008082700", "kr:opacity=\"1\"",
        stops + points + "<kr:baseSize kra:w=\"300\" kra:h=\"50\"/>"));
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->baseNaturalSize(), (Size{300, 50}));
}
