#pragma once

#include "Geometry.h"
#include "Object.h"

#include <QByteArray>
#include <QString>

#include <vector>

class KRDDisplayCanvas;
class KRDDrawableInfo;
class KRDDrawableRep;
class KRDSelectionController;
class KRDToolController;
class Window;

/// The surface drawables are shown on: it holds reps and draws them, in page coordinates, into
/// the current graphics context. The editing canvas builds on it; so far only the display canvas
/// exists, which renders reps into PDF or TIFF data.
class KRDCanvas : public Object {
    TV_OBJECT(KRDCanvas)
public:
    /// The reps on the canvas drawn into data: a PDF document (`PasteboardType::PDF`, vector
    /// output) or a TIFF image (`PasteboardType::TIFF`, one pixel per unit) covering the union of
    /// their erasable bounds, whose rounded origin becomes the picture's top-left corner. Empty for
    /// no reps and for any other type. The canvas's frame and rendering bounds are set for the
    /// call; its compositor setting is kept.
    static QByteArray imageDataOfType(const QString& type, const std::vector<Ref<KRDDrawableRep>>& reps,
                                      KRDDisplayCanvas& canvas);

    Rect frame() const noexcept { return m_frame; }
    void setFrame(const Rect& frame) noexcept { m_frame = frame; }
    Rect bounds() const noexcept { return Rect{Point{0, 0}, m_frame.size}; }
    bool usesCompositor() const noexcept { return m_usesCompositor; }
    void setUsesCompositor(bool uses) noexcept { m_usesCompositor = uses; }
    bool isStatic() const noexcept { return m_isStatic; }
    void setIsStatic(bool isStatic) noexcept { m_isStatic = isStatic; }
    float viewScale() const noexcept { return 1; }
    /// Whether drawing goes through compositing layers; never for this canvas.
    bool isAccelerated() const noexcept { return false; }
    bool isPaginatingAllDrawables() const noexcept { return false; }

    /// The reps the canvas draws, in drawing order.
    virtual std::vector<Ref<KRDDrawableRep>> contents() const { return {}; }
    /// The rep of the drawable on this canvas, or none.
    KRDDrawableRep* repForInfo(const KRDDrawableInfo* info) const;
    /// Draws every rep of `contents` into the current graphics context; nothing without one.
    virtual void drawRect(const Rect& rect);

    /// The canvas's selection and tools, made on first use and owned.
    KRDSelectionController* selectionController();
    KRDToolController* toolController();
    /// The window showing the canvas; not retained.
    Window* window() const noexcept { return m_window; }
    void setWindow(Window* window) noexcept { m_window = window; }

protected:
    KRDCanvas();
    ~KRDCanvas() override;

private:
    Rect m_frame;
    bool m_usesCompositor = true;
    bool m_isStatic = false;
    Ref<KRDSelectionController> m_selectionController;
    Ref<KRDToolController> m_toolController;
    Window* m_window = nullptr;
};
