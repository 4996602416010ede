#pragma once

#include "KRRStroke.h"

#include "KRAXMLCoding.h"

#include "Object.h"

/// The strokes drawn around a printed page, one side each or none. The borders keep strokes of
/// their own: what they are given and what they hand out are copies, never shared.
class KRWPPageBorders : public Object, public KRAXMLCoding {
    TV_OBJECT(KRWPPageBorders)
public:
    /// No stroke on any side.
    static Ref<KRWPPageBorders> pageBorders();
    static Ref<KRWPPageBorders> make(const KRRStroke* top, const KRRStroke* left, const KRRStroke* bottom,
                                     const KRRStroke* right);

    /// A new stroke equal to the side's, or none.
    Ref<KRRStroke> top() const { return copyOfSide(Top); }
    Ref<KRRStroke> left() const { return copyOfSide(Left); }
    Ref<KRRStroke> bottom() const { return copyOfSide(Bottom); }
    Ref<KRRStroke> right() const { return copyOfSide(Right); }
    /// Keeps a copy of the stroke (colour, width, cap, join and pattern), or none.
    void setTop(const KRRStroke* stroke) { setSide(Top, stroke); }
    void setLeft(const KRRStroke* stroke) { setSide(Left, stroke); }
    void setBottom(const KRRStroke* stroke) { setSide(Bottom, stroke); }
    void setRight(const KRRStroke* stroke) { setSide(Right, stroke); }

    /// Side by side the same stroke or equal strokes.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    Ref<Object> copy() const override;
    QString description() const override;

    /// One "strokestyle" child per side that has a stroke, top, left, bottom, right.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Children whose side is no page side ("between", none) are dropped; of two for one side the
    /// later wins.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRWPPageBorders();
    ~KRWPPageBorders() override;

private:
    enum Side { Top = 0, Left = 1, Bottom = 2, Right = 3, SideCount = 4 };
    Ref<KRRStroke> copyOfSide(Side side) const;
    void setSide(Side side, const KRRStroke* stroke);

    Ref<KRRStroke> m_sides[SideCount];
};
