#pragma once

#include "KRDShapeInfo.h"

class KRRShadow;

/// A comment note stuck onto a page: a shape with a fixed, slightly curled paper outline, a soft
/// shadow and text. It can be moved, resized and written on, but not reshaped, turned, flipped,
/// grouped, connected or used as a mask.
class KRDStickyNoteInfo : public KRDShapeInfo {
    TV_OBJECT(KRDStickyNoteInfo)
public:
    /// The outline's size, for callers that place a new note.
    static Size defaultSize() { return Size{210, 184.2f}; }
    /// Angle 90, offset 4, radius 6, opacity 0.5, black.
    static Ref<KRRShadow> defaultShadow();
    /// The note's outline in natural coordinates, a new closed path each time.
    static Ref<BezierPath> notePath();

    /// A new note at the geometry's position with the outline's size: the geometry given is
    /// changed to that size with its aspect lock off. Its text keeps a minimum size of 50 × 50
    /// and takes no hyperlinks. None, after a report, when the styles do not fit together.
    static Ref<KRDStickyNoteInfo> stickyNoteInfoWithGeometry(KRDAffineGeometry* geometry, KRSStyle* style,
                                                             KRSStyle* layoutStyle, KRSStyle* paragraphStyle);
    /// The layout style is the one the graphic style holds, the paragraph style that layout
    /// style's.
    static Ref<KRDStickyNoteInfo> stickyNoteInfoWithGeometry(KRDAffineGeometry* geometry, KRSStyle* style);
    /// A new anonymous graphic style of the parent; the layout and paragraph styles found in the
    /// stylesheet's cascade (taken into this stylesheet when found in another) or made as
    /// anonymous children of the identifiers.
    static Ref<KRDStickyNoteInfo> stickyNoteInfoWithGeometry(KRDAffineGeometry* geometry,
                                                             const QString& styleParentIdentifier,
                                                             const QString& layoutStyleIdentifier,
                                                             const QString& paragraphStyleIdentifier,
                                                             KRSStylesheet* stylesheet);
    /// An empty note for the archive to fill.
    static Ref<KRDStickyNoteInfo> makeNoteForUnarchiving();

    bool canMask() const override { return false; }
    bool canMakePathEditable() const override { return false; }
    bool canResetBoundingBox() const override { return false; }
    bool canBeGrouped() const override { return false; }
    bool canBeConnected() const override { return false; }
    Size minimumSize() const override { return Size{50, 50}; }
    /// `KRDStickyNoteRep`.
    const Class& preferredRepClass() const override;

    /// Fill, stroke, shadow, opacity, text wrap and layout style.
    Ref<Set> styleProperties() const override;
    /// The geometry keys, the path source, hyperlink, auto-size flags and layout style with the
    /// style keys; never the path-dependent keys of shapes.
    Ref<Set> inspectableProperties() const override;
    /// None while the note cannot be changed; otherwise the inspectable keys but the outline, the
    /// stroke, the flips, the angle, the aspect lock, the auto-size flags and the shadow, and the
    /// height while the text grows the note downwards.
    Ref<Set> mutableProperties() const override;

    /// Notes are read from 62005061300 on: an older target raises "Unexpected version". Nothing
    /// of a shape's downgrade applies to a note.
    void downgradePreprocessForArchiver(KRAXMLArchiver& archiver, KRAVersion version) override;
    /// The same version check, before anything is written.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// The note's own geometry: its outline never needs rewriting for the readers it is written for.
    Ref<KRDAffineGeometry> archivedGeometryForArchiver(KRAXMLArchiver& archiver, KRAVersion version) const override;

protected:
    KRDStickyNoteInfo() = default;
    ~KRDStickyNoteInfo() override = default;
};
