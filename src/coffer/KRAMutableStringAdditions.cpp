#include "KRAMutableStringAdditions.h"

#include "MutableString.h"

#include <QString>

void p_kruAppendRange(QString& string, Range range)
{
    if (range.location == Range::NotFound || range.length == 0)
        return;
    if (!string.isEmpty())
        string.append(u',');
    string.append(QString::number(range.location));
    if (range.length > 1) {
        string.append(u'-');
        string.append(QString::number(std::uint64_t(range.location) + range.length - 1));
    }
}

void p_kruAppendRange(MutableString& string, Range range)
{
    QString text = string.string();
    p_kruAppendRange(text, range);
    string.setString(text);
}
