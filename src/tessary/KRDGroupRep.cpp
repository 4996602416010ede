#include "KRDGroupRep.h"

#include "KRDGroupInfo.h"

#include "Array.h"

TV_DEFINE_CLASS(KRDGroupRep, KRDDrawableRep)

namespace {

[[maybe_unused]] const bool gKRDGroupRepFactorySet = [] {
    KRDGroupRep::staticClass().setFactory([] { return Ref<Object>(KRDGroupRep::p_make()); });
    return true;
}();

} // namespace

Ref<KRDGroupRep> KRDGroupRep::p_make()
{
    return Ref<KRDGroupRep>::adopt(new KRDGroupRep);
}

std::vector<Ref<KRDDrawableRep>> KRDGroupRep::p_memberReps() const
{
    std::vector<Ref<KRDDrawableRep>> reps;
    auto* group = objectCast<KRDGroupInfo>(info());
    Array* members = group ? group->drawables() : nullptr;
    for (std::size_t i = 0; members && i < members->count(); ++i)
        if (auto* member = objectCast<KRDDrawableInfo>(members->objectAtIndex(i).get()))
            if (Ref<KRDDrawableRep> rep = member->createDrawableRep())
                reps.push_back(rep);
    return reps;
}

Rect KRDGroupRep::erasableBounds() const
{
    Rect covered = Rect::zero();
    for (const Ref<KRDDrawableRep>& rep : p_memberReps())
        covered = unionRect(covered, rep->erasableBounds());
    return covered;
}

void KRDGroupRep::drawInContext(GraphicsContext& context)
{
    for (const Ref<KRDDrawableRep>& rep : p_memberReps()) {
        rep->setDrawsText(drawsText());
        rep->drawInContext(context);
    }
}
