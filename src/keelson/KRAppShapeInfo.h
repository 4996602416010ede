#pragma once

#include "KRDShapeInfo.h"

/// The property under which a shape announces that its links changed: "MWShapeLinksChangeProperty".
extern const QString KRAppShapeLinksChangeProperty;

/// The shape the program puts on its pages: the drawables' shape with a text-box flag, which
/// marks the shapes made as text boxes (their text is the point of them, so regions grow to fit
/// them and they never act as masks), and the bounds for the size of drawables inline in its
/// text. No shape is linkable here, so none forms a chain by editing.
class KRAppShapeInfo : public KRDShapeInfo {
    TV_OBJECT(KRAppShapeInfo)
public:
    /// As the drawables' shape of the same arguments: the text frame comes from the layout style
    /// the graphic style holds. Null, after a report, when the shape refuses its parts.
    static Ref<KRAppShapeInfo> shapeInfoWithPathSource(KRDPathSource* pathSource, const KRDAffineGeometry* geometry,
                                                       KRSStyle* style);
    /// Gives the class its factory and its element "drawable-shape", and, once the drawables'
    /// library has named its shape, makes that element read as this class too; once however
    /// often asked.
    static void registerArchiving();

    bool isTextBox() const noexcept { return mIsTextBox; }
    void setIsTextBox(bool isTextBox) { mIsTextBox = isTextBox; }
    bool isLinkable() const noexcept { return false; }
    /// A YES is reported (shapes here never link by editing) and passed to the text frame all
    /// the same, which then stops auto-sizing unless the shape is being imported.
    void setIsLinkable(bool linkable);
    bool isImporting() const noexcept { return mIsImporting; }
    bool canMask() const override;
    Size maxSizeScaleFactorForAttachments() const noexcept { return mMaxSizeScaleFactorForAttachments; }
    /// Each factor must lie in (0, 1]; otherwise an internal inconsistency is raised and nothing
    /// is stored.
    void setMaxSizeScaleFactorForAttachments(Size factors);
    /// The page of the shape's layer at 0,0; zero without a page.
    Rect horizontalAutoSizeLimitBounds() const override;

    // Chains of linked text boxes, read from the text frames' links; the shape stores none.
    KRAppShapeInfo* nextLinkedShape() const;
    KRAppShapeInfo* previousLinkedShape() const;
    /// The first shape of the chain: this one when unlinked.
    KRAppShapeInfo* headLinkedShape() const;
    bool isInSameChainAsShape(const KRAppShapeInfo* shape) const;
    /// Joins the other shape into this shape's chain, before or after this one, with its text
    /// combined into the chain's or dropped; unless disabled, the chain is laid out shortly after.
    /// Undo cuts the link again, a combined text where the first shape's text ended. No other
    /// shape raises an internal inconsistency.
    void linkToShape(KRAppShapeInfo* other, bool before, bool combiningText, bool disablingLayout = false);
    /// Cuts the link to the previous (before) or next shape, splitting the text where the earlier
    /// box's text ends when chopping. No such neighbour raises an internal inconsistency.
    void unlinkFrameBefore(bool before, bool choppingText);
    /// Cuts this shape's link on the side, splitting the text at the index (none for
    /// `Range::NotFound`), and queues both shapes' layout. Undo links them again, combining the
    /// texts when they were split.
    void privateUnlinkShape(KRAppShapeInfo* shape, bool before, std::uint32_t choppingTextAtCharIndex);
    /// Takes the shape's chain off the deferred layout queue.
    void cancelQueuedLayout();
    /// Closes the chain over the leaving shape, without chopping text, before leaving.
    void willBeRemovedFromDocument(Object* document) override;
    /// Announces the text of this shape and of every shape after it in its chain.
    void frameDidLayoutText(KRWPFrame& frame) override;
    void frameDidChangeLinks(KRWPFrame& frame) override;

    /// Adds "linkable" and "textbox" (left out when NO) and the two scale factors (left out at
    /// 1), in the code-name namespace for documents older than 72007010201, else the shared one.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Reads the attributes in either namespace; a shape stored as linkable becomes a text box.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    /// The shape's downgrade copy with both scale factors.
    void initCopyForDowngradeFromOriginal(const KRDDrawableInfo& original) override;
    const Class* krClassAncestor() const override { return &KRDShapeInfo::staticClass(); }

protected:
    /// A shape that may auto-size and was made with no height (or width) gets 1 there.
    void postInitConfigurationHook() override;

    KRAppShapeInfo() = default;
    ~KRAppShapeInfo() override = default;

private:
    static void pEnsureFactory();

    Size mMaxSizeScaleFactorForAttachments = Size::make(1, 1);
    bool mIsTextBox = false;
    bool mIsImporting = false;
};
