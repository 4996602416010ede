#include "KRXTransition3DMosaicSmall.h"

#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXRectWrapper.h"
#include "KRXStrings.h"
#include "MutableArray.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

TV_DEFINE_CLASS(KRXTransition3DMosaicSmall, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXTransition3DMosaicSmall)

QString KRXTransition3DMosaicSmall::animationName()
{
    return QStringLiteral("vantor:3D-mosaic-small");
}

int KRXTransition3DMosaicSmall::animationCategory()
{
    return 1;
}

QString KRXTransition3DMosaicSmall::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXTransition3DMosaicSmall::supportedTypes()
{
    return {3};
}

QString KRXTransition3DMosaicSmall::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Mosaic Flip Small"), QStringLiteral("Mosaic Flip Small"));
}

void KRXTransition3DMosaicSmall::fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int)
{
    if (!menu)
        return;
    menu->addItemWithValue(12, KRXLocalizedString(QStringLiteral("Left to Right *MosaicFlip*"), QStringLiteral("Left to Right")));
    menu->addItemWithValue(11, KRXLocalizedString(QStringLiteral("Right to Left *MosaicFlip*"), QStringLiteral("Right to Left")));
    menu->addItemWithValue(14, KRXLocalizedString(QStringLiteral("Top to Bottom *MosaicFlip*"), QStringLiteral("Top to Bottom")));
    menu->addItemWithValue(13, KRXLocalizedString(QStringLiteral("Bottom To Top *MosaicFlip*"), QStringLiteral("Bottom to Top")));
    menu->setDefaultValue(11);
}

KRXTransition3DMosaicSmall::KRXTransition3DMosaicSmall(KRXAnimationHost* host)
    : KRXTransition3DMosaicSmall(host, numberOfParticles())
{
}

KRXTransition3DMosaicSmall::KRXTransition3DMosaicSmall(KRXAnimationHost* host, int count) : KRXAnimationPlugin(host)
{
    Ref<MutableArray> tiles = generateParticles(count, storedDirection());
    _particles = shuffleParticles(tiles.get(), std::max(1, count / 5));
}

Array* KRXTransition3DMosaicSmall::particles() const
{
    return _particles.get();
}

Ref<MutableArray> KRXTransition3DMosaicSmall::generateParticles(int count, int direction) const
{
    Ref<MutableArray> tiles = MutableArray::make();
    const Rect d = destinationRect();
    const float w = d.size.width;
    const float h = d.size.height;
    if (count <= 0 || w <= 0 || h <= 0)
        return tiles;
    const int side = int(std::ceil(std::sqrt(double(w) * double(h) / count)));
    const int columns = int(std::ceil(w / float(side)));
    const int rows = int(std::ceil(h / float(side)));
    const float x0 = d.origin.x - (float(columns * side) - w) / 2;
    const float y0 = d.origin.y - (float(rows * side) - h) / 2;
    auto add = [&](int i, int j) {
        tiles->addObject(KRXRectWrapper::createWithRect(
            Rect::makeXYWH(x0 + float(i * side), y0 + float(j * side), float(side), float(side))));
    };
    switch (direction) {
    case 13:
        for (int j = rows - 1; j >= 0; --j)
            for (int i = 0; i < columns; ++i)
                add(i, j);
        break;
    case 14:
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i)
                add(i, j);
        break;
    case 11:
        for (int i = columns - 1; i >= 0; --i)
            for (int j = 0; j < rows; ++j)
                add(i, j);
        break;
    default:
        for (int i = 0; i < columns; ++i)
            for (int j = 0; j < rows; ++j)
                add(i, j);
        break;
    }
    return tiles;
}

Ref<MutableArray> KRXTransition3DMosaicSmall::shuffleParticles(Array* particles, int window)
{
    Ref<MutableArray> remaining = MutableArray::make();
    if (particles)
        remaining->addObjectsFromArray(*particles);
    Ref<MutableArray> order = MutableArray::make();
    const long k = std::max(1, window);
    while (remaining->count() > 0) {
        std::size_t r = std::size_t(random() % k);
        if (r >= remaining->count() - 1)
            r = remaining->count() - 1;
        order->addObject(remaining->objectAtIndex(r));
        remaining->removeObjectAtIndex(r);
    }
    return order;
}

void KRXTransition3DMosaicSmall::renderFrame(float percent, Array* images)
{
    const float p = std::min(1.0f, percent);
    const std::size_t count = _particles->count();
    krxClearColorBuffer();
    krxEnableBackFaceCulling();
    // Each tile turns during 40 % of the run, the starts staggered over the first 60 %; a single
    // tile turns over the whole run.
    const float stagger = count > 1 ? 0.6f / float(count - 1) : 0;
    auto timeOf = [&](std::size_t i) { return count > 1 ? (p - float(i) * stagger) / 0.4f : p; };
    for (std::size_t i = 0; i < count; ++i) {
        const float t = timeOf(i);
        const Rect tile = objectCast<KRXRectWrapper>(_particles->objectAtIndex(i))->rect();
        if (t <= 0)
            renderParticle(tile, 0, images);
        else if (t >= 1)
            renderParticle(tile, 1, images);
    }
    // Moving tiles over resting ones.
    for (std::size_t i = 0; i < count; ++i) {
        const float t = timeOf(i);
        if (t > 0 && t < 1)
            renderParticle(objectCast<KRXRectWrapper>(_particles->objectAtIndex(i))->rect(), t, images);
    }
    krxDisableCulling();
}

void KRXTransition3DMosaicSmall::renderParticle(Rect tile, float t, Array* images)
{
    const Rect d = destinationRect();
    float ax = 0;
    float ay = 1;
    switch (storedDirection()) {
    case 13:
        ax = 1;
        ay = 0;
        break;
    case 14:
        ax = -1;
        ay = 0;
        break;
    case 11:
        ay = -1;
        break;
    default:
        break;
    }
    const float e = KRXEase(t);
    drawBlack(tile);
    const Rect part = Rect::makeXYWH(tile.origin.x - d.origin.x, tile.origin.y - d.origin.y, tile.size.width, tile.size.height);
    const float cx = tile.origin.x + tile.size.width / 2;
    const float cy = tile.origin.y + tile.size.height / 2;
    if (KRXTexturedDrawable* outgoing = imageAt(images, 0)) {
        krxPushMatrix();
        krxTranslate(cx, cy);
        krxRotate(180 * e, ax, ay, 0);
        krxTranslate(-cx, -cy);
        outgoing->drawSubrect(part, d.origin, 1, 1 - e);
        krxPopMatrix();
    }
    if (KRXTexturedDrawable* incoming = imageAt(images, 1)) {
        krxPushMatrix();
        krxTranslate(cx, cy);
        krxRotate(180 + 180 * e, ax, ay, 0);
        krxTranslate(-cx, -cy);
        incoming->drawSubrect(part, d.origin, 1, e);
        krxPopMatrix();
    }
}

void KRXTransition3DMosaicSmall::drawBlack(Rect r)
{
    QOpenGLFunctions_2_1* gl = krxCurrentGL();
    if (!gl)
        return;
    // Plain colour: no texture of an earlier draw and no blending show through.
    gl->glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    gl->glDisable(GL_TEXTURE_2D);
    gl->glDisable(GL_TEXTURE_RECTANGLE_EXT);
    gl->glDisable(GL_BLEND);
    gl->glColor4f(0, 0, 0, 1);
    gl->glBegin(GL_QUADS);
    gl->glVertex3f(r.origin.x, r.origin.y + r.size.height, 0);
    gl->glVertex3f(r.origin.x, r.origin.y, 0);
    gl->glVertex3f(r.origin.x + r.size.width, r.origin.y, 0);
    gl->glVertex3f(r.origin.x + r.size.width, r.origin.y + r.size.height, 0);
    gl->glEnd();
    gl->glPopAttrib();
}

Rect KRXTransition3DMosaicSmall::regionForFrame(float, Array*)
{
    return destinationRect();
}
