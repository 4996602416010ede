#pragma once

#include "KRDShapeInfo.h"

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
    bool canMask() const override;
    Size maxSizeScaleFactorForAttachments() const noexcept { return mMaxSizeScaleFactorForAttachments; }

    /// Adds "linkable" and "textbox" (left out when NO) and the two scale factors (left out at
    /// 1), in the code-name namespace for documents older than 72007010201, else the shared one.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Reads the attributes in either namespace; a shape stored as linkable becomes a text box.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    /// The shape's downgrade copy with both scale factors.
    void initCopyForDowngradeFromOriginal(const KRDDrawableInfo& original) override;
    const Class* krClassAncestor() const override { return &KRDShapeInfo::staticClass(); }

protected:
    KRAppShapeInfo() = default;
    ~KRAppShapeInfo() override = default;

private:
    static void pEnsureFactory();

    Size mMaxSizeScaleFactorForAttachments = Size::make(1, 1);
    bool mIsTextBox = false;
};
