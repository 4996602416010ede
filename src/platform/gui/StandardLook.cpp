#include "StandardLook.h"

#include "GraphicsContext.h"

#include "Font.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QStyle>
#include <QStyleFactory>

#include <cmath>
#include <memory>

QStyle& standardLookStyle()
{
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *application->style();
    // Without a widgets application (tools, some tests) one style serves the process.
    static std::unique_ptr<QStyle> own(QStyleFactory::create(QStringLiteral("Fusion")));
    return *own;
}

void drawStandardLook(const Rect& rect, const std::function<void(QPainter& painter, const QRect& area)>& paint)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context || rect.isEmpty())
        return;
    // The picture has as many pixels as the rectangle covers on the target, so nothing blurs.
    const Size device = context->convertSizeToDeviceSpace(rect.size);
    const float scaleX = std::max(1.0f, std::fabs(device.width) / rect.width());
    const float scaleY = std::max(1.0f, std::fabs(device.height) / rect.height());
    const QRect area(0, 0, int(std::ceil(rect.width())), int(std::ceil(rect.height())));
    QImage picture(int(std::ceil(area.width() * scaleX)), int(std::ceil(area.height() * scaleY)),
                   QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return;
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scaleX, scaleY);
        paint(painter, area);
    }
    drawUprightImage(Rect::makeXYWH(rect.minX(), rect.minY(), float(area.width()), float(area.height())), picture);
}

void drawUprightImage(const Rect& rect, const QImage& bitmap, float opacity)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context || rect.isEmpty() || bitmap.isNull())
        return;
    context->saveGState();
    if (opacity < 1)
        context->setAlpha(context->alpha() * opacity);
    // An image stands upright in y-up space; a flipped context turns the area over first.
    if (GraphicsContext::currentIsFlipped()) {
        context->translateCTM(0, rect.minY() + rect.maxY());
        context->scaleCTM(1, -1);
    }
    context->drawImage(rect, bitmap);
    context->restoreGState();
}

QFont standardLookFont(const Font* font, float fallbackSize)
{
    QFont qfont;
    const float size = font ? font->pointSize() : fallbackSize;
    // Units, not points, as all string drawing of the toolkit: the same size in every context.
    qfont.setPixelSize(std::max(1, int(std::lround(size))));
    if (font && font->fontName().endsWith(QLatin1String("-Bold")))
        qfont.setBold(true);
    return qfont;
}

