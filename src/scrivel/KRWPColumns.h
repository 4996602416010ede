#pragma once

#include "Object.h"

#include <vector>

/// The columns of a layout style: how many, whether they share one width, and each column's
/// width and the gap after it as fractions of the body width. A value: holders replace it.
class KRWPColumns : public Object {
    TV_OBJECT(KRWPColumns)
public:
    /// One column of the full width.
    static Ref<KRWPColumns> columns();
    /// Null unless the count is 1 to 10 and there are as many widths and one gap fewer.
    static Ref<KRWPColumns> columnsWithColumnCount(unsigned count, bool equalWidth, std::vector<float> widths,
                                                   std::vector<float> spacings);

    unsigned columnCount() const noexcept { return m_columnCount; }
    bool equalWidth() const noexcept { return m_equalWidth; }
    const std::vector<float>& widthArray() const noexcept { return m_widths; }
    const std::vector<float>& spacingArray() const noexcept { return m_spacings; }

    Ref<Object> copy() const override { return Ref<Object>::retain(const_cast<KRWPColumns*>(this)); }
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override { return m_columnCount; }
    /// "<KRWPColumns: columnCount=2; equalWidth=YES; widthArray=(…); spacingArray=(…)>".
    QString description() const override;

protected:
    KRWPColumns() = default;
    ~KRWPColumns() override = default;

private:
    unsigned m_columnCount = 1;
    bool m_equalWidth = true;
    std::vector<float> m_widths{1.0f};
    std::vector<float> m_spacings;
};
