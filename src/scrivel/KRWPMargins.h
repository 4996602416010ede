#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

/// The margins of a printed page in points, with the distances of the header and the footer from
/// the page edge. On facing pages the left and right margins trade places on even pages.
class KRWPMargins : public Object, public KRAXMLCoding {
    TV_OBJECT(KRWPMargins)
public:
    /// 72 on every side, header 18, footer 25, not facing.
    static Ref<KRWPMargins> margins();
    /// Stores the seven values unchanged.
    static Ref<KRWPMargins> make(float top, float left, float bottom, float right, float header, float footer,
                                 bool facingPages);

    float topInset() const noexcept { return m_top; }
    float bottomInset() const noexcept { return m_bottom; }
    float headerInset() const noexcept { return m_header; }
    float footerInset() const noexcept { return m_footer; }
    bool facingPages() const noexcept { return m_facingPages; }
    void setTopInset(float inset) noexcept { m_top = inset; }
    void setLeftInset(float inset) noexcept { m_left = inset; }
    void setBottomInset(float inset) noexcept { m_bottom = inset; }
    void setRightInset(float inset) noexcept { m_right = inset; }
    void setHeaderInset(float inset) noexcept { m_header = inset; }
    void setFooterInset(float inset) noexcept { m_footer = inset; }
    void setFacingPages(bool facingPages) noexcept { m_facingPages = facingPages; }
    /// Pages are counted from 1; on facing pages an even page answers the right inset.
    float leftInsetForPage(int page) const noexcept;
    /// On facing pages an even page answers the left inset.
    float rightInsetForPage(int page) const noexcept;

    /// All six insets exactly equal and the same facing flag.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    Ref<Object> copy() const override;
    QString description() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// A missing length reads as 0, a missing flag as not facing.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRWPMargins() = default;
    ~KRWPMargins() override = default;

private:
    bool swapsSidesOnPage(int page) const noexcept { return m_facingPages && page % 2 == 0; }

    float m_top = 72;
    float m_left = 72;
    float m_bottom = 72;
    float m_right = 72;
    float m_header = 18;
    float m_footer = 25;
    bool m_facingPages = false;
};
