#include "KRWPSmartField.h"

#include "Color.h"

TV_DEFINE_CLASS(KRWPSmartField, Object)

#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPStorage.h"

Range KRWPSmartField::findRange() const
{
    KRWPStorage* storage = m_parentStorage;
    if (!storage)
        return Range::notFound();
    KRWPAttributeTable* table = nullptr;
    if (attributeTableType() == kDynamicTable) {
        Range range = Range::notFound();
        const std::uint32_t index = storage->attributeTableContainer()->FindTableIndexByClassContainingObject(
            attributeTableClass(), this, &range, nullptr);
        return index == kNotFoundIndex ? Range::notFound() : range;
    }
    table = storage->attributeTable(attributeTableType());
    if (!table)
        return Range::notFound();
    const std::uint32_t index = table->FindIndexOfObject(this);
    return index == kNotFoundIndex || index >= table->Count() ? Range::notFound() : table->IndexToCharacterRange(index);
}

void KRWPSmartField::convertToTextForRange(Range range)
{
    if (KRWPStorage* storage = m_parentStorage) {
        // The storage may hold the last reference once the field leaves its table.
        Ref<KRWPSmartField> keep = Ref<KRWPSmartField>::retain(const_cast<KRWPSmartField*>(this));
        storage->removeSmartField(this, range);
    }
}

Ref<KRWPSmartField> KRWPSmartField::copyWithStylesheet(KRSStylesheet*, const Dictionary*) const
{
    // A blank instance of the class would lose what the field holds; sharing loses nothing.
    return Ref<KRWPSmartField>::retain(const_cast<KRWPSmartField*>(this));
}

Ref<Color> KRWPSmartField::strokeColorForDrawingState(const KRWPDrawingState*) const
{
    return nullptr;
}
