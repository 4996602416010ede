#pragma once

#include "KRDDrawableInfo.h"

#include <QImage>

#include <cstdint>

/// The site-search box of a page: a one-line rounded field drawn from three of the program's
/// pictures (a left cap, a stretchable middle and a right cap), with the magnifier bubble on the
/// left (side 0) or the right (side 1). The designer may move it and make it wider, never narrower
/// than 70 points; its look is the program's. In an archive it is a "searchfield-widget" element
/// whose "searchfield-side" attribute holds the side.
class RZSearchFieldInfo : public KRDDrawableInfo {
    TV_OBJECT(RZSearchFieldInfo)
public:
    static constexpr const char* kElementName = "searchfield-widget";
    /// The narrowest width a search field accepts.
    static constexpr float kMinimumWidth = 70.0f;

    /// A search field at the geometry; without one, 170 by 19 at 0,0 with sizes and aspect free.
    static Ref<RZSearchFieldInfo> createWithGeometry(const KRDAffineGeometry* geometry, KRSStyle* style);
    /// Gives the class its factory and its element name, once however often asked.
    static void registerClass();

    const Class& preferredStyleClass() const override;
    std::int32_t graphicStyleType() const override { return 119; }
    bool canApplyImageFilters() const override { return false; }
    bool canMask() const { return false; }
    bool canApplyCustomStyle() const { return false; }
    Size minimumSize() const override { return Size::make(kMinimumWidth, 19); }

    /// Width, x and y: the only things the designer may change.
    Ref<Set> inspectableProperties() const override;
    Ref<Set> mutableProperties() const override;
    /// A width is valid only as a number of at least 70; other keys as any drawable.
    bool validateValue(const Object* value, const QString& key) const override;

    std::int32_t searchBubbleSide() const noexcept { return mSearchBubbleSide; }
    /// Moves the bubble to the other side and reports the media changed; not undoable.
    void switchSearchBubbleSide();

    /// The pictures of the current side; null when the program lacks one.
    const QImage& leftImage() const;
    const QImage& middleImage() const;
    const QImage& rightImage() const;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    RZSearchFieldInfo() = default;
    ~RZSearchFieldInfo() override = default;

private:
    std::int32_t mSearchBubbleSide = 0;
};
