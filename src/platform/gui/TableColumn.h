#pragma once

#include "Object.h"

#include <QString>

class TableView;

/// A column of a table view: an identifier that code finds it by, a title for its header, a
/// width and whether its cells can be edited.
class TableColumn : public Object {
    TV_OBJECT(TableColumn)
public:
    static Ref<TableColumn> create(const QString& identifier);
    explicit TableColumn(const QString& identifier) : m_identifier(identifier) {}

    QString identifier() const { return m_identifier; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    float width() const noexcept { return m_width; }
    void setWidth(float width) { m_width = width; }
    bool isEditable() const noexcept { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }
    /// The table that holds the column (not retained), or null.
    TableView* tableView() const noexcept { return m_tableView; }

protected:
    ~TableColumn() override = default;

private:
    friend class TableView;
    QString m_identifier;
    QString m_title;
    float m_width = 100.0f;
    bool m_editable = true;
    TableView* m_tableView = nullptr;
};
