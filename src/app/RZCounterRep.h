#pragma once

#include "RZBadgeRep.h"

/// The view of a hit counter. The counter keeps the size of its picture: its frame handles are
/// drawn, so the designer sees it is selected, but none can be used, placed or attached.
class RZCounterRep : public RZBadgeRep {
    TV_OBJECT(RZCounterRep)
public:
    /// None, attached or not.
    std::uint32_t enabledKnobsWhenAttached(bool attached) const override;
    /// All eight frame handles.
    std::uint32_t disabledButVisibleKnobs() const override;
    /// The description is the program's localized "counter"; any other attribute the badge's.
    Ref<Object> accessibilityAttributeValue(const QString& attribute) const override;

    /// Gives the class the factory its badges' views are made with.
    static void registerClass();

protected:
    RZCounterRep();
    ~RZCounterRep() override;
};
