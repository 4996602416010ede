#pragma once

#include "KRXTypes.h"

#include "Geometry.h"
#include "Object.h"

#include <QString>

#include <vector>

class KRXSessionContext;
class KRXTexturedRectangle;

/// An on-screen frame-rate counter with a history graph, for debugging effects. The digits come
/// from the glyph atlas "fps_texture" of the library's resources and are tinted by the rate: red
/// below the minimum allowable rate, through yellow, to white at the desired rate.
class KRXFPSCounter : public Object {
    TV_OBJECT(KRXFPSCounter)
public:
    static Ref<KRXFPSCounter> createWithSession(KRXSessionContext* session);

    void setOffset(Point offset) { m_offset = offset; }
    Point offset() const noexcept { return m_offset; }
    void setDesiredFPS(float fps) { m_fpsDesired = fps; }
    void setMinimumAllowableFPS(float fps) { m_fpsMinimumAllowable = fps; }
    /// Stores the average and switches to the min / average / max display.
    void setAverageFPS(float fps);
    /// A new sample; a negative time is not kept in the history.
    void setCurrentFPS(float fps, double time);
    void resetFPS();
    QString fpsHistoryString() const;
    void draw();

    float currentFPS() const noexcept { return m_currentFPS; }
    float minFPS() const noexcept { return m_minFPS; }
    float maxFPS() const noexcept { return m_maxFPS; }
    bool drawsMinMax() const noexcept { return m_drawMinMax; }
    bool shouldDrawGraph() const noexcept { return m_shouldDrawGraph; }
    KRXTexturedRectangle* atlas() const noexcept { return m_fpsTD.get(); }

    /// The tint for a rate.
    KRXColor4f colorForFPS(float fps) const;
    /// The glyphs (0 to 9) that show a rate: up to three digits of the truncated value, without
    /// leading zeros; 0 shows one 0.
    static std::vector<int> digitsForFPS(float fps);
    /// The atlas bounds of a digit glyph, in texels.
    static Rect glyphBoundsForDigit(int digit);
    static Rect labelGlyphBounds();
    static Rect slashGlyphBounds();

protected:
    ~KRXFPSCounter() override;

private:
    explicit KRXFPSCounter(KRXSessionContext* session);
    float drawGlyph(Rect bounds) const;
    void drawNumber(float value) const;
    void drawGraph() const;

    Ref<KRXTexturedRectangle> m_fpsTD;
    Point m_offset;
    bool m_drawMinMax = false;
    float m_currentFPS = 0;
    float m_minFPS = 200;
    float m_maxFPS = 0;
    float m_avgFPS = 0;
    float m_fpsDesired = 60;
    float m_fpsMinimumAllowable = 40;
    std::vector<Point> m_previousFPSPoints; // (time, rate)
    bool m_shouldDrawGraph = false;
};
