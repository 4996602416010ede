#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

#include <QString>

class Dictionary;
class KRRImageBinary;
class KRWPListLabelGeometry;
class KRWPListLabelTypeInfo;
class KRWPListStyle;
class KRWPTextLabelFormat;

/// The resolved view of one level of a list style: where label and text stand, how the label is
/// sized and aligned and what it is. Positions are points; the label position is the level's
/// label indent and the text position is absolute (label indent + text indent), while the
/// property "textPosition" measures the text from the label. A level refers to the style it came
/// from without owning it; older documents stored levels in the list style ("list-level").
class KRWPListLevel : public Object, public KRAXMLCoding {
    TV_OBJECT(KRWPListLevel)
public:
    enum LabelType : std::int32_t { None = 0, Image = 1, Text = 2 };

    /// No label; scale 1.0 with the text; label position, offset and alignment 0.
    static Ref<KRWPListLevel> makeWithTextPosition(float textPosition);
    static Ref<KRWPListLevel> makeWithImage(KRRImageBinary* image, float labelPosition, std::int32_t labelAlignment,
                                            float textPosition, float scale, float baselineOffset, bool scaleWithText);
    static Ref<KRWPListLevel> makeWithTextLabel(KRWPTextLabelFormat* textLabel, float labelPosition,
                                                std::int32_t labelAlignment, float textPosition, float scale,
                                                float baselineOffset, bool scaleWithText);

    float textPosition() const noexcept { return m_textPosition; }
    float labelPosition() const noexcept { return m_labelPosition; }
    float scale() const noexcept { return m_scale; }
    float baselineOffset() const noexcept { return m_baselineOffset; }
    bool scaleWithText() const noexcept { return m_scaleWithText; }
    std::int32_t labelAlignment() const noexcept { return m_labelAlignment; }
    std::int32_t labelType() const noexcept { return m_labelType; }
    KRRImageBinary* bulletImage() const noexcept { return m_bulletImage.get(); }
    KRWPTextLabelFormat* textLabel() const noexcept { return m_textLabel.get(); }
    KRWPListStyle* listStyle() const noexcept { return m_listStyle; }
    void setListStyle(KRWPListStyle* style) noexcept { m_listStyle = style; }
    unsigned level() const noexcept { return m_level; }
    void setLevel(unsigned level) noexcept { m_level = level; }

    Ref<KRWPListLabelGeometry> labelGeometry() const;
    Ref<KRWPListLabelTypeInfo> labelTypeInfo() const;

    /// The level's keys (KRWPListLevelProperties.h) and "characterStyle"; others are logged.
    Ref<Object> valueForProperty(const QString& key) const;
    /// "textPosition" is taken from the label; the explicit null stands for nothing.
    void setValueForProperty(Object* value, const QString& key);
    /// Sets the value here and writes it through into the list style the level came from.
    void setListStyleValue(Object* value, const QString& key);
    /// A copy with the one property or every property of the map set.
    Ref<KRWPListLevel> listLevelWithProperty(const QString& key, Object* value) const;
    Ref<KRWPListLevel> listLevelWithPropertyMap(const Dictionary& map) const;

    QString stringForTopicNumber(std::uint32_t number) const;
    QString uiStringForTopicNumber(std::uint32_t number) const;
    bool topicNumberForString(const QString& string, long long* number) const;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override { return std::size_t(m_labelType) ^ (std::size_t(m_labelAlignment) << 2); }
    /// Its own copy of the text label, the same picture; no list style and level 0.
    Ref<Object> copy() const override;
    QString description() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRWPListLevel() = default;
    ~KRWPListLevel() override = default;

private:
    float m_textPosition = 0;
    float m_labelPosition = 0;
    float m_scale = 1.0f;
    float m_baselineOffset = 0;
    bool m_scaleWithText = true;
    std::int32_t m_labelAlignment = 0;
    std::int32_t m_labelType = None;
    Ref<KRRImageBinary> m_bulletImage;
    Ref<KRWPTextLabelFormat> m_textLabel;
    KRWPListStyle* m_listStyle = nullptr;
    unsigned m_level = 0;
};
