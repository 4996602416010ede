#pragma once

#include "Geometry.h"
#include "Object.h"

class KRDDrawableInfo;

/// The view of one drawable on a canvas. Reps are made by their info (`createDrawableRep`) and
/// hold it; the info never points at its reps, which hear of its changes through its
/// notifications.
class KRDDrawableRep : public Object {
    TV_OBJECT(KRDDrawableRep)
    class KRDPageRep* m_pageRep = nullptr;

public:
    /// A new rep of `repClass` showing the info. The class must be this one or a subclass that
    /// registered a factory; any other is reported and gives none.
    static Ref<KRDDrawableRep> repWithDrawableInfo(const Class& repClass, KRDDrawableInfo& info);
    static Ref<KRDDrawableRep> repWithDrawableInfo(KRDDrawableInfo& info) { return repWithDrawableInfo(staticClass(), info); }

    KRDDrawableInfo* info() const noexcept { return m_info.get(); }
    /// The rep of the page the rep is shown on; not retained, none off a page.
    KRDPageRep* page() const noexcept { return m_pageRep; }
    void setPage(KRDPageRep* page) noexcept { m_pageRep = page; }
    /// The rectangle the drawable covers with its stroke, in the coordinates of its page rep's
    /// canvas: the info's bounds moved by the page rep, or page coordinates off a page.
    virtual Rect alignmentBounds() const;
    /// A locked or redlined drawable cannot be changed through its view.
    bool isUserModifiable() const;
    bool isEditable() const { return isUserModifiable(); }

protected:
    KRDDrawableRep() = default;
    ~KRDDrawableRep() override = default;
    /// Called once on a new rep; subclasses set up what they show of the info.
    virtual void initWithDrawableInfo(KRDDrawableInfo& info);

private:
    Ref<KRDDrawableInfo> m_info;
};
