#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

#include <QString>

/// A numbering or bullet format of a list label: a format string, the numbering system (list
/// type) and the number of the first item. In the string "%L" is the item's number, "%P" the
/// parent level's label and "%0dL" the number padded with zeros to d characters; a bullet
/// format's string is the label itself. Also the table of the 30 predefined number formats the
/// inspector offers: kind 3 × t + f, for the list types 1, 2, 3, 4, 5, 10 … 14 and the strings
/// "%L.", "(%L)" and "%L)".
class KRWPTextLabelFormat : public Object, public KRAXMLCoding {
    TV_OBJECT(KRWPTextLabelFormat)
public:
    enum ListType : std::int32_t {
        Bullet = 0,
        Decimal = 1,
        UpperRoman = 2,
        LowerRoman = 3,
        UpperAlpha = 4,
        LowerAlpha = 5,
        DecimalOrdinal = 6,
        Number = 7,
        Ordinal = 8,
        DecimalLeadingZero = 9,
        CJKIdeographic = 10,
        Hiragana = 11,
        Katakana = 12,
        HiraganaIroha = 13,
        KatakanaIroha = 14,
    };
    static constexpr int kPredefinedKindCount = 30;

    static Ref<KRWPTextLabelFormat> make(const QString& format, std::int32_t listType, std::int32_t firstTopicNumber);

    QString formatString() const { return m_formatString; }
    std::int32_t listType() const noexcept { return m_listType; }
    std::int32_t firstTopicNumber() const noexcept { return m_firstTopicNumber; }
    /// Whether the string shows the parent level's label ("%P").
    bool isHierarchical() const;

    /// A bullet (U+2022), first number 0.
    static Ref<KRWPTextLabelFormat> defaultBulletLabel();
    /// "%L." decimal from 1.
    static Ref<KRWPTextLabelFormat> defaultNumberLabel();
    /// "%P%L." decimal from 1.
    static Ref<KRWPTextLabelFormat> defaultHierNumberLabel();
    /// The kind's format from 1, its string after "%P" when hierarchical; a kind above 29 is a
    /// programming error and gives nothing.
    static Ref<KRWPTextLabelFormat> predefinedNumberLabelForKind(std::uint32_t kind, bool asHierarchy);
    /// A kind above 29 is a programming error and answers kind 0's.
    static std::int32_t predefinedNumberLabelTypeForKind(std::uint32_t kind);
    static QString predefinedNumberLabelFormatForKind(std::uint32_t kind);
    /// The first kind of the list type whose string ends the format, else 0.
    static std::uint32_t numberLabelKindForType(std::int32_t listType, const QString& format);
    /// The predefined format (from 1) that a typed label such as "1." or "(iv)" shows, with the
    /// number it shows; nothing when no kind matches.
    static Ref<KRWPTextLabelFormat> predefinedNumberLabelForString(const QString& string, long long* value);

    /// The archive name of a list type, or null outside 0 … 14.
    static const char* listTypeName(std::int32_t listType);

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    Ref<Object> copy() const override;
    QString description() const override;

    /// Refused with an "Unexpected version" exception for documents older than the form.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Nothing when the element has no "format".
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRWPTextLabelFormat() = default;
    ~KRWPTextLabelFormat() override = default;

private:
    QString m_formatString;
    std::int32_t m_listType = Bullet;
    std::int32_t m_firstTopicNumber = 1;
};
