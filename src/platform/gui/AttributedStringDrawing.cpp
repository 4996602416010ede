#include "AttributedStringDrawing.h"

#include "StandardLook.h"

#include "AttributedString.h"
#include "Font.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace {

constexpr float kAttributedStringDefaultFontSize = 12;

QString layoutTextOfAttributedString(const QString& text)
{
    QString laidOut = text;
    for (QChar& c : laidOut) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029)
            c = QChar::LineSeparator;
    }
    return laidOut;
}

} // namespace

Rect boundingRectOfAttributedString(const AttributedString& string, Size size)
{
    if (string.length() == 0)
        return Rect();
    QTextLayout layout(layoutTextOfAttributedString(string.string()),
                       standardLookFont(nullptr, kAttributedStringDefaultFontSize));
    QList<QTextLayout::FormatRange> formats;
    for (std::uint32_t at = 0; at < string.length();) {
        Range run;
        Ref<Object> value = string.attributeAtIndex(AttributeName::Font, at, &run);
        if (run.length == 0)
            run = {at, string.length() - at};
        if (const Font* font = objectCast<const Font>(value.get())) {
            QTextLayout::FormatRange range;
            range.start = int(run.location);
            range.length = int(run.length);
            range.format.setFont(standardLookFont(font, kAttributedStringDefaultFontSize));
            formats.push_back(range);
        }
        at = run.location + run.length;
    }
    layout.setFormats(formats);
    const qreal width = size.width > 0 ? qreal(size.width) : std::numeric_limits<qreal>::max() / 4;
    const qreal heightLimit = size.height > 0 ? qreal(size.height) : std::numeric_limits<qreal>::max();
    layout.beginLayout();
    qreal y = 0;
    qreal widest = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (y > 0 && y + line.height() > heightLimit)
            break;
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return Rect::makeXYWH(0, 0, float(widest), float(y));
}

Size sizeOfStringInFont(const QString& string, const Font* font)
{
    const QFontMetricsF metrics(standardLookFont(font, kAttributedStringDefaultFontSize));
    return Size{float(metrics.horizontalAdvance(string)), float(metrics.height())};
}
