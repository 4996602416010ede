#pragma once

#include "KRDDrawableInfo.h"

/// The navigation bar of a page as a drawable: its place and graphic style (default graphic style
/// type 100). Pages make it anew from their site, so a stored one is read but never kept; what it
/// shows, its entries and their styles come with the navigation bar's own model.
class RZNavigationBarInfo : public KRDDrawableInfo {
    TV_OBJECT(RZNavigationBarInfo)
public:
    /// A navigation bar at the geometry (a default one without) in the style, which may be none.
    static Ref<RZNavigationBarInfo> create(const KRDAffineGeometry* geometry, KRSStyle* style);
    /// Gives the class its factory and its element name "navbar"; safe to call more than once.
    static void registerClass();

    const Class& preferredStyleClass() const override;
    bool acceptsNilStyles() const override { return true; }
    std::int32_t graphicStyleType() const override { return 100; }

protected:
    RZNavigationBarInfo() = default;
    ~RZNavigationBarInfo() override = default;
};
