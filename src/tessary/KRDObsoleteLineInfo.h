#pragma once

#include "KRDDrawableInfo.h"

/// The line drawable of older documents, written in a straight line shape's place for readers
/// from before lines became shapes. Its geometry is a segment of zero height from (0, 0), the
/// tail, to (width, 0), the head, placed by the geometry's transform.
class KRDObsoleteLineInfo : public KRDDrawableInfo {
    TV_OBJECT(KRDObsoleteLineInfo)
public:
    /// Null, after a report, for a geometry of non-zero height.
    static Ref<KRDObsoleteLineInfo> lineWithGeometry(const KRDAffineGeometry* geometry, KRSStyle* style);
    static Ref<KRDObsoleteLineInfo> lineWithHead(Point head, Point tail, KRSStyle* style);
    /// An empty line for the archive to fill.
    static Ref<KRDObsoleteLineInfo> makeForUnarchiving();

    const Class& preferredStyleClass() const override;

    /// Page coordinates.
    Point head() const;
    Point tail() const;
    /// The container's coordinates.
    Point relativeHead() const;
    Point relativeTail() const;
    void setRelativeHead(Point head);
    void setRelativeTail(Point tail);
    void setHead(Point head);
    void setTail(Point tail);

    /// A non-zero height is reported and goes through; an equal geometry changes nothing. Announces
    /// the head and tail keys whose coordinates moved.
    void setRelativeGeometry(const KRDAffineGeometry& geometry, bool registerUndo) override;
    using KRDDrawableInfo::setRelativeGeometry;
    Size minimumSize() const override { return Size::make(1, 0); }
    /// The drawable's bounds with a zero extent widened to 1.
    Rect bounds() const override;

    Ref<Set> styleProperties() const override;
    static Ref<Set> propertiesAffectingAttachmentLayout();
    Ref<Set> inspectableProperties() const override;
    Ref<Set> mutableProperties() const override;
    Ref<Object> valueForProperty(const QString& key) const override;
    using KRDDrawableInfo::valueForProperty;
    bool validateValue(const Object* value, const QString& key) const override;
    /// An immutable key raises an invalid-argument exception; an invalid value is reported and
    /// changes nothing.
    void setValue(Ref<Object> value, const QString& key) override;
    using KRDDrawableInfo::setValue;
    int supportedStrokeTypes() const override { return 1; }
    QString description() const override;

protected:
    KRDObsoleteLineInfo() = default;
    ~KRDObsoleteLineInfo() override = default;

private:
    void p_updateRelativeGeometryFromHead(Point head, Point tail);
};

/// Rewrites angle, size and position of the geometry so that its zero-height segment runs from the
/// tail to the head, respecting its shear and horizontal flip.
void p_updateGeometryFromHeadAndTail(KRDAffineGeometry& geometry, Point head, Point tail);
