#pragma once

#include "KRDShapeRep.h"

class Color;
class KRDConnectionLineInfo;

/// The view of a connection line, drawn as its shape is. The line follows its drawables and is
/// never moved or edited through its view; a colour dropped on it colours its stroke.
class KRDConnectionLineRep : public KRDShapeRep {
    TV_OBJECT(KRDConnectionLineRep)
public:
    /// An empty rep for the class's factory.
    static Ref<KRDConnectionLineRep> p_makeConnectionLineRep();

    KRDConnectionLineInfo* connectionLineInfo() const;
    /// Does nothing: the line moves only with its drawables.
    void offsetBy(Point delta) {}
    bool shouldShowRelativeGuides() const { return false; }
    bool shouldDrawSelectionBorder() const { return false; }
    bool canSetColor() const { return true; }
    /// Sets a copy of the line's stroke with the colour, marked as a stroke whose colour was set.
    void setColor(const Color* color);

protected:
    KRDConnectionLineRep() = default;
    ~KRDConnectionLineRep() override = default;
};
