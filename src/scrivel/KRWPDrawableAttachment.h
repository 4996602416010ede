#pragma once

#include "Geometry.h"

class Font;
class KRWPContainer;

/// What layout asks of an attachment that shows a drawable in a line of text (a picture, a shape):
/// its size and a fit into the room a line leaves. Implemented by the drawable model's attachment
/// beside its `KRWPAttachment` base; layout finds it by a cast.
class KRWPDrawableAttachment {
public:
    /// The size the drawable takes in the line now.
    virtual Size attachmentSize() const = 0;
    /// Scales the drawable to fit the size in the container (less its wrap margin when it floats).
    virtual void scaleToAlmostMaximumSize(Size size, KRWPContainer* container, const Font* font) = 0;

protected:
    ~KRWPDrawableAttachment() = default;
};
