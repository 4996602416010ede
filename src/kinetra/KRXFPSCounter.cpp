#include "KRXFPSCounter.h"

#include "KRXGL.h"
#include "KRXSessionContext.h"
#include "KRXTexturedRectangle.h"

#include "Bundle.h"
#include "Format.h"

#include <QImage>

#include <cmath>

TV_DEFINE_CLASS(KRXFPSCounter, Object)

namespace {

// Atlas bounds of the glyphs, x, y, width, height in texels.
constexpr Rect kKRXFPSDigitBounds[10] = {
    Rect::makeXYWH(33, 0, 13, 20),  Rect::makeXYWH(46, 0, 11, 20),  Rect::makeXYWH(0, 20, 13, 20),
    Rect::makeXYWH(13, 20, 13, 20), Rect::makeXYWH(26, 20, 13, 20), Rect::makeXYWH(39, 20, 13, 20),
    Rect::makeXYWH(0, 40, 13, 20),  Rect::makeXYWH(13, 40, 13, 20), Rect::makeXYWH(26, 40, 13, 20),
    Rect::makeXYWH(39, 40, 13, 20),
};
constexpr Rect kKRXFPSLabelBounds = Rect::makeXYWH(0, 0, 33, 20);
constexpr Rect kKRXFPSSlashBounds = Rect::makeXYWH(51, 20, 12, 20);

} // namespace

KRXFPSCounter::KRXFPSCounter(KRXSessionContext* session)
{
    resetFPS();
    if (!session)
        return;
    const Rect slide = session->slideRect();
    const Size display = session->displaySize();
    m_offset = Point::make(16 + slide.origin.x, display.height - (32 + slide.origin.y));
    const QString path = Bundle::forLibrary(QStringLiteral("Kinetra"))->pathForResource(QStringLiteral("fps_texture"),
                                                                                         QStringLiteral("png"));
    const QImage atlas(path);
    m_fpsTD = KRXTexturedRectangle::createWithBitmap(atlas.convertToFormat(QImage::Format_ARGB32_Premultiplied), false,
                                                     32, false, 36, session);
    m_shouldDrawGraph = display.width > 300;
}

KRXFPSCounter::~KRXFPSCounter() = default;

Ref<KRXFPSCounter> KRXFPSCounter::createWithSession(KRXSessionContext* session)
{
    return Ref<KRXFPSCounter>::adopt(new KRXFPSCounter(session));
}

void KRXFPSCounter::setAverageFPS(float fps)
{
    m_avgFPS = fps;
    m_drawMinMax = true;
}

void KRXFPSCounter::setCurrentFPS(float fps, double time)
{
    if (m_drawMinMax) {
        m_drawMinMax = false;
        resetFPS();
    }
    if (time >= 0)
        m_previousFPSPoints.push_back(Point::make(float(time), fps));
    m_currentFPS = std::round(fps);
    m_minFPS = std::min(m_minFPS, m_currentFPS);
    m_maxFPS = std::max(m_maxFPS, m_currentFPS);
}

void KRXFPSCounter::resetFPS()
{
    m_minFPS = 200;
    m_maxFPS = 0;
    m_previousFPSPoints.clear();
}

QString KRXFPSCounter::fpsHistoryString() const
{
    if (m_previousFPSPoints.empty())
        return QStringLiteral("(No data)");
    QStringList points;
    for (const Point& point : m_previousFPSPoints)
        points.append(formatted("%0.1f@%0.3fs", point.y, point.x));
    const QString statistics = formatted("min=%0.2f, max=%0.2f, avg=%0.2f", m_minFPS, m_maxFPS, m_avgFPS);
    return formatted("%@, history=[%@]", statistics, points.join(QStringLiteral(", ")));
}

KRXColor4f KRXFPSCounter::colorForFPS(float fps) const
{
    float q;
    if (fps >= m_fpsDesired)
        q = 1;
    else if (fps <= m_fpsMinimumAllowable)
        q = 0;
    else
        q = (fps - m_fpsMinimumAllowable) / (m_fpsDesired - m_fpsMinimumAllowable);
    return KRXColor4f{1, q > 0.5f ? 1 : 2 * q, q < 0.5f ? 0 : 2 * q - 1, 1};
}

std::vector<int> KRXFPSCounter::digitsForFPS(float fps)
{
    const int value = std::max(0, int(std::trunc(fps)));
    const int hundreds = value / 100 % 10;
    const int tens = value / 10 % 10;
    const int units = value % 10;
    std::vector<int> digits;
    if (hundreds > 0)
        digits.push_back(hundreds);
    if (hundreds > 0 || tens > 0)
        digits.push_back(tens);
    digits.push_back(units);
    return digits;
}

Rect KRXFPSCounter::glyphBoundsForDigit(int digit)
{
    return kKRXFPSDigitBounds[std::clamp(digit, 0, 9)];
}

Rect KRXFPSCounter::labelGlyphBounds()
{
    return kKRXFPSLabelBounds;
}

Rect KRXFPSCounter::slashGlyphBounds()
{
    return kKRXFPSSlashBounds;
}

float KRXFPSCounter::drawGlyph(Rect bounds) const
{
    QOpenGLFunctions_2_1* gl = krxCurrentGL();
    if (!gl)
        return bounds.size.width;
    // Rectangle textures address texels; 2-D ones the unit square of the whole atlas.
    const bool rectangle = m_fpsTD && m_fpsTD->glTarget() == GL_TEXTURE_RECTANGLE_EXT;
    const Size atlas = m_fpsTD ? m_fpsTD->rectSize() : Size::make(1, 1);
    const float sx = rectangle ? 1.0f : 1.0f / atlas.width;
    const float sy = rectangle ? 1.0f : 1.0f / atlas.height;
    const float left = bounds.minX() * sx;
    const float right = bounds.maxX() * sx;
    const float top = bounds.minY() * sy;
    const float bottom = bounds.maxY() * sy;
    gl->glBegin(GL_QUADS);
    gl->glTexCoord2f(left, top);
    gl->glVertex2f(0, 0);
    gl->glTexCoord2f(left, bottom);
    gl->glVertex2f(0, bounds.size.height);
    gl->glTexCoord2f(right, bottom);
    gl->glVertex2f(bounds.size.width, bounds.size.height);
    gl->glTexCoord2f(right, top);
    gl->glVertex2f(bounds.size.width, 0);
    gl->glEnd();
    return bounds.size.width;
}

void KRXFPSCounter::drawNumber(float value) const
{
    QOpenGLFunctions_2_1* gl = krxCurrentGL();
    const KRXColor4f color = colorForFPS(value);
    gl->glColor4f(color.red, color.green, color.blue, color.alpha);
    for (int digit : digitsForFPS(value)) {
        const float width = drawGlyph(glyphBoundsForDigit(digit));
        gl->glTranslatef(width - 4, 0, 0);
    }
}

void KRXFPSCounter::draw()
{
    QOpenGLFunctions_2_1* gl = krxCurrentGL();
    if (!gl || !m_fpsTD)
        return;
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_fpsTD->enableTarget();
    const unsigned target = m_fpsTD->glTarget();
    const unsigned name = m_fpsTD->textureArray().isEmpty() ? 0 : m_fpsTD->textureArray().tiles[0][0].name;
    gl->glBindTexture(target, name);
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glPushMatrix();
    gl->glTranslatef(m_offset.x, m_offset.y, 0);
    gl->glColor4f(1, 1, 1, 1);
    drawGlyph(kKRXFPSLabelBounds);
    gl->glTranslatef(33, 0, 0);
    if (m_drawMinMax) {
        const auto slash = [&] {
            gl->glColor4f(1, 1, 1, 1);
            drawGlyph(kKRXFPSSlashBounds);
            gl->glTranslatef(10, 0, 0);
        };
        drawNumber(m_minFPS);
        slash();
        drawNumber(m_avgFPS);
        slash();
        drawNumber(m_maxFPS);
    } else {
        drawNumber(m_currentFPS);
    }
    gl->glPopMatrix();
    gl->glBindTexture(target, 0);
    if (m_shouldDrawGraph && !m_previousFPSPoints.empty())
        drawGraph();
    gl->glColor4f(1, 1, 1, 1);
}

void KRXFPSCounter::drawGraph() const
{
    QOpenGLFunctions_2_1* gl = krxCurrentGL();
    gl->glDisable(GL_TEXTURE_2D);
    gl->glDisable(GL_TEXTURE_RECTANGLE_EXT);
    gl->glPushMatrix();
    gl->glTranslatef(m_offset.x, m_offset.y, 0);
    gl->glTranslatef(0, -5, 0);
    gl->glScalef(150, -0.5f, 1);
    const float lastTime = m_previousFPSPoints.back().x;
    const float top = 1.5f * m_fpsDesired;
    gl->glColor4f(0, 0, 0, 0.5f);
    gl->glBegin(GL_QUADS);
    gl->glVertex2f(0, 0);
    gl->glVertex2f(0, top);
    gl->glVertex2f(lastTime, top);
    gl->glVertex2f(lastTime, 0);
    gl->glEnd();
    gl->glBegin(GL_LINES);
    gl->glColor4f(1, 1, 1, 0.2f);
    for (int second = 1; float(second) < lastTime; ++second) {
        gl->glVertex2f(float(second), top);
        gl->glVertex2f(float(second), 0);
    }
    gl->glColor4f(0, 1, 0, 0.5f);
    gl->glVertex2f(0, m_fpsDesired);
    gl->glVertex2f(lastTime, m_fpsDesired);
    const auto curve = [&](float shift, bool shadow) {
        for (std::size_t i = 0; i < m_previousFPSPoints.size(); ++i) {
            const Point point = m_previousFPSPoints[i];
            const KRXColor4f color = shadow ? KRXColor4f{0, 0, 0, 1} : colorForFPS(point.y);
            gl->glColor4f(color.red, color.green, color.blue, shadow ? color.alpha : 0.5f);
            gl->glVertex2f(point.x, m_fpsDesired + shift);
            gl->glVertex2f(point.x, point.y + shift);
            if (i == 0)
                continue;
            const Point previous = m_previousFPSPoints[i - 1];
            gl->glColor4f(color.red, color.green, color.blue, color.alpha);
            gl->glVertex2f(previous.x, previous.y + shift);
            gl->glVertex2f(point.x, point.y + shift);
        }
    };
    curve(-2, true);
    curve(0, false);
    gl->glEnd();
    gl->glPopMatrix();
}
