// Texture sets made into GL textures and read back. These run on the virtual X server of the test
// launcher; without GL they fail.

#include "KRRTextureSet.h"

#include "KRRProvidesFinalTexture.h"
#include "KRRShadow.h"
#include "PigmaraTestSupport.h"

#include "../kinetra/KRXRecordingDrawable.h"

#include "KRXChunkName.h"
#include "KRXSessionContext.h"
#include "KRXTexturedRectangle.h"

#include "Color.h"
#include "Exception.h"
#include "GLContext.h"
#include "MutableArray.h"

#include <QOpenGLFunctions_2_1>

#include <gtest/gtest.h>

#include <vector>

using pigmaratest::FilledRenderable;
using pigmaratest::RecordingCanvas;

namespace {

/// A final-texture source that answers recording drawables for the stages it knows.
class TextureSetGLSource : public KRRProvidesFinalTexture {
public:
    void willGenerateTexturesFor(KRRTextureSet*) override { ++willGenerate; }
    void didGenerateTexturesFor(KRRTextureSet*) override { ++didGenerate; }
    Ref<KRXTexturedDrawable> finalTextureForStage(int stage, Array* chunks, Array*, KRXSessionContext*) override
    {
        stagesAsked.push_back(stage);
        chunkCounts.push_back(chunks ? int(chunks->count()) : -1);
        if (stage != 1)
            return nullptr;
        return Ref<KRXTexturedDrawable>::adopt(new KRXRecordingDrawable(QStringLiteral("final 1"), Size{10, 10}, &draws));
    }
    Ref<KRXTexturedDrawable> finalTextureForChunk(int stage, KRXSessionContext*) override
    {
        ++chunkRequests;
        return Ref<KRXTexturedDrawable>::adopt(
            new KRXRecordingDrawable(QStringLiteral("stage %1").arg(stage), Size{10, 10}, &draws));
    }

    int willGenerate = 0;
    int didGenerate = 0;
    int chunkRequests = 0;
    std::vector<int> stagesAsked;
    std::vector<int> chunkCounts;
    std::vector<KRXRecordedDraw> draws;
};

class KRRTextureSetGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        canvas = RecordingCanvas::make(Rect::makeXYWH(0, 0, 200, 100));
        canvas->setUsesCompositor(true);
        canvas->setAccelerated(true);
        canvas->ensureSessionContextExists();
        ASSERT_TRUE(canvas->sessionContext()) << "no GL: these tests need an X server with GL (run them through ctest)";
        session = canvas->sessionContext();
    }
    void TearDown() override
    {
        for (const Ref<FilledRenderable>& renderable : renderables)
            renderable->setCanvas(nullptr);
        renderables.clear();
        canvas = nullptr;
    }
    FilledRenderable* addShape(const Rect& rect, const Color& color, bool shadowed = false)
    {
        Ref<FilledRenderable> renderable = FilledRenderable::make(rect);
        renderable->color = Ref<Color>::retain(const_cast<Color*>(&color));
        if (shadowed)
            renderable->setShadow(KRRShadow::create(0, 6, 2, 1, Color::black().get()).get());
        renderable->setCanvas(canvas.get());
        renderables.push_back(renderable);
        return renderable.get();
    }
    /// The first GL tile of the texture read back, rows as uploaded (top first).
    QImage readBack(KRXTexturedDrawable* drawable)
    {
        auto* rectangle = objectCast<KRXTexturedRectangle>(drawable);
        if (!rectangle || rectangle->textureArray().isEmpty())
            return QImage();
        const KRXTextureTile& tile = rectangle->textureArray().tiles[0][0];
        session->makeCurrentContext();
        QOpenGLFunctions_2_1* gl = canvas->openGLContext()->functions();
        QImage image(tile.width, tile.height, QImage::Format_ARGB32_Premultiplied);
        gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
        gl->glBindTexture(rectangle->glTarget(), tile.name);
        gl->glGetTexImage(rectangle->glTarget(), 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, image.bits());
        gl->glBindTexture(rectangle->glTarget(), 0);
        return image;
    }
    /// The pixel at the middle of the first tile.
    QRgb middlePixel(KRXTexturedDrawable* drawable)
    {
        const QImage image = readBack(drawable);
        return image.isNull() ? 0u : image.pixel(image.width() / 2, image.height() / 2);
    }
    static KRXTexturedDrawable* textureAt(const Array& textures, std::size_t index)
    {
        return static_cast<KRXTexturedDrawable*>(textures.objectAtIndex(index).get());
    }

    Ref<RecordingCanvas> canvas;
    KRXSessionContext* session = nullptr;
    std::vector<Ref<FilledRenderable>> renderables;
};

} // namespace

TEST_F(KRRTextureSetGLTest, ARenderableActiveAloneGetsItsShadowInATextureBeneathItsContent)
{
    Ref<Color> red = Color::calibratedRGB(1, 0, 0);
    FilledRenderable* plain = addShape(Rect::makeXYWH(10, 10, 40, 30), *red);
    Ref<KRRTextureSet> plainSet = plain->texture(session);
    EXPECT_EQ(plain->texture(session).get(), plainSet.get()) << "the same session gets the same set";
    ASSERT_FALSE(plainSet->allowsActiveCollapse());
    Ref<Array> plainTextures = plainSet->visibleTextures();
    ASSERT_EQ(plainTextures->count(), 1u);
    EXPECT_EQ(plainSet->textureVisibility(textureAt(*plainTextures, 0)), 2);
    EXPECT_EQ(qRed(middlePixel(textureAt(*plainTextures, 0))), 255);
    EXPECT_FALSE(plainSet->texturesDirty());
    plain->invalidate();
    EXPECT_NE(plain->texture(session).get(), plainSet.get()) << "new content, new set";

    FilledRenderable* shadowed = addShape(Rect::makeXYWH(100, 10, 40, 30), *red, true);
    Ref<KRRTextureSet> set = shadowed->texture(session);
    Ref<Array> textures = set->visibleTextures();
    ASSERT_EQ(textures->count(), 2u);
    const QRgb shadow = middlePixel(textureAt(*textures, 0));
    const QRgb content = middlePixel(textureAt(*textures, 1));
    EXPECT_GT(qAlpha(shadow), 200);
    EXPECT_EQ(qRed(shadow), 0) << "the shadow comes first";
    EXPECT_EQ(qRed(content), 255);
    EXPECT_EQ(qAlpha(content), 255);
    for (std::size_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(set->textureVisibility(textureAt(*textures, index)), 2);
        EXPECT_EQ(set->chunksForTexture(textureAt(*textures, index))->count(), 1u);
    }
}

TEST_F(KRRTextureSetGLTest, NeighbouringLevelsOfOneVisibilityShareATexture)
{
    struct Case {
        const char* name;
        int visibilities[3];
        std::vector<int> textureVisibilities;
        std::vector<std::size_t> chunkCounts;
    };
    const Case cases[] = {
        {"1, 0, 1", {1, 0, 1}, {1}, {2}},
        {"1, 2, 1", {1, 2, 1}, {1, 2, 1}, {1, 1, 1}},
        {"1, 1, 2", {1, 1, 2}, {1, 2}, {2, 1}},
        {"0, 0, 0", {0, 0, 0}, {}, {}},
    };
    Ref<Color> blue = Color::calibratedRGB(0, 0, 1);
    std::vector<FilledRenderable*> shapes;
    for (int z = 0; z < 3; ++z)
        shapes.push_back(addShape(Rect::makeXYWH(10 + 50 * z, 10, 40, 30), *blue));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRRTextureSet> set = KRRTextureSet::create(session, true, 1.0f, nullptr);
        std::vector<Ref<KRXChunkName>> chunks;
        for (int z = 0; z < 3; ++z)
            chunks.push_back(set->addRenderable(shapes[std::size_t(z)], z, 0));
        for (int z = 0; z < 3; ++z)
            set->setChunkVisibility(chunks[std::size_t(z)].get(), c.visibilities[z]);
        set->doneSettingVisibilities();
        Ref<Array> textures = set->visibleTextures();
        ASSERT_EQ(textures->count(), c.textureVisibilities.size());
        for (std::size_t index = 0; index < textures->count(); ++index) {
            SCOPED_TRACE(index);
            EXPECT_EQ(set->textureVisibility(textureAt(*textures, index)), c.textureVisibilities[index]);
            EXPECT_EQ(set->chunksForTexture(textureAt(*textures, index))->count(), c.chunkCounts[index]);
        }
        // Nothing shown makes nothing, and the set stays dirty to try again on the next use.
        EXPECT_EQ(set->texturesDirty(), c.textureVisibilities.empty());
    }
}

TEST_F(KRRTextureSetGLTest, SettledChunksAmongActiveOnesOfAnotherApartGetATextureEach)
{
    Ref<Color> blue = Color::calibratedRGB(0, 0, 1);
    Ref<KRRTextureSet> set = KRRTextureSet::create(session, true, 1.0f, nullptr);
    Ref<KRXChunkName> active = set->addRenderable(addShape(Rect::makeXYWH(10, 10, 20, 20), *blue), 0, 0);
    Ref<KRXChunkName> first = set->addRenderable(addShape(Rect::makeXYWH(40, 10, 20, 20), *blue), 0, 0);
    Ref<KRXChunkName> second = set->addRenderable(addShape(Rect::makeXYWH(70, 10, 20, 20), *blue), 0, 0);
    Ref<KRXChunkName> apart = set->addRenderable(addShape(Rect::makeXYWH(100, 10, 20, 20), *blue), 1, 0);
    set->setChunkVisibility(first.get(), 1);
    set->setChunkVisibility(second.get(), 1);
    set->setChunkVisibility(apart.get(), 3);
    set->doneSettingVisibilities();
    Ref<Array> textures = set->visibleTextures();
    // Each settled chunk alone, the active chunk's content, then the level set apart.
    ASSERT_EQ(textures->count(), 4u);
    EXPECT_EQ(set->chunksForTexture(textureAt(*textures, 0))->firstObject().get(), first.get());
    EXPECT_EQ(set->chunksForTexture(textureAt(*textures, 1))->firstObject().get(), second.get());
    EXPECT_EQ(set->chunksForTexture(textureAt(*textures, 2))->firstObject().get(), active.get());
    EXPECT_EQ(set->textureVisibility(textureAt(*textures, 2)), 2);
    EXPECT_EQ(set->textureVisibility(textureAt(*textures, 3)), 3);
    EXPECT_EQ(set->activeChunkIndices().location, 0u);
    EXPECT_EQ(set->activeChunkIndices().length, 1u);
}

TEST_F(KRRTextureSetGLTest, TexturesCarryTheGlobalOpacityAndPiecesTheirOwnFade)
{
    Ref<Color> green = Color::calibratedRGB(0, 1, 0);
    FilledRenderable* shape = addShape(Rect::makeXYWH(10, 10, 40, 30), *green);
    shape->setOpacity(0.5f);
    Ref<KRRTextureSet> set = KRRTextureSet::create(session, false, 0.5f, nullptr);
    Ref<KRXChunkName> chunk = set->addRenderable(shape, 0, 0);
    set->setChunkVisibility(chunk.get(), 1);
    Ref<Array> textures = set->visibleTextures();
    ASSERT_EQ(textures->count(), 1u);
    KRXTexturedDrawable* texture = textureAt(*textures, 0);
    EXPECT_FLOAT_EQ(texture->opacity(), 0.5f);
    const QRgb pixel = middlePixel(texture);
    EXPECT_EQ(qAlpha(pixel), 255) << "fade 0.5 over global opacity 0.5";
    EXPECT_EQ(qGreen(pixel), 255);

    // The texture lies inside the set's bounds at its offset.
    auto* rectangle = objectCast<KRXTexturedRectangle>(texture);
    ASSERT_TRUE(rectangle);
    EXPECT_EQ(rectangle->offset(), rectangle->offsetFromTextureSet());
    const Rect bounds = set->boundingRect();
    EXPECT_EQ(bounds, Rect::makeXYWH(10, 10, 40, 30));
    // The centre of the texture is that of the shape, relative to the set's origin.
    EXPECT_EQ(rectangle->center(), (Point{20, 15}));
    EXPECT_EQ(set->center(), (Point{20, 15}));
}

TEST_F(KRRTextureSetGLTest, ALaterStageComesFromTheSourceAndDrawsAtTheSetsOffset)
{
    Ref<Color> blue = Color::calibratedRGB(0, 0, 1);
    TextureSetGLSource source;
    Ref<KRRTextureSet> set = KRRTextureSet::create(session, true, 1.0f, &source);
    Ref<KRXChunkName> early = set->addRenderable(addShape(Rect::makeXYWH(10, 10, 20, 20), *blue), 0, 0);
    Ref<KRXChunkName> late = set->addRenderable(addShape(Rect::makeXYWH(40, 10, 20, 20), *blue), 1, 1);
    Ref<KRXChunkName> later = set->addRenderable(addShape(Rect::makeXYWH(70, 10, 20, 20), *blue), 3, 2);
    Ref<KRXChunkName> active = set->addRenderable(addShape(Rect::makeXYWH(100, 10, 20, 20), *blue), 2, 0);
    set->setChunkVisibility(early.get(), 1);
    set->setChunkVisibility(late.get(), 1);
    set->setChunkVisibility(later.get(), 1);
    set->doneSettingVisibilities();
    EXPECT_EQ(source.willGenerate, 1);
    EXPECT_EQ(source.didGenerate, 1);

    // Levels 0 and 1 merge and reach stage 1: the source's texture; level 3 reaches stage 2, which
    // the source leaves to the set, which asks for the stage's own texture.
    Ref<Array> textures = set->visibleTextures();
    ASSERT_EQ(textures->count(), 3u);
    EXPECT_EQ((source.stagesAsked), (std::vector<int>{1, 2}));
    EXPECT_EQ((source.chunkCounts), (std::vector<int>{2, 1}));
    EXPECT_EQ(source.chunkRequests, 1);
    EXPECT_EQ(set->finalTextureForStage(2).get(), textureAt(*textures, 2)) << "the last stage is kept";
    EXPECT_EQ(source.chunkRequests, 1);
    EXPECT_FALSE(set->finalTextureForStage(-1));

    set->setOffset(Point{3, 4});
    set->drawAtOffset(Point{10, 20}, 1.0f, 0.75f, true);
    ASSERT_EQ(source.draws.size(), 2u) << "the recording textures; the GL one draws unseen";
    EXPECT_EQ(source.draws[0].image, QStringLiteral("final 1"));
    EXPECT_EQ(source.draws[1].image, QStringLiteral("stage 2"));
    for (const KRXRecordedDraw& draw : source.draws) {
        EXPECT_EQ(draw.offset, (Point{13, 24}));
        EXPECT_EQ(draw.scale, 1.0f);
        EXPECT_EQ(draw.opacity, 0.75f);
        EXPECT_TRUE(draw.highDetail);
    }

    // Emphasis transforms reach every texture.
    Ref<KRXEmphasisTransform> emphasis = KRXEmphasisTransform::transform();
    set->appendEmphasisEffectTransform(emphasis);
    source.draws.clear();
    set->drawAtOffset(Point{0, 0}, 1.0f, 1.0f, false);
    ASSERT_EQ(source.draws.size(), 2u);
    for (const KRXRecordedDraw& draw : source.draws) {
        ASSERT_EQ(draw.transforms.size(), 1u);
        EXPECT_EQ(draw.transforms[0].get(), emphasis.get());
    }
    EXPECT_THROW(set->singleTextureName(), Exception);
}

TEST_F(KRRTextureSetGLTest, CentresFromTheCreatorAverageOverATexturesChunks)
{
    Ref<Color> blue = Color::calibratedRGB(0, 0, 1);
    Ref<KRRTextureSet> set = KRRTextureSet::create(session, true, 1.0f, nullptr);
    Ref<KRXChunkName> left = set->addRenderable(addShape(Rect::makeXYWH(10, 10, 20, 20), *blue), 0, 0);
    Ref<KRXChunkName> right = set->addRenderable(addShape(Rect::makeXYWH(40, 10, 20, 20), *blue), 0, 0);
    Ref<KRXChunkName> moving = set->addRenderable(addShape(Rect::makeXYWH(70, 30, 20, 20), *blue), 1, 0);
    set->setCenterForChunk(Point{20, 20}, left.get());
    set->setCenterForChunk(Point{50, 40}, right.get());
    set->setCenterForChunk(Point{80, 40}, moving.get());
    ASSERT_TRUE(set->centerForChunk(left.get()));
    EXPECT_FALSE(set->centerForChunk(KRXChunkName::chunkNameWithStage(0, 0, 0, nullptr).get()));
    set->setChunkVisibility(left.get(), 1);
    set->setChunkVisibility(right.get(), 1);
    set->doneSettingVisibilities();

    Ref<Array> textures = set->visibleTextures();
    ASSERT_EQ(textures->count(), 2u);
    const Rect bounds = set->boundingRect();
    ASSERT_EQ(bounds, Rect::makeXYWH(10, 10, 80, 40));
    // The settled texture: the mean of its two chunks' centres, from the set's origin.
    auto* settled = objectCast<KRXTexturedRectangle>(textureAt(*textures, 0));
    ASSERT_TRUE(settled);
    EXPECT_EQ(settled->center(), (Point{35 - 10, 30 - 10}));
    // The whole set is centred on its active textures' custom centres.
    EXPECT_EQ(set->center(), (Point{80 - 10, 40 - 10}));
}
