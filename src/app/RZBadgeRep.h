#pragma once

#include "KRDDrawableRep.h"

#include <QString>

#include <cstdint>

/// The view of a badge on the page canvas. Besides drawing the badge's picture it tells the
/// canvas which of the eight frame handles (knobs 1 to 8, one bit each: 1 << knob) the designer
/// may use and which are only drawn, and what assistive tools say of the badge.
class RZBadgeRep : public KRDDrawableRep {
    TV_OBJECT(RZBadgeRep)
public:
    /// The eight frame handles, bits 1 to 8.
    static constexpr std::uint32_t kFrameKnobs = 0x1FE;

    /// The handles that can be used, for a badge placed on the page or (attached) in text: all
    /// eight here.
    virtual std::uint32_t enabledKnobsWhenAttached(bool attached) const;
    /// The handles drawn as disabled: none here.
    virtual std::uint32_t disabledButVisibleKnobs() const;
    /// The description attribute is the badge's description; every other attribute has none.
    virtual Ref<Object> accessibilityAttributeValue(const QString& attribute) const;

    /// Gives the class the factory its badges' views are made with.
    static void registerClass();

protected:
    RZBadgeRep();
    ~RZBadgeRep() override;
};
