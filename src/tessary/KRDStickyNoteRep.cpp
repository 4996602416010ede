#include "KRDStickyNoteRep.h"

TV_DEFINE_CLASS(KRDStickyNoteRep, KRDShapeRep)

namespace {

[[maybe_unused]] const bool gKRDStickyNoteRepFactorySet = [] {
    KRDStickyNoteRep::staticClass().setFactory([] { return Ref<Object>(KRDStickyNoteRep::p_makeNoteRep()); });
    return true;
}();

} // namespace

Ref<KRDStickyNoteRep> KRDStickyNoteRep::p_makeNoteRep()
{
    return Ref<KRDStickyNoteRep>::adopt(new KRDStickyNoteRep);
}
