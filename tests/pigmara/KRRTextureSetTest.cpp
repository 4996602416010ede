// The texture set's chunk bookkeeping and the flattening of compositor bitmaps, which need no GL:
// a set without a session keeps chunks and composites pieces but uploads nothing.

#include "KRRTextureSet.h"

#include "KRREffectGroupRenderable.h"
#include "KRRShadow.h"
#include "PigmaraTestSupport.h"

#include "KRXChunkName.h"

#include "Color.h"
#include "MutableArray.h"
#include "Number.h"
#include "PointerValue.h"
#include "WeakRef.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using pigmaratest::FilledRenderable;
using pigmaratest::RecordingCanvas;
using pigmaratest::TestEffectGroupOwner;

namespace {

/// A bitmap record of one colour over its whole frame, with the clip given.
struct TextureSetPiece {
    TextureSetPiece(int minX, int minY, int width, int height, std::uint32_t argb, float fade)
        : pixels(std::size_t(width) * std::size_t(height), argb)
    {
        info.colorData = reinterpret_cast<std::uint8_t*>(pixels.data());
        info.colorBytesPerRow = 4 * width;
        info.frameMinX = info.clipMinX = minX;
        info.frameMaxX = info.clipMaxX = minX + width - 1;
        info.frameMinY = info.clipMinY = minY;
        info.frameMaxY = info.clipMaxY = minY + height - 1;
        info.bitmapType = KRRBitmapTypeColor;
        info.fade = fade;
    }
    std::vector<std::uint32_t> pixels;
    _KRRLayerInfo info;
};

std::uint32_t textureSetPixel(const KRRTextureSet::Composite& composite, int x, int y)
{
    const _KRRLayerInfo& info = composite.info;
    return reinterpret_cast<const std::uint32_t*>(info.colorData + y * info.colorBytesPerRow)[x];
}

/// Renderables on a canvas that composites, without GL.
class KRRTextureSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        canvas = RecordingCanvas::make(Rect::makeXYWH(0, 0, 200, 120));
        canvas->setUsesCompositor(true);
        set = KRRTextureSet::create(nullptr, false, 1.0f, nullptr);
    }
    void TearDown() override
    {
        for (const Ref<FilledRenderable>& renderable : renderables)
            renderable->setCanvas(nullptr);
    }
    FilledRenderable* addShape(const Rect& rect, bool shadowed)
    {
        Ref<FilledRenderable> renderable = FilledRenderable::make(rect);
        if (shadowed)
            renderable->setShadow(KRRShadow::create(0, 4, 2, 1, Color::black().get()).get());
        renderable->setCanvas(canvas.get());
        renderables.push_back(renderable);
        return renderable.get();
    }
    /// The records the renderable's layer hands out, after preparing it.
    static std::vector<_KRRLayerInfo*> piecesOf(KRRRenderable* renderable)
    {
        renderable->setAllowsTiling(false);
        renderable->prepareToDraw();
        Ref<MutableArray> array = MutableArray::make();
        renderable->addLayersToArray(array.get());
        std::vector<_KRRLayerInfo*> pieces;
        for (const Ref<Object>& object : *array)
            pieces.push_back(static_cast<_KRRLayerInfo*>(
                const_cast<void*>(objectCast<PointerValue>(object.get())->pointerValue())));
        return pieces;
    }

    Ref<RecordingCanvas> canvas;
    Ref<KRRTextureSet> set;
    std::vector<Ref<FilledRenderable>> renderables;
};

} // namespace

TEST_F(KRRTextureSetTest, AGlobalOpacityNearZeroIsStoredAsOneHundredth)
{
    const struct {
        float given;
        float stored;
    } cases[] = {{0.0f, 0.01f}, {0.02f, 0.01f}, {-1.0f, 0.01f}, {0.021f, 0.021f}, {0.5f, 0.5f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        Ref<KRRTextureSet> faded = KRRTextureSet::create(nullptr, false, c.given, nullptr);
        EXPECT_FLOAT_EQ(faded->globalOpacity(), c.stored);
        EXPECT_FLOAT_EQ(faded->opacity(), c.stored);
    }
}

TEST_F(KRRTextureSetTest, KeepsChunksByZOrderWithTheirRenderables)
{
    FilledRenderable* back = addShape(Rect::makeXYWH(10, 10, 20, 20), false);
    FilledRenderable* front = addShape(Rect::makeXYWH(40, 10, 20, 20), false);
    Ref<KRXChunkName> high = set->addRenderable(front, 5, 2);
    Ref<KRXChunkName> low = set->addRenderable(back, -1, 0);
    Ref<KRXChunkName> sameLevel = set->addRenderables(Array::make({Ref<Object>::retain(back)}), 5, 1);

    EXPECT_EQ(high->index(), 0);
    EXPECT_EQ(low->index(), 1);
    EXPECT_EQ(sameLevel->index(), 2);
    EXPECT_EQ(set->chunkStages(), 2);
    EXPECT_FALSE(back->allowsTiling()) << "each renderable gets a single tile";
    EXPECT_TRUE(set->texturesDirty());

    Ref<Array> zValues = set->sortedZValues();
    ASSERT_EQ(zValues->count(), 2u);
    EXPECT_EQ(objectCast<Number>(zValues->objectAtIndex(0).get())->intValue(), -1);
    EXPECT_EQ(objectCast<Number>(zValues->objectAtIndex(1).get())->intValue(), 5);
    Ref<Array> atFive = set->chunksAtZ(5);
    ASSERT_EQ(atFive->count(), 2u);
    EXPECT_EQ(atFive->objectAtIndex(0).get(), high.get());
    EXPECT_EQ(atFive->objectAtIndex(1).get(), sameLevel.get());
    EXPECT_FALSE(set->chunksAtZ(3));
    EXPECT_EQ(set->renderablesForChunk(low.get())->firstObject().get(), back);
    EXPECT_EQ(set->chunks()->count(), 3u);

    // Fresh chunks are active; a chunk of another set counts as hidden there, whatever its index.
    EXPECT_EQ(set->chunkVisibility(high.get()), 2);
    Ref<KRXChunkName> stranger = KRXChunkName::chunkNameWithStage(0, 0, 0, nullptr);
    EXPECT_EQ(set->chunkVisibility(stranger.get()), 0);
    EXPECT_FALSE(set->renderablesForChunk(stranger.get()));
    set->setChunkVisibility(stranger.get(), 1);
    EXPECT_EQ(set->chunkVisibility(stranger.get()), 0);

    // The bounds cover the renderables' areas in device pixels.
    EXPECT_EQ(set->boundingRect(), Rect::makeXYWH(10, 10, 50, 20));
}

TEST_F(KRRTextureSetTest, KeepingShadowsWithTheirLayersTurnsActiveCollapseOff)
{
    Ref<KRRTextureSet> collapsing = KRRTextureSet::create(nullptr, true, 1.0f, nullptr);
    EXPECT_TRUE(collapsing->allowsActiveCollapse());
    collapsing->setKeepShadowWithLayer(true);
    EXPECT_FALSE(collapsing->allowsActiveCollapse());
    collapsing->setKeepShadowWithLayer(false);
    EXPECT_TRUE(collapsing->allowsActiveCollapse());
}

TEST_F(KRRTextureSetTest, SettledChunksLeaveTheActiveRangeUnset)
{
    Ref<KRXChunkName> chunk = set->addRenderable(addShape(Rect::makeXYWH(10, 10, 20, 20), false), 0, 0);
    set->setChunkVisibility(chunk.get(), 1);
    set->doneSettingVisibilities();
    EXPECT_EQ(set->activeChunkIndices().location, 2147483647u);
    EXPECT_EQ(set->activeChunkIndices().length, 2147483649u);
    EXPECT_EQ(set->visibleTextures()->count(), 0u) << "no session, no texture";

    set->setChunkVisibility(chunk.get(), 2);
    set->doneSettingVisibilities();
    EXPECT_EQ(set->activeChunkIndices().location, 0u);
    EXPECT_EQ(set->activeChunkIndices().length, 1u);
}

TEST_F(KRRTextureSetTest, StylesPickPiecesFrontToBack)
{
    FilledRenderable* back = addShape(Rect::makeXYWH(10, 10, 30, 20), true);
    FilledRenderable* front = addShape(Rect::makeXYWH(50, 10, 30, 20), true);
    const std::vector<_KRRLayerInfo*> backPieces = piecesOf(back);
    const std::vector<_KRRLayerInfo*> frontPieces = piecesOf(front);
    ASSERT_EQ(backPieces.size(), 2u) << "content and shadow";
    ASSERT_EQ(frontPieces.size(), 2u);
    Ref<Array> one = Array::make({Ref<Object>::retain(back)});
    Ref<Array> both = Array::make({Ref<Object>::retain(back), Ref<Object>::retain(front)});

    using Pieces = std::vector<_KRRLayerInfo*>;
    EXPECT_EQ(set->piecesForRenderables(*one, KRRTextureSet::StyleShadowsOnly), Pieces{backPieces[1]});
    EXPECT_EQ(set->piecesForRenderables(*one, KRRTextureSet::StyleContentWithoutShadows), Pieces{backPieces[0]});
    // Composited from the end: the shadow beneath the content.
    EXPECT_EQ(set->piecesForRenderables(*one, KRRTextureSet::StyleContentWithOwnShadows), backPieces);
    EXPECT_EQ(set->piecesForRenderables(*both, KRRTextureSet::StyleContentWithOwnShadows),
              (Pieces{frontPieces[0], frontPieces[1], backPieces[0], backPieces[1]}));
    // Style 2 puts both shadows beneath both contents.
    EXPECT_EQ(set->piecesForRenderables(*both, KRRTextureSet::StyleShadowsBelowContent),
              (Pieces{frontPieces[0], backPieces[0], frontPieces[1], backPieces[1]}));

    set->setIgnoreShadows(true);
    EXPECT_TRUE(set->piecesForRenderables(*both, KRRTextureSet::StyleShadowsOnly).empty());
    EXPECT_EQ(set->piecesForRenderables(*one, KRRTextureSet::StyleContentWithOwnShadows), Pieces{backPieces[0]});
    EXPECT_EQ(set->piecesForRenderables(*one, KRRTextureSet::StyleShadowsBelowContent), Pieces{backPieces[0]});
}

TEST_F(KRRTextureSetTest, AnEffectGroupsOwnPictureIsNeverTakenForAShadow)
{
    TestEffectGroupOwner owner;
    Ref<KRREffectGroupRenderable> group = KRREffectGroupRenderable::create(&owner);
    FilledRenderable* member = addShape(Rect::makeXYWH(10, 10, 30, 20), false);
    member->setCanvas(nullptr);
    group->setRenderables(Array::make({Ref<Object>::retain(member)}).get());
    group->setBlendMode(1);
    group->setCanvas(canvas.get());
    const std::vector<_KRRLayerInfo*> groupPieces = piecesOf(group.get());
    ASSERT_EQ(groupPieces.size(), 1u);
    Ref<Array> groups = Array::make({group});
    // A plain renderable without a shadow gives style 0 nothing; the group's picture goes first.
    EXPECT_EQ(set->piecesForRenderables(*groups, KRRTextureSet::StyleShadowsOnly), groupPieces);
    EXPECT_EQ(set->piecesForRenderables(*groups, KRRTextureSet::StyleContentWithoutShadows), groupPieces);
    EXPECT_EQ(set->piecesForRenderables(*groups, KRRTextureSet::StyleShadowsBelowContent), groupPieces);
    Ref<Array> plain = Array::make({Ref<Object>::retain(addShape(Rect::makeXYWH(10, 10, 20, 20), false))});
    EXPECT_TRUE(set->piecesForRenderables(*plain, KRRTextureSet::StyleShadowsOnly).empty());
    group->setCanvas(nullptr);
    group->setRenderables(nullptr);
}

TEST_F(KRRTextureSetTest, CompositesPiecesIntoTheUnionOfTheirClips)
{
    TextureSetPiece red(0, 0, 2, 2, 0xFFFF0000u, 1.0f);
    TextureSetPiece blue(5, 3, 2, 2, 0xFF0000FFu, 0.5f);
    // The same area as the red piece, under it (later in the list is drawn first).
    TextureSetPiece green(0, 0, 2, 2, 0xFF00FF00u, 1.0f);
    KRRTextureSet::Composite composite
        = KRRTextureSet::layerAndShadowInfoForLayers({&red.info, &blue.info, &green.info}, 0.5f);
    const _KRRLayerInfo& info = composite.info;
    EXPECT_EQ(info.frameMinX, 0);
    EXPECT_EQ(info.frameMaxX, 6);
    EXPECT_EQ(info.frameMinY, 0);
    EXPECT_EQ(info.frameMaxY, 4);
    EXPECT_EQ(info.clipMaxX, 6);
    EXPECT_EQ(info.colorBytesPerRow, 32) << "7 pixels padded to 16 bytes";
    EXPECT_EQ(composite.colorData.size(), 5 * 32);
    EXPECT_EQ(info.bitmapType, KRRBitmapTypeColor);
    EXPECT_EQ(info.fade, 1.0f);
    EXPECT_EQ(KRRTextureSet::computeClipOffset(info), 0);

    EXPECT_EQ(textureSetPixel(composite, 0, 0), 0xFFFF0000u) << "the first piece lies on top";
    // A fade of 0.5 under a global opacity of 0.5 is composited fully.
    EXPECT_EQ(textureSetPixel(composite, 5, 3), 0xFF0000FFu);
    EXPECT_EQ(textureSetPixel(composite, 6, 4), 0xFF0000FFu);
    EXPECT_EQ(textureSetPixel(composite, 3, 2), 0u) << "transparent between the pieces";
    EXPECT_EQ(textureSetPixel(composite, 6, 0), 0u);
}

TEST_F(KRRTextureSetTest, FadedOutPiecesAreCompositedAtOneHundredthOverTheGlobalOpacity)
{
    TextureSetPiece gone(0, 0, 1, 1, 0xFFFFFFFFu, 0.0f);
    KRRTextureSet::Composite composite = KRRTextureSet::layerAndShadowInfoForLayers({&gone.info}, 0.5f);
    EXPECT_FLOAT_EQ(gone.info.fade, 0.01f) << "the piece's own record is raised";
    EXPECT_NEAR(int(textureSetPixel(composite, 0, 0) >> 24), 5, 1) << "0.01 / 0.5 of full alpha";
}

TEST_F(KRRTextureSetTest, AlphaPiecesPaintBlackThroughTheirCoverage)
{
    std::vector<std::uint8_t> coverage = {255, 128, 0, 0, 64, 0, 0, 0};
    _KRRLayerInfo mask;
    mask.alphaData = coverage.data();
    mask.alphaBytesPerRow = 4;
    mask.frameMinX = 10;
    mask.frameMaxX = 13;
    mask.frameMinY = 20;
    mask.frameMaxY = 21;
    // Only the first two columns are shown.
    mask.clipMinX = 10;
    mask.clipMaxX = 11;
    mask.clipMinY = 20;
    mask.clipMaxY = 21;
    mask.bitmapType = KRRBitmapTypeAlpha;
    mask.fade = 1.0f;
    EXPECT_EQ(KRRTextureSet::computeClipOffset(mask), 0);
    KRRTextureSet::Composite composite = KRRTextureSet::layerAndShadowInfoForLayers({&mask}, 1.0f);
    EXPECT_EQ(composite.info.frameMaxX - composite.info.frameMinX + 1, 2);
    EXPECT_EQ(textureSetPixel(composite, 0, 0), 0xFF000000u);
    EXPECT_NEAR(int(textureSetPixel(composite, 1, 0) >> 24), 128, 1);
    EXPECT_EQ(textureSetPixel(composite, 1, 0) & 0x00FFFFFFu, 0u);
    EXPECT_NEAR(int(textureSetPixel(composite, 0, 1) >> 24), 64, 1);

    mask.clipMinX = 11;
    mask.clipMinY = 21;
    EXPECT_EQ(KRRTextureSet::computeClipOffset(mask), 1 + 4);
}

TEST_F(KRRTextureSetTest, ARenderablesOwnSetKeepsItButNotTheOtherWayRound)
{
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(10, 10, 20, 20));
    WeakRef<FilledRenderable> watch(renderable);
    Ref<KRRTextureSet> own = renderable->texture(nullptr);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->chunks()->count(), 1u);
    EXPECT_EQ(own->renderablesForChunk(static_cast<const KRXChunkName*>(own->chunks()->firstObject().get()))
                  ->firstObject()
                  .get(),
              renderable.get());
    EXPECT_EQ(renderable->texture(nullptr).get(), own.get());
    EXPECT_FALSE(own->allowsActiveCollapse());
    EXPECT_FLOAT_EQ(own->globalOpacity(), 1.0f);

    // The set keeps its renderable while an effect holds the set; once nobody does, both go.
    renderable = nullptr;
    EXPECT_FALSE(watch.expired());
    own = nullptr;
    EXPECT_TRUE(watch.expired());
}
