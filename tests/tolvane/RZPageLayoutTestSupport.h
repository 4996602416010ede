#pragma once

// A loaded page as the layout tests need it: a page style, a page model, its page info with the
// five layers and the page's layout engine, and a small drawable to place in the regions.

#include "RZPageInfo.h"
#include "RZPageModel.h"
#include "RZPageModelLayoutEngine.h"
#include "RZPageRegionTag.h"
#include "RZPageStyle.h"

#include "KRDDrawableInfo.h"

#include "Geometry.h"

#include <functional>

class RZPageRegionDrawablesContainer;
class RZPageRegionLayerInfo;

class RZPageTestDrawable : public KRDDrawableInfo {
    TV_OBJECT(RZPageTestDrawable)
public:
    /// A drawable at the rectangle (relative to its container), named `name` (a tagged-drawable
    /// key makes it tagged).
    static Ref<RZPageTestDrawable> make(const Rect& rect, const QString& name = QString());
    bool acceptsNilStyles() const override { return true; }

protected:
    RZPageTestDrawable() = default;
    ~RZPageTestDrawable() override = default;
};

namespace pagelayouttest {

struct Page {
    Ref<RZPageStyle> style;
    Ref<RZPageModel> model;
    Ref<RZPageInfo> info;
    Ref<RZPageModelLayoutEngine> engine;

    RZPageRegionLayerInfo& layer(const QString& layerType) const;
    RZPageRegionDrawablesContainer& region(const QString& layerType) const;
    /// A drawable at the rectangle bound to the key on this page, as a page read from its file
    /// binds its tagged drawables.
    Ref<RZPageTestDrawable> makeTagged(const Rect& rect, const QString& key) const;
};

/// Binds the drawable to the key in the page's tagged-drawable maps (replacing the key's drawable).
void bindTaggedDrawable(RZPageModel& page, const QString& key, KRDDrawableInfo& drawable);

/// A page of the default page style; `adjust` may change the style before the page is made.
Page makePage(const std::function<void(RZPageStyle&)>& adjust = {});

} // namespace pagelayouttest
