#pragma once

#include "UserInterfaceValidation.h"

#include "Geometry.h"
#include "Object.h"
#include "WeakRef.h"

#include <QString>

class Image;
class MenuItem;
class Toolbar;
class View;

/// The identifiers of the toolkit's standard toolbar items.
namespace ToolbarItemIdentifier {
extern const QString Separator;        // "NSToolbarSeparatorItem"
extern const QString Space;            // "NSToolbarSpaceItem"
extern const QString FlexibleSpace;    // "NSToolbarFlexibleSpaceItem"
extern const QString ShowColors;       // "NSToolbarShowColorsItem"
extern const QString ShowFonts;        // "NSToolbarShowFontsItem"
extern const QString CustomizeToolbar; // "NSToolbarCustomizeToolbarItem"
extern const QString Print;            // "NSToolbarPrintItem"
} // namespace ToolbarItemIdentifier

/// One item of a toolbar: an identifier, the label under it and the one in the customization
/// palette, a tool tip, an image and the action it sends to its target (none: along the
/// responder chains). The target is not retained. Main thread only.
class ToolbarItem : public Object, public ValidatedUserInterfaceItem {
    TV_OBJECT(ToolbarItem)
public:
    static Ref<ToolbarItem> create(const QString& itemIdentifier);
    explicit ToolbarItem(const QString& itemIdentifier);

    QString itemIdentifier() const { return m_identifier; }
    QString label() const { return m_label; }
    void setLabel(const QString& label) { m_label = label; }
    QString paletteLabel() const { return m_paletteLabel; }
    void setPaletteLabel(const QString& label) { m_paletteLabel = label; }
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString& toolTip) { m_toolTip = toolTip; }
    Image* image() const noexcept { return m_image.get(); }
    void setImage(Image* image);
    Object* target() const;
    void setTarget(Object* target);
    Selector action() const override { return m_action; }
    void setAction(Selector action) { m_action = action; }
    int tag() const override { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool isEnabled() const noexcept { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    /// The toolbar holding the item (set as it is inserted); not retained.
    Toolbar* toolbar() const;
    void setToolbar(Toolbar* toolbar);
    /// A view shown instead of the image, retained, and the limits of its size.
    View* view() const noexcept { return m_view.get(); }
    void setView(View* view);
    Size minSize() const noexcept { return m_minSize; }
    void setMinSize(Size size) { m_minSize = size; }
    Size maxSize() const noexcept { return m_maxSize; }
    void setMaxSize(Size size) { m_maxSize = size; }
    /// The menu item that stands for the item in the overflow menu and in label-only mode: the one
    /// set, else one made on first use with the item's label, action, target and tag.
    MenuItem* menuFormRepresentation();
    void setMenuFormRepresentation(MenuItem* item);
    /// Validates the item: one without a view is enabled when the object that would receive its
    /// action ("validateToolbarItem:" first) allows it; one with a view is left to that view.
    virtual void validate();

protected:
    ~ToolbarItem() override;

private:
    QString m_identifier;
    QString m_label;
    QString m_paletteLabel;
    QString m_toolTip;
    Ref<Image> m_image;
    WeakRef<Object> m_target;
    Selector m_action;
    int m_tag = 0;
    bool m_enabled = true;
    WeakRef<Toolbar> m_toolbar;
    Ref<View> m_view;
    Size m_minSize;
    Size m_maxSize;
    Ref<MenuItem> m_menuForm;
};
