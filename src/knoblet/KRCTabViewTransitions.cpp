#include "KRCTabViewTransitions.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

/// Blends two premultiplied pixels: a at w = 0, b at w = 1.
QRgb tabTransitionMix(QRgb a, QRgb b, float w)
{
    auto channel = [w](int x, int y) { return int(std::lround(x + (y - x) * w)); };
    return qRgba(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)), channel(qBlue(a), qBlue(b)),
                 channel(qAlpha(a), qAlpha(b)));
}

/// A picture of the same size as `input`, each pixel from the weight the function gives it
/// (0 the input's pixel, 1 the target's, between them a blend).
template <class Weight>
QImage tabTransitionByWeight(const QImage& input, const QImage& target, Weight weight)
{
    QImage out(input.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(input.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(target.constScanLine(y));
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            o[x] = tabTransitionMix(a[x], b[x], std::clamp(weight(x, y), 0.0f, 1.0f));
    }
    return out;
}

QImage tabTransitionPrepared(const QImage& image, QSize size)
{
    if (image.isNull())
        return QImage();
    QImage prepared = image.size() == size ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return prepared.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

/// Adds a white glow of the strength over the picture, strongest at the centre.
void tabTransitionGlow(QImage& image, Point center, float radius, float strength)
{
    if (!(strength > 0) || !(radius > 0))
        return;
    QPainter painter(&image);
    QRadialGradient glow(QPointF(center.x, center.y), radius);
    glow.setColorAt(0, QColor::fromRgbF(1, 1, 1, strength));
    glow.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.fillRect(image.rect(), glow);
}

/// Lays the shine over the band of the picture where `inBand` holds, by its alpha.
template <class InBand>
void tabTransitionShade(QImage& image, const QImage& shading, InBand inBand)
{
    if (shading.isNull())
        return;
    const QImage shine = tabTransitionPrepared(shading, image.size());
    for (int y = 0; y < image.height(); ++y) {
        auto* o = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* s = reinterpret_cast<const QRgb*>(shine.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const float band = inBand(x, y);
            if (band > 0)
                o[x] = tabTransitionMix(o[x], qRgba(255, 255, 255, qAlpha(o[x])), band * qAlpha(s[x]) / 255.0f * 0.6f);
        }
    }
}

} // namespace

KRCTabViewTransitionEffect KRCTabViewTransitionEffectForStyle(int style)
{
    switch (style) {
    case 0:
        return KRCTabViewTransitionEffect::CopyMachine;
    case 1:
        return KRCTabViewTransitionEffect::DisintegrateWithMask;
    case 2:
        return KRCTabViewTransitionEffect::Dissolve;
    case 3:
        return KRCTabViewTransitionEffect::Flash;
    case 4:
        return KRCTabViewTransitionEffect::Mod;
    case 5:
        return KRCTabViewTransitionEffect::PageCurl;
    case 7:
        return KRCTabViewTransitionEffect::Swipe;
    default:
        return KRCTabViewTransitionEffect::Ripple;
    }
}

QImage KRCStretchTransitionMask(const QImage& mask, Size size)
{
    if (mask.isNull() || !(size.width > 0) || !(size.height > 0))
        return QImage();
    const double scale = double(size.height) / mask.height();
    const double aspect = (double(size.width) / mask.width()) / scale;
    const QSize scaled(int(std::lround(mask.width() * scale * aspect)), int(std::lround(mask.height() * scale)));
    return mask.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage KRCRenderTabViewTransition(KRCTabViewTransitionEffect effect, const KRCTabViewTransitionParameters& p,
                                  float time)
{
    const float t = std::clamp(time, 0.0f, 1.0f);
    const QSize size = p.input.size();
    if (size.isEmpty())
        return QImage();
    const QImage input = tabTransitionPrepared(p.input, size);
    const QImage target = tabTransitionPrepared(p.target, size);
    const float width = float(size.width());
    const float height = float(size.height());
    switch (effect) {
    case KRCTabViewTransitionEffect::Dissolve:
        return tabTransitionByWeight(input, target, [t](int, int) { return t; });
    case KRCTabViewTransitionEffect::Swipe: {
        // A soft edge a fifth of the width wide runs from before the left edge past the right one.
        const float band = std::max(1.0f, width / 5);
        const float edge = t * (width + band) - band;
        return tabTransitionByWeight(input, target, [=](int x, int) { return (edge + band - float(x)) / band; });
    }
    case KRCTabViewTransitionEffect::CopyMachine: {
        // A bright bar sweeps left to right, leaving the incoming picture behind it.
        const float bar = std::max(2.0f, width / 10);
        const float position = t * (width + bar);
        QImage out = tabTransitionByWeight(input, target, [=](int x, int) { return float(x) < position - bar ? 1.0f : 0.0f; });
        if (t > 0 && t < 1) {
            QPainter painter(&out);
            painter.setCompositionMode(QPainter::CompositionMode_Plus);
            painter.fillRect(QRectF(position - bar, 0, bar, height), QColor::fromRgbF(0.6, 0.7, 1.0, 0.5));
        }
        return out;
    }
    case KRCTabViewTransitionEffect::DisintegrateWithMask: {
        const QImage mask = p.mask.isNull() ? QImage() : p.mask.scaled(size).convertToFormat(QImage::Format_Grayscale8);
        return tabTransitionByWeight(input, target, [&](int x, int y) {
            if (mask.isNull())
                return t;
            // Darker cells go first; at 1 every cell has gone.
            const float order = mask.constScanLine(y)[x] / 256.0f;
            return t >= 1 || order < t ? 1.0f : 0.0f;
        });
    }
    case KRCTabViewTransitionEffect::Flash: {
        QImage out = tabTransitionByWeight(input, target, [t](int, int) { return t; });
        tabTransitionGlow(out, p.center, std::hypot(width, height), 1 - std::abs(2 * t - 1));
        return out;
    }
    case KRCTabViewTransitionEffect::Mod: {
        // Concentric bands about the centre open one after another.
        return tabTransitionByWeight(input, target, [&](int x, int y) {
            const float d = std::hypot(float(x) - p.center.x, float(y) - p.center.y);
            const float phase = 0.5f + 0.5f * std::sin(d / 6.0f);
            return t >= 1 ? 1.0f : (phase < t * 1.25f - 0.125f ? 1.0f : 0.0f);
        });
    }
    case KRCTabViewTransitionEffect::Ripple: {
        // A ring spreads from the centre; inside it the incoming picture, on it the shine.
        const float reach = std::hypot(std::max(p.center.x, width - p.center.x), std::max(p.center.y, height - p.center.y));
        const float ring = std::max(4.0f, reach / 8);
        const float radius = t * (reach + ring);
        auto weight = [&](int x, int y) {
            const float d = std::hypot(float(x) - p.center.x, float(y) - p.center.y);
            return (radius - d) / ring;
        };
        QImage out = tabTransitionByWeight(input, target, weight);
        tabTransitionShade(out, p.shading, [&](int x, int y) {
            const float w = weight(x, y);
            return w > 0 && w < 1 ? 1 - std::abs(2 * w - 1) : 0.0f;
        });
        return out;
    }
    case KRCTabViewTransitionEffect::PageCurl: {
        // The page is lifted along a line across the angle's direction, showing its back face
        // shaded, then the incoming picture once the fold has passed.
        const float dx = std::cos(p.angle);
        const float dy = -std::sin(p.angle); // y runs down here
        float lo = 0;
        float hi = 0;
        for (const auto& corner : {std::pair{0.0f, 0.0f}, {width, 0.0f}, {0.0f, height}, {width, height}}) {
            const float along = corner.first * dx + corner.second * dy;
            lo = std::min(lo, along);
            hi = std::max(hi, along);
        }
        const float fold = std::max(4.0f, (hi - lo) / 10);
        const float line = lo + t * (hi - lo + fold);
        const QImage back = tabTransitionPrepared(p.backside.isNull() ? p.input : p.backside, size);
        QImage out(size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(input.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(target.constScanLine(y));
            auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                const float along = float(x) * dx + float(y) * dy;
                if (along < line - fold) {
                    o[x] = b[x];
                } else if (along < line) {
                    // The back face, mirrored across the fold.
                    const float mirrored = 2 * (line - fold) - along + fold;
                    const int mx = std::clamp(int(std::lround(x + (mirrored - along) * dx)), 0, size.width() - 1);
                    const int my = std::clamp(int(std::lround(y + (mirrored - along) * dy)), 0, size.height() - 1);
                    o[x] = reinterpret_cast<const QRgb*>(back.constScanLine(my))[mx];
                } else {
                    o[x] = a[x];
                }
            }
        }
        tabTransitionShade(out, p.shading, [&](int x, int y) {
            const float along = float(x) * dx + float(y) * dy;
            return along >= line - fold && along < line ? 1.0f : 0.0f;
        });
        if (t >= 1)
            return target;
        return out;
    }
    }
    return target;
}
