#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

#include <QString>
#include <QStringList>

class KRRImageBinary;
class KRWPTextLabelFormat;

/// What a list label is: nothing, a picture or a text made from a format. Both objects are kept
/// whatever the type; only the one the type names is used.
class KRWPListLabelTypeInfo : public Object, public KRAXMLCoding {
    TV_OBJECT(KRWPListLabelTypeInfo)
public:
    enum LabelType : std::int32_t { None = 0, Image = 1, Text = 2 };

    /// An object of the wrong class for the picture or the label is a programming error; it is
    /// stored all the same.
    static Ref<KRWPListLabelTypeInfo> make(std::int32_t labelType, Object* image, Object* textLabel);

    std::int32_t labelType() const noexcept { return m_labelType; }
    /// Null also when the stored object is not a picture.
    KRRImageBinary* bulletImage() const;
    KRWPTextLabelFormat* textLabel() const;

    /// "labelType", "bulletImage", "textLabel".
    static const QStringList& properties();
    Ref<Object> valueForProperty(const QString& key) const;
    /// The explicit null stands for nothing.
    void setValueForProperty(Object* value, const QString& key);

    /// The number in the label's numbering for a text label, else "".
    QString stringForTopicNumber(std::uint32_t number) const;
    /// The same with the word and ordinal systems shown as decimal; a null string unless text.
    QString uiStringForTopicNumber(std::uint32_t number) const;
    /// Reads a number typed in the label's numbering; false unless a text label and a non-empty
    /// string.
    bool topicNumberForString(const QString& string, long long* number) const;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override { return std::size_t(m_labelType); }
    /// Shares the picture and the label.
    Ref<Object> copy() const override;
    QString description() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRWPListLabelTypeInfo() = default;
    ~KRWPListLabelTypeInfo() override = default;

private:
    void storeImage(Object* image);
    void storeTextLabel(Object* textLabel);

    std::int32_t m_labelType = None;
    Ref<Object> m_bulletImage;
    Ref<Object> m_textLabel;
};

/// The text of a number under a list type, and the reverse, as list labels write and read them.
QString KRWPLabelStringForTopicNumber(std::uint32_t number, std::int32_t listType, bool forInterface);
bool KRWPLabelTopicNumberForString(const QString& string, std::int32_t listType, long long* number);
/// The first child element from which the unarchiver makes an object, or null.
Ref<Object> KRWPFirstChildObject(KRAXMLUnarchiver& unarchiver, xmlNodePtr node);
