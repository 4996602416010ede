#include "KRWPListStyle.h"

#include "KRWPCharacterStyle.h"
#include "KRWPListLabelGeometry.h"
#include "KRWPListLabelTypeInfo.h"
#include "KRWPListLevelProperties.h"
#include "KRWPTextStyleProperties.h"

#include "KRUAssert.h"

#include "Array.h"
#include "MutableArray.h"
#include "Null.h"
#include "Number.h"

TV_DEFINE_CLASS(KRWPListStyle, KRWPTextStyle)

void KRWPListStyle::registerClass()
{
    static const bool registered = [] {
        KRSStyle::registerStyleClass<KRWPListStyle>();
        return true;
    }();
    (void)registered;
}

QStringList KRWPListStyle::propertyKeys() const
{
    static const QStringList keys = [] {
        QStringList list{KRWPListTextIndentsProperty(), KRWPListLabelIndentsProperty(), KRWPListLabelTypesProperty(),
                         KRWPListLabelGeometriesProperty(), KRWPHotKeyProperty()};
        for (unsigned level = 0; level < kLevelCount; ++level)
            list.append(nameOfCharacterStylePropertyForLevel(level));
        return list;
    }();
    return keys;
}

QStringList KRWPListStyle::styleReferenceKeys() const
{
    static const QStringList keys = [] {
        QStringList list;
        for (unsigned level = 0; level < kLevelCount; ++level)
            list.append(nameOfCharacterStylePropertyForLevel(level));
        return list;
    }();
    return keys;
}

QString KRWPListStyle::nameOfCharacterStylePropertyForLevel(unsigned level)
{
    return QStringLiteral("labelCharacterStyle%1").arg(std::min(level, kLevelCount - 1) + 1);
}

Ref<KRWPCharacterStyle> KRWPListStyle::characterStyleForLevel(unsigned level) const
{
    KRU_ASSERT(level < kLevelCount, "Illegal list level");
    return objectCast<KRWPCharacterStyle>(valueForProperty(nameOfCharacterStylePropertyForLevel(level)));
}

void KRWPListStyle::setCharacterStyleForLevel(Object* style, unsigned level)
{
    KRU_ASSERT(level < kLevelCount, "Illegal list level");
    setValue(style ? Ref<Object>::retain(style) : Ref<Object>(Null::ref()), nameOfCharacterStylePropertyForLevel(level));
}

Ref<Object> KRWPListStyle::normalEntryForLevel(const QString& arrayKey, unsigned level)
{
    if (arrayKey == KRWPListTextIndentsProperty())
        return Number::fromFloat(36.0f * float(level));
    if (arrayKey == KRWPListLabelIndentsProperty())
        return Number::fromFloat(0);
    if (arrayKey == KRWPListLabelTypesProperty())
        return KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::None, nullptr, nullptr);
    if (arrayKey == KRWPListLabelGeometriesProperty())
        return KRWPListLabelGeometry::make(1.0f, true, 0, KRWPListLabelGeometry::Left);
    return nullptr;
}

Ref<Object> KRWPListStyle::entryForLevel(const QString& arrayKey, unsigned level) const
{
    const Ref<Array> entries = objectCast<Array>(valueForProperty(arrayKey));
    if (entries && level < entries->count() && !isNullObject(entries->objectAtIndex(level).get()))
        return entries->objectAtIndex(level);
    return normalEntryForLevel(arrayKey, level);
}

void KRWPListStyle::setEntryForLevel(Ref<Object> entry, const QString& arrayKey, unsigned level)
{
    if (level >= kLevelCount) {
        KRU_FAIL("Illegal list level");
        return;
    }
    const Ref<Array> entries = objectCast<Array>(valueForProperty(arrayKey));
    Ref<MutableArray> changed = MutableArray::make();
    for (unsigned each = 0; each < kLevelCount; ++each) {
        if (entries && each < entries->count())
            changed->addObject(entries->objectAtIndex(each));
        else
            changed->addObject(normalEntryForLevel(arrayKey, each));
    }
    // Entries past the nine of a damaged array are kept as they were.
    for (std::size_t each = kLevelCount; entries && each < entries->count(); ++each)
        changed->addObject(entries->objectAtIndex(each));
    changed->replaceObjectAtIndex(level, std::move(entry));
    setValue(changed, arrayKey);
}
