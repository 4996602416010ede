// A text frame's size within its limits, its padding, the placement of its columns and the
// resize negotiation with the layout manager and the delegate.

#include "KRWPFrame.h"

#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFrameDelegate.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutStyle.h"
#include "KRWPPadding.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRUAssert.h"

#include "Number.h"

#include <algorithm>
#include <cmath>

namespace {

/// Flags count only while the text runs in one column.
bool hasColumns(const KRWPLayoutStyle* style)
{
    return style && style->columnCount() >= 2;
}

} // namespace

std::uint32_t KRWPFrame::autoSizeFlags() const
{
    return hasColumns(pLayoutStyleInForce()) ? 0 : m_autoSizeFlags;
}

void KRWPFrame::setAutoSizeFlags(std::uint32_t flags)
{
    m_autoSizeFlags = flags;
    const std::uint32_t given = autoSizeFlags();
    for (const Ref<KRWPContainer>& container : m_containerArray)
        container->setAutoSizeFlags(given);
}

Size KRWPFrame::calculatePadding(bool resizing) const
{
    const KRWPLayoutStyle* style = pLayoutStyleInForce();
    Size insets = style ? style->adjustedInsets() : Size();
    const float width = m_size.width;
    const float height = m_size.height;
    const std::uint32_t flags = autoSizeFlags();
    // A frame that does not grow in a direction keeps a little text area there.
    if (!(resizing && (flags & KRWPContainer::GrowsInWidth)) && insets.width != 0) {
        const float keep = (flags & KRWPContainer::GrowsInWidth) ? 0 : std::min(width, 18.0f);
        const float content = std::max(width - 2 * insets.width, keep);
        insets.width = (width - content) / 2;
    }
    if (!(resizing && (flags & KRWPContainer::GrowsInHeight)) && insets.height != 0) {
        const float keep = (flags & KRWPContainer::GrowsInHeight) ? 0 : std::min(height, 4.0f);
        const float content = std::max(height - 2 * insets.height, keep);
        insets.height = (height - content) / 2;
    }
    return Size::make(insets.width + m_additionalContainerInset.width,
                      insets.height + m_additionalContainerInset.height);
}

Size KRWPFrame::privateValidateSize(Size size) const
{
    // A maximum of 0, or one not above the minimum, sets no limit.
    const auto limit = [](float value, float minimum, float maximum) {
        value = std::max(value, minimum);
        if (maximum > minimum && maximum < value)
            value = maximum;
        return value;
    };
    return Size::make(limit(size.width, m_minimumSize.width, m_maximumSize.width),
                      limit(size.height, m_minimumSize.height, m_maximumSize.height));
}

void KRWPFrame::setSize(Size size)
{
    if (size == m_size)
        return;
    m_size = privateValidateSize(size);
    privateFixContainerBoundsWithFixContainers(!m_layoutManager || !m_layoutManager->doingLayout());
    KRWPController* editor = controller();
    if (editor && editor->isActive() && !(m_layoutManager && m_layoutManager->delegateIsAddingContainer()))
        editor->updateRulerAndInspectors(false);
}

void KRWPFrame::privateFixContainerBoundsWithFixContainers(bool fixContainers)
{
    KRWPController* editor = controller();
    if (fixContainers && editor && !editor->services())
        pRebuildChainContainers();
    const KRWPLayoutStyle* style = pLayoutStyleInForce();
    const Size padding = calculatePadding(false);
    const float bodyWidth = m_size.width - 2 * padding.width;
    const float height = std::max(0.0f, m_size.height - 2 * padding.height);
    const KRWPStorage* text = storage();
    // Text boxes set their columns on whole points; a cell keeps the fractions of its column.
    const bool whole = !text || text->wpKind() != KRWPStorageKindCell;
    float x = padding.width;
    for (std::size_t i = 0; i < m_containerArray.size(); ++i) {
        const unsigned column = unsigned(i);
        float width = style ? style->widthForColumnIndex(column, bodyWidth) : bodyWidth;
        if (whole) {
            x = std::nearbyint(x);
            width = std::nearbyint(width);
        }
        m_containerArray[i]->setFrameBounds(Rect::makeXYWH(x, padding.height, std::max(0.0f, width), height));
        x += width + (style ? style->gapForColumnIndex(column, bodyWidth) : 0);
    }
}

Size KRWPFrame::willResizeContainer(KRWPContainer* container, Size newSize, unsigned alignment)
{
    const Size padding = calculatePadding(true);
    Size wanted = Size::make(newSize.width + 2 * padding.width, newSize.height + 2 * padding.height);
    if (m_delegate)
        wanted = m_delegate->frameWillResize(*this, wanted, int(alignment));
    wanted = privateValidateSize(wanted);
    return Size::make(std::max(0.0f, wanted.width - 2 * padding.width),
                      std::max(0.0f, wanted.height - 2 * padding.height));
}

void KRWPFrame::didResizeContainer(KRWPContainer* container, Size newSize, unsigned alignment)
{
    const Size padding = calculatePadding(true);
    const Size size = Size::make(newSize.width + 2 * padding.width, newSize.height + 2 * padding.height);
    setSize(size);
    if (m_delegate)
        m_delegate->frameDidResize(*this, size, int(alignment));
}

void KRWPFrame::growHeightWithoutLayout(float height)
{
    const KRWPStorage* text = storage();
    KRU_ASSERT(text && text->wpKind() == KRWPStorageKindCell, "setHeightWithoutLayout called on non-cell storage");
    KRU_ASSERT(height >= m_size.height, "setHeightWithoutLayout called with smaller height");
    KRWPContainer* first = container();
    const float oldHeight = first ? first->frameBounds().size.height : 0;
    const Size size = privateValidateSize(Size::make(m_size.width, height));
    if (size != m_size) {
        m_size = size;
        privateFixContainerBoundsWithFixContainers(!m_layoutManager || !m_layoutManager->doingLayout());
        first = container();
    }
    const Size padding = calculatePadding(false);
    const float extra = height - 2 * padding.height - oldHeight;
    const KRWPLayoutStyle* style = pLayoutStyleInForce();
    if (!first || !style || !(extra > 0))
        return;
    const Ref<Number> alignment = objectCast<Number>(style->valueForProperty(KRWPVerticalAlignmentProperty()));
    const int value = alignment ? alignment->intValue() : 0;
    if (value == 1)
        first->offsetLineFragmentsBy(extra / 2);
    else if (value == 2)
        first->offsetLineFragmentsBy(extra);
}

float KRWPFrame::widthWithoutLayoutInset() const
{
    const KRWPLayoutStyle* style = pLayoutStyleInForce();
    const Ref<KRWPPadding> padding
        = style ? objectCast<KRWPPadding>(style->valueForProperty(KRWPPaddingProperty())) : Ref<KRWPPadding>();
    if (!padding)
        return m_size.width;
    return m_size.width - padding->leftInset() - padding->rightInset();
}
