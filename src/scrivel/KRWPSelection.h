#pragma once

#include "KRWPBaseSelection.h"

class KRWPController;

/// The selection of an editing controller.
class KRWPSelection : public KRWPBaseSelection {
    TV_OBJECT(KRWPSelection)
public:
    /// A selection of one range for the controller (not retained).
    static Ref<KRWPSelection> create(Range range, KRWPController* controller);
    static Ref<KRWPSelection> create(const KRWPBaseSelection& selection, KRWPController* controller);
    /// A selection without ranges.
    static Ref<KRWPSelection> createEmpty(KRWPController* controller);

    KRWPController* controller() const { return m_controller; }

protected:
    KRWPSelection() = default;
    ~KRWPSelection() override = default;

private:
    KRWPController* m_controller = nullptr;
};
