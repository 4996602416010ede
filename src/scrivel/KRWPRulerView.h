#pragma once

#include "Geometry.h"

class View;

/// What the ruler's controller and the column metrics ask of the ruler view: the view it
/// measures for and the page it shows, in that view's coordinates.
class KRWPRulerView {
public:
    virtual View* clientView() const = 0;
    virtual Rect pageRect() const = 0;

protected:
    ~KRWPRulerView() = default;
};
