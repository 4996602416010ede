#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

/// How text wraps around an object placed on a page or in text: the value of the drawables'
/// "externalTextWrap" property. Immutable, so a copy is the value itself.
class KRWPExternalTextWrap : public Object, public KRAXMLCoding {
    TV_OBJECT(KRWPExternalTextWrap)
public:
    enum Style : std::int32_t { Regular = 0, Tight = 1 };
    enum Direction : std::int32_t { Left = 0, Right = 1, Both = 2 };
    enum AttachmentType : std::int32_t { Aligned = 0, Unaligned = 1 };
    enum FloatingType : std::int32_t { Directional = 0, Neither = 1, Largest = 2 };

    /// Regular, both wraps off, both sides, directional, aligned, margin and alpha 0.
    static Ref<KRWPExternalTextWrap> externalTextWrap();
    static Ref<KRWPExternalTextWrap> make(std::int32_t style, bool floatingWrapEnabled, bool inlineWrapEnabled,
                                          std::int32_t direction, std::int32_t floatingType,
                                          std::int32_t attachmentType, float margin, float alphaThreshold);

    std::int32_t wrapStyle() const noexcept { return m_style; }
    bool floatingWrapEnabled() const noexcept { return m_floatingWrapEnabled; }
    bool inlineWrapEnabled() const noexcept { return m_inlineWrapEnabled; }
    std::int32_t wrapDirection() const noexcept { return m_direction; }
    std::int32_t floatingWrapType() const noexcept { return m_floatingWrapType; }
    std::int32_t attachmentWrapType() const noexcept { return m_attachmentWrapType; }
    float margin() const noexcept { return m_margin; }
    /// Handed to the tracing of an image's outline when a drawable's wrap path is built.
    float alphaThreshold() const noexcept { return m_alphaThreshold; }

    /// Equal codes and flags; margin and alpha threshold equal or within a millionth of the
    /// receiver's value.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    Ref<Object> copy() const override { return Ref<Object>::retain(const_cast<KRWPExternalTextWrap*>(this)); }
    QString description() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRWPExternalTextWrap() = default;
    ~KRWPExternalTextWrap() override = default;

private:
    std::int32_t m_style = Regular;
    bool m_floatingWrapEnabled = false;
    bool m_inlineWrapEnabled = false;
    std::int32_t m_direction = Both;
    std::int32_t m_attachmentWrapType = Aligned;
    std::int32_t m_floatingWrapType = Directional;
    float m_margin = 0;
    float m_alphaThreshold = 0;
};
