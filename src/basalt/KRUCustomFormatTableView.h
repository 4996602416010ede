#pragma once

#include "TableView.h"

/// The table of the format list in the custom-format sheet: one column of format names that the
/// user renames in place, with a line under each row and none between columns.
class KRUCustomFormatTableView : public TableView {
    TV_OBJECT(KRUCustomFormatTableView)
public:
    static Ref<KRUCustomFormatTableView> create(const Rect& frame);
    explicit KRUCustomFormatTableView(const Rect& frame) : TableView(frame) {}

    void drawGridInClipRect(const Rect& clipRect) override;

protected:
    ~KRUCustomFormatTableView() override = default;
};
