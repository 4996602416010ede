#pragma once

#include "Object.h"

#include <QString>

#include <cstdint>

class AttributedString;

/// A list that paragraphs of rich text belong to (a paragraph style names the lists it stands
/// in, outermost first). The marker format is text around one placeholder naming the number
/// style: "{decimal}", "{lower-roman}", "{upper-roman}", "{lower-alpha}", "{upper-alpha}"
/// ("{lower-latin}" and "{upper-latin}" are the same), "{octal}", "{lower-hexadecimal}",
/// "{upper-hexadecimal}", or a bullet: "{disc}", "{circle}", "{square}", "{box}", "{check}",
/// "{diamond}", "{hyphen}". A format without a known placeholder is its own marker.
class TextList : public Object {
    TV_OBJECT(TextList)
public:
    /// With this option the marker of a nested list's item is preceded by its enclosing list's.
    enum Option : unsigned { PrependEnclosingMarker = 1u };

    static Ref<TextList> make(const QString& markerFormat, unsigned options = 0);

    const QString& markerFormat() const { return m_markerFormat; }
    unsigned listOptions() const { return m_options; }
    int startingItemNumber() const { return m_startingItemNumber; }
    void setStartingItemNumber(int number) { m_startingItemNumber = number; }

    /// The marker of the item with the number: the format with its placeholder written out.
    /// Roman and letter forms of numbers below 1 fall back to decimal.
    QString markerForItemNumber(int itemNumber) const;

    /// The item number of the paragraph at the location within the list: the list's starting
    /// number counted on by the paragraphs whose innermost list is this one, back to the first
    /// paragraph that is not in the list. A paragraph of a list nested in it has the number of
    /// the item it follows. Paragraphs end at U+000A, U+000D and U+2029.
    static int itemNumberInTextList(const AttributedString& string, const TextList& list, std::uint32_t location);

protected:
    TextList(const QString& markerFormat, unsigned options) : m_markerFormat(markerFormat), m_options(options) {}
    ~TextList() override = default;

private:
    QString m_markerFormat;
    unsigned m_options = 0;
    int m_startingItemNumber = 1;
};
