#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

#include <vector>

/// The columns of a layout style: how many, whether they share one width, and each column's
/// width and the gap after it as fractions of the body width. Widths and gaps add up to 1; the
/// editing operations never make a column narrower than `minimumColumnWidth` points or a gap
/// negative, and meet an edit that cannot be met in full as far as the other columns give way.
/// Holders either replace the value or edit a copy of it.
class KRWPColumns : public Object, public KRAXMLCoding {
    TV_OBJECT(KRWPColumns)
public:
    static constexpr unsigned maximumColumnCount = 10;
    static constexpr float minimumColumnWidth = 36.0f;
    /// The gap of the equal division when none is given: five percent of the body width.
    static constexpr float defaultGapPercentage = 0.05f;

    /// One column of the full width.
    static Ref<KRWPColumns> columns();
    /// Null unless the count is 1 to 10 and there are as many widths and one gap fewer.
    static Ref<KRWPColumns> columnsWithColumnCount(unsigned count, bool equalWidth, std::vector<float> widths,
                                                   std::vector<float> spacings);
    /// The equal division of the count with the default gap; null unless the count is 1 to 10.
    static Ref<KRWPColumns> columnsWithColumnCount(unsigned count, bool equalWidth);
    /// The whole number of 36-point columns that fit into the body width, 1 to 10.
    static unsigned maxColumnsForBodyWidth(float bodyWidth);

    unsigned columnCount() const noexcept { return m_columnCount; }
    bool equalWidth() const noexcept { return m_equalWidth; }
    const std::vector<float>& widthArray() const noexcept { return m_widths; }
    const std::vector<float>& spacingArray() const noexcept { return m_spacings; }

    /// On: the columns are divided equally again with the default gap. Off: only the flag changes.
    void setEqualWidth(bool equalWidth);
    /// Equal columns with the gap given as a fraction; all gaps together take at most three
    /// quarters of the body. A count of 0 or above 10 is reported and still stored.
    void setColumnCount(unsigned count, float gapPercentage);
    /// Count 1 is one full column; for more the arrays are taken only when their sizes fit.
    void setColumnCount(unsigned count, std::vector<float> widths, std::vector<float> spacings);
    /// Sets the width (points) of one column; the neighbouring columns give way.
    void setWidth(float width, unsigned columnIndex, float bodyWidth);
    /// Sets the gap (points) after one column; the columns after it give way.
    void setGap(float gap, unsigned columnIndex, float bodyWidth);

    // Lengths in points for a body width.
    float widthForColumnIndex(unsigned columnIndex, float bodyWidth) const;
    /// 0 after the last column.
    float gapForColumnIndex(unsigned columnIndex, float bodyWidth) const;
    /// Where the column starts; an index past the last column answers the body's end and zero
    /// out values.
    float positionForColumnIndex(unsigned columnIndex, float bodyWidth, float* outWidth, float* outGap) const;

    Ref<Object> copy() const override;
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// "<KRWPColumns: columnCount=2; equalWidth=YES; widthArray=(…); spacingArray=(…)>".
    QString description() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Column children are read in the order of their "index"; an element that names no column
    /// reads as one full-width column.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRWPColumns() = default;
    ~KRWPColumns() override = default;

private:
    float p_EqualWidthForEqualSpacing(float spacing) const;
    float p_EqualSpacingForEqualWidth(float width) const;
    float p_MaxEqualSpacingForBodyWidth(float bodyWidth) const;
    void p_SetEqualWidth(float width, float spacing);
    /// Takes up to −deficit from the widths of the columns from `start` on, wrapping, before
    /// `stop`, never below the minimum; answers what is still missing (≤ 0).
    float takeWidthFromColumns(float deficit, unsigned start, unsigned stop, float minimum);

    unsigned m_columnCount = 1;
    bool m_equalWidth = true;
    std::vector<float> m_widths{1.0f};
    std::vector<float> m_spacings;
};
