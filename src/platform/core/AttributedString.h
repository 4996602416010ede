#pragma once

#include "Object.h"
#include "Range.h"

#include <QString>

#include <cstdint>
#include <vector>

class Dictionary;
class TextTable;

/// The platform's names of text attributes; documents and pasteboards use these texts.
namespace AttributeName {
extern const QString Attachment;      // "NSAttachment"
extern const QString ParagraphStyle;  // "NSParagraphStyle"
extern const QString Link;            // "NSLink"
extern const QString ForegroundColor; // "NSColor"
extern const QString UnderlineStyle;  // "NSUnderline"
extern const QString Font;            // "NSFont"
extern const QString Superscript;     // "NSSuperscript": an integer, 1 raised, −1 lowered
extern const QString GlyphInfo;       // "NSGlyphInfo": the glyph a character stands for
extern const QString UnderlineColor;      // "NSUnderlineColor"
extern const QString StrikethroughStyle;  // "NSStrikethrough": 0 none, 1 single, 9 double
extern const QString StrikethroughColor;  // "NSStrikethroughColor"
extern const QString BaselineOffset;      // "NSBaselineOffset": points, a float
extern const QString StrokeWidth;         // "NSStrokeWidth": percent of the font size, a float
extern const QString StrokeColor;         // "NSStrokeColor"
extern const QString Ligature;            // "NSLigature": 0 none, 1 standard, 2 all
extern const QString Kern;                // "NSKern": points, a float
extern const QString Shadow;              // "NSShadow": a toolkit shadow
extern const QString BackgroundColor;     // "NSBackgroundColor"
} // namespace AttributeName

/// Text with attributes: a string and, for every character, a dictionary of attributes. Runs of
/// equal attributes are kept merged. Ranges count UTF-16 units. Immutable; see
/// MutableAttributedString.
class AttributedString : public Object {
    TV_OBJECT(AttributedString)
public:
    /// The text with the attributes (none when null) over all of it.
    static Ref<AttributedString> make(const QString& text = QString(), Ref<Dictionary> attributes = nullptr);

    const QString& string() const { return m_string; }
    std::uint32_t length() const { return std::uint32_t(m_string.size()); }

    /// The attributes at the index (an empty dictionary when none) and the run they cover.
    Ref<Dictionary> attributesAtIndex(std::uint32_t index, Range* effectiveRange = nullptr) const;
    /// One attribute at the index (null when absent) and the longest range around the index,
    /// within `limit`, over which it has that same value.
    Ref<Object> attributeAtIndex(const QString& name, std::uint32_t index, Range* effectiveRange = nullptr,
                                 Range limit = {0, Range::NotFound}) const;
    Ref<AttributedString> attributedSubstringFromRange(Range range) const;
    /// The paragraphs around the index whose paragraph styles place them in the table; an empty
    /// range at the index when the character there is not in it.
    Range rangeOfTextTable(const TextTable* table, std::uint32_t index) const;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override { return m_string; }
    Ref<Object> copy() const override;
    Ref<Object> mutableCopy() const override;

protected:
    struct Run {
        std::uint32_t length;
        Ref<Dictionary> attributes;
    };
    AttributedString() = default;
    ~AttributedString() override = default;
    /// Gives the (new) string its text, with the attributes (none when null) over all of it.
    void setContents(const QString& text, Ref<Dictionary> attributes);
    void normalize();
    /// Splits runs so that one starts at the index; answers that run's position.
    std::size_t splitAt(std::uint32_t index);

    QString m_string;
    std::vector<Run> m_runs;
};

class MutableAttributedString : public AttributedString {
    TV_OBJECT(MutableAttributedString)
public:
    static Ref<MutableAttributedString> make(const QString& text = QString(), Ref<Dictionary> attributes = nullptr);

    /// The new characters take the attributes of the first replaced character (or of the one
    /// before when nothing is replaced).
    void replaceCharactersInRange(Range range, const QString& text);
    void deleteCharactersInRange(Range range) { replaceCharactersInRange(range, QString()); }
    void appendAttributedString(const AttributedString& other);
    /// Replaces all attributes over the range (null: none).
    void setAttributes(Ref<Dictionary> attributes, Range range);
    void addAttribute(const QString& name, Ref<Object> value, Range range);
    /// Adds every attribute of the dictionary (none: nothing) over the range.
    void addAttributes(const Dictionary* attributes, Range range);
    /// The range becomes the other string's characters with their own attributes.
    void replaceCharactersInRange(Range range, const AttributedString& replacement);
    void insertAttributedString(const AttributedString& string, std::uint32_t index)
    {
        replaceCharactersInRange(Range{index, 0}, string);
    }
    void removeAttribute(const QString& name, Range range);
    /// Mends the attributes of the range after an edit: an attachment attribute stays only on
    /// attachment characters (U+FFFC), and every paragraph the range touches takes the paragraph
    /// style of its first character over all of it. Paragraphs end at U+000A, U+000D and U+2029.
    void fixAttributesInRange(Range range);
    /// Edits are applied at once; the pair only marks a batch for readers of the code.
    void beginEditing() {}
    void endEditing() {}

protected:
    MutableAttributedString() = default;
    ~MutableAttributedString() override = default;
};
