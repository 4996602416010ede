#pragma once

#include "Object.h"

/// The tools of a canvas; so far only what knob dragging needs of it.
class KRDToolController : public Object {
    TV_OBJECT(KRDToolController)
public:
    static Ref<KRDToolController> make();
    /// Hides the help tip the current tool shows, if any.
    void cancelCurrentHelpTip();

protected:
    KRDToolController() = default;
    ~KRDToolController() override = default;
};
