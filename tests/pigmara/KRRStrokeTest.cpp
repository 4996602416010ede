#include "KRRStroke.h"
#include "KRRStrokePattern.h"

#include "PigmaraArchiveTestSupport.h"

#include "KRACommon.h"

#include "BezierPath.h"
#include "Color.h"
#include "Exception.h"
#include "GraphicsContext.h"
#include "ScopedLogLevel.h"
#include "TestSupport.h"

#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QByteArray strokeTestWrite(Object& object, const char* name, KRAVersion version)
{
    return pigmaratest::writeArchivedObject(object, name, version);
}

template <class T>
Ref<T> strokeTestRead(const QByteArray& text)
{
    return pigmaratest::readArchived<T>(text);
}

/// A hand-written element of the stroke vocabulary.
QByteArray strokeTestElement(const char* name, const char* attributes, const QByteArray& content = {})
{
    return QByteArray("<?xml version=\"1.0\"?>\n<kr:") + name + " xmlns:kra=\"" + KRANamespaceURI + "\" xmlns:kr=\""
        + KeyrackNamespaceURI + "\" kr:version=\"92008102400\" kra:ID=\"" + name + "-1\" " + attributes + ">" + content
        + "</kr:" + name + ">";
}

std::vector<float> strokeTestLengths(const KRRStrokePattern& pattern)
{
    return std::vector<float>(pattern.pattern(), pattern.pattern() + pattern.count());
}

/// A stroke of its own class, equal in every field to a plain one.
class StrokeTestSubclass : public KRRStroke {
    TV_OBJECT(StrokeTestSubclass)
public:
    static Ref<StrokeTestSubclass> make() { return Ref<StrokeTestSubclass>::adopt(new StrokeTestSubclass); }

protected:
    StrokeTestSubclass() = default;
    ~StrokeTestSubclass() override = default;
};

} // namespace

TV_DEFINE_CLASS(StrokeTestSubclass, KRRStroke)

TEST(KRRStrokePatternTest, ClassifiesDashesAndRoundDashes)
{
    const struct {
        float first, second;
        int count;
        bool dash, roundDash;
    } cases[] = {
        {2, 2, 2, true, false},
        {0.001f, 0.001f, 2, false, false},
        {0.001f, 2, 2, false, true},
        {1, 1.00005f, 2, true, false},
        {1, 1, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ", " << c.second << " count " << c.count);
        const float lengths[2] = {c.first, c.second};
        Ref<KRRStrokePattern> pattern = KRRStrokePattern::create(lengths, c.count, 0);
        EXPECT_EQ(pattern->isDash(), c.dash);
        EXPECT_EQ(pattern->isRoundDash(), c.roundDash);
    }
    EXPECT_FALSE(KRRStrokePattern::roundDashPattern()->isDash());
    EXPECT_TRUE(KRRStrokePattern::roundDashPattern()->isRoundDash());
}

TEST(KRRStrokePatternTest, KeepsAtMostSixLengthsAndZeroesTheRest)
{
    const float eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Ref<KRRStrokePattern> pattern = KRRStrokePattern::create(eight, 8, 0.5f);
    EXPECT_EQ(pattern->count(), 6);
    EXPECT_EQ(strokeTestLengths(*pattern), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(pattern->patternType(), KRRStrokePatternTypePattern);

    pattern->_setPattern(eight, 2);
    EXPECT_EQ(pattern->pattern()[2], 0.0f) << "slots past the count are zero";
    EXPECT_EQ(pattern->pattern()[5], 0.0f);
}

TEST(KRRStrokePatternTest, BuiltInsAndDescription)
{
    EXPECT_EQ(strokeTestLengths(*KRRStrokePattern::shortDashPattern()), (std::vector<float>{1, 1}));
    EXPECT_EQ(strokeTestLengths(*KRRStrokePattern::mediumDashPattern()), (std::vector<float>{3, 3}));
    EXPECT_EQ(strokeTestLengths(*KRRStrokePattern::longDashPattern()), (std::vector<float>{6, 6}));
    EXPECT_EQ(strokeTestLengths(*KRRStrokePattern::dashPatternWithSpacing(3)), (std::vector<float>{3, 3}));
    EXPECT_EQ(KRRStrokePattern::solidPattern()->patternType(), KRRStrokePatternTypeSolid);
    EXPECT_EQ(KRRStrokePattern::emptyPattern()->patternType(), KRRStrokePatternTypeEmpty);
    EXPECT_EQ(KRRStrokePattern::solidPattern()->count(), 0);
    EXPECT_NE(KRRStrokePattern::solidPattern().get(), KRRStrokePattern::solidPattern().get()) << "each a new object";

    const QString solid = KRRStrokePattern::solidPattern()->description();
    EXPECT_TRUE(solid.startsWith(QStringLiteral("KRRStrokePattern (0x"))) << solid.toStdString();
    EXPECT_TRUE(solid.endsWith(QStringLiteral("pattern: none count: 0 phase: 0.000000 type: solid")))
        << solid.toStdString();
    const QString dashed = KRRStrokePattern::mediumDashPattern()->description();
    EXPECT_TRUE(dashed.contains(QStringLiteral("pattern: 3.000000, 3.000000 count: 2"))) << dashed.toStdString();
}

TEST(KRRStrokePatternTest, EqualityAndHash)
{
    Ref<KRRStrokePattern> dash = KRRStrokePattern::shortDashPattern();
    Ref<KRRStrokePattern> same = KRRStrokePattern::shortDashPattern();
    EXPECT_TRUE(dash->isEqual(same.get()));
    EXPECT_EQ(dash->hash(), same->hash());
    EXPECT_FALSE(dash->isEqual(KRRStrokePattern::mediumDashPattern().get()));

    // An ordinary pattern does not compare types; a solid one does.
    Ref<KRRStrokePattern> none = KRRStrokePattern::create(nullptr, 0, 0);
    EXPECT_TRUE(none->isEqual(KRRStrokePattern::solidPattern().get()));
    EXPECT_FALSE(KRRStrokePattern::solidPattern()->isEqual(none.get()));
    EXPECT_FALSE(KRRStrokePattern::solidPattern()->isEqual(KRRStrokePattern::emptyPattern().get()));

    Ref<KRRStrokePattern> copy = objectCast<KRRStrokePattern>(KRRStrokePattern::emptyPattern()->copy());
    EXPECT_EQ(copy->patternType(), KRRStrokePatternTypeEmpty);
    EXPECT_TRUE(copy->isEqual(KRRStrokePattern::emptyPattern().get()));
}

TEST(KRRStrokePatternTest, DashesAPathInMultiplesOfTheWidth)
{
    Ref<BezierPath> path = BezierPath::make();
    KRRStrokePattern::roundDashPattern()->applyToBezierPath(*path, 4);
    EXPECT_EQ(path->lineDash(), (std::vector<float>{0.004f, 12}));
    EXPECT_EQ(path->lineDashPhase(), 0.0f);

    const float lengths[2] = {2, 1};
    KRRStrokePattern::create(lengths, 2, 0.5f)->applyToBezierPath(*path, 3);
    EXPECT_EQ(path->lineDash(), (std::vector<float>{6, 3}));
    EXPECT_EQ(path->lineDashPhase(), 1.5f);

    KRRStrokePattern::solidPattern()->applyToBezierPath(*path, 3);
    EXPECT_TRUE(path->lineDash().empty()) << "no lengths clear the dash";

    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
    KRRStrokePattern::roundDashPatternWithSpacing(3)->applyToCGContext(*context, 4);
    EXPECT_EQ(context->lineDash(), (std::vector<float>{0.004f, 16}));
}

TEST(KRRStrokeTest, ANewStrokeIsBlackOneWideSolid)
{
    Ref<KRRStroke> stroke = KRRStroke::stroke();
    EXPECT_TRUE(stroke->color()->isEqual(Color::black().get()));
    EXPECT_EQ(stroke->width(), 1.0f);
    EXPECT_EQ(stroke->cap(), 0u);
    EXPECT_EQ(stroke->join(), 0u);
    EXPECT_EQ(stroke->miterLimit(), 4.0f);
    EXPECT_EQ(stroke->pattern()->patternType(), KRRStrokePatternTypeSolid);
    EXPECT_EQ(stroke->strokeMask(), 0u);
    EXPECT_TRUE(stroke->shouldRender());

    EXPECT_TRUE(KRRStroke::emptyStroke()->isNullStroke());
    EXPECT_FALSE(KRRStroke::emptyStroke()->shouldRender());
    EXPECT_FALSE(KRRStroke::emptyStroke()->supportsColor());
    EXPECT_FALSE(KRRStroke::strokeWithColor(Color::black().get(), 0)->shouldRender());
    EXPECT_TRUE(KRRStroke::strokeWithColor(Color::black().get(), 0.3f)->shouldRender());
}

TEST(KRRStrokeTest, ARoundDashPatternTurnsTheCapRoundAndLeavingItTurnsItBack)
{
    Ref<KRRStroke> dotted
        = KRRStroke::create(Color::black().get(), 2, 0, 0, KRRStrokePattern::roundDashPattern().get());
    EXPECT_EQ(dotted->cap(), 1u);
    EXPECT_TRUE(dotted->isRoundDash());
    EXPECT_EQ(KRRStroke::create(Color::black().get(), 2, 0, 0, KRRStrokePattern::shortDashPattern().get())->cap(),
              0u);

    dotted->setPattern(KRRStrokePattern::longDashPattern().get());
    EXPECT_EQ(dotted->cap(), 0u) << "leaving dots gives butt caps";

    // A round dash whose cap was then set by hand is no round dash any more.
    Ref<KRRStroke> squared
        = KRRStroke::create(Color::black().get(), 2, 0, 0, KRRStrokePattern::roundDashPattern().get());
    squared->setCap(2);
    EXPECT_FALSE(squared->isRoundDash());
    squared->setPattern(KRRStrokePattern::roundDashPatternWithSpacing(4).get());
    EXPECT_EQ(squared->cap(), 1u);
    squared->setCap(2);
    squared->setPattern(KRRStrokePattern::longDashPattern().get());
    EXPECT_EQ(squared->cap(), 2u) << "a cap chosen by hand survives a change between other patterns";
}

TEST(KRRStrokeTest, DashPredicatesFollowTheCap)
{
    Ref<KRRStroke> stroke
        = KRRStroke::create(Color::black().get(), 1, 0, 0, KRRStrokePattern::shortDashPattern().get());
    EXPECT_TRUE(stroke->isDash());
    stroke->setCap(2);
    EXPECT_TRUE(stroke->isDash());
    stroke->setCap(1);
    EXPECT_FALSE(stroke->isDash());

    EXPECT_EQ(KRRStroke::stroke()->dashSpacing(), 0.0f);
    EXPECT_EQ(KRRStroke::emptyStroke()->dashSpacing(), 0.0f);
    EXPECT_EQ(KRRStroke::create(Color::black().get(), 1, 0, 0, KRRStrokePattern::dashPatternWithSpacing(3).get())
                  ->dashSpacing(),
              3.0f);
}

TEST(KRRStrokeTest, SetsUpAPathWithItsWidthCapJoinAndDash)
{
    Ref<KRRStroke> stroke
        = KRRStroke::create(Color::black().get(), 4, 0, 2, KRRStrokePattern::roundDashPatternWithSpacing(3).get());
    stroke->setMiterLimit(7);
    Ref<BezierPath> path = BezierPath::make();
    BezierPath& same = stroke->strokedPath(*path, false);
    EXPECT_EQ(&same, path.get());
    EXPECT_EQ(path->lineWidth(), 4.0f);
    EXPECT_EQ(path->lineCapStyle(), BezierPath::LineCap::Round);
    EXPECT_EQ(path->lineJoinStyle(), BezierPath::LineJoin::Bevel);
    EXPECT_EQ(path->miterLimit(), 7.0f);
    EXPECT_EQ(path->lineDash(), (std::vector<float>{0.004f, 16})) << "12 plus the width";
    EXPECT_EQ(path->lineDashPhase(), 0.0f);

    stroke->applyToBezierPath(*path, true);
    EXPECT_EQ(path->lineWidth(), 8.0f) << "an inside stroke is drawn twice as wide and clipped";
    EXPECT_EQ(path->lineDash(), (std::vector<float>{0.004f, 16})) << "the dash keeps the stroke's own width";
}

TEST(KRRStrokeTest, ACopySharesTheColourButNotThePatternOrTheMask)
{
    Ref<KRRStroke> stroke = KRRStroke::create(Color::calibratedRGB(1, 0, 0).get(), 3, 2, 1,
                                              KRRStrokePattern::mediumDashPattern().get());
    stroke->setMiterLimit(9);
    stroke->setStrokeMask(7);
    Ref<KRRStroke> copy = objectCast<KRRStroke>(stroke->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->strokeMask(), 0u);
    EXPECT_EQ(copy->color().get(), stroke->color().get());
    EXPECT_NE(copy->pattern().get(), stroke->pattern().get());
    EXPECT_TRUE(copy->pattern()->isEqual(stroke->pattern().get()));
    EXPECT_EQ(copy->miterLimit(), 9.0f);
    EXPECT_TRUE(copy->isEqual(stroke.get()));
    EXPECT_EQ(copy->hash(), stroke->hash());

    Ref<KRRStroke> target = KRRStroke::stroke();
    target->setPropertiesFromStroke(*stroke);
    EXPECT_TRUE(target->isEqual(stroke.get()));
    EXPECT_NE(target->pattern().get(), stroke->pattern().get());
}

TEST(KRRStrokeTest, EqualityComparesOnlyWhatTheStrokeSupports)
{
    Ref<KRRStroke> red = KRRStroke::strokeWithColor(Color::calibratedRGB(1, 0, 0).get(), 2);
    Ref<KRRStroke> blue = KRRStroke::strokeWithColor(Color::calibratedRGB(0, 0, 1).get(), 5);
    EXPECT_FALSE(red->isEqual(blue.get()));
    red->setPattern(KRRStrokePattern::emptyPattern().get());
    blue->setPattern(KRRStrokePattern::emptyPattern().get());
    EXPECT_TRUE(red->isEqual(blue.get())) << "an empty stroke ignores colour and width";
    EXPECT_EQ(red->hash(), blue->hash());

    // Colours compare by how they look, not by their space.
    Ref<KRRStroke> calibrated = KRRStroke::strokeWithColor(Color::calibratedRGB(1, 1, 1).get(), 2);
    Ref<KRRStroke> white = KRRStroke::strokeWithColor(Color::calibratedWhite(1).get(), 2);
    EXPECT_TRUE(calibrated->isEqual(white.get()));

    Ref<KRRStroke> widthOnly = KRRStroke::strokeWithColor(Color::black().get(), 2);
    EXPECT_FALSE(widthOnly->isEqual(KRRStroke::strokeWithColor(Color::black().get(), 2.5f).get()));
    Ref<KRRStroke> mitered = KRRStroke::strokeWithColor(Color::black().get(), 2);
    mitered->setMiterLimit(5);
    EXPECT_FALSE(widthOnly->isEqual(mitered.get()));

    Ref<StrokeTestSubclass> subclass = StrokeTestSubclass::make();
    Ref<KRRStroke> plain = KRRStroke::stroke();
    EXPECT_FALSE(plain->isEqual(subclass.get())) << "only exactly the same class";
    EXPECT_FALSE(subclass->isEqual(plain.get()));
}

TEST(KRRStrokeTest, NoneForColourOrPatternIsReported)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<KRRStroke> stroke = KRRStroke::stroke();
    stroke->setColor(nullptr);
    stroke->setPattern(nullptr);
    EXPECT_FALSE(stroke->color());
    EXPECT_FALSE(stroke->pattern());
    const QString messages = log.messages().join(u'\n');
    EXPECT_TRUE(messages.contains(QStringLiteral("nil stroke color is invalid")));
    EXPECT_TRUE(messages.contains(QStringLiteral("nil stroke pattern is invalid")));
    EXPECT_FALSE(stroke->isRoundDash());
    EXPECT_EQ(stroke->dashSpacing(), 0.0f);

    // Such a stroke is still written, as black and solid.
    ScopedLogLevel level(10);
    Ref<KRRStroke> back
        = strokeTestRead<KRRStroke>(strokeTestWrite(*stroke, "stroke", KRACurrentArchivedVersions.documentVersion));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->color()->isEqual(Color::black().get()));
    EXPECT_EQ(back->pattern()->patternType(), KRRStrokePatternTypeSolid);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("archiving default solid pattern instead")));
}

TEST(KRRStrokeTest, AZeroWidthOnScreenIsOneDevicePixel)
{
    const struct {
        const char* name;
        float scale;
        float degrees;
        float expected;
    } cases[] = {
        {"2x", 2, 0, 0.5f},
        {"2x, half turn", 2, 180, 0.5f},
        {"1x, 45 degrees", 1, 45, 1.0f},
        {"4x, quarter turn", 4, 90, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->scaleCTM(c.scale, c.scale);
        context->rotateCTM(float(double(c.degrees) * M_PI / 180.0));
        _KRRSetLineWidth(*context, 0);
        EXPECT_NEAR(context->lineWidth(), c.expected, 1e-5);
        _KRRSetLineWidth(*context, 3);
        EXPECT_EQ(context->lineWidth(), 3.0f) << "other widths are used as they are";
    }

    QTemporaryDir folder;
    QPdfWriter writer(folder.filePath(QStringLiteral("hairline.pdf")));
    Ref<GraphicsContext> pdf = GraphicsContext::makeForPDFWriter(&writer);
    pdf->scaleCTM(2, 2);
    _KRRSetLineWidth(*pdf, 0);
    EXPECT_EQ(pdf->lineWidth(), 0.0f) << "printing keeps the printer's thinnest line";
}

// The archive.

TEST(KRRStrokeArchiveTest, AStrokeRoundTripsInTheCurrentVersion)
{
    Ref<KRRStroke> stroke = KRRStroke::create(Color::calibratedRGB(0.25f, 0.5f, 1).get(), 3.5f, 2, 1,
                                              KRRStrokePattern::mediumDashPattern().get());
    stroke->setMiterLimit(6);
    const QByteArray text = strokeTestWrite(*stroke, "stroke", KRACurrentArchivedVersions.documentVersion);
    EXPECT_TRUE(text.contains("kr:cap=\"square\"")) << text.constData();
    EXPECT_TRUE(text.contains("kr:join=\"round\""));
    EXPECT_TRUE(text.contains("kr:miter-limit=\"6\""));
    EXPECT_TRUE(text.contains("kr:type=\"pattern\""));
    Ref<KRRStroke> back = strokeTestRead<KRRStroke>(text);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(stroke.get()));
    EXPECT_EQ(back->cap(), 2u);
    EXPECT_EQ(back->join(), 1u);
}

TEST(KRRStrokeArchiveTest, ARoundDashIsWrittenAsAShortDashForOlderDocuments)
{
    const struct {
        KRAVersion version;
        bool keepsDots;
    } cases[] = {{80000000000ULL, false}, {90000000000ULL, true}, {92008102400ULL, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        Ref<KRRStroke> dotted
            = KRRStroke::create(Color::black().get(), 2, 0, 2, KRRStrokePattern::roundDashPattern().get());
        Ref<KRRStroke> back = strokeTestRead<KRRStroke>(strokeTestWrite(*dotted, "stroke", c.version));
        ASSERT_TRUE(back);
        if (c.keepsDots) {
            EXPECT_TRUE(back->isRoundDash());
            EXPECT_EQ(back->join(), 2u);
            EXPECT_TRUE(back->pattern()->isEqual(KRRStrokePattern::roundDashPattern().get()));
        } else {
            EXPECT_TRUE(back->pattern()->isEqual(KRRStrokePattern::shortDashPattern().get()));
            EXPECT_EQ(back->cap(), 0u);
            EXPECT_EQ(back->join(), 0u);
        }
    }
}

TEST(KRRStrokeArchiveTest, AnEmptyStrokeElementReadsTheDefaultsWithItsMessages)
{
    ScopedLogLevel level(10);
    testsupport::CapturedLog log;
    Ref<KRRStroke> stroke = strokeTestRead<KRRStroke>(strokeTestElement("stroke", ""));
    ASSERT_TRUE(stroke);
    EXPECT_TRUE(stroke->color()->isEqual(Color::black().get()));
    EXPECT_EQ(stroke->width(), 2.0f);
    EXPECT_EQ(stroke->miterLimit(), 4.0f);
    EXPECT_EQ(stroke->cap(), 0u);
    EXPECT_EQ(stroke->join(), 0u);
    EXPECT_EQ(stroke->pattern()->patternType(), KRRStrokePatternTypeSolid);
    const QStringList messages = log.messages();
    const char* expected[] = {"No pattern on stroke 0x", "miter limit not found", "width not found",
                              "no prop val for cap on 0x", "no prop val for join on 0x"};
    for (const char* text : expected)
        EXPECT_EQ(messages.filter(QString::fromUtf8(text)).size(), 1) << text;
    EXPECT_TRUE(messages.filter(QStringLiteral("color")).isEmpty()) << "a missing colour is no error";
}

TEST(KRRStrokeArchiveTest, CapAndJoinAreReadByTheirFirstLetter)
{
    const struct {
        const char* attributes;
        unsigned cap, join;
    } cases[] = {
        {"kr:cap=\"rounded\" kr:join=\"bold\"", 1, 2},
        {"kr:cap=\"bevel\" kr:join=\"mitre\"", 0, 0},
        {"kr:cap=\"s\" kr:join=\"r\"", 2, 1},
        {"kr:cap=\"butt\" join=\"bevel\"", 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        Ref<KRRStroke> stroke = strokeTestRead<KRRStroke>(strokeTestElement("stroke", c.attributes));
        ASSERT_TRUE(stroke);
        EXPECT_EQ(stroke->cap(), c.cap);
        EXPECT_EQ(stroke->join(), c.join);
    }

    const struct {
        const char* attributes;
        const char* reason;
    } bad[] = {
        {"kr:cap=\"x\" kr:join=\"miter\"", "Cannot decode stroke style with line cap type of 'x'"},
        {"kr:cap=\"butt\" kr:join=\"x\"", "Cannot decode stroke style with line join type of 'x'"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.attributes);
        try {
            strokeTestRead<KRRStroke>(strokeTestElement("stroke", c.attributes));
            ADD_FAILURE() << "an unknown word was read";
        } catch (const Exception& e) {
            EXPECT_EQ(e.reason(), QString::fromUtf8(c.reason));
        }
    }
}

TEST(KRRStrokeArchiveTest, CapsAndJoinsOutsideTheirRangeAreNotWritten)
{
    Ref<KRRStroke> cap = KRRStroke::stroke();
    cap->setCap(3);
    EXPECT_THROW(strokeTestWrite(*cap, "stroke", KRACurrentArchivedVersions.documentVersion), Exception);
    Ref<KRRStroke> join = KRRStroke::stroke();
    join->setJoin(7);
    try {
        strokeTestWrite(*join, "stroke", KRACurrentArchivedVersions.documentVersion);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_TRUE(exception.reason().endsWith(QStringLiteral("with line join style of 7")))
            << exception.reason().toStdString();
    }
}

TEST(KRRStrokeArchiveTest, APatternWritesEveryLengthInOrder)
{
    const float six[6] = {1, 2, 3, 4, 5, 6};
    Ref<KRRStrokePattern> pattern = KRRStrokePattern::create(six, 6, 0.25f);
    const QByteArray text = strokeTestWrite(*pattern, "stroke-pattern", KRACurrentArchivedVersions.documentVersion);
    EXPECT_EQ(text.count("<kr:element "), 6) << text.constData();
    EXPECT_LT(text.indexOf("kr:val=\"1\""), text.indexOf("kr:val=\"6\""));
    Ref<KRRStrokePattern> back = strokeTestRead<KRRStrokePattern>(text);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(pattern.get()));

    const QByteArray solid
        = strokeTestWrite(*KRRStrokePattern::solidPattern(), "stroke-pattern",
                          KRACurrentArchivedVersions.documentVersion);
    EXPECT_TRUE(solid.contains("kr:type=\"solid\"")) << solid.constData();
    EXPECT_TRUE(solid.contains("kr:phase=\"0\""));
    EXPECT_TRUE(solid.contains("<kr:pattern/>")) << "the lengths' child is written also when empty";

    Ref<KRRStrokePattern> odd = KRRStrokePattern::create(nullptr, 0, 0);
    odd->_setPatternType(5);
    EXPECT_THROW(strokeTestWrite(*odd, "stroke-pattern", KRACurrentArchivedVersions.documentVersion), Exception);
}

TEST(KRRStrokeArchiveTest, APatternReadsAtMostSixLengthsAndRepairsWhatIsMissing)
{
    ScopedLogLevel level(10);
    testsupport::CapturedLog log;
    QByteArray eight = "<kr:pattern>";
    for (int i = 1; i <= 8; ++i)
        eight += "<kr:element kr:val=\"" + QByteArray::number(i) + "\"/>";
    eight += "</kr:pattern>";
    Ref<KRRStrokePattern> pattern = strokeTestRead<KRRStrokePattern>(
        strokeTestElement("stroke-pattern", "kr:type=\"pattern\" kr:phase=\"1\"", eight));
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->count(), 6);
    EXPECT_EQ(strokeTestLengths(*pattern), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(log.messages().filter(QStringLiteral("more elements in the pattern XML than are allowed")).size(), 1);

    // A bad length keeps its slot as 0; text between the elements does not count.
    Ref<KRRStrokePattern> holed = strokeTestRead<KRRStrokePattern>(strokeTestElement(
        "stroke-pattern", "kr:type=\"p\" kr:phase=\"0\"",
        "<kr:pattern> <kr:element kr:val=\"2\"/> <kr:element/> <other kr:val=\"4\"/></kr:pattern>"));
    ASSERT_TRUE(holed);
    EXPECT_EQ(strokeTestLengths(*holed), (std::vector<float>{2, 0, 4}));
    EXPECT_EQ(log.messages().filter(QStringLiteral("pattern element 1 was bad.")).size(), 1);

    Ref<KRRStrokePattern> bare = strokeTestRead<KRRStrokePattern>(strokeTestElement("stroke-pattern", ""));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->patternType(), KRRStrokePatternTypeEmpty);
    EXPECT_EQ(bare->count(), 0);
    EXPECT_EQ(bare->phase(), 0.0f);
    const QString messages = log.messages().join(u'\n');
    EXPECT_TRUE(messages.contains(QStringLiteral("no phase property when initializing KRRStrokePattern")));
    EXPECT_TRUE(messages.contains(QStringLiteral("using empty pattern for default.")));
    EXPECT_TRUE(messages.contains(QStringLiteral("there was no pattern.")));

    EXPECT_THROW(strokeTestRead<KRRStrokePattern>(strokeTestElement("stroke-pattern", "kr:type=\"dotted\"")),
                 Exception);
}
