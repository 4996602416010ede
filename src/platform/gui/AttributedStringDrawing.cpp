#include "AttributedStringDrawing.h"

#include "DrawingQt.h"
#include "GraphicsContext.h"
#include "Image.h"
#include "StandardLook.h"
#include "TextAttachment.h"

#include "AttributedString.h"
#include "Color.h"
#include "Dictionary.h"
#include "Font.h"
#include "Number.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr float kAttributedStringDefaultFontSize = 12;
constexpr char16_t kAttributedStringAttachmentCharacter = 0xFFFC;
// What an attachment character is laid out as. The toolkit's layout gives U+FFFC outside a
// document no advance of its own to stretch, so a neutral character of the font holds the place
// (hidden, its advance made the attachment's width; a format of its own keeps it out of its
// neighbours' kerning and ligatures).
constexpr char16_t kAttributedStringAttachmentStandIn = u'*';

QString layoutTextOfAttributedString(const QString& text, bool singleLine)
{
    QString laidOut = text;
    for (QChar& c : laidOut) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029)
            c = singleLine ? QChar(u' ') : QChar(QChar::LineSeparator);
    }
    return laidOut;
}

/// An attachment placed in a laid-out string: its box in the layout's coordinates (y down).
struct PlacedAttributedStringAttachment {
    int index = 0;
    Size size;
    float baselineOffset = 0;
    Ref<Image> image;
    QRectF box;
};

/// The string laid out in lines with its attachments placed.
struct AttributedStringLines {
    std::unique_ptr<QTextLayout> layout;
    std::vector<PlacedAttributedStringAttachment> attachments;
    qreal widest = 0;
    qreal height = 0;
};

struct AttributedStringLayoutRequest {
    QFont font;
    /// The line width; infinite for none.
    qreal width = std::numeric_limits<qreal>::max() / 4;
    qreal heightLimit = std::numeric_limits<qreal>::max();
    Qt::Alignment alignment = Qt::AlignLeft;
    bool wraps = true;
};

QTextCharFormat formatOfAttributedStringRun(const Dictionary& attributes, const QFont& baseFont, QFont* font)
{
    QTextCharFormat format;
    *font = baseFont;
    if (Ref<Font> given = attributes.objectForKeyAs<Font>(AttributeName::Font)) {
        *font = standardLookFont(given.get(), kAttributedStringDefaultFontSize);
        format.setFont(*font);
    }
    if (Ref<Color> ink = attributes.objectForKeyAs<Color>(AttributeName::ForegroundColor))
        format.setForeground(toQColor(*ink));
    return format;
}

AttributedStringLines layOutAttributedString(const AttributedString& string, const AttributedStringLayoutRequest& request)
{
    AttributedStringLines lines;
    QString text = layoutTextOfAttributedString(string.string(), !request.wraps);
    QList<QTextLayout::FormatRange> formats;
    for (std::uint32_t at = 0; at < string.length();) {
        Range run;
        Ref<Dictionary> attributes = string.attributesAtIndex(at, &run);
        if (run.length == 0 || run.location + run.length <= at)
            run = {at, string.length() - at};
        const std::uint32_t end = std::min(string.length(), run.location + run.length);
        QFont font;
        const QTextCharFormat format = formatOfAttributedStringRun(*attributes, request.font, &font);
        const Ref<TextAttachment> attachment = attributes->objectForKeyAs<TextAttachment>(AttributeName::Attachment);
        float baselineOffset = 0;
        if (Ref<Number> offset = attributes->objectForKeyAs<Number>(AttributeName::BaselineOffset))
            baselineOffset = offset->floatValue();
        std::uint32_t plainStart = at;
        auto addPlain = [&](std::uint32_t upTo) {
            if (upTo > plainStart)
                formats.push_back({int(plainStart), int(upTo - plainStart), format});
        };
        for (std::uint32_t i = at; attachment && i < end; ++i) {
            if (string.string()[int(i)].unicode() != kAttributedStringAttachmentCharacter)
                continue;
            addPlain(i);
            plainStart = i + 1;
            // The character keeps the run's font for the line's metrics; its glyph is hidden and
            // its advance stretched or shrunk to the attachment's width.
            text[int(i)] = QChar(kAttributedStringAttachmentStandIn);
            const Size size = attachment->size();
            QTextCharFormat box = format;
            box.setForeground(Qt::transparent);
            box.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            box.setFontLetterSpacing(qreal(size.width) - QFontMetricsF(font).horizontalAdvance(QChar(kAttributedStringAttachmentStandIn)));
            formats.push_back({int(i), 1, box});
            PlacedAttributedStringAttachment placed;
            placed.index = int(i);
            placed.size = size;
            placed.baselineOffset = baselineOffset;
            placed.image = Ref<Image>::retain(attachment->image());
            lines.attachments.push_back(std::move(placed));
        }
        addPlain(end);
        at = end;
    }
    lines.layout = std::make_unique<QTextLayout>(text, request.font);
    lines.layout->setFormats(formats);
    QTextOption option(request.alignment);
    option.setWrapMode(request.wraps ? QTextOption::WordWrap : QTextOption::NoWrap);
    lines.layout->setTextOption(option);

    lines.layout->beginLayout();
    qreal y = 0;
    std::size_t nextAttachment = 0;
    for (;;) {
        QTextLine line = lines.layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(request.width);
        // An attachment stands on the baseline, raised by its offset; the line grows to hold it.
        const int lineEnd = line.textStart() + line.textLength();
        std::size_t firstAttachment = nextAttachment;
        qreal ascent = line.ascent();
        qreal descent = line.descent();
        for (; nextAttachment < lines.attachments.size() && lines.attachments[nextAttachment].index < lineEnd; ++nextAttachment) {
            const PlacedAttributedStringAttachment& placed = lines.attachments[nextAttachment];
            ascent = std::max(ascent, qreal(placed.size.height + placed.baselineOffset));
            descent = std::max(descent, qreal(-placed.baselineOffset));
        }
        const qreal extraAscent = ascent - line.ascent();
        const qreal height = line.height() + extraAscent + (descent - line.descent());
        if (y > 0 && y + height > request.heightLimit) {
            nextAttachment = firstAttachment;
            break;
        }
        line.setPosition(QPointF(0, y + extraAscent));
        const qreal baseline = y + ascent;
        for (std::size_t i = firstAttachment; i < nextAttachment; ++i) {
            PlacedAttributedStringAttachment& placed = lines.attachments[i];
            // The leading edge of the character: its left in left-to-right text, its right otherwise.
            const qreal x = std::min(line.cursorToX(placed.index), line.cursorToX(placed.index + 1));
            placed.box = QRectF(x, baseline - placed.baselineOffset - placed.size.height, placed.size.width, placed.size.height);
        }
        y += height;
        lines.widest = std::max(lines.widest, line.naturalTextWidth());
    }
    lines.layout->endLayout();
    lines.attachments.resize(nextAttachment);
    lines.height = y;
    return lines;
}

} // namespace

Rect boundingRectOfAttributedString(const AttributedString& string, Size size)
{
    if (string.length() == 0)
        return Rect();
    AttributedStringLayoutRequest request;
    request.font = standardLookFont(nullptr, kAttributedStringDefaultFontSize);
    if (size.width > 0)
        request.width = qreal(size.width);
    if (size.height > 0)
        request.heightLimit = qreal(size.height);
    const AttributedStringLines lines = layOutAttributedString(string, request);
    return Rect::makeXYWH(0, 0, float(lines.widest), float(lines.height));
}

Size sizeOfStringInFont(const QString& string, const Font* font)
{
    const QFontMetricsF metrics(standardLookFont(font, kAttributedStringDefaultFontSize));
    return Size{float(metrics.horizontalAdvance(string)), float(metrics.height())};
}

void drawAttributedStringInRect(const AttributedString& string, const Rect& rect, const AttributedStringDrawingOptions& options)
{
    if (string.length() == 0 || rect.isEmpty() || !GraphicsContext::current())
        return;
    AttributedStringLayoutRequest request;
    request.font = standardLookFont(options.font, options.fallbackFontSize);
    request.width = qreal(rect.width());
    request.alignment = Qt::Alignment(options.horizontalAlignment);
    request.wraps = options.wraps;
    const AttributedStringLines lines = layOutAttributedString(string, request);
    const QColor ink = options.color ? toQColor(*options.color) : QColor(Qt::black);
    drawStandardLook(rect, [&](QPainter& painter, const QRect& area) {
        const QPointF origin(0, options.centersVertically ? (area.height() - lines.height) / 2 : 0);
        painter.setPen(ink);
        lines.layout->draw(&painter, origin);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (const PlacedAttributedStringAttachment& placed : lines.attachments)
            if (placed.image && !placed.image->bitmap().isNull())
                painter.drawImage(placed.box.translated(origin), placed.image->bitmap());
    });
}
