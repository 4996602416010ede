#pragma once

class ToolbarItem;

/// The side of a view inside a `KRCValidatingToolbarItem` that validates itself: `update`
/// re-validates the view and sets the item's enabled state; a view that offers a menu form for
/// label-only display says so and installs it on request.
class KRCToolbarItemView {
public:
    virtual void update() = 0;
    virtual bool hasTextOnlyMenu() const { return false; }
    virtual void addTextOnlyMenuToToolbarItem(ToolbarItem* item) {}

protected:
    ~KRCToolbarItemView() = default;
};
