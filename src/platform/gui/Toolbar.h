#pragma once

#include "Object.h"
#include "WeakRef.h"

#include <QString>

#include <vector>

class ToolbarItem;
class Window;

/// How the toolbar shows its items.
enum class ToolbarDisplayMode { Default = 0, IconAndLabel = 1, IconOnly = 2, LabelOnly = 3 };

/// A window's toolbar: an identifier (which names its description and its saved
/// configuration) and its items in order. The toolbar owns its items. Main thread only.
class Toolbar : public Object {
    TV_OBJECT(Toolbar)
public:
    static Ref<Toolbar> create(const QString& identifier);
    explicit Toolbar(const QString& identifier);

    QString identifier() const { return m_identifier; }
    const std::vector<Ref<ToolbarItem>>& items() const noexcept { return m_items; }
    /// Inserts the item at the index (clamped to the end).
    void insertItem(ToolbarItem* item, std::size_t index);
    /// Nothing for an index past the end.
    void removeItemAtIndex(std::size_t index);
    bool isVisible() const noexcept { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    /// The window that shows the toolbar (set by `Window::setToolbar`); not retained.
    Window* window() const;
    void setWindow(Window* window);
    /// The items that fit in the window's content width, laid out in order at their widths (the
    /// maximum width of an item with a view, else 32) 8 apart; the rest overflow into the
    /// toolbar's menu. Without a window every item is visible.
    std::vector<ToolbarItem*> visibleItems() const;
    /// Validates the visible items (`ToolbarItem::validate`). Run after each window update and by
    /// whoever changes a state the items depend on.
    virtual void validateVisibleItems();

    ToolbarDisplayMode displayMode() const noexcept { return m_displayMode; }
    void setDisplayMode(ToolbarDisplayMode mode) { m_displayMode = mode; }
    bool showsBaselineSeparator() const noexcept { return m_showsBaselineSeparator; }
    virtual void setShowsBaselineSeparator(bool shows) { m_showsBaselineSeparator = shows; }
    /// Whether the user is customising the toolbar; set by whoever runs the palette.
    bool customizationPaletteIsRunning() const noexcept { return m_customizing; }
    void setCustomizationPaletteIsRunning(bool running) { m_customizing = running; }

protected:
    ~Toolbar() override;

private:
    QString m_identifier;
    std::vector<Ref<ToolbarItem>> m_items;
    bool m_visible = true;
    WeakRef<Window> m_window;
    ToolbarDisplayMode m_displayMode = ToolbarDisplayMode::Default;
    bool m_showsBaselineSeparator = true;
    bool m_customizing = false;
};
