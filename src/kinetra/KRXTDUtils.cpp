#include "KRXTDUtils.h"

#include "KRXGL.h"
#include "KRXSessionContext.h"
#include "KRXTexturedDrawable.h"

#include <algorithm>

namespace {

/// A quad between fractions a0..a1 along the reveal and the whole other way, with alphas at its
/// two ends along the reveal.
void krxFadingQuad(QOpenGLFunctions_2_1* gl, int direction, Size rect, Size texture, bool inverted, float from,
                   float to, float alphaFrom, float alphaTo)
{
    const bool alongX = direction == KRXTDUtils::kFadeRevealsFromMinX || direction == KRXTDUtils::kFadeRevealsFromMaxX;
    const bool fromFar = direction == KRXTDUtils::kFadeRevealsFromMaxX || direction == KRXTDUtils::kFadeRevealsFromMaxY;
    // Fractions measured from the starting side become fractions of the rect from its minimum.
    const float f0 = fromFar ? 1 - from : from;
    const float f1 = fromFar ? 1 - to : to;
    const auto vertex = [&](float along, float across, float alpha) {
        const float fx = alongX ? along : across;
        const float fy = alongX ? across : along;
        const float ty = inverted ? 1 - fy : fy;
        gl->glColor4f(1, 1, 1, alpha);
        gl->glTexCoord2f(fx * texture.width, ty * texture.height);
        gl->glVertex2f(fx * rect.width, fy * rect.height);
    };
    gl->glBegin(GL_QUADS);
    vertex(f0, 0, alphaFrom);
    vertex(f0, 1, alphaFrom);
    vertex(f1, 1, alphaTo);
    vertex(f1, 0, alphaTo);
    gl->glEnd();
}

} // namespace

float KRXTDUtils::reverseSquareOfFloat(float x)
{
    return 1 - (1 - x) * (1 - x);
}

void KRXTDUtils::drawTD(KRXTexturedDrawable* drawable, KRXSessionContext* session, double squash, double tilt)
{
    QOpenGLFunctions_2_1* gl = krxCurrentGL();
    if (!gl || !drawable || !session)
        return;
    const Size size = drawable->rectSize();
    const Size texture = drawable->singleTextureSize();
    const bool inverted = drawable->singleTextureInvertedY();
    const double width = size.width;
    const double height = size.height;
    const double dx = width * (1 / squash - 1) / 2;
    const double shift = width * tilt;
    const float top = inverted ? texture.height : 0;
    const float bottom = inverted ? 0 : texture.height;
    session->enableTarget(drawable->singleTextureTarget());
    gl->glBindTexture(drawable->singleTextureTarget(), drawable->singleTextureName());
    gl->glBegin(GL_QUADS);
    gl->glTexCoord2f(0, top);
    gl->glVertex2d(shift - dx, -height * (squash - 1));
    gl->glTexCoord2f(0, bottom);
    gl->glVertex2d(-dx, height);
    gl->glTexCoord2f(texture.width, bottom);
    gl->glVertex2d(width + dx, height);
    gl->glTexCoord2f(texture.width, top);
    gl->glVertex2d(shift + width + dx, -height * (squash - 1));
    gl->glEnd();
}

void KRXTDUtils::drawRectangleTextureSize(Size size, bool invertedY)
{
    QOpenGLFunctions_2_1* gl = krxCurrentGL();
    if (!gl)
        return;
    const float w = size.width;
    const float h = size.height;
    const auto corner = [&](float x, float y) {
        gl->glTexCoord2f(x, invertedY ? h - y : y);
        gl->glVertex2f(x, y);
    };
    gl->glBegin(GL_QUADS);
    corner(0, 0);
    corner(0, h);
    corner(w, h);
    corner(w, 0);
    gl->glEnd();
}

void KRXTDUtils::drawOutlinedRectWithBounds(Rect bounds, KRXColor4f color)
{
    QOpenGLFunctions_2_1* gl = krxCurrentGL();
    if (!gl)
        return;
    gl->glColor4f(color.red, color.green, color.blue, color.alpha);
    gl->glBegin(GL_LINE_LOOP);
    gl->glVertex2f(bounds.minX(), bounds.minY());
    gl->glVertex2f(bounds.maxX(), bounds.minY());
    gl->glVertex2f(bounds.maxX(), bounds.maxY());
    gl->glVertex2f(bounds.minX(), bounds.maxY());
    gl->glEnd();
}

void KRXTDUtils::drawFadingTD(KRXTexturedDrawable* drawable, KRXSessionContext* session, double blurWidth,
                              double percent, int direction)
{
    QOpenGLFunctions_2_1* gl = krxCurrentGL();
    if (!gl || !drawable || !session || percent <= 0)
        return;
    const float b = float(blurWidth);
    const float edge = float(percent * (blurWidth + 1) - blurWidth);
    const float opacity = drawable->opacity();
    const Size rect = drawable->rectSize();
    const Size texture = drawable->singleTextureSize();
    const bool inverted = drawable->singleTextureInvertedY();
    session->enableTarget(drawable->singleTextureTarget());
    gl->glBindTexture(drawable->singleTextureTarget(), drawable->singleTextureName());
    gl->glEnable(GL_BLEND);
    drawable->setBlendingFunction();
    if (edge > 0)
        krxFadingQuad(gl, direction, rect, texture, inverted, 0, std::min(edge, 1.0f), opacity, opacity);
    if (edge < 1 && b > 0) {
        // The band falls linearly from the opacity at the edge to 0 a blur width beyond it; where
        // a side of the rect cuts it, that end takes the value the fall has there.
        const auto fall = [&](float at) { return opacity * (1 - (at - edge) / b); };
        const float from = std::max(edge, 0.0f);
        const float to = std::min(edge + b, 1.0f);
        if (to > from)
            krxFadingQuad(gl, direction, rect, texture, inverted, from, to, fall(from), fall(to));
    }
}
