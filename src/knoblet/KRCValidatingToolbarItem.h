#pragma once

#include "ToolbarItem.h"

/// A toolbar item whose view validates itself, and whose menu form (shown in label-only mode and
/// in the overflow menu) follows the view's enabled state.
class KRCValidatingToolbarItem : public ToolbarItem {
    TV_OBJECT(KRCValidatingToolbarItem)
public:
    static Ref<KRCValidatingToolbarItem> create(const QString& itemIdentifier);
    using ToolbarItem::ToolbarItem;

    void validate() override;

protected:
    ~KRCValidatingToolbarItem() override = default;
};
