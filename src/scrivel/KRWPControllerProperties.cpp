// Style properties set over a selection by the controller.

#include "KRWPController.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPCharacterStyle.h"
#include "KRWPFloatDelta.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSelection.h"
#include "KRWPStorage.h"
#include "KRWPStyles.h"

#include "KRSStyle.h"
#include "KRSStylesheet.h"

#include "MutableDictionary.h"
#include "Number.h"

#include <algorithm>

namespace {

/// The value to store where the text shows `current`: a delta is added to it (0 when it shows
/// no number).
Ref<Object> resolvedValue(const Ref<Object>& value, const Ref<Object>& current)
{
    const auto* delta = objectCast<const KRWPFloatDelta>(value.get());
    if (!delta)
        return value;
    const auto* number = objectCast<const Number>(current.get());
    return Number::fromFloat((number ? number->floatValue() : 0.0f) + delta->floatValue());
}

} // namespace

void KRWPController::setValueForPropertyWithScope(Ref<Object> value, const QString& key, const KRWPSelection* scope)
{
    KRWPStorage* text = m_storage;
    KRSStylesheet* sheet = text ? text->stylesheet() : nullptr;
    if (!text || !sheet || !scope || !value)
        return;
    // Paragraph styles carry character properties too; only those of no character style go
    // on whole paragraphs.
    const bool paragraphProperty = !KRWPCharacterStyle::characterPropertyKeys().contains(key);
    beginEditing();
    for (std::uint32_t r = 0; r < scope->rangeCount(); ++r) {
        const Range range = scope->rangeAtIndex(r);
        const std::uint32_t end = std::min<std::uint32_t>(range.max(), text->length());
        if (paragraphProperty) {
            std::uint32_t c = range.location;
            do {
                Range paragraph;
                KRSStyle* style = text->paragraphStyleAtCharIndex(std::min(c, text->length()), &paragraph);
                if (!style || paragraph.length == 0)
                    break;
                Ref<MutableDictionary> map = MutableDictionary::make();
                map->setObject(resolvedValue(value, style->valueForProperty(key)), key);
                if (Ref<KRSStyle> varied = sheet->variationOfStyle(style, map.get(), false))
                    text->setVisibleParagraphStyle(varied.get(), paragraph);
                addToEditRange(paragraph);
                c = paragraph.max();
            } while (c < end);
            continue;
        }
        for (std::uint32_t c = range.location; c < end;) {
            Range run;
            auto* runStyle = objectCast<KRSStyle>(text->characterStyleAtCharIndex(c, &run));
            std::uint32_t runEnd = std::min<std::uint32_t>(run.max(), end);
            // The run's value may hold over a shorter stretch than the style run (the paragraph's).
            Range valueRun{c, runEnd - c};
            const Ref<Object> current = text->resolvedCharacterPropertyAtCharIndex(c, key, &valueRun);
            runEnd = std::min(runEnd, std::max(valueRun.max(), c + 1));
            if (runEnd <= c)
                runEnd = c + 1;
            Ref<MutableDictionary> values = MutableDictionary::make();
            if (runStyle)
                if (const Ref<Dictionary> own = runStyle->overridePropertyMap())
                    for (const auto& [ownKey, ownValue] : *own)
                        values->setObject(ownValue, Ref<Object>::retain(ownKey));
            values->setObject(resolvedValue(value, current), key);
            const Ref<KRSStyle> style = KRWPVariationOfCharacterStyle(*sheet, runStyle, text->paragraphStyleAtCharIndex(c),
                                                                      values.get(), false);
            const Range piece{c, runEnd - c};
            if (style)
                text->addObject(style.get(), kCharacterTable, piece);
            else
                text->removeObject(kCharacterTable, piece);
            c = runEnd;
        }
        addToEditRange(Range{range.location, end - std::min(end, range.location)});
    }
    endEditing();
}

void KRWPController::setChangesVisibleUI(bool visible)
{
    if (m_storage)
        m_storage->setChangesVisibleUI(visible);
}
