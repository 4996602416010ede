#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

#include <QString>
#include <QStringList>

/// How a list label is sized and placed against its line: a size factor against the body
/// text's font size (when it scales with the text), a baseline offset in points and an alignment.
class KRWPListLabelGeometry : public Object, public KRAXMLCoding {
    TV_OBJECT(KRWPListLabelGeometry)
public:
    enum Alignment : std::int32_t { Left = 0, Center = 1, Right = 2 };

    static Ref<KRWPListLabelGeometry> make(float scale, bool scaleWithText, float baselineOffset,
                                           std::int32_t alignment);

    float scale() const noexcept { return m_scale; }
    bool scaleWithText() const noexcept { return m_scaleWithText; }
    float baselineOffset() const noexcept { return m_baselineOffset; }
    std::int32_t labelAlignment() const noexcept { return m_labelAlignment; }

    /// "scale", "baselineOffset", "scaleWithText", "labelAlignment".
    static const QStringList& properties();
    /// Numbers for the four keys; any other key is logged and answers nothing.
    Ref<Object> valueForProperty(const QString& key) const;
    void setValueForProperty(const Object* value, const QString& key);

    /// Equal alignment and scaling flag; scale and offset each within 0.0001.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    Ref<Object> copy() const override;
    QString description() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRWPListLabelGeometry() = default;
    ~KRWPListLabelGeometry() override = default;

private:
    float m_scale = 1.0f;
    float m_baselineOffset = 0;
    bool m_scaleWithText = false;
    std::int32_t m_labelAlignment = Left;
};

/// The archive names of label alignments ("left", "center", "right") and of label types
/// ("none", "image", "text"), shared with the list level.
extern const char* const kKRWPListLabelAlignmentNames[3];
extern const char* const kKRWPListLabelTypeNames[3];
