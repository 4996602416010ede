#pragma once

#include "KRDShapeRep.h"

/// The view of a sticky note, drawn as its shape is.
class KRDStickyNoteRep : public KRDShapeRep {
    TV_OBJECT(KRDStickyNoteRep)
public:
    /// An empty rep for the class's factory.
    static Ref<KRDStickyNoteRep> p_makeNoteRep();

protected:
    KRDStickyNoteRep() = default;
    ~KRDStickyNoteRep() override = default;
};
