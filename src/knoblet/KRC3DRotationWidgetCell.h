#pragma once

#include "Cell.h"

/// The cell of the three-axis rotation control: it holds the target and action and answers
/// assistive software as a button.
class KRC3DRotationWidgetCell : public ActionCell {
    TV_OBJECT(KRC3DRotationWidgetCell)
public:
    static Ref<KRC3DRotationWidgetCell> create();
    KRC3DRotationWidgetCell() = default;

    Ref<Object> copy() const override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;

protected:
    KRC3DRotationWidgetCell(const KRC3DRotationWidgetCell& other) = default;
    ~KRC3DRotationWidgetCell() override = default;
};
