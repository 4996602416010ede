#include "KRRTextureSet.h"

#include "KRRCanvas.h"
#include "KRREffectGroupRenderable.h"
#include "KRRProvidesFinalTexture.h"
#include "KRRReflectionRenderable.h"
#include "KRRRenderable.h"
#include "KRRRenderableRef.h"
#include "KRRUtility.h"

#include "KRXChunkName.h"
#include "KRXLog.h"
#include "KRXRectCollection.h"
#include "KRXSessionContext.h"
#include "KRXTexturedRectangle.h"

#include "KRULog.h"

#include "Array.h"
#include "AttributedString.h"
#include "Data.h"
#include "Dictionary.h"
#include "Exception.h"
#include "Format.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "PointerValue.h"
#include "String.h"
#include "Value.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstdint>

TV_DEFINE_CLASS(KRRTextureSet, KRXChunkableTexture)

namespace {

const QString kTextureInfoCategory = QStringLiteral("KRX_LogTextureInfo");
const QString kLabelKey = QStringLiteral("kKRXLabel");
const QString kAttributedLabelKey = QStringLiteral("kKRXAttributedLabel");
const QString kTextRowRangeKey = QStringLiteral("kKRXTextRowRange");

// The visibilities an effect gives chunks.
constexpr int kHidden = 0;
constexpr int kSettled = 1;
constexpr int kActive = 2;
constexpr int kSettledApart = 3;

// The kinds of z-order level the rebuild tells apart.
constexpr int kLevelSettled = 10;
constexpr int kLevelActive = 11;
constexpr int kLevelSettledApart = 12;
constexpr int kLevelMixed = 13;

int visibilityOfLevelKind(int kind)
{
    switch (kind) {
    case kLevelSettled:
        return kSettled;
    case kLevelSettledApart:
        return kSettledApart;
    default:
        return kActive;
    }
}

float textureSetViewScale(const KRRRenderable* renderable)
{
    return renderable && renderable->canvas() ? renderable->canvas()->viewScale() : 1.0f;
}

Ref<Array> textureSetCopy(const Array& array)
{
    return Array::make(std::vector<Ref<Object>>(array.begin(), array.end()));
}

/// The union in the texture set's way: the first rectangle is taken whole, later ones united.
void textureSetUnite(Rect& total, bool& hasAny, const Rect& rect)
{
    total = hasAny ? unionRect(total, rect) : rect;
    hasAny = true;
}

} // namespace

Ref<KRRTextureSet> KRRTextureSet::create(KRXSessionContext* session, bool allowActiveCollapse, float globalOpacity,
                                         KRRProvidesFinalTexture* finalTextureSource)
{
    return Ref<KRRTextureSet>::adopt(new KRRTextureSet(session, allowActiveCollapse, globalOpacity, finalTextureSource));
}

KRRTextureSet::KRRTextureSet(KRXSessionContext* session, bool allowActiveCollapse, float globalOpacity,
                             KRRProvidesFinalTexture* finalTextureSource)
    : m_session(Ref<KRXSessionContext>::retain(session))
    , m_finalSource(finalTextureSource)
    , m_allowActiveCollapse(allowActiveCollapse)
    , m_subBounds(KRXRectCollection::rectCollection())
    , m_allChunks(MutableArray::make())
    , m_textures(MutableArray::make())
{
    if (m_session)
        m_tdUniqueID = m_session->newTDUniqueID();
    // The bitmaps are composited at fade / global opacity, so it must never reach 0.
    m_globalOpacity = globalOpacity <= 0.02f ? 0.01f : globalOpacity;
    m_opacity = m_globalOpacity;
}

KRRTextureSet::~KRRTextureSet() = default;

// Adding chunks.

Ref<KRXChunkName> KRRTextureSet::addRenderables(Ref<Array> renderables, int zOrder, int chunkStage,
                                                Dictionary* renderableAttributes)
{
    if (!renderables)
        renderables = Array::make();
    KRXLogIf(kTextureInfoCategory, 100, "renderables: %@ chunkStage: %d", renderables.get(), chunkStage);
    m_texturesDirty = true;
    for (const Ref<Object>& object : *renderables) {
        auto* renderable = objectCast<KRRRenderable>(object.get());
        if (!renderable)
            continue;
        // One tile a renderable, so that each hands out one bitmap per piece.
        renderable->setAllowsTiling(false);
        m_subBounds->addRect(KRRMultiplyRectScalar(renderable->erasableBounds(), textureSetViewScale(renderable)));
    }
    recomputeBounds();
    Ref<KRXChunkName> chunk
        = KRXChunkName::chunkNameWithStage(chunkStage, zOrder, m_chunkNameIndex++, renderableAttributes);
    m_allChunks->addObject(chunk);
    m_chunkVisibility[chunk.get()] = kActive;
    m_maxChunkStage = std::max(m_maxChunkStage, chunkStage);
    m_renderablesForChunk.push_back(renderables);
    Ref<MutableArray>& level = m_chunksAtZ[zOrder];
    if (!level)
        level = MutableArray::make();
    level->addObject(chunk);
    return chunk;
}

Ref<KRXChunkName> KRRTextureSet::addRenderable(KRRRenderable* renderable, int zOrder, int chunkStage,
                                               Dictionary* renderableAttributes)
{
    Ref<Array> renderables = renderable ? Array::make({Ref<Object>::retain(renderable)}) : Array::make();
    return addRenderables(std::move(renderables), zOrder, chunkStage, renderableAttributes);
}

void KRRTextureSet::setCenterForChunk(Point center, const KRXChunkName* chunk)
{
    if (chunk)
        m_centerForChunk[chunk] = center;
}

Ref<Object> KRRTextureSet::centerForChunk(const KRXChunkName* chunk) const
{
    auto found = m_centerForChunk.find(chunk);
    return found == m_centerForChunk.end() ? nullptr : Ref<Object>(Value::fromPoint(found->second));
}

// Queries.

Ref<Array> KRRTextureSet::chunks() const
{
    return textureSetCopy(*m_allChunks);
}

Ref<Array> KRRTextureSet::sortedZValues() const
{
    Ref<MutableArray> values = MutableArray::make();
    for (const auto& [zOrder, level] : m_chunksAtZ)
        values->addObject(Number::fromInt(zOrder));
    return values;
}

Ref<Array> KRRTextureSet::chunksAtZ(int zOrder) const
{
    auto found = m_chunksAtZ.find(zOrder);
    return found == m_chunksAtZ.end() ? nullptr : Ref<Array>(found->second);
}

Ref<Array> KRRTextureSet::renderablesForChunk(const KRXChunkName* chunk) const
{
    if (!chunk || chunk->index() < 0 || std::size_t(chunk->index()) >= m_renderablesForChunk.size())
        return nullptr;
    // A chunk name of another set may carry a valid index; only this set's own names count.
    if (!m_chunkVisibility.count(chunk))
        return nullptr;
    return m_renderablesForChunk[std::size_t(chunk->index())];
}

void KRRTextureSet::setChunkVisibility(const KRXChunkName* chunk, int visibility)
{
    auto found = m_chunkVisibility.find(chunk);
    if (found != m_chunkVisibility.end())
        found->second = visibility;
}

int KRRTextureSet::chunkVisibility(const KRXChunkName* chunk) const
{
    auto found = m_chunkVisibility.find(chunk);
    return found == m_chunkVisibility.end() ? kHidden : found->second;
}

Ref<Array> KRRTextureSet::visibleTextures()
{
    rebuildIfDirty();
    return m_textures;
}

int KRRTextureSet::textureVisibility(const KRXTexturedDrawable* texture) const
{
    auto found = m_textureVisibility.find(texture);
    return found == m_textureVisibility.end() ? kHidden : found->second;
}

Ref<Array> KRRTextureSet::chunksForTexture(const KRXTexturedDrawable* texture) const
{
    auto found = m_chunksForTexture.find(texture);
    return found == m_chunksForTexture.end() ? nullptr : found->second;
}

// Rebuilding.

void KRRTextureSet::rebuildIfDirty()
{
    if (m_texturesDirty)
        doneSettingVisibilities();
}

void KRRTextureSet::doneSettingVisibilities()
{
    if (m_finalSource)
        m_finalSource->willGenerateTexturesFor(this);
    m_textures->removeAllObjects();
    m_textureVisibility.clear();
    m_chunksForTexture.clear();

    bool anyThree = false;
    for (const Ref<Object>& chunk : *m_allChunks) {
        if (chunkVisibility(static_cast<const KRXChunkName*>(chunk.get())) == kSettledApart) {
            anyThree = true;
            break;
        }
    }

    Ref<MutableArray> pendingRenderables = MutableArray::make();
    Ref<MutableArray> pendingChunks = MutableArray::make();
    auto flush = [&](int visibility, int style) {
        flattenRenderables(*pendingRenderables, visibility, *pendingChunks, style, true);
    };
    auto renderablesOf = [&](const KRXChunkName* chunk) -> Ref<Array> {
        Ref<Array> renderables = renderablesForChunk(chunk);
        return renderables ? renderables : Array::make();
    };
    // One chunk made into a texture of its own, at its own visibility.
    auto flattenAlone = [&](const Ref<Object>& chunk, int style) {
        const auto* name = static_cast<const KRXChunkName*>(chunk.get());
        Ref<MutableArray> renderables = MutableArray::make();
        renderables->addObjectsFromArray(*renderablesOf(name));
        Ref<MutableArray> alone = MutableArray::make({chunk});
        flattenRenderables(*renderables, chunkVisibility(name), *alone, style, false);
    };
    auto appendPending = [&](const Ref<Object>& chunk) {
        pendingChunks->addObject(chunk);
        pendingRenderables->addObjectsFromArray(*renderablesOf(static_cast<const KRXChunkName*>(chunk.get())));
    };
    // Signed 32-bit bounds of the text indexes of active chunks.
    std::int64_t activeMinimum = INT_MAX;
    std::int64_t activeMaximum = -1;
    auto widenActiveRange = [&](const KRXChunkName* chunk) {
        const Range range = chunk->range();
        activeMinimum = std::min<std::int64_t>(activeMinimum, range.location);
        activeMaximum = std::max<std::int64_t>(activeMaximum, std::int64_t(range.location) + range.length - 1);
    };

    int previous = kLevelSettled;
    const std::size_t zCount = m_chunksAtZ.size();
    for (const auto& [zOrder, level] : m_chunksAtZ) {
        bool has1 = false;
        bool has2 = false;
        bool has3 = false;
        for (const Ref<Object>& chunk : *level) {
            const int visibility = chunkVisibility(static_cast<const KRXChunkName*>(chunk.get()));
            has1 |= visibility == kSettled;
            has2 |= visibility == kActive;
            has3 |= visibility == kSettledApart;
        }
        const int shown = int(has1) + int(has2) + int(has3);
        if (shown == 0)
            continue;
        int kind = kLevelMixed;
        if (shown == 1 && has1)
            kind = kLevelSettled;
        else if (shown == 1 && has3)
            kind = kLevelSettledApart;
        else if (shown == 1 && has2)
            kind = m_allowActiveCollapse ? kLevelActive : kLevelMixed;

        if (kind != kLevelMixed) {
            if (kind != previous)
                flush(visibilityOfLevelKind(previous), StyleContentWithOwnShadows);
            // A set of one all-active level makes that level's texture with its shadows beneath.
            if (!(kind == kLevelActive && zCount == 1)) {
                for (const Ref<Object>& chunk : *level) {
                    const auto* name = static_cast<const KRXChunkName*>(chunk.get());
                    const int visibility = chunkVisibility(name);
                    if (visibility == kHidden)
                        continue;
                    if (kind == kLevelActive && visibility == kActive)
                        widenActiveRange(name);
                    appendPending(chunk);
                }
                previous = kind;
                continue;
            }
        }

        // A mixed level, or the single all-active one: its animating chunks get textures of their own.
        flush(visibilityOfLevelKind(previous), StyleContentWithOwnShadows);
        Ref<MutableArray> animating = MutableArray::make();
        for (const Ref<Object>& chunk : *level) {
            const auto* name = static_cast<const KRXChunkName*>(chunk.get());
            const int visibility = chunkVisibility(name);
            if (visibility == kActive) {
                animating->addObject(chunk);
                widenActiveRange(name);
            } else if (visibility == kSettledApart) {
                animating->addObject(chunk);
            } else if (visibility == kSettled) {
                appendPending(chunk);
            }
        }
        int style = StyleContentWithOwnShadows;
        if (m_keepShadowWithLayer) {
            style = StyleContentWithOwnShadows;
        } else if (pendingChunks->count() == 0 && m_allowActiveCollapse) {
            style = StyleShadowsBelowContent;
        } else {
            // The shadows of the animating chunks apart, beneath the settled content.
            for (const Ref<Object>& chunk : *animating) {
                flattenAlone(chunk, StyleShadowsOnly);
            }
            if (!anyThree) {
                flush(kSettled, StyleShadowsBelowContent);
            } else {
                for (const Ref<Object>& chunk : *pendingChunks) {
                    flattenAlone(chunk, StyleShadowsBelowContent);
                }
                pendingRenderables->removeAllObjects();
                pendingChunks->removeAllObjects();
            }
            style = StyleContentWithoutShadows;
        }
        if (kind == kLevelMixed) {
            if (!m_shadowsOnly) {
                for (const Ref<Object>& chunk : *animating) {
                    flattenAlone(chunk, style);
                }
            }
        } else {
            Ref<MutableArray> renderables = MutableArray::make();
            for (const Ref<Object>& chunk : *animating)
                renderables->addObjectsFromArray(*renderablesOf(static_cast<const KRXChunkName*>(chunk.get())));
            flattenRenderables(*renderables, kActive, *animating, StyleShadowsBelowContent, false);
        }
        previous = kind;
    }
    flush(visibilityOfLevelKind(previous), m_shadowsOnly ? StyleShadowsOnly : StyleContentWithOwnShadows);

    // In 32-bit unsigned arithmetic, as the range is: no active chunk gives (2147483647, 2147483649).
    m_activeChunkIndices.location = std::uint32_t(activeMinimum);
    m_activeChunkIndices.length = std::uint32_t(activeMaximum) - std::uint32_t(activeMinimum) + 1u;

    recomputeCenterForSubtextures();
    if (m_finalSource)
        m_finalSource->didGenerateTexturesFor(this);
}

void KRRTextureSet::flattenRenderables(MutableArray& renderables, int visibility, MutableArray& chunks, int style,
                                       bool clear)
{
    if (renderables.count() == 0)
        return;
    m_texturesDirty = false;

    Ref<MutableDictionary> merged = MutableDictionary::make();
    QString labels;
    bool hasLabel = false;
    Ref<MutableAttributedString> attributedLabel = MutableAttributedString::make();
    Range rowRange = Range::make(UINT32_MAX, 0);
    bool hasRowRange = false;
    int highestStage = 0;
    for (const Ref<Object>& object : chunks) {
        const auto* chunk = static_cast<const KRXChunkName*>(object.get());
        highestStage = std::max(highestStage, chunk->stage());
        Dictionary* attributes = chunk->chunkAttributes();
        if (!attributes)
            continue;
        if (Ref<Object> label = attributes->objectForKey(kLabelKey)) {
            if (auto* text = objectCast<String>(label.get())) {
                labels += text->string();
                hasLabel = true;
            }
            if (Ref<AttributedString> attributed = attributes->objectForKeyAs<AttributedString>(kAttributedLabelKey))
                attributedLabel->appendAttributedString(*attributed);
            if (Ref<Value> range = attributes->objectForKeyAs<Value>(kTextRowRangeKey)) {
                rowRange = hasRowRange ? unionRange(rowRange, range->rangeValue()) : range->rangeValue();
                hasRowRange = true;
            }
        }
        merged->addEntriesFromDictionary(*attributes);
    }

    Ref<KRXTexturedDrawable> texture;
    if (visibility == kSettled && m_finalSource && highestStage > 0) {
        texture = m_finalSource->finalTextureForStage(highestStage, &chunks, &renderables, m_session.get());
        if (!texture)
            texture = finalTextureForStage(highestStage);
    }
    if (!texture)
        texture = createTextureFromRenderables(renderables, style);

    if (texture) {
        m_textures->addObject(texture);
        m_textureVisibility[texture.get()] = visibility;
        m_chunksForTexture[texture.get()] = textureSetCopy(chunks);
        if (auto* rectangle = objectCast<KRXTexturedRectangle>(texture.get())) {
            if (hasLabel) {
                merged->setObject(String::make(labels), kLabelKey);
                if (attributedLabel->length() > 0)
                    merged->setObject(attributedLabel, kAttributedLabelKey);
                merged->setObject(Value::fromRange(rowRange), kTextRowRangeKey);
            }
            rectangle->setTextureAttributes(merged);
        }
        if (Ref<Array> transforms = emphasisEffectTransforms())
            texture->setEmphasisEffectTransforms(transforms.get());
    }
    if (clear) {
        renderables.removeAllObjects();
        chunks.removeAllObjects();
    }
}

void KRRTextureSet::recomputeCenterForSubtextures()
{
    if (m_allChunks->count() == 0) {
        m_center = Point::zero();
        for (const Ref<Object>& object : *m_textures) {
            if (auto* rectangle = objectCast<KRXTexturedRectangle>(object.get()))
                rectangle->setCenter(m_center);
        }
        return;
    }
    const auto* lastChunk = static_cast<const KRXChunkName*>(m_allChunks->lastObject().get());
    Ref<Array> lastRenderables = renderablesForChunk(lastChunk);
    const float scale
        = textureSetViewScale(lastRenderables ? objectCast<KRRRenderable>(lastRenderables->lastObject().get()) : nullptr);

    // The area of every chunk in canvas units.
    std::unordered_map<const KRXChunkName*, Rect> areas;
    Rect total;
    bool hasTotal = false;
    for (const Ref<Object>& object : *m_allChunks) {
        const auto* chunk = static_cast<const KRXChunkName*>(object.get());
        Rect area;
        bool hasArea = false;
        for (const Ref<Object>& member : *renderablesForChunk(chunk)) {
            auto* renderable = objectCast<KRRRenderable>(member.get());
            if (auto* group = objectCast<KRREffectGroupRenderable>(renderable)) {
                // A group of one stands for its member.
                Array* members = group->renderables();
                if (members && members->count() == 1)
                    renderable = KRRRenderableOfMember(members->firstObject().get());
            }
            if (!renderable || objectCast<KRRReflectionRenderable>(renderable))
                continue;
            Rect bounds = renderable->alignmentBounds();
            if (renderable->hasClipRect())
                bounds = intersectionRect(bounds, renderable->clipRect());
            textureSetUnite(area, hasArea, bounds);
        }
        areas[chunk] = area;
        if (hasArea)
            textureSetUnite(total, hasTotal, area);
    }

    const Point slide = slideOrigin();
    Point activeSum = Point::zero();
    int activeCount = 0;
    for (const Ref<Object>& object : *m_textures) {
        auto* texture = static_cast<KRXTexturedDrawable*>(object.get());
        Ref<Array> textureChunks = chunksForTexture(texture);
        if (!textureChunks || textureChunks->count() == 0)
            continue;
        Rect area = areas[static_cast<const KRXChunkName*>(textureChunks->lastObject().get())];
        bool custom = false;
        Point centreSum = Point::zero();
        int centres = 0;
        for (const Ref<Object>& chunkObject : *textureChunks) {
            const auto* chunk = static_cast<const KRXChunkName*>(chunkObject.get());
            const Rect chunkArea = areas[chunk];
            auto centre = m_centerForChunk.find(chunk);
            if (centre != m_centerForChunk.end()) {
                if (!(chunkArea == Rect::zero()))
                    custom = true;
                centreSum = Point{centreSum.x + centre->second.x, centreSum.y + centre->second.y};
                ++centres;
            }
            if (area == Rect::zero())
                area = chunkArea;
            else if (!(chunkArea == Rect::zero()))
                area = unionRect(chunkArea, area);
        }
        area = offsetRect(KRRMultiplyRectScalar(area, scale), slide.x, slide.y);
        const Point position{area.origin.x - m_bounds.origin.x, area.origin.y - m_bounds.origin.y};
        if (auto* rectangle = objectCast<KRXTexturedRectangle>(texture)) {
            const Point textureOffset = rectangle->offset();
            rectangle->setTextureAlignmentBounds(Rect::make(
                Point{area.origin.x - (m_bounds.origin.x + textureOffset.x),
                      area.origin.y - (m_bounds.origin.y + textureOffset.y)},
                area.size));
        }
        Point centre{position.x + area.size.width / 2, position.y + area.size.height / 2};
        if (custom && centres > 0) {
            const float factor = scale / float(centres);
            centre = Point{centreSum.x * factor - m_bounds.origin.x + slide.x,
                           centreSum.y * factor - m_bounds.origin.y + slide.y};
            if (textureVisibility(texture) == kActive) {
                activeSum = Point{activeSum.x + centre.x, activeSum.y + centre.y};
                ++activeCount;
            }
        }
        if (auto* rectangle = objectCast<KRXTexturedRectangle>(texture))
            rectangle->setCenter(centre);
    }

    const Rect scaledTotal = KRRMultiplyRectScalar(total, scale);
    m_center = Point{scaledTotal.origin.x - m_bounds.origin.x + scaledTotal.size.width / 2,
                     scaledTotal.origin.y - m_bounds.origin.y + scaledTotal.size.height / 2};
    if (activeCount > 0)
        m_center = Point{activeSum.x / float(activeCount), activeSum.y / float(activeCount)};
}

// Drawing.

void KRRTextureSet::drawAtOffset(Point offset, float scale, float opacity, bool highDetail)
{
    rebuildIfDirty();
    const Point origin{m_offset.x + offset.x, m_offset.y + offset.y};
    KRXLogIf(kTextureInfoCategory, 100, "DT TOP %@", this);
    for (const Ref<Object>& object : *m_textures) {
        auto* texture = static_cast<KRXTexturedDrawable*>(object.get());
        const Point textureOffset = texture->offset();
        texture->drawAtOffset(
            Point{origin.x + (scale - 1) * textureOffset.x, origin.y + (scale - 1) * textureOffset.y}, scale,
            opacity, highDetail);
    }
    KRXLogIf(kTextureInfoCategory, 100, "DT BOTTOM %@", this);
}

void KRRTextureSet::drawSubrect(Rect part, Point offset, float scale, float opacity)
{
    rebuildIfDirty();
    for (const Ref<Object>& object : *m_textures)
        static_cast<KRXTexturedDrawable*>(object.get())->drawSubrect(part, offset, scale, opacity);
}

void KRRTextureSet::updateTextures()
{
    for (const Ref<Object>& object : *m_textures)
        static_cast<KRXTexturedDrawable*>(object.get())->updateTextures();
    if (m_textureUpdateTarget && !m_textureUpdateSelector.isNull())
        m_textureUpdateTarget->perform(m_textureUpdateSelector, {Ref<Object>::retain(this)});
}

void KRRTextureSet::setTextureUpdateTarget(Object* target, Selector selector)
{
    m_textureUpdateTarget = Ref<Object>::retain(target);
    m_textureUpdateSelector = selector;
}

void KRRTextureSet::emphasisEffectTransformsChanged()
{
    Ref<Array> transforms = emphasisEffectTransforms();
    for (const Ref<Object>& object : *m_textures)
        static_cast<KRXTexturedDrawable*>(object.get())->setEmphasisEffectTransforms(transforms.get());
}

unsigned KRRTextureSet::singleTextureName()
{
    raiseException(ExceptionName::Generic,
                   formatted("%@: -singleTextureName called when -hasSingleTexture == NO", description()));
}

unsigned KRRTextureSet::singleTextureTarget()
{
    raiseException(ExceptionName::Generic,
                   formatted("%@: -singleTextureTarget called when -hasSingleTexture == NO", description()));
}

int KRRTextureSet::alphaType() const
{
    KRULog(1, "[KRRTextureSet alphaType]");
    return m_recentFinalTexture ? m_recentFinalTexture->alphaType() : 0;
}

Ref<KRXTexturedDrawable> KRRTextureSet::finalTextureForStage(int stage)
{
    if (stage < 0)
        return nullptr;
    if (stage == m_recentFinalTextureStage)
        return m_recentFinalTexture;
    m_recentFinalTextureStage = stage;
    m_recentFinalTexture = m_finalSource ? m_finalSource->finalTextureForChunk(stage, m_session.get()) : nullptr;
    return m_recentFinalTexture;
}

// Settings.

void KRRTextureSet::setShadowsOnly(bool shadowsOnly)
{
    m_shadowsOnly = shadowsOnly;
    m_texturesDirty = true;
}

void KRRTextureSet::setKeepShadowWithLayer(bool keep)
{
    m_keepShadowWithLayer = keep;
    m_allowActiveCollapse = !keep;
}

QString KRRTextureSet::description() const
{
    return formatted("<KRRTextureSet %p: %lu chunks, %lu textures>", static_cast<const void*>(this),
                     static_cast<unsigned long>(m_allChunks->count()), static_cast<unsigned long>(m_textures->count()));
}

// Geometry.

Point KRRTextureSet::slideOrigin() const
{
    return m_session ? m_session->slideRect().origin : Point::zero();
}

void KRRTextureSet::recomputeBounds()
{
    const Point slide = slideOrigin();
    const Rect bounds = m_subBounds->collapse();
    m_bounds = offsetRect(bounds, slide.x, slide.y);
}

Rect KRRTextureSet::rectForLayer(const _KRRLayerInfo& info) const
{
    const Point slide = slideOrigin();
    return Rect::makeXYWH(float(info.clipMinX) + slide.x, float(info.clipMinY) + slide.y,
                          float(std::abs(info.clipMaxX - info.clipMinX) + 1),
                          float(std::abs(info.clipMaxY - info.clipMinY) + 1));
}

int KRRTextureSet::computeClipOffset(const _KRRLayerInfo& info)
{
    const bool alpha = info.bitmapType == KRRBitmapTypeAlpha;
    const int bytesPerPixel = alpha ? 1 : 4;
    const int stride = alpha ? info.alphaBytesPerRow : info.colorBytesPerRow;
    return (info.clipMinX - info.frameMinX) * bytesPerPixel + stride * (info.clipMinY - info.frameMinY);
}

// Flattening.

std::vector<_KRRLayerInfo*> KRRTextureSet::piecesForRenderables(const Array& renderables, int style)
{
    std::vector<_KRRLayerInfo*> main;
    std::vector<_KRRLayerInfo*> shadows;
    Ref<MutableArray> scratch = MutableArray::make();
    for (std::size_t index = renderables.count(); index-- > 0;) {
        auto* renderable = objectCast<KRRRenderable>(renderables.objectAtIndex(index).get());
        if (!renderable)
            continue;
        renderable->prepareToDraw();
        scratch->removeAllObjects();
        renderable->addLayersToArray(scratch.get());
        std::vector<_KRRLayerInfo*> pieces;
        for (const Ref<Object>& object : *scratch) {
            auto* value = objectCast<PointerValue>(object.get());
            if (value && value->pointerValue())
                pieces.push_back(static_cast<_KRRLayerInfo*>(const_cast<void*>(value->pointerValue())));
        }
        if (pieces.empty())
            continue;
        _KRRLayerInfo* group = nullptr;
        if (objectCast<KRREffectGroupRenderable>(renderable)) {
            group = pieces.front();
            pieces.erase(pieces.begin());
        }
        if (m_ignoreShadows) {
            if (style == StyleShadowsOnly)
                continue;
            if (pieces.size() > 1)
                pieces.pop_back();
        }
        switch (style) {
        case StyleShadowsOnly:
            if (group)
                main.push_back(group);
            if (pieces.size() > 1)
                main.push_back(pieces.back());
            break;
        case StyleContentWithoutShadows:
            if (pieces.size() > 1)
                pieces.pop_back();
            if (group)
                main.push_back(group);
            main.insert(main.end(), pieces.begin(), pieces.end());
            break;
        case StyleShadowsBelowContent:
            if (!pieces.empty())
                main.push_back(pieces.front());
            if (group)
                shadows.push_back(group);
            if (pieces.size() > 1)
                shadows.insert(shadows.end(), pieces.begin() + 1, pieces.end());
            break;
        default:
            if (group)
                main.push_back(group);
            main.insert(main.end(), pieces.begin(), pieces.end());
            break;
        }
    }
    // Composited from the end: every shadow of style 2 lies beneath every content.
    main.insert(main.end(), shadows.begin(), shadows.end());
    return main;
}

KRRTextureSet::Composite KRRTextureSet::layerAndShadowInfoForLayers(const std::vector<_KRRLayerInfo*>& pieces,
                                                                      float globalOpacity)
{
    Composite composite;
    _KRRLayerInfo& info = composite.info;
    info.bitmapType = KRRBitmapTypeColor;
    info.fade = 1.0f;
    if (pieces.empty())
        return composite;
    info.frameMinX = pieces.front()->clipMinX;
    info.frameMaxX = pieces.front()->clipMaxX;
    info.frameMinY = pieces.front()->clipMinY;
    info.frameMaxY = pieces.front()->clipMaxY;
    for (const _KRRLayerInfo* piece : pieces) {
        info.frameMinX = std::min(info.frameMinX, piece->clipMinX);
        info.frameMaxX = std::max(info.frameMaxX, piece->clipMaxX);
        info.frameMinY = std::min(info.frameMinY, piece->clipMinY);
        info.frameMaxY = std::max(info.frameMaxY, piece->clipMaxY);
    }
    info.clipMinX = info.frameMinX;
    info.clipMaxX = info.frameMaxX;
    info.clipMinY = info.frameMinY;
    info.clipMaxY = info.frameMaxY;
    const int width = info.frameMaxX - info.frameMinX + 1;
    const int height = info.frameMaxY - info.frameMinY + 1;
    info.colorBytesPerRow = (4 * width + 15) & ~15;
    composite.colorData = QByteArray(qsizetype(height) * info.colorBytesPerRow, '\0');
    info.colorData = reinterpret_cast<std::uint8_t*>(composite.colorData.data());

    QImage target(info.colorData, width, height, info.colorBytesPerRow, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        _KRRLayerInfo* piece = *it;
        const int w = piece->clipMaxX - piece->clipMinX + 1;
        const int h = piece->clipMaxY - piece->clipMinY + 1;
        const int column = piece->clipMinX - piece->frameMinX;
        const int row = piece->clipMinY - piece->frameMinY;
        if (piece->fade <= 0.02f)
            piece->fade = 0.01f;
        painter.setOpacity(piece->fade / globalOpacity);
        // Rows of the records run top first, as the composite's do.
        const QPoint destination(piece->clipMinX - info.frameMinX, piece->clipMinY - info.frameMinY);
        if (piece->bitmapType == KRRBitmapTypeAlpha) {
            if (!piece->alphaData)
                continue;
            const QImage mask(piece->alphaData + std::size_t(row) * std::size_t(piece->alphaBytesPerRow) + column, w, h,
                              piece->alphaBytesPerRow, QImage::Format_Alpha8);
            painter.drawImage(destination, mask);
        } else {
            if (!piece->colorData)
                continue;
            const QImage image(piece->colorData + std::size_t(row) * std::size_t(piece->colorBytesPerRow) + 4 * column,
                               w, h, piece->colorBytesPerRow, QImage::Format_ARGB32_Premultiplied);
            painter.drawImage(destination, image);
        }
    }
    painter.end();
    return composite;
}

Ref<KRXTexturedRectangle> KRRTextureSet::createTextureFromRenderables(const Array& renderables, int style)
{
    const std::vector<_KRRLayerInfo*> pieces = piecesForRenderables(renderables, style);
    if (pieces.empty())
        return nullptr;
    Composite composite = layerAndShadowInfoForLayers(pieces, m_globalOpacity);
    if (!m_session) {
        KRULog_Fn(1, "src/pigmara/KRRTextureSet", "KRRTextureSet created with unrecognized kind of session context %@",
                  m_session.get());
        return nullptr;
    }
    const _KRRLayerInfo& info = composite.info;
    const Rect rect = rectForLayer(info);
    // The texture keeps the pixels in client memory, so the data object must own them.
    Ref<Data> buffer = Data::make(std::move(composite.colorData));
    Ref<KRXTexturedRectangle> texture = KRXTexturedRectangle::createWithBuffer(
        buffer, rect.size, computeClipOffset(info), info.colorBytesPerRow, 32, 34037 /* GL_TEXTURE_RECTANGLE_EXT */,
        32856 /* GL_RGBA8 */, 32993 /* GL_BGRA */, 33639 /* GL_UNSIGNED_INT_8_8_8_8_REV */, true, false,
        KRXAlphaTypePremultiplied, m_session.get());
    if (!texture)
        return nullptr;
    texture->setOpacity(m_globalOpacity);
    const Rect bounds = boundingRect();
    const Point offset{rect.origin.x - bounds.origin.x, rect.origin.y - bounds.origin.y};
    texture->setOffset(offset);
    texture->setOffsetFromTextureSet(offset);
    return texture;
}

QImage KRRTextureSet::imageFromLayer(const _KRRLayerInfo& info)
{
    const int width = info.frameMaxX - info.frameMinX + 1;
    const int height = info.frameMaxY - info.frameMinY + 1;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const bool alpha = info.bitmapType == KRRBitmapTypeAlpha;
    const std::uint8_t* data = alpha ? info.alphaData : info.colorData;
    if (!data || width <= 0 || height <= 0)
        return image;
    const QImage source(data, width, height, alpha ? info.alphaBytesPerRow : info.colorBytesPerRow,
                        alpha ? QImage::Format_Alpha8 : QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setOpacity(info.fade);
    painter.drawImage(QPoint(0, 0), source);
    painter.end();
    return image;
}

void KRRTextureSet::printLayers(const _KRRLayerInfo& info) const
{
    const Point slide = slideOrigin();
    KRULog(1, "slide origin: %f, %f", double(slide.x), double(slide.y));
    const auto logBounds = [&](const char* name, int minX, int maxX, int minY, int maxY) {
        KRULog(1, "rect (%@): (%f, %f, %f, %f)", QString::fromLatin1(name), double(float(minX) + slide.x),
               double(float(minY) + slide.y), double(maxX - minX + 1), double(maxY - minY + 1));
    };
    logBounds("frameRect", info.frameMinX, info.frameMaxX, info.frameMinY, info.frameMaxY);
    logBounds("clipRect", info.clipMinX, info.clipMaxX, info.clipMinY, info.clipMaxY);
}
