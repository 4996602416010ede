#pragma once

class KRRCanvas;

/// What an image renderer asks of the fill or renderable that uses it while it draws.
class KRRImageRendererOwner {
public:
    virtual ~KRRImageRendererOwner() = default;

    /// The canvas being drawn, or none.
    virtual KRRCanvas* canvas() const = 0;
    virtual bool shouldAntialias() const = 0;
};
