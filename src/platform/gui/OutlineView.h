#pragma once

#include "TableView.h"

/// A table whose rows form a tree: each row stands at a level, its outline cells indented by
/// `indentationPerLevel` a level. The tree itself comes from the data source; the row geometry is
/// the table's.
class OutlineView : public TableView {
    TV_OBJECT(OutlineView)
public:
    static Ref<OutlineView> create(const Rect& frame);
    explicit OutlineView(const Rect& frame);

    /// 16 until set.
    float indentationPerLevel() const noexcept { return m_indentationPerLevel; }
    void setIndentationPerLevel(float indentation);
    /// The depth of the row in the tree; 0 here, where every row is a top-level one.
    virtual int levelForRow(int row) const { return 0; }

protected:
    ~OutlineView() override;

private:
    float m_indentationPerLevel = 16;
};
