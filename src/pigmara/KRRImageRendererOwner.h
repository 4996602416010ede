#pragma once

class KRRCanvas;

/// What an image renderer asks of the object that uses it (an image fill, an image renderable or
/// any owner a caller provides): the canvas it draws for, whose zoom fixes line widths in screen
/// terms, and whether to smooth edges.
class KRRImageRendererOwner {
public:
    /// Null when the owner is on no canvas.
    virtual KRRCanvas* canvas() const = 0;
    virtual bool shouldAntialias() const { return true; }

protected:
    ~KRRImageRendererOwner() = default;
};
