#include "KRCImageCollectionLayerItem.h"

#include "KRCBorderedLayer.h"
#include "KRCImageCollectionInfo.h"
#include "KRCImageCollectionView.h"

#include "KRUAssert.h"
#include "KRUGraphicsContextSetUp.h"
#include "KRUSystem.h"

#include "DrawingQt.h"
#include "GraphicsContext.h"
#include "Layer.h"
#include "LayerTransaction.h"
#include "TextLayer.h"

#include "Color.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRCImageCollectionLayerItem, KRCImageCollectionItem)

namespace {

QImage& layerItemShadowImage()
{
    static QImage image;
    return image;
}

/// Opens a transaction with actions off for the scope.
class LayerItemTransaction {
public:
    LayerItemTransaction()
    {
        LayerTransaction::begin();
        LayerTransaction::setDisableActions(true);
    }
    ~LayerItemTransaction() { LayerTransaction::commit(); }
    LayerItemTransaction(const LayerItemTransaction&) = delete;
    LayerItemTransaction& operator=(const LayerItemTransaction&) = delete;
};

Rect layerItemOutset(const Rect& r, float by)
{
    return Rect::makeXYWH(r.origin.x - by, r.origin.y - by, r.size.width + 2 * by, r.size.height + 2 * by);
}

} // namespace

Ref<KRCImageCollectionLayerItem> KRCImageCollectionLayerItem::create(Object* info, KRCImageCollectionView* view)
{
    return makeRef<KRCImageCollectionLayerItem>(info, view);
}

KRCImageCollectionLayerItem::KRCImageCollectionLayerItem(Object* info, KRCImageCollectionView* view)
    : KRCImageCollectionItem(info, view), m_fixImageBorder(GetSystemVersion() < 0x000A0006)
{
    if (layerItemShadowImage().isNull())
        createShadowImage();
    createLayers();
}

KRCImageCollectionLayerItem::~KRCImageCollectionLayerItem()
{
    setHidden(true);
}

QImage KRCImageCollectionLayerItem::shadowImage()
{
    return layerItemShadowImage();
}

void KRCImageCollectionLayerItem::createShadowImage()
{
    KRCImageCollectionView* v = view();
    if (!v)
        return;
    const int width = std::max(1, int(std::ceil(v->maxImageHeight() * v->imageAspectRatio())));
    const int height = std::max(1, int(std::ceil(v->maxImageHeight() * v->reflectionFraction())));
    const QColor background = toQColor(*v->backgroundColor());
    const float topAlpha = reflectionTopAlpha();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    {
        // The background opaque along the bitmap's bottom edge, at the top alpha along its top.
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        const KRUNSGraphicsContextState state = KRUSetUpNSGraphicsContextForCGContext(context.get());
        context->setBlendMode(BlendMode::Copy);
        const float r = float(background.redF());
        const float g = float(background.greenF());
        const float b = float(background.blueF());
        context->clipToRect(Rect::makeXYWH(0, 0, float(width), float(height)));
        context->drawAxialShading(Point{0, 0}, Point{0, float(height)},
                                  [=](float t, float rgba[4]) {
                                      rgba[0] = r;
                                      rgba[1] = g;
                                      rgba[2] = b;
                                      rgba[3] = 1.0f + (topAlpha - 1.0f) * t;
                                  },
                                  true, true, {0.0f, 1.0f});
        KRUTearDownNSGraphicsContextWithState(state);
    }
    layerItemShadowImage() = image;
}

void KRCImageCollectionLayerItem::createLayers()
{
    Layer* root = view() ? view()->rootLayer() : nullptr;
    if (!root)
        KRU_FAIL("KRCImageCollectionView isn't layer backed");

    m_imageLayer = Layer::create();
    m_imageLayer->setOpaque(true);
    m_imageLayer->setBorderWidth(1.0f);
    m_imageLayer->setBorderColor(Color::calibratedWhite(1.0f, 0.25f).get());
    m_imageLayer->setAnchorPoint({0, 0});
    if (m_fixImageBorder) {
        m_imageCornerLayer = KRCBorderedLayer::create();
        m_imageLayer->addSublayer(m_imageCornerLayer.get());
    }

    m_reflectionLayer = Layer::create();
    m_reflectionLayer->setAnchorPoint({0, 1});
    m_reflectionLayer->setMasksToBounds(true);
    m_reflectionImageLayer = Layer::create();
    m_reflectionImageLayer->setTransform(AffineTransform::scale(1, -1));
    m_reflectionImageLayer->setAnchorPoint({0, 0});
    m_reflectionImageLayer->setOpaque(true);
    m_gradientLayer = Layer::create();
    m_gradientLayer->setContents(layerItemShadowImage());
    m_gradientLayer->setOpaque(false);
    m_gradientLayer->setAnchorPoint({0, 0});
    m_gradientLayer->setPosition({0, 0});
    m_reflectionLayer->addSublayer(m_reflectionImageLayer.get());
    m_reflectionLayer->addSublayer(m_gradientLayer.get());

    m_titleLayer = TextLayer::create();
    m_titleLayer->setString(info() ? info()->title() : QString());
    m_titleLayer->setFontName(kKRCImageCollectionTitleFontName);
    m_titleLayer->setFontSize(kKRCImageCollectionTitleFontSize);
    m_titleLayer->setWrapped(true);
    m_titleLayer->setAlignmentMode(TextLayerAlignment::Center);
    m_titleLayer->setForegroundColor(Color::white().get());
    m_titleLayer->setAnchorPoint({0, 1});

    if (root) {
        root->addSublayer(m_imageLayer.get());
        root->addSublayer(m_reflectionLayer.get());
        root->addSublayer(m_titleLayer.get());
    }
}

void KRCImageCollectionLayerItem::layoutAtCenterX(float centerX, float baseY)
{
    KRCImageCollectionView* v = view();
    if (!v)
        return;
    LayerItemTransaction transaction;
    const float h = v->imageHeight();
    const float box = h * v->imageAspectRatio();
    const Size rounded = roundedImageSize();
    const float w = rounded.width;
    const float ih = rounded.height;
    const Rect P = Rect::makeXYWH(std::round(centerX - 0.5f * w), std::round(baseY), w, ih);
    m_imageLayer->setFrame(P);
    if (m_imageCornerLayer) {
        const Rect b = m_imageLayer->bounds();
        m_imageCornerLayer->setFrame(Rect::makeXYWH(b.maxX() - 1, b.maxY() - 1, 1, 1));
        m_imageCornerLayer->setNeedsDisplay();
    }
    const float rh = std::round(h * v->reflectionFraction());
    m_reflectionLayer->setPosition({P.minX(), P.minY() - 1});
    m_reflectionLayer->setBounds(Rect::makeXYWH(0, 0, w, rh));
    m_reflectionImageLayer->setPosition({0, rh});
    m_reflectionImageLayer->setBounds(Rect::makeXYWH(0, rh - ih, w, ih));
    m_gradientLayer->setBounds(Rect::makeXYWH(0, 0, w, rh));
    const float titleWidth = std::round(2 * kKRCImageCollectionTitleOverhang + box);
    m_titleLayer->setPosition({std::round(P.minX() + 0.5f * P.size.width - 0.5f * titleWidth),
                               P.minY() - kKRCImageCollectionTitleOffset});
    m_titleLayer->setBounds(Rect::makeXYWH(0, 0, titleWidth, kKRCImageCollectionTitleHeight));
    if (m_selectionLayer)
        m_selectionLayer->setFrame(layerItemOutset(P, 4));
    setShownImageSize(rounded);
}

void KRCImageCollectionLayerItem::setSelected(bool selected)
{
    LayerItemTransaction transaction;
    if (!selected) {
        if (m_selectionLayer)
            m_selectionLayer->removeFromSuperlayer();
        m_selectionLayer = nullptr;
        return;
    }
    if (m_selectionLayer)
        return;
    m_selectionLayer = Layer::create();
    m_selectionLayer->setCornerRadius(3.2f);
    m_selectionLayer->setBorderWidth(3.0f);
    m_selectionLayer->setAnchorPoint({0, 0});
    m_selectionLayer->setFrame(layerItemOutset(m_imageLayer->frame(), 4));
    updateSelectionColor();
    if (Layer* root = view() ? view()->rootLayer() : nullptr)
        root->addSublayer(m_selectionLayer.get());
}

void KRCImageCollectionLayerItem::updateSelectionColor()
{
    if (!m_selectionLayer)
        return;
    LayerItemTransaction transaction;
    const float* c = selectionColorComponents();
    m_selectionLayer->setBorderColor(Color::calibratedRGB(c[0], c[1], c[2], c[3]).get());
}

void KRCImageCollectionLayerItem::setHidden(bool hidden)
{
    LayerItemTransaction transaction;
    if (hidden) {
        m_imageLayer->removeFromSuperlayer();
        m_reflectionLayer->removeFromSuperlayer();
        m_titleLayer->removeFromSuperlayer();
        if (m_selectionLayer)
            m_selectionLayer->removeFromSuperlayer();
        m_selectionLayer = nullptr;
        return;
    }
    if (m_imageLayer->superlayer())
        return;
    if (Layer* root = view() ? view()->rootLayer() : nullptr) {
        root->addSublayer(m_imageLayer.get());
        root->addSublayer(m_reflectionLayer.get());
        root->addSublayer(m_titleLayer.get());
    }
}

void KRCImageCollectionLayerItem::imageHasChanged()
{
    LayerItemTransaction transaction;
    const QImage picture = image();
    m_imageLayer->setContents(picture);
    m_reflectionImageLayer->setContents(picture);
}

Rect KRCImageCollectionLayerItem::rootRectToView(const Rect& rect) const
{
    // The root layer spans the view with y up from its bottom edge; the view is flipped.
    const float height = view() ? view()->bounds().size.height : 0;
    return Rect::makeXYWH(rect.origin.x, height - rect.maxY(), rect.size.width, rect.size.height);
}

Rect KRCImageCollectionLayerItem::imageFrame() const
{
    return rootRectToView(m_imageLayer->frame());
}

Rect KRCImageCollectionLayerItem::mainContentFrame() const
{
    return rootRectToView(unionRect(m_titleLayer->frame(), m_imageLayer->frame()));
}
