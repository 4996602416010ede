#pragma once

struct Rect;
class View;
class Window;

/// What a `KRCDisclosableInnerView` asks of whoever lays out the pane around it.
class KRCDisclosableInnerViewClient {
public:
    /// The window to resize, or null.
    virtual Window* disclosableParentWindow() = 0;
    /// The view to resize.
    virtual View* disclosableParentPane() = 0;
    /// The pane's frame when everything is shown.
    virtual Rect disclosableOriginalFrame() = 0;

protected:
    ~KRCDisclosableInnerViewClient() = default;
};
