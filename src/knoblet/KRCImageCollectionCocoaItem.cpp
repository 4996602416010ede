#include "KRCImageCollectionCocoaItem.h"

#include "KRCImageCollectionInfo.h"
#include "KRCImageCollectionView.h"

#include "KRUGraphicsContextSetUp.h"

#include "DrawingQt.h"
#include "GraphicsContext.h"
#include "StringDrawing.h"

#include "BezierPath.h"
#include "Color.h"
#include "Font.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRCImageCollectionCocoaItem, KRCImageCollectionItem)

namespace {

QImage& cocoaItemShadowImage()
{
    static QImage image;
    return image;
}

} // namespace

void calculateRGBAGradient(const float* colors, const float* input, float* output)
{
    output[0] = colors[0];
    output[1] = colors[1];
    output[2] = colors[2];
    output[3] = colors[3] + (colors[7] - colors[3]) * input[0];
}

Ref<KRCImageCollectionCocoaItem> KRCImageCollectionCocoaItem::create(Object* info, KRCImageCollectionView* view)
{
    return makeRef<KRCImageCollectionCocoaItem>(info, view);
}

KRCImageCollectionCocoaItem::KRCImageCollectionCocoaItem(Object* info, KRCImageCollectionView* view)
    : KRCImageCollectionItem(info, view)
{
    if (cocoaItemShadowImage().isNull())
        createShadowImage();
}

KRCImageCollectionCocoaItem::~KRCImageCollectionCocoaItem() = default;

QImage KRCImageCollectionCocoaItem::shadowImage()
{
    return cocoaItemShadowImage();
}

void KRCImageCollectionCocoaItem::createShadowImage()
{
    KRCImageCollectionView* v = view();
    if (!v)
        return;
    const int width = std::max(1, int(std::ceil(v->maxImageHeight() * v->imageAspectRatio())));
    const int height = std::max(1, int(std::ceil(v->maxImageHeight() * v->reflectionFraction())));
    const QColor background = toQColor(*v->backgroundColor());
    // The shading runs from the background at `reflectionTopAlpha` (t = 0) to it opaque (t = 1)
    // along the bitmap's y; drawn into the flipped reflection box, t = 0 lies next to the picture.
    const float colors[8] = {float(background.redF()), float(background.greenF()), float(background.blueF()),
                             reflectionTopAlpha(),     float(background.redF()),   float(background.greenF()),
                             float(background.blueF()), 1.0f};
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        const KRUNSGraphicsContextState state = KRUSetUpNSGraphicsContextForCGContext(context.get());
        context->clipToRect(Rect::makeXYWH(0, 0, float(width), float(height)));
        context->drawAxialShading(Point{0, 0}, Point{0, float(height)},
                                  [&colors](float t, float rgba[4]) { calculateRGBAGradient(colors, &t, rgba); },
                                  true, true, {0.0f, 1.0f});
        KRUTearDownNSGraphicsContextWithState(state);
    }
    cocoaItemShadowImage() = image;
}

void KRCImageCollectionCocoaItem::layoutAtCenterX(float centerX, float baseY)
{
    KRCImageCollectionView* v = view();
    if (!v)
        return;
    const float h = v->imageHeight();
    const float a = v->imageAspectRatio();
    const Size rounded = roundedImageSize();
    const float w = rounded.width;
    const float ih = rounded.height;
    m_imageFrame = Rect::makeXYWH(std::round(centerX - 0.5f * w), std::round(baseY - ih), w, ih);
    const float rh = std::round(h * v->reflectionFraction());
    m_reflectionFrame = Rect::makeXYWH(m_imageFrame.origin.x, std::round(baseY + 1), w, rh);
    const float titleWidth = std::round(2 * kKRCImageCollectionTitleOverhang + h * a);
    m_titleFrame = Rect::makeXYWH(std::round(m_imageFrame.origin.x + 0.5f * w - 0.5f * titleWidth),
                                  m_imageFrame.origin.y + ih + kKRCImageCollectionTitleOffset, titleWidth,
                                  kKRCImageCollectionTitleHeight);
    setShownImageSize(rounded);
}

Rect KRCImageCollectionCocoaItem::mainContentFrame() const
{
    return unionRect(unionRect(m_imageFrame, m_titleFrame), m_reflectionFrame);
}

Rect KRCImageCollectionCocoaItem::selectionFrame() const
{
    return Rect::makeXYWH(m_imageFrame.origin.x - 4, m_imageFrame.origin.y - 4, m_imageFrame.size.width + 8,
                          m_imageFrame.size.height + 8);
}

void KRCImageCollectionCocoaItem::setSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    if (view())
        view()->setNeedsDisplayInRect(selectionFrame());
}

void KRCImageCollectionCocoaItem::updateSelectionColor()
{
    if (view())
        view()->setNeedsDisplayInRect(selectionFrame());
}

void KRCImageCollectionCocoaItem::imageHasChanged()
{
    if (view())
        view()->setNeedsDisplayInRect(unionRect(m_imageFrame, m_reflectionFrame));
}

void KRCImageCollectionCocoaItem::drawRect(const Rect& dirtyRect)
{
    {
        std::lock_guard<std::recursive_mutex> guard(lock());
        const QImage picture = image();
        if (intersectsRect(m_imageFrame, dirtyRect))
            drawImage(picture);
        if (intersectsRect(m_reflectionFrame, dirtyRect))
            drawReflection(picture);
    }
    if (m_isSelected && intersectsRect(selectionFrame(), dirtyRect))
        drawSelection();
    if (intersectsRect(m_titleFrame, dirtyRect))
        drawTitle();
}

void KRCImageCollectionCocoaItem::drawImage(const QImage& picture)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    if (!picture.isNull()) {
        // Undo the view's flip locally so the picture stands upright.
        context->saveGState();
        context->translateCTM(0, m_imageFrame.maxY());
        context->scaleCTM(1, -1);
        context->drawImage(Rect::makeXYWH(m_imageFrame.origin.x, 0, m_imageFrame.size.width, m_imageFrame.size.height),
                           picture);
        context->restoreGState();
    }
    context->saveGState();
    context->setStrokeColor(*Color::calibratedWhite(1.0f, 0.25f));
    context->setLineWidth(1.0f);
    context->strokeRect(Rect::makeXYWH(m_imageFrame.origin.x + 0.5f, m_imageFrame.origin.y + 0.5f,
                                       m_imageFrame.size.width - 1, m_imageFrame.size.height - 1));
    context->restoreGState();
}

void KRCImageCollectionCocoaItem::drawReflection(const QImage& picture)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context || picture.isNull() || !view())
        return;
    context->saveGState();
    const int W = picture.width();
    const int H = picture.height();
    const double r = double(view()->reflectionFraction()) * H;
    const int rows = std::clamp(int(std::lround(r)), 1, H);
    // The bottom rows, drawn into the flipped box: mirrored, the picture's bottom row next to it.
    context->drawImage(m_reflectionFrame, picture.copy(0, H - rows, W, rows));
    const QImage fade = cocoaItemShadowImage();
    if (!fade.isNull())
        context->drawImage(m_reflectionFrame, fade);
    context->restoreGState();
}

Ref<BezierPath> KRCImageCollectionCocoaItem::selectionPath(const Rect& imageFrame)
{
    const Rect R = Rect::makeXYWH(imageFrame.origin.x - 2.5f, imageFrame.origin.y - 2.5f, imageFrame.size.width + 5,
                                  imageFrame.size.height + 5);
    if (R == Rect::zero())
        return nullptr;
    const float rx = std::min(2.0f, R.size.width / 2);
    const float ry = std::min(2.0f, R.size.height / 2);
    const float kx = 0.55228f * rx;
    const float ky = 0.55228f * ry;
    Ref<BezierPath> path = BezierPath::make();
    path->moveToPoint({R.minX() + rx, R.minY()});
    path->lineToPoint({R.maxX() - rx, R.minY()});
    path->curveToPoint({R.maxX(), R.minY() + ry}, {R.maxX() - rx + kx, R.minY()}, {R.maxX(), R.minY() + ry - ky});
    path->lineToPoint({R.maxX(), R.maxY() - ry});
    path->curveToPoint({R.maxX() - rx, R.maxY()}, {R.maxX(), R.maxY() - ry + ky}, {R.maxX() - rx + kx, R.maxY()});
    path->lineToPoint({R.minX() + rx, R.maxY()});
    path->curveToPoint({R.minX(), R.maxY() - ry}, {R.minX() + rx - kx, R.maxY()}, {R.minX(), R.maxY() - ry + ky});
    path->lineToPoint({R.minX(), R.minY() + ry});
    path->curveToPoint({R.minX() + rx, R.minY()}, {R.minX(), R.minY() + ry - ky}, {R.minX() + rx - kx, R.minY()});
    path->closePath();
    return path;
}

void KRCImageCollectionCocoaItem::drawSelection()
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    Ref<BezierPath> path = selectionPath(m_imageFrame);
    if (!path)
        return;
    const float* c = selectionColorComponents();
    context->saveGState();
    context->setStrokeColor(*Color::calibratedRGB(c[0], c[1], c[2], c[3]));
    path->setLineWidth(3.0f);
    context->setLineAttributes(*path);
    context->strokePath(*path);
    context->restoreGState();
}

void KRCImageCollectionCocoaItem::drawTitle()
{
    if (!info())
        return;
    static const Ref<Font> titleFont = [] {
        Ref<Font> font = Font::make(kKRCImageCollectionTitleFontName, kKRCImageCollectionTitleFontSize);
        return font ? font : Font::boldSystemFont(kKRCImageCollectionTitleFontSize);
    }();
    StringDrawingOptions options;
    options.horizontalAlignment = Qt::AlignHCenter;
    options.wraps = true;
    drawStringInRect(info()->title(), m_titleFrame, *titleFont, *Color::white(), options);
}
