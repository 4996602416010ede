#pragma once

#include "KRRCanvas.h"

/// The canvas pages are edited on: a renderable canvas that knows whether the designer wants
/// layout marks (guides and region borders) and the region outlines drawn.
class RZCanvas : public KRRCanvas {
    TV_OBJECT(RZCanvas)
public:
    static Ref<RZCanvas> create(const Rect& frame);

    bool showsLayoutMarks() const noexcept { return mShowsLayoutMarks; }
    void setShowsLayoutMarks(bool shows) noexcept { mShowsLayoutMarks = shows; }
    bool showsRegionOutlines() const noexcept { return mShowsRegionOutlines; }
    void setShowsRegionOutlines(bool shows) noexcept { mShowsRegionOutlines = shows; }

protected:
    explicit RZCanvas(const Rect& frame);
    ~RZCanvas() override;

private:
    bool mShowsLayoutMarks = false;
    bool mShowsRegionOutlines = false;
};
