#include "KRRShadow.h"

#include "PigmaraArchiveTestSupport.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLSerialization.h"
#include "KRAXMLUnarchiver.h"

#include "BitmapContext.h"
#include "Coder.h"
#include "Color.h"
#include "GraphicsContext.h"
#include "Shadow.h"
#include "ScopedLogLevel.h"
#include "TestSupport.h"

#include <libxml/parser.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <variant>
#include <vector>

namespace {

QByteArray writeShadow(KRRShadow& shadow, KRAArchivedVersions versions)
{
    return pigmaratest::writeArchivedObject(shadow, "shadow", versions);
}

Ref<KRRShadow> readShadow(const QByteArray& text)
{
    return pigmaratest::readArchived<KRRShadow>(text);
}

/// A hand-written shadow element, without a colour child.
QByteArray shadowElement(const char* attributes)
{
    return QByteArray("<?xml version=\"1.0\"?>\n<kr:shadow xmlns:kra=\"") + KRANamespaceURI + "\" xmlns:kr=\""
        + KeyrackNamespaceURI + "\" kr:version=\"92008102400\" kra:ID=\"KRRShadow-1\" " + attributes + "/>";
}

/// The sequential coder's protocol over a list, answering the class version it is given.
class ListCoder : public Coder {
public:
    explicit ListCoder(std::int32_t version) : m_version(version) {}
    using Item = std::variant<std::int8_t, std::int32_t, float, Ref<Object>>;
    void encodeObject(const Object* object) override
    {
        m_items.emplace_back(object ? Ref<Object>::retain(const_cast<Object*>(object)) : Ref<Object>());
    }
    void encodeChar(std::int8_t value) override { m_items.emplace_back(value); }
    void encodeInt(std::int32_t value) override { m_items.emplace_back(value); }
    void encodeFloat(float value) override { m_items.emplace_back(value); }
    Ref<Object> decodeObject() override { return std::get<Ref<Object>>(m_items[m_next++]); }
    std::int8_t decodeChar() override { return std::get<std::int8_t>(m_items[m_next++]); }
    std::int32_t decodeInt() override { return std::get<std::int32_t>(m_items[m_next++]); }
    float decodeFloat() override { return std::get<float>(m_items[m_next++]); }
    std::int32_t versionForClassName(const QString&) const override { return m_version; }
    /// Drops the flag byte, as a stream written by the class's first version has none.
    void dropFlag() { m_items.erase(m_items.begin() + 4); }
    std::size_t count() const { return m_items.size(); }

private:
    std::int32_t m_version;
    std::vector<Item> m_items;
    std::size_t m_next = 0;
};

} // namespace

TEST(KRRShadowTest, AllZeroShadowsAreTheSharedNullShadow)
{
    Ref<KRRShadow> null = KRRShadow::nullShadow();
    EXPECT_FALSE(null->enabled());
    EXPECT_FALSE(null->color());
    EXPECT_EQ(KRRShadow::shadowWithAngle(0, 0, 0, 0, nullptr).get(), null.get());
    EXPECT_EQ(KRRShadow::shadowWithAngle(0, 0, 0, 0, nullptr, true).get(), null.get());
    EXPECT_EQ(KRRShadow::shadowWithAngle(0, 0, 0, 0, Color::black().get()).get(), null.get());
    EXPECT_EQ(objectCast<KRRShadow>(null->copy()).get(), null.get());
    // A colour that merely converts to black is not the platform's black.
    Ref<Color> converted = Color::calibratedRGB(0, 0, 0)->usingColorSpace(Color::Space::CalibratedWhite);
    Ref<KRRShadow> ordinary = KRRShadow::shadowWithAngle(0, 0, 0, 0, converted.get());
    EXPECT_NE(ordinary.get(), null.get());
    EXPECT_TRUE(ordinary->enabled());
}

TEST(KRRShadowTest, AnglesAreKeptInAFullTurn)
{
    Ref<KRRShadow> shadow = KRRShadow::create(0, 5, 1, 1, nullptr);
    const struct {
        float in, out;
    } cases[] = {{-45, 315}, {360, 0}, {725, 5}, {-90, 270}};
    for (const auto& c : cases) {
        shadow->setAngle(c.in);
        EXPECT_EQ(shadow->angle(), c.out) << c.in;
    }
    EXPECT_TRUE(shadow->color()->isEqual(Color::black().get()));
}

TEST(KRRShadowTest, BoundsGrowByTheRadiusAndMoveDownTheCanvas)
{
    Ref<KRRShadow> shadow = KRRShadow::create(0, 10, 3, 0.5f, nullptr);
    EXPECT_EQ(shadow->shadowBoundsForRect(Rect::makeXYWH(0, 0, 100, 50)), Rect::makeXYWH(0, -3, 113, 56));
    shadow->setEnabled(false);
    EXPECT_EQ(shadow->shadowBoundsForRect(Rect::makeXYWH(0, 0, 100, 50)), Rect::makeXYWH(0, -3, 113, 56));
    shadow->setAngle(90);
    const Rect down = shadow->shadowBoundsForRect(Rect::makeXYWH(0, 0, 10, 10));
    EXPECT_NEAR(down.maxY(), 23, 1e-4);
    EXPECT_NEAR(down.minX(), -3, 1e-4);
    const Rect turned = shadow->shadowBoundsForRect(Rect::makeXYWH(0, 0, 10, 10), -90);
    EXPECT_NEAR(turned.maxX(), 23, 1e-4);
}

TEST(KRRShadowTest, EqualityAndTheRebuildTest)
{
    Ref<KRRShadow> a = KRRShadow::create(10, 5, 2, 0.5f, Color::calibratedRGB(1, 0, 0).get());
    Ref<KRRShadow> b = objectCast<KRRShadow>(a->copy());
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    b->setAngle(20);
    EXPECT_FALSE(a->isEqual(b.get()));
    EXPECT_FALSE(a->differenceRequiresRebuilding(b.get()));
    b->setOffset(9);
    EXPECT_FALSE(a->differenceRequiresRebuilding(b.get()));
    b->setRadius(3);
    EXPECT_TRUE(a->differenceRequiresRebuilding(b.get()));
    EXPECT_TRUE(a->differenceRequiresRebuilding(nullptr));
    Ref<KRRShadow> c = objectCast<KRRShadow>(a->copy());
    c->setEnabled(false);
    EXPECT_TRUE(a->differenceRequiresRebuilding(c.get()));
    // Two missing colours are equal values but still call for a rebuild.
    Ref<KRRShadow> d = objectCast<KRRShadow>(a->copy());
    Ref<KRRShadow> e = objectCast<KRRShadow>(a->copy());
    d->setColor({});
    e->setColor({});
    EXPECT_TRUE(d->isEqual(e.get()));
    EXPECT_TRUE(d->differenceRequiresRebuilding(e.get()));
    EXPECT_FALSE(a->isEqual(Color::black().get()));
}

TEST(KRRShadowTest, DescriptionAndDesaturatedCopy)
{
    Ref<KRRShadow> shadow = KRRShadow::create(45, 2.5f, 4, 0.25f, Color::calibratedRGB(0, 1, 0).get(), false);
    const QString text = shadow->description();
    EXPECT_TRUE(text.startsWith(QStringLiteral("KRRShadow<0x")));
    EXPECT_TRUE(text.endsWith(QStringLiteral(": angle=45 offset=2.5 radius=4 opacity=0.25 "
                                             "color=NSCalibratedRGBColorSpace 0 1 0 1 enabled=NO")))
        << text.toStdString();
    Ref<KRRShadow> grey = shadow->desaturatedShadow();
    EXPECT_EQ(grey->color()->space(), Color::Space::CalibratedWhite);
    EXPECT_FLOAT_EQ(grey->color()->whiteComponent(), 0.59f);
    EXPECT_EQ(shadow->color()->space(), Color::Space::CalibratedRGB);
    EXPECT_FALSE(grey->enabled());
}

TEST(KRRShadowTest, ConvertsToAndFromTheToolkitsShadow)
{
    Ref<Shadow> platform = Shadow::make();
    platform->setShadowOffset({3, -4});
    platform->setShadowBlurRadius(2.5f);
    platform->setShadowColor(Color::calibratedRGB(0, 0, 1, 0.5f));
    Ref<KRRShadow> shadow = KRRShadow::createWithNSShadow(*platform);
    EXPECT_NEAR(shadow->angle(), 53.130102f, 1e-4);
    EXPECT_FLOAT_EQ(shadow->offset(), 5);
    EXPECT_EQ(shadow->radius(), 2);
    EXPECT_EQ(shadow->opacity(), 0.5f);
    EXPECT_EQ(shadow->color()->alphaComponent(), 1.0f);
    EXPECT_TRUE(shadow->enabled());

    Ref<Shadow> back = shadow->nsShadow();
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->shadowOffset().width, 3, 1e-5);
    EXPECT_NEAR(back->shadowOffset().height, -4, 1e-5);
    EXPECT_EQ(back->shadowBlurRadius(), 2.0f);
    EXPECT_EQ(back->shadowColor()->alphaComponent(), 0.5f);

    shadow->setEnabled(false);
    EXPECT_FALSE(shadow->nsShadow());
}

TEST(KRRShadowTest, SetupShadowTurnsTheAngleIntoADeviceOffset)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
    CurrentGraphicsContextScope scope(context.get(), true);
    KRRSetupShadow(*KRRShadow::create(0, 10, 3, 0.5f, Color::calibratedRGB(1, 0, 0, 0.5f).get()), 2);
    EXPECT_NEAR(context->shadowOffset().width, 20, 1e-5);
    EXPECT_NEAR(context->shadowOffset().height, 0, 1e-5);
    EXPECT_EQ(context->shadowBlur(), 6.0f);
    // The colour's alpha is multiplied by the opacity.
    EXPECT_EQ(context->shadowColor()->alpha(), 0.25f);
    KRRSetupShadow(*KRRShadow::create(90, 10, 0, 1, nullptr), 1);
    EXPECT_NEAR(context->shadowOffset().width, 0, 1e-5);
    EXPECT_NEAR(context->shadowOffset().height, -10, 1e-5);
}

TEST(KRRShadowTest, ASquaresShadowFallsDownAFlippedBitmap)
{
    // The canvas's coordinates: the bitmap flipped so that y grows downwards, as memory rows do.
    const int size = 60;
    std::vector<std::uint32_t> pixels(std::size_t(size) * size, 0);
    Ref<BitmapContext> context = BitmapContext::make(pixels.data(), size, size, size * 4,
                                                     BitmapContext::Format::PremultipliedARGB32);
    context->translateCTM(0, size);
    context->scaleCTM(1, -1);
    context->setShouldAntialias(false);
    {
        CurrentGraphicsContextScope scope(context.get(), true);
        KRRSetupShadow(*KRRShadow::create(90, 10, 2, 0.5f, Color::calibratedRGB(0, 0, 1).get()), 1);
    }
    context->setFillColor(*GraphicsColor::makeRGB(1, 0, 0));
    context->fillRect(Rect::makeXYWH(20, 10, 8, 8));
    context->flush();
    double mass = 0, weightedRow = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const std::uint32_t p = pixels[std::size_t(y) * size + x];
            if (y >= 10 && y < 18 && x >= 20 && x < 28) {
                EXPECT_EQ(p, 0xFFFF0000u);
                continue;
            }
            const double a = double(p >> 24);
            mass += a;
            weightedRow += a * (y + 0.5);
        }
    }
    // What the square hides of its own shadow (rows 10 to 17, behind it) is small next to 2 %.
    EXPECT_NEAR(mass / 255.0, 0.5 * 64, 0.02 * 32);
    EXPECT_NEAR(weightedRow / mass, 14 + 10, 0.3);
}

TEST(KRRShadowTest, TheArchiveWritesNullAndDisabledShadowsByVersion)
{
    const QByteArray null = writeShadow(*KRRShadow::nullShadow(), KRACurrentArchivedVersions);
    EXPECT_TRUE(null.contains("kr:is-null=\"true\""));
    EXPECT_FALSE(null.contains("kr:angle"));

    Ref<KRRShadow> disabled = KRRShadow::create(30, 4, 2, 0.3f, Color::calibratedRGB(0, 0, 1).get(), false);
    const QByteArray old = writeShadow(*disabled, KRA07ArchivedVersions);
    EXPECT_TRUE(old.contains("kr:is-null=\"true\""));
    EXPECT_FALSE(old.contains("kr:disabled"));
    EXPECT_EQ(readShadow(old).get(), KRRShadow::nullShadow().get());

    const QByteArray current = writeShadow(*disabled, KRACurrentArchivedVersions);
    EXPECT_TRUE(current.contains("kr:disabled=\"true\"")) << current.toStdString();
    EXPECT_TRUE(current.contains("kr:opacity=\"0.30000001192092896\""));
    EXPECT_TRUE(current.contains("kr:angle=\"30\""));
    EXPECT_TRUE(current.contains("kr:radius=\"2\""));
    EXPECT_TRUE(current.contains("<kr:color"));
    Ref<KRRShadow> back = readShadow(current);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(disabled.get()));

    Ref<KRRShadow> enabled = KRRShadow::create(30, 4, 2, 0.3f, nullptr);
    enabled->setColor({});
    const QByteArray written = writeShadow(*enabled, KRACurrentArchivedVersions);
    EXPECT_FALSE(written.contains("kr:disabled"));
    // A shadow without a colour is written black.
    Ref<KRRShadow> black = readShadow(written);
    ASSERT_TRUE(black);
    EXPECT_TRUE(black->color()->isEqual(Color::black().get()));
    EXPECT_TRUE(black->enabled());
}

TEST(KRRShadowTest, ReadingClampsAndDefaultsWhatIsMissing)
{
    const struct {
        const char* attributes;
        float offset;
        int radius;
    } cases[] = {
        {"kr:angle=\"0\" kr:offset=\"80\" kr:radius=\"7.9\" kr:opacity=\"1\"", 50, 7},
        {"kr:angle=\"0\" kr:offset=\"-1\" kr:radius=\"-3\" kr:opacity=\"1\"", 0, 0},
        {"kr:angle=\"0\" kr:offset=\"5\" kr:radius=\"250\" kr:opacity=\"1\"", 5, 100},
        {"kr:angle=\"0\" kr:offset=\"NAN\" kr:radius=\"NAN\" kr:opacity=\"1\"", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        Ref<KRRShadow> shadow = readShadow(shadowElement(c.attributes));
        ASSERT_TRUE(shadow);
        EXPECT_EQ(shadow->offset(), c.offset);
        EXPECT_EQ(shadow->radius(), c.radius);
    }

    ScopedLogLevel level(10);
    testsupport::CapturedLog log;
    Ref<KRRShadow> bare = readShadow(shadowElement("kr:opacity=\"0.5\""));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->angle(), 0.0f);
    EXPECT_EQ(bare->opacity(), 0.5f);
    EXPECT_TRUE(bare->color()->isEqual(Color::black().get()));
    const QString messages = log.messages().join(u'\n');
    EXPECT_TRUE(messages.contains(QStringLiteral("WARNING, initialzing a shadow prop from 0x")));
    EXPECT_TRUE(messages.contains(QStringLiteral("cannot get offset.")));
    EXPECT_TRUE(messages.contains(QStringLiteral("cannot get color.  Using black as default.")));

    // All zero and black as read: the null shadow.
    EXPECT_EQ(readShadow(shadowElement("kr:angle=\"0\" kr:offset=\"0\" kr:radius=\"0\" kr:opacity=\"0\"")).get(),
              KRRShadow::nullShadow().get());
}

TEST(KRRShadowTest, TheSequentialCoderFormKnowsItsFirstVersion)
{
    Ref<KRRShadow> disabled = KRRShadow::create(15, 3, 1, 0.75f, Color::calibratedRGB(1, 1, 0).get(), false);
    ListCoder current(1);
    disabled->encodeWithCoder(current);
    EXPECT_EQ(current.count(), 6u);
    Ref<KRRShadow> back = KRRShadow::createWithCoder(current);
    EXPECT_TRUE(back->isEqual(disabled.get()));

    ListCoder first(0);
    disabled->encodeWithCoder(first);
    first.dropFlag();
    Ref<KRRShadow> old = KRRShadow::createWithCoder(first);
    EXPECT_TRUE(old->enabled());
    EXPECT_EQ(old->opacity(), 0.75f);
    EXPECT_EQ(Coding::versionForClassName(QStringLiteral("KRRShadow")), 1);
}
