#pragma once

#include "Geometry.h"

class Font;
class KRWPContainer;
class KRWPExternalTextWrap;
class Object;

/// What layout asks of an attachment that shows a drawable in a line of text (a picture, a shape):
/// its size and a fit into the room a line leaves. Implemented by the drawable model's attachment
/// beside its `KRWPAttachment` base; layout finds it by a cast.
class KRWPDrawableAttachment {
public:
    /// The size the drawable takes in the line now.
    virtual Size attachmentSize() const = 0;
    /// Scales the drawable to fit the size in the container (less its wrap margin when it floats).
    virtual void scaleToAlmostMaximumSize(Size size, KRWPContainer* container, const Font* font) = 0;
    /// The representation that shows the drawable in the container; text wraps around it there.
    /// None when the drawable is not shown through one: layout then takes the attachment itself.
    virtual Object* drawableRepForContainer(KRWPContainer* container) const { return nullptr; }
    /// How text keeps clear of the drawable when it floats: the side it stands on and the margin.
    /// None means flush at the right edge without margin.
    virtual const KRWPExternalTextWrap* textWrap() const { return nullptr; }

protected:
    ~KRWPDrawableAttachment() = default;
};
