#include "KRXParticleSystem.h"

#include "KRXParticleManager.h"
#include "KRXSessionContext.h"
#include "KRXShader.h"
#include "KRXTransitionCurve.h"

#include "GLTestSupport.h"
#include "TestSupport.h"

#include "MutableArray.h"
#include "Number.h"

#include <QOpenGLFunctions_2_1>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Quads of the colour sampled from the object, moved by nothing: enough to see where particles
// are drawn and that invisible ones are left out.
const char* const kParticleVertexShader = R"(
attribute vec4 Color;
attribute vec2 LifeSpan;
varying vec4 colour;
void main()
{
    colour = Color;
    gl_Position = gl_ModelViewProjectionMatrix * vec4(gl_Vertex.xy, 0.0, 1.0);
}
)";
const char* const kParticleFragmentShader = R"(
uniform float Opacity;
varying vec4 colour;
void main()
{
    gl_FragColor = vec4(colour.rgb * Opacity, Opacity);
}
)";

/// A system without GLSL, so that no shader is looked for.
class KRXPlainParticleSystem : public KRXParticleSystem {
public:
    bool useGLSL() const override { return false; }

protected:
    friend class KRXParticleSystem;
    KRXPlainParticleSystem() = default;
    ~KRXPlainParticleSystem() override = default;
};

class KRXParticleSystemTest : public GLSessionTest {
protected:
    /// A texture of the object: the left half opaque red, the right half transparent.
    unsigned halfRedTexture(int width, int height)
    {
        std::vector<unsigned> pixels(std::size_t(width * height), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width / 2; ++x)
                pixels[std::size_t(y * width + x)] = 0xFFFF0000u;
        unsigned texture = 0;
        gl()->glGenTextures(1, &texture);
        gl()->glBindTexture(0x84F5, texture);
        gl()->glTexImage2D(0x84F5, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        return texture;
    }
};

} // namespace

TEST_F(KRXParticleSystemTest, CutsTheObjectIntoAGrid)
{
    Ref<KRXPlainParticleSystem> bySize = KRXParticleSystem::createWithParticleSize<KRXPlainParticleSystem>(
        Size::make(10, 10), Size::make(100, 50), Size::make(1024, 768), 1, 0, 27, nullptr);
    EXPECT_EQ(bySize->particlesWide(), 10);
    EXPECT_EQ(bySize->particlesHigh(), 5);
    EXPECT_EQ(bySize->numberOfParticles(), 50);

    struct Row {
        unsigned requested;
        float width;
        float height;
        int wide;
        int high;
    };
    const Row rows[] = {
        {1, 100, 50, 1, 1},   {6000, 100, 50, 100, 50}, {50, 100, 50, 10, 5},
        {200, 100, 50, 20, 10}, {7, 0, 0, 7, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.requested << " in " << row.width << " x " << row.height);
        const Size grid = KRXParticleSystem::particleSystemSizeWithRequestedNumber(row.requested,
                                                                                  Size::make(row.width, row.height), false);
        EXPECT_EQ(grid, Size::make(float(row.wide), float(row.high)));
    }
    // At least as many as asked for, as few as square particles allow.
    const Size grid = KRXParticleSystem::particleSystemSizeWithRequestedNumber(37, Size::make(100, 50), false);
    EXPECT_GE(grid.width * grid.height, 37);
    EXPECT_EQ(KRXParticleSystem::particleSystemSizeWithRequestedNumber(5, Size::make(100, 50), true), Size::make(5, 1));
}

TEST_F(KRXParticleSystemTest, GeneratorsFollowThePlatformRandomNumbers)
{
    Ref<KRXPlainParticleSystem> one = KRXParticleSystem::createWithNumberOfParticles<KRXPlainParticleSystem>(
        1, Size::make(40, 40), Size::make(1024, 768), 1, 0, 27, nullptr);
    ASSERT_EQ(one->numberOfParticles(), 1);
    const KRXLifeSpan span = one->randomLifeSpanAtIndexPoint(Point::make(0, 0));
    EXPECT_FLOAT_EQ(span.start, 0);
    EXPECT_FLOAT_EQ(span.length, 0.3f);

    Ref<KRXPlainParticleSystem> grid = KRXParticleSystem::createWithParticleSize<KRXPlainParticleSystem>(
        Size::make(10, 10), Size::make(30, 10), Size::make(1024, 768), 1, 0, 27, nullptr);
    EXPECT_FLOAT_EQ(grid->randomLifeSpanAtIndexPoint(Point::make(2, 0)).start, 0.7f);
    EXPECT_FLOAT_EQ(grid->randomLifeSpanAtIndexPoint(Point::make(1, 0)).start, 0.35f);

    srandom(29);
    const float scale = grid->randomScaleAtIndexPoint(Point());
    const KRXPoint3D speed = grid->randomSpeedAtIndexPoint(Point());
    srandom(29);
    EXPECT_EQ(grid->randomScaleAtIndexPoint(Point()), scale);
    EXPECT_EQ(grid->randomSpeedAtIndexPoint(Point()), speed);
    EXPECT_GE(scale, 0.2f);
    EXPECT_LE(scale, 5.0f);
    // On a sphere of radius √(30 × 10).
    EXPECT_NEAR(std::sqrt(speed.x * speed.x + speed.y * speed.y + speed.z * speed.z), std::sqrt(300.0), 1e-3);
}

TEST_F(KRXParticleSystemTest, SamplesVisibilityAndColourFromTheTextureAndDrawsTheVisibleParticles)
{
    Ref<KRXShader> shader = KRXShader::create(kParticleVertexShader, kParticleFragmentShader,
                                              KRXParticleSystem::shaderUniforms(), KRXParticleSystem::shaderAttributes());
    ASSERT_TRUE(shader);
    Ref<KRXParticleSystem> system = KRXParticleSystem::createWithParticleSize(
        Size::make(10, 10), Size::make(40, 20), Size::make(kWidth, kHeight), 1, 0, 27, shader.get());
    ASSERT_EQ(system->numberOfParticles(), 8);
    const unsigned texture = halfRedTexture(40, 20);
    srandom(7);
    system->setupWithGLTextureTarget(0x84F5, false, Size(), false);
    EXPECT_TRUE(system->isInitialized());
    EXPECT_EQ(system->numberOfVisibleParticles(), 4);
    EXPECT_TRUE(system->hasVisibilities());
    const KRXColor4f colour = system->colorAtIndex(0, 0);
    EXPECT_NEAR(colour.red, 1, 0.01);
    EXPECT_NEAR(colour.blue, 0, 0.01);
    // A transparent particle is invisible and got no life span.
    EXPECT_FALSE(system->particleIsVisibleAtIndexPoint(Point::make(3, 0), 0.5f));
    EXPECT_DOUBLE_EQ(system->lifeSpanPercentWithIndex(3, 0.5f), 0.5);
    EXPECT_TRUE(system->particleIsVisibleAtIndexPoint(Point::make(0, 1), 0.2f));

    clear();
    system->drawGLSLWithPercent(0.5f, 1);
    const QImage frame = pixels();
    EXPECT_TRUE(pixelsClose(frame.pixel(5, 5), 0xFFFF0000));
    EXPECT_TRUE(pixelsClose(frame.pixel(15, 15), 0xFFFF0000));
    EXPECT_EQ(frame.pixel(25, 5), 0u);
    EXPECT_EQ(system->numberOfParticles(), 4);
    gl()->glDeleteTextures(1, &texture);
}

TEST_F(KRXParticleSystemTest, ReadsATextureLargerThanTheObjectWithinBothSizes)
{
    Ref<KRXShader> shader = KRXShader::create(kParticleVertexShader, kParticleFragmentShader,
                                              KRXParticleSystem::shaderUniforms(), KRXParticleSystem::shaderAttributes());
    ASSERT_TRUE(shader);
    Ref<KRXParticleSystem> system = KRXParticleSystem::createWithParticleSize(
        Size::make(10, 10), Size::make(40, 20), Size::make(kWidth, kHeight), 1, 0, 27, shader.get());
    // Red up to x = 32 of a 64 × 32 texture: every column of the 40 × 20 object holds some.
    const unsigned texture = halfRedTexture(64, 32);
    system->setupWithGLTextureTarget(0x84F5, false, Size(), false);
    EXPECT_EQ(system->numberOfVisibleParticles(), 8);
    EXPECT_FALSE(system->hasVisibilities());
    gl()->glDeleteTextures(1, &texture);
}

TEST_F(KRXParticleSystemTest, DropsTheVisibilitiesWhenEveryParticleIsVisible)
{
    Ref<KRXPlainParticleSystem> system = KRXParticleSystem::createWithParticleSize<KRXPlainParticleSystem>(
        Size::make(10, 10), Size::make(40, 20), Size::make(kWidth, kHeight), 1, 0, 27, nullptr);
    system->setupWithGLTextureTarget(0, false, Size(), false);
    EXPECT_FALSE(system->hasVisibilities());
    EXPECT_EQ(system->numberOfVisibleParticles(), 8);
    EXPECT_TRUE(system->shouldDraw());
    EXPECT_EQ(system->indexPointFromIndex(5), Point::make(1, 1));
    EXPECT_EQ(system->indexFromPoint(Point::make(3, 1)), 7);
}

TEST(KRXParticleManagerTest, StaggersElementsByDirection)
{
    struct Row {
        unsigned count;
        int direction;
        std::vector<int> startSlots;
    };
    const Row rows[] = {
        {4, 2, {1, 0, 0, 1}}, {4, 3, {0, 1, 1, 0}}, {5, 2, {2, 1, 0, 1, 2}}, {4, 1, {3, 2, 1, 0}}, {3, 0, {0, 1, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.count << " elements, direction " << row.direction);
        Ref<KRXParticleManager> manager = KRXParticleManager::create(Range::make(0, row.count), 0.5f, row.direction, 0);
        std::vector<int> startSlots;
        for (unsigned i = 0; i < row.count; ++i)
            startSlots.push_back(manager->shuffledIndexForIndex(int(i)));
        EXPECT_EQ(startSlots, row.startSlots);
    }

    Ref<KRXParticleManager> manager = KRXParticleManager::create(Range::make(10, 3), 0.5f, 0, 0);
    EXPECT_FLOAT_EQ(manager->normalizePercent(0.75f, Range::make(12, 1)), 0.5f);
    EXPECT_FLOAT_EQ(manager->normalizePercent(0.2f, Range::make(12, 1)), 0);
    EXPECT_FLOAT_EQ(manager->normalizePercent(0.25f, Range::make(10, 1)), 0.5f);
    testsupport::CapturedLog log;
    EXPECT_FLOAT_EQ(manager->normalizePercent(0.75f, Range::make(12, 2)), 0);
    EXPECT_TRUE(log.messages().join('\n').contains("range (12, 2) is out of range (10, 3)"));
    EXPECT_EQ(&KRXSessionContext::particleManagerClass(), &KRXParticleManager::staticClass());
    EXPECT_EQ(&KRXSessionContext::transitionCurveClass(), &KRXTransitionCurve::staticClass());
}

TEST(KRXParticleManagerTest, ShufflesOnlyWithinTheWindow)
{
    Ref<MutableArray> indices = MutableArray::make();
    for (int i = 0; i < 20; ++i)
        indices->addObject(Number::fromInt(i));
    Ref<MutableArray> unchanged = KRXParticleManager::shuffleIndices(indices.get(), 1);
    EXPECT_TRUE(unchanged->isEqual(indices.get()));
    srandom(3);
    Ref<MutableArray> shuffled = KRXParticleManager::shuffleIndices(indices.get(), 3);
    srandom(3);
    EXPECT_TRUE(KRXParticleManager::shuffleIndices(indices.get(), 3)->isEqual(shuffled.get()));
    for (std::size_t position = 0; position < shuffled->count(); ++position) {
        // An element moves at most depth − 1 places earlier.
        const int value = objectCast<Number>(shuffled->objectAtIndex(position))->intValue();
        EXPECT_LE(value, int(position) + 2);
    }
}
