#pragma once

#include "KRDDrawableRep.h"

/// The view of a group: the views of its members, drawn back to front.
class KRDGroupRep : public KRDDrawableRep {
    TV_OBJECT(KRDGroupRep)
public:
    /// An empty rep for the class's factory.
    static Ref<KRDGroupRep> p_make();

    /// The union of the members' areas.
    Rect erasableBounds() const override;
    void drawInContext(GraphicsContext& context) override;

protected:
    KRDGroupRep() = default;
    ~KRDGroupRep() override = default;

private:
    /// A view of each member, made for the call: members change without telling the group's view.
    std::vector<Ref<KRDDrawableRep>> p_memberReps() const;
};
