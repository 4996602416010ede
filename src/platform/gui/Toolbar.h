#pragma once

#include "Object.h"

#include <QString>

#include <vector>

class ToolbarItem;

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

protected:
    ~Toolbar() override;

private:
    QString m_identifier;
    std::vector<Ref<ToolbarItem>> m_items;
    bool m_visible = true;
};
