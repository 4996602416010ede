#include "KRWPLayoutStyle.h"

#include "KRWPBundle.h"
#include "KRWPColumns.h"
#include "KRWPController.h"
#include "KRWPPadding.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPStyles.h"
#include "KRWPStylesheetAdditions.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPUndoController.h"

#include "KRSStylesheet.h"

#include "KRUAssert.h"
#include "KRUUndoManager.h"

#include "Exception.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "Number.h"
#include "String.h"

#include <algorithm>

TV_DEFINE_CLASS(KRWPLayoutStyle, KRWPTextStyle)

namespace {

QString layoutStyleDefaultName()
{
    return KRWPLocalizedString(QStringLiteral("Normal"));
}

QString layoutStyleNullName()
{
    return KRWPLocalizedString(QStringLiteral("[Null]"));
}

const Dictionary& layoutStyleDefaults()
{
    static const Ref<Dictionary> defaults = KRWPLayoutStyle::defaultExplicitOverrides();
    return *defaults;
}

/// The value as a number; none for the marker or anything else.
const Number* layoutStyleNumber(const Ref<Object>& value)
{
    return dynamic_cast<const Number*>(value.get());
}

} // namespace

void KRWPLayoutStyle::registerClass()
{
    static const bool registered = [] {
        KRSStyle::registerStyleClass<KRWPLayoutStyle>();
        // The stylesheet asks the class by name, since the styles library cannot see it.
        staticClass().addMethod(Selector("defaultStyleIdentifier"),
                                [](Object&, const Arguments&) -> Ref<Object> { return str(defaultStyleIdentifier()); });
        return true;
    }();
    (void)registered;
}

void KRWPLayoutStyle::ensureStylesInStylesheet(KRSStylesheet* stylesheet, bool withDefault, bool withNull,
                                               const Dictionary* defaultOverrides)
{
    registerClass();
    if (!stylesheet)
        return;
    if (withDefault && !stylesheet->styleWithIdentifier(defaultStyleIdentifier())) {
        Ref<MutableDictionary> overrides = defaultExplicitOverrides();
        if (defaultOverrides) {
            for (const auto& [key, value] : *defaultOverrides)
                overrides->setObject(value, key->description());
        }
        if (Ref<KRWPLayoutStyle> style = createAs<KRWPLayoutStyle>(layoutStyleDefaultName(), defaultStyleIdentifier(),
                                                                   QString(), overrides.get()))
            stylesheet->addStyle(style.get());
    }
    if (withNull && !stylesheet->styleWithIdentifier(nullStyleIdentifier())) {
        if (Ref<KRWPLayoutStyle> style = nullStyle())
            stylesheet->addStyle(style.get());
    }
}

Ref<KRWPLayoutStyle> KRWPLayoutStyle::defaultStyle()
{
    registerClass();
    const Ref<MutableDictionary> overrides = defaultExplicitOverrides();
    return createAs<KRWPLayoutStyle>(layoutStyleDefaultName(), defaultStyleIdentifier(), QString(), overrides.get());
}

Ref<KRWPLayoutStyle> KRWPLayoutStyle::nullStyle()
{
    registerClass();
    return createAs<KRWPLayoutStyle>(layoutStyleNullName(), nullStyleIdentifier(), QString(), nullptr);
}

QString KRWPLayoutStyle::userVisibleClassName()
{
    return KRWPLocalizedString(QStringLiteral("Layout"));
}

QString KRWPLayoutStyle::stylePropertiesChangedNotificationName() const
{
    return KRWPTextStylePropertiesChangedNotification();
}

Ref<KRWPColumns> KRWPLayoutStyle::p_normalColumns()
{
    return KRWPColumns::columns();
}

Ref<Object> KRWPLayoutStyle::p_normalPadding()
{
    return KRWPPadding::padding();
}

Ref<Object> KRWPLayoutStyle::p_normalLayoutMargins()
{
    return KRWPPadding::padding();
}

Ref<MutableDictionary> KRWPLayoutStyle::defaultExplicitOverrides()
{
    Ref<MutableDictionary> map = MutableDictionary::make();
    map->setObject(Number::fromBool(p_normalVerticalText()), KRWPVerticalTextProperty());
    map->setObject(Number::fromBool(p_normalShrinkToFit()), KRWPShrinkTextToFitProperty());
    map->setObject(Number::fromBool(p_normalLayoutContinuous()), KRWPLayoutContinuousProperty());
    map->setObject(Ref<Object>::retain(p_normalFollowingLayoutStyle()), KRWPFollowingLayoutStyleProperty());
    map->setObject(Number::fromInt(p_normalVerticalAlignment()), KRWPVerticalAlignmentProperty());
    map->setObject(p_normalColumns(), KRWPColumnsProperty());
    map->setObject(Number::fromFloat(p_normalMinimumHorizontalInset()), KRWPMinimumHorizontalInsetProperty());
    map->setObject(p_normalPadding(), KRWPPaddingProperty());
    map->setObject(p_normalLayoutMargins(), KRWPLayoutMarginsProperty());
    map->setObject(Ref<Object>::retain(p_normalParagraphStyle()), KRWPLayoutParagraphStyleProperty());
    return map;
}

QStringList KRWPLayoutStyle::propertyKeys() const
{
    return {KRWPVerticalTextProperty(),         KRWPShrinkTextToFitProperty(),
            KRWPLayoutContinuousProperty(),     KRWPFollowingLayoutStyleProperty(),
            KRWPVerticalAlignmentProperty(),    KRWPColumnsProperty(),
            KRWPMinimumHorizontalInsetProperty(), KRWPPaddingProperty(),
            KRWPLayoutMarginsProperty(),        KRWPLayoutParagraphStyleProperty()};
}

QStringList KRWPLayoutStyle::styleReferenceKeys() const
{
    return {KRWPLayoutParagraphStyleProperty(), KRWPFollowingLayoutStyleProperty()};
}

// ---- columns ------------------------------------------------------------------------------------

Ref<KRWPColumns> KRWPLayoutStyle::columnsValue() const
{
    return objectCast<KRWPColumns>(valueForProperty(KRWPColumnsProperty()));
}

unsigned KRWPLayoutStyle::columnCount() const
{
    const Ref<KRWPColumns> columns = columnsValue();
    return columns ? std::min(columns->columnCount(), KRWPColumns::maximumColumnCount) : 1;
}

float KRWPLayoutStyle::widthForColumnIndex(unsigned columnIndex, float bodyWidth) const
{
    const Ref<KRWPColumns> columns = columnsValue();
    return columns ? columns->widthForColumnIndex(columnIndex, bodyWidth) : bodyWidth;
}

float KRWPLayoutStyle::gapForColumnIndex(unsigned columnIndex, float bodyWidth) const
{
    const Ref<KRWPColumns> columns = columnsValue();
    return columns ? columns->gapForColumnIndex(columnIndex, bodyWidth) : 0;
}

float KRWPLayoutStyle::positionForColumnIndex(unsigned columnIndex, float bodyWidth, float* outWidth,
                                              float* outGap) const
{
    const Ref<KRWPColumns> columns = columnsValue();
    return columns ? columns->positionForColumnIndex(columnIndex, bodyWidth, outWidth, outGap) : 0;
}

Size KRWPLayoutStyle::adjustedInsets() const
{
    const Ref<KRWPPadding> padding = objectCast<KRWPPadding>(valueForProperty(KRWPPaddingProperty()));
    // The value may be a default made for this call: it is held while the number is read.
    const Ref<Object> minimumValue = valueForProperty(KRWPMinimumHorizontalInsetProperty());
    const Number* minimum = layoutStyleNumber(minimumValue);
    const float left = padding ? padding->leftInset() : 0;
    const float right = padding ? padding->rightInset() : 0;
    const float minimumInset = minimum ? minimum->floatValue() : 0;
    return Size::make(std::max(left, minimumInset), right);
}

void KRWPLayoutStyle::didAddToStorage(KRWPStorage* storage)
{
    if (!storage || storage->isInUndo())
        return;
    KRWPController* controller = storage->controller();
    KRWPUndoController* undoController = controller ? controller->undoController() : nullptr;
    KRUUndoManager* undoManager = undoController ? undoController->undoManager() : nullptr;
    if (undoManager && undoManager->isUndoingOrRedoing())
        controller->fixTextBoxForLayoutStyleChange(this);
}

Ref<KRWPLayoutStyle> KRWPLayoutStyle::copyToStylesheet(KRSStylesheet* target) const
{
    if (!target)
        return nullptr;
    Ref<KRWPLayoutStyle> copy = objectCast<KRWPLayoutStyle>(KRSStyle::copy());
    if (!copy)
        return nullptr;
    if (copy->isNamed())
        copy->p_setName(KRWPUniqueNameWithParent(this, &objectClass(), target));
    if (copy->isIdentified())
        copy->p_setIdentifier(KRWPUniqueIdentifierForClass(*target, objectClass()));
    target->addStyle(copy.get());
    return copy;
}

// ---- descriptions and defaults ------------------------------------------------------------------

QString KRWPLayoutStyle::overrideDescription() const
{
    if (!name().isEmpty())
        return name();
    const Ref<Dictionary> overrides = overridePropertyMap();
    if (!overrides || overrides->isEmpty())
        return QString();
    QString text;
    text.reserve(20);
    auto append = [&text](const char* english) {
        KRWPAppendPropertyNameSeparator(text);
        text += KRWPLocalizedString(QString::fromUtf8(english));
    };
    auto appendFlag = [&append](const Ref<Object>& value, const char* yes, const char* no, const char* removed) {
        if (isNullObject(value.get()))
            append(removed);
        else if (const Number* number = layoutStyleNumber(value))
            append(number->boolValue() ? yes : no);
    };
    for (const auto& [keyObject, value] : *overrides) {
        const QString key = keyObject->description();
        const bool removed = isNullObject(value.get());
        if (key == KRWPLayoutParagraphStyleProperty()) {
            const auto* style = dynamic_cast<const KRWPTextStyle*>(value.get());
            if (removed || !style) {
                append("Removed Paragraph Style");
                continue;
            }
            const QString described = style->overrideDescription();
            if (described.isEmpty()) {
                append("Paragraph Style");
            } else {
                KRWPAppendPropertyNameSeparator(text);
                text += described;
            }
        } else if (key == KRWPLayoutMarginsProperty()) {
            append("Layout Margins");
        } else if (key == KRWPPaddingProperty()) {
            append("Padding");
        } else if (key == KRWPColumnsProperty()) {
            append("Columns");
        } else if (key == KRWPVerticalAlignmentProperty()) {
            if (removed) {
                append("Removed Vertically Align");
                continue;
            }
            static const char* const phrases[] = {"Vertically Align Top", "Vertically Align Middle",
                                                  "Vertically Align Bottom", "Vertically Align Justify"};
            const Number* number = layoutStyleNumber(value);
            const int alignment = number ? number->intValue() : -1;
            if (alignment < Top || alignment > Justify) {
                KRU_FAIL("overrideDescription: unknown KRWPVerticalAlignmentProperty.");
                continue;
            }
            append(phrases[alignment]);
        } else if (key == KRWPFollowingLayoutStyleProperty()) {
            append(removed ? "Removed Following Layout" : "Following Layout Style");
        } else if (key == KRWPLayoutContinuousProperty()) {
            appendFlag(value, "Continuous Layout", "No Continuous Layout", "Removed Continuous Layout");
        } else if (key == KRWPVerticalTextProperty()) {
            appendFlag(value, "Vertical Text", "No Vertical Text", "Removed Vertical Text");
        }
    }
    return text;
}

Ref<Object> KRWPLayoutStyle::defaultValueForNilStyleProperty(const QString& key) const
{
    if (key == KRWPLayoutParagraphStyleProperty()) {
        KRSStylesheet* sheet = stylesheet();
        KRSStyle* paragraph = sheet ? sheet->styleWithIdentifier(KRWPParagraphStyle::defaultStyleIdentifier()) : nullptr;
        return Ref<Object>::retain(paragraph);
    }
    if (key == KRWPFollowingLayoutStyleProperty())
        return Ref<Object>::retain(const_cast<KRWPLayoutStyle*>(this));
    if (key == KRWPMinimumHorizontalInsetProperty())
        return Number::fromFloat(0);
    if (key == KRWPShrinkTextToFitProperty() || key == KRWPVerticalTextProperty())
        return Number::fromBool(false);
    return KRWPTextStyle::defaultValueForNilStyleProperty(key);
}

// ---- persistence --------------------------------------------------------------------------------

Ref<Object> KRWPLayoutStyle::defaultValueForProp(const QString& key) const
{
    return layoutStyleDefaults().objectForKey(key);
}

bool KRWPLayoutStyle::hasDefaultValueForProp(const QString& key) const
{
    const Ref<Object> value = valueForProperty(key);
    if (!value)
        return false;
    const Ref<Object> standard = defaultValueForProp(key);
    return standard && value->isEqual(standard.get());
}

bool KRWPLayoutStyle::canConstructStyleFromIdentifier(const QString& identifier) const
{
    if (identifier == defaultStyleIdentifier() || identifier == nullStyleIdentifier())
        return true;
    return KRWPTextStyle::canConstructStyleFromIdentifier(identifier);
}

bool KRWPLayoutStyle::initWithIdentifier(const QString& identifier)
{
    if (identifier == defaultStyleIdentifier()) {
        const Ref<MutableDictionary> overrides = defaultExplicitOverrides();
        return initWithName(layoutStyleDefaultName(), identifier, QString(), overrides.get(), false);
    }
    if (identifier == nullStyleIdentifier())
        return initWithName(layoutStyleNullName(), identifier, QString(), nullptr, false);
    raiseException(ExceptionName::InternalInconsistency,
                   QStringLiteral("-[%1 %2] called for identifier %3 which is unsupported")
                       .arg(className(), QStringLiteral("initWithIdentifier:"), identifier));
}
