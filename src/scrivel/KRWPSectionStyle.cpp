#include "KRWPSectionStyle.h"

#include "KRWPBundle.h"
#include "KRWPController.h"
#include "KRWPLayoutStyle.h"
#include "KRWPPageMaster.h"
#include "KRWPSection.h"
#include "KRWPStorage.h"
#include "KRWPStyles.h"
#include "KRWPStylesheetAdditions.h"
#include "KRWPStylesheetHost.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "KRUAddedToDocumentContext.h"
#include "KRUAssert.h"
#include "KRUPointerKeyDictionary.h"
#include "KRULog.h"
#include "KRUTextServices.h"

#include "Exception.h"
#include "MutableDictionary.h"
#include "NotificationCenter.h"
#include "Null.h"
#include "Set.h"
#include "Number.h"
#include "String.h"
#include "UndoManager.h"

TV_DEFINE_CLASS(KRWPSectionStyle, KRWPTextStyle)

namespace {

QString sectionStyleDefaultName()
{
    return KRWPLocalizedString(QStringLiteral("Normal"));
}

QString sectionStyleNullName()
{
    return KRWPLocalizedString(QStringLiteral("[Null]"));
}

const Dictionary& sectionStyleDefaults()
{
    static const Ref<Dictionary> defaults = KRWPSectionStyle::defaultExplicitOverrides();
    return *defaults;
}

const Number* sectionStyleNumber(const Object* value)
{
    return dynamic_cast<const Number*>(value);
}

bool isMasterOrderKey(const QString& key)
{
    return key == KRWPPageMasterFirstPageDifferentProperty() || key == KRWPPageMasterLeftRightPagesDifferentProperty()
        || key == KRWPStartKindProperty();
}

bool isPageNumberingKey(const QString& key)
{
    return key == KRWPSectionPageNumberKindProperty() || key == KRWPSectionPageNumberStartProperty();
}

} // namespace

void KRWPSectionStyle::registerClass()
{
    static const bool registered = [] {
        KRSStyle::registerStyleClass<KRWPSectionStyle>();
        // The stylesheet asks the class by name, since the styles library cannot see it.
        staticClass().addMethod(Selector("defaultStyleIdentifier"),
                                [](Object&, const Arguments&) -> Ref<Object> { return str(defaultStyleIdentifier()); });
        // The undo of an undoable add or remove goes to the stylesheet, which outlives the
        // styles, and retains the style through its argument.
        KRSStylesheet::staticClass().addMethod(Selector("p_safeAddStyle:"), [](Object& sheet, const Arguments& a) {
            p_safeAddStyle(a.empty() ? nullptr : objectCast<KRSStyle>(a[0]).get(), static_cast<KRSStylesheet*>(&sheet));
            return Ref<Object>();
        });
        KRSStylesheet::staticClass().addMethod(Selector("p_safeRemoveStyle:"), [](Object& sheet, const Arguments& a) {
            p_safeRemoveStyle(a.empty() ? nullptr : objectCast<KRSStyle>(a[0]).get(), static_cast<KRSStylesheet*>(&sheet));
            return Ref<Object>();
        });
        return true;
    }();
    (void)registered;
}

void KRWPSectionStyle::ensureStylesInStylesheet(KRSStylesheet* stylesheet, bool withDefault, bool withNull,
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
        if (Ref<KRWPSectionStyle> style = createAs<KRWPSectionStyle>(sectionStyleDefaultName(),
                                                                     defaultStyleIdentifier(), QString(), overrides.get()))
            stylesheet->addStyle(style.get());
    }
    if (withNull && !stylesheet->styleWithIdentifier(nullStyleIdentifier())) {
        if (Ref<KRWPSectionStyle> style = nullStyle())
            stylesheet->addStyle(style.get());
    }
}

Ref<KRWPSectionStyle> KRWPSectionStyle::defaultStyle()
{
    registerClass();
    const Ref<MutableDictionary> overrides = defaultExplicitOverrides();
    return createAs<KRWPSectionStyle>(sectionStyleDefaultName(), defaultStyleIdentifier(), QString(), overrides.get());
}

Ref<KRWPSectionStyle> KRWPSectionStyle::nullStyle()
{
    registerClass();
    return createAs<KRWPSectionStyle>(sectionStyleNullName(), nullStyleIdentifier(), QString(), nullptr);
}

QString KRWPSectionStyle::userVisibleClassName()
{
    return KRWPLocalizedString(QStringLiteral("Section"));
}

QString KRWPSectionStyle::stylePropertiesChangedNotificationName() const
{
    return KRWPTextStylePropertiesChangedNotification();
}

Ref<KRWPPageMaster> KRWPSectionStyle::p_normalOddPageMaster()
{
    return KRWPPageMaster::make(KRWPDefaultOddHeaderIdentifier(), KRWPDefaultOddFooterIdentifier());
}

Ref<KRWPPageMaster> KRWPSectionStyle::p_normalEvenPageMaster()
{
    return KRWPPageMaster::make(KRWPDefaultEvenHeaderIdentifier(), KRWPDefaultEvenFooterIdentifier());
}

Ref<KRWPPageMaster> KRWPSectionStyle::p_normalFirstPageMaster()
{
    return KRWPPageMaster::make(KRWPDefaultFirstHeaderIdentifier(), KRWPDefaultFirstFooterIdentifier());
}

Ref<KRWPPageMaster> KRWPSectionStyle::p_normalMasterForIndex(unsigned masterIndex)
{
    switch (masterIndex) {
    case 0:
        return p_normalOddPageMaster();
    case 1:
        return p_normalEvenPageMaster();
    case 2:
        return p_normalFirstPageMaster();
    default:
        KRU_CFAIL("Invalid page master index");
        return p_normalFirstPageMaster();
    }
}

QString KRWPSectionStyle::masterKeyForIndex(unsigned masterIndex)
{
    switch (masterIndex) {
    case 0:
        return KRWPOddPageMasterProperty();
    case 1:
        return KRWPEvenPageMasterProperty();
    case 2:
        return KRWPFirstPageMasterProperty();
    default:
        return QString();
    }
}

QString KRWPSectionStyle::slotName(unsigned slot)
{
    static const char* const names[kSlotCount] = {"odd-header",  "odd-footer",        "even-header",
                                                  "even-footer", "first-page-header", "first-page-footer"};
    return slot < kSlotCount ? QString::fromLatin1(names[slot]) : QString();
}

Ref<MutableDictionary> KRWPSectionStyle::defaultExplicitOverrides()
{
    Ref<MutableDictionary> map = MutableDictionary::make();
    map->setObject(p_normalOddPageMaster(), KRWPOddPageMasterProperty());
    map->setObject(p_normalEvenPageMaster(), KRWPEvenPageMasterProperty());
    map->setObject(p_normalFirstPageMaster(), KRWPFirstPageMasterProperty());
    map->setObject(Number::fromBool(p_normalPageMasterLeftRightPagesDifferent()),
                   KRWPPageMasterLeftRightPagesDifferentProperty());
    map->setObject(Number::fromBool(p_normalPageMasterFirstPageDifferent()), KRWPPageMasterFirstPageDifferentProperty());
    map->setObject(Ref<Object>::retain(p_normalLayoutStyle()), KRWPSectionLayoutStyleProperty());
    map->setObject(Number::fromInt(p_normalPageNumberStart()), KRWPSectionPageNumberStartProperty());
    map->setObject(Number::fromInt(p_normalPageNumberKind()), KRWPSectionPageNumberKindProperty());
    map->setObject(Number::fromBool(p_normalInheritPreviousHF()), KRWPInheritPreviousHeadersAndFootersProperty());
    map->setObject(Number::fromInt(p_normalStartKind()), KRWPStartKindProperty());
    return map;
}

QStringList KRWPSectionStyle::propertyKeys() const
{
    return {KRWPOddPageMasterProperty(),
            KRWPEvenPageMasterProperty(),
            KRWPFirstPageMasterProperty(),
            KRWPPageMasterLeftRightPagesDifferentProperty(),
            KRWPPageMasterFirstPageDifferentProperty(),
            KRWPSectionLayoutStyleProperty(),
            KRWPSectionPageNumberStartProperty(),
            KRWPSectionPageNumberKindProperty(),
            KRWPInheritPreviousHeadersAndFootersProperty(),
            KRWPStartKindProperty()};
}

QStringList KRWPSectionStyle::styleReferenceKeys() const
{
    return {KRWPSectionLayoutStyleProperty()};
}

// ---- changes ------------------------------------------------------------------------------------

bool KRWPSectionStyle::resolvedBool(const QString& key) const
{
    const Ref<Object> value = valueForProperty(key);
    const Number* number = sectionStyleNumber(value.get());
    return number && number->boolValue();
}

void KRWPSectionStyle::setValue(Ref<Object> value, const QString& key)
{
    setValueWithContext(std::move(value), key, nullptr);
}

void KRWPSectionStyle::setValueWithContext(Ref<Object> value, const QString& key, Object* context)
{
    if (key == KRWPInheritPreviousHeadersAndFootersProperty()) {
        const Number* number = sectionStyleNumber(value.get());
        if (number && number->boolValue() != resolvedBool(key)) {
            if (number->boolValue())
                p_removeHeadersAndFooters();
            else
                p_createNewHeadersAndFootersWithContext(context);
        }
    } else if (isMasterOrderKey(key)) {
        p_clearPageIndexForAllChangesInHeadersAndFooters();
        NotificationCenter::defaultCenter().postNotificationName(KRWPSectionPageMasterOrderChangedNotification(), this);
    } else if (isPageNumberingKey(key)) {
        p_postPageCountAndStartChangedNotifications();
    }
    KRWPTextStyle::setValue(std::move(value), key);
}

void KRWPSectionStyle::setValuesForProperties(const Dictionary& values)
{
    bool changesMasterOrder = false;
    bool changesNumbering = false;
    for (const auto& [keyObject, value] : values) {
        const QString key = keyObject->description();
        changesMasterOrder = changesMasterOrder || isMasterOrderKey(key);
        changesNumbering = changesNumbering || isPageNumberingKey(key);
    }
    const Ref<Object> inherit = values.objectForKey(KRWPInheritPreviousHeadersAndFootersProperty());
    if (const Number* number = sectionStyleNumber(inherit.get())) {
        if (number->boolValue() != resolvedBool(KRWPInheritPreviousHeadersAndFootersProperty())) {
            if (number->boolValue())
                p_removeHeadersAndFooters();
            else
                p_createNewHeadersAndFootersWithContext(nullptr);
        }
    }
    KRWPTextStyle::setValuesForProperties(values);
    if (changesMasterOrder) {
        p_clearPageIndexForAllChangesInHeadersAndFooters();
        NotificationCenter::defaultCenter().postNotificationName(KRWPSectionPageMasterOrderChangedNotification(), this);
    }
    if (changesNumbering)
        p_postPageCountAndStartChangedNotifications();
}

void KRWPSectionStyle::p_postPageCountAndStartChangedNotifications()
{
    KRSStylesheet* sheet = stylesheet();
    if (Object* document = sheet ? sheet->document() : nullptr)
        NotificationCenter::defaultCenter().postNotificationName(kKRWPPageCountChangedNotification(), document);
    NotificationCenter::defaultCenter().postNotificationName(kKRWPPageStartChangedNotification(), this);
}

void KRWPSectionStyle::p_clearPageIndexForAllChangesInHeadersAndFooters()
{
    KRSStylesheet* sheet = stylesheet();
    auto* standard = sheet ? dynamic_cast<KRWPSectionStyle*>(sheet->styleWithIdentifier(defaultStyleIdentifier()))
                           : nullptr;
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        KRWPStorage* storage = headerOrFooterForIndex(slot);
        if (!storage && standard && standard != this)
            storage = standard->headerOrFooterForIndex(slot);
        if (storage)
            storage->clearPageIndexForAllChanges();
    }
}

Ref<KRWPPageMaster> KRWPSectionStyle::masterForIndex(unsigned masterIndex) const
{
    const QString key = masterKeyForIndex(masterIndex);
    return key.isNull() ? nullptr : objectCast<KRWPPageMaster>(valueForProperty(key));
}

Ref<KRWPPageMaster> KRWPSectionStyle::ownMasterForIndex(unsigned masterIndex) const
{
    const Ref<KRWPPageMaster> resolved = masterForIndex(masterIndex);
    return resolved ? objectCast<KRWPPageMaster>(resolved->copy()) : nullptr;
}

void KRWPSectionStyle::p_removeHeadersAndFooters()
{
    KRWPStylesheetHost* host = stylesheetHost();
    for (unsigned index = 0; index < kMasterCount; ++index) {
        const Ref<KRWPPageMaster> master = ownMasterForIndex(index);
        if (!master)
            continue;
        const QString header = master->headerIdentifier();
        if (host && header != KRWPDefaultFirstHeaderIdentifier() && host->headerForIdentifier(header))
            host->removeHeaderForIdentifier(header);
        const QString footer = master->footerIdentifier();
        if (host && footer != KRWPDefaultFirstFooterIdentifier() && host->footerForIdentifier(footer))
            host->removeFooterForIdentifier(footer);
        master->setHeaderIdentifier(QString());
        master->setFooterIdentifier(QString());
        KRWPTextStyle::setValue(master, masterKeyForIndex(index));
    }
}

KRWPSectionStyle* KRWPSectionStyle::p_sectionStyleForCurrentHeaderSection() const
{
    KRWPStylesheetHost* host = stylesheetHost();
    KRWPStorage* body = host ? host->mainBodyText() : nullptr;
    KRWPController* controller = body ? body->controller() : nullptr;
    KRWPSection* section = controller ? controller->headerSectionForSectionAtCharIndex(controller->insertionCharIndex())
                                      : nullptr;
    KRWPSectionStyle* style = section ? section->sectionStyle() : nullptr;
    if (style && style->headerOrFooterForIndex(4))
        return style;
    KRSStylesheet* sheet = stylesheet();
    return sheet ? dynamic_cast<KRWPSectionStyle*>(sheet->styleWithIdentifier(defaultStyleIdentifier())) : nullptr;
}

void KRWPSectionStyle::p_createNewHeadersAndFootersWithContext(Object* context)
{
    KRWPSectionStyle* source = p_sectionStyleForCurrentHeaderSection();
    for (unsigned index = 0; index < kMasterCount; ++index) {
        const Ref<KRWPPageMaster> master = ownMasterForIndex(index);
        if (!master) {
            KRU_FAIL("Could not find page masters for section style.");
            continue;
        }
        const unsigned headerSlot = 2 * index;
        const unsigned footerSlot = headerSlot + 1;
        const QString headerSource = source ? source->headerOrFooterIdentifierForIndex(headerSlot) : QString();
        const QString footerSource = source ? source->headerOrFooterIdentifierForIndex(footerSlot) : QString();
        p_copyStorage(headerForIdentifier(headerSource), headerSource, stylesheet(), master.get(), true, headerSlot,
                      context);
        p_copyStorage(footerForIdentifier(footerSource), footerSource, stylesheet(), master.get(), false, footerSlot,
                      context);
        KRWPTextStyle::setValue(master, masterKeyForIndex(index));
    }
}

void KRWPSectionStyle::p_copyStorage(KRWPStorage* source, const QString& identifier, KRSStylesheet* targetStylesheet,
                                     KRWPPageMaster* master, bool isHeader, unsigned slot, Object* context)
{
    const QString name = master ? uniqueHeaderOrFooterIdentifierForIndex(slot) : identifier;
    KRWPStylesheetHost* host =
        targetStylesheet ? dynamic_cast<KRWPStylesheetHost*>(targetStylesheet->host()) : nullptr;
    Ref<KRWPStorage> storage;
    Ref<Object> useContext = Ref<Object>::retain(context);
    if (source && host && source->stylesheet() == targetStylesheet) {
        storage = Ref<KRWPStorage>::retain(isHeader ? host->removedHeaderForIdentifier(name)
                                                    : host->removedFooterForIdentifier(name));
    }
    if (!storage) {
        KRWPStorage* body = host ? host->mainBodyText() : nullptr;
        KRUTextServices* targetServices = body && body->controller() ? body->controller()->services() : nullptr;
        if (source) {
            KRUTextServices* sourceServices = source->controller() ? source->controller()->services() : nullptr;
            if (!sourceServices) {
                KRSStylesheet* sourceSheet = source->stylesheet();
                if (auto* sourceHost = sourceSheet ? dynamic_cast<KRWPStylesheetHost*>(sourceSheet->host()) : nullptr)
                    sourceServices = sourceHost->textServices();
            }
            if (!sourceServices)
                KRULog(10, "Missing services for cloning header/footer");
            // The copy is part of the style change that asked for it; it records no undo of its own.
            UndoManager* undoManager = targetStylesheet ? targetStylesheet->undoManager() : nullptr;
            if (undoManager)
                undoManager->disableUndoRegistration();
            storage = source->copyWithStylesheet(targetStylesheet, nullptr, sourceServices, targetServices);
            if (undoManager)
                undoManager->enableUndoRegistration();
            if (!useContext)
                useContext = KRUAddedToDocumentContext::duplicatingContext();
        } else {
            KRULog(10, "Cannot find storage for identifier \"%@\". Creating a new empty %s.", name,
                   isHeader ? "header" : "footer");
            storage = KRWPStorage::create(targetStylesheet, KRWPStorageKindHeader);
        }
        if (storage) {
            const Ref<KRWPController> controller = KRWPController::create(storage.get());
            controller->setServices(targetServices);
        }
    }
    if (storage && host) {
        if (isHeader)
            host->addHeader(storage.get(), name, useContext.get());
        else
            host->addFooter(storage.get(), name, useContext.get());
    }
    if (master) {
        if (isHeader)
            master->setHeaderIdentifier(name);
        else
            master->setFooterIdentifier(name);
    }
}

Ref<Object> KRWPSectionStyle::defaultValueForNilStyleProperty(const QString& key) const
{
    if (key == KRWPSectionLayoutStyleProperty()) {
        KRSStylesheet* sheet = stylesheet();
        return Ref<Object>::retain(sheet ? sheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()) : nullptr);
    }
    return nullptr;
}

void KRWPSectionStyle::removedStyle(KRSStyle* style, KRSStylesheet*)
{
    if (style == this && !resolvedBool(KRWPInheritPreviousHeadersAndFootersProperty()))
        p_removeHeadersAndFooters();
}

// ---- headers and footers ------------------------------------------------------------------------

QString KRWPSectionStyle::headerOrFooterIdentifierForIndex(unsigned slot) const
{
    if (slot >= kSlotCount) {
        KRU_FAIL("Unsupported header index");
        return QString();
    }
    const Ref<KRWPPageMaster> master = masterForIndex(slot / 2);
    if (!master)
        return QString();
    return slot % 2 == 0 ? master->headerIdentifier() : master->footerIdentifier();
}

KRWPStorage* KRWPSectionStyle::headerOrFooterForIndex(unsigned slot) const
{
    if (slot >= kSlotCount) {
        KRU_FAIL("Unsupported header index");
        return nullptr;
    }
    const QString identifier = headerOrFooterIdentifierForIndex(slot);
    return slot % 2 == 0 ? headerForIdentifier(identifier) : footerForIdentifier(identifier);
}

QString KRWPSectionStyle::uniqueHeaderOrFooterIdentifierForIndex(unsigned slot) const
{
    return identifier() + QStringLiteral("-") + slotName(slot);
}

void KRWPSectionStyle::forceUniqueHeaderOrFooterIdentifierForIndex(unsigned slot)
{
    if (slot >= kSlotCount) {
        KRU_FAIL("Unsupported header index");
        return;
    }
    const Ref<KRWPPageMaster> master = ownMasterForIndex(slot / 2);
    if (!master)
        return;
    if (slot % 2 == 0)
        master->setHeaderIdentifier(uniqueHeaderOrFooterIdentifierForIndex(slot));
    else
        master->setFooterIdentifier(uniqueHeaderOrFooterIdentifierForIndex(slot));
    KRWPTextStyle::setValue(master, masterKeyForIndex(slot / 2));
}

KRWPStylesheetHost* KRWPSectionStyle::stylesheetHost() const
{
    KRSStylesheet* sheet = stylesheet();
    return sheet ? dynamic_cast<KRWPStylesheetHost*>(sheet->host()) : nullptr;
}

KRWPStorage* KRWPSectionStyle::headerForIdentifier(const QString& identifier) const
{
    KRWPStylesheetHost* host = stylesheetHost();
    return host && !identifier.isNull() ? host->headerForIdentifier(identifier) : nullptr;
}

KRWPStorage* KRWPSectionStyle::footerForIdentifier(const QString& identifier) const
{
    KRWPStylesheetHost* host = stylesheetHost();
    return host && !identifier.isNull() ? host->footerForIdentifier(identifier) : nullptr;
}

void KRWPSectionStyle::addHeader(KRWPStorage* storage, const QString& identifier, Object* context)
{
    if (KRWPStylesheetHost* host = stylesheetHost())
        host->addHeader(storage, identifier, context);
}

void KRWPSectionStyle::addFooter(KRWPStorage* storage, const QString& identifier, Object* context)
{
    if (KRWPStylesheetHost* host = stylesheetHost())
        host->addFooter(storage, identifier, context);
}

Ref<KRWPStorage> KRWPSectionStyle::removeHeaderForIdentifier(const QString& identifier)
{
    KRWPStylesheetHost* host = stylesheetHost();
    return host ? host->removeHeaderForIdentifier(identifier) : nullptr;
}

Ref<KRWPStorage> KRWPSectionStyle::removeFooterForIdentifier(const QString& identifier)
{
    KRWPStylesheetHost* host = stylesheetHost();
    return host ? host->removeFooterForIdentifier(identifier) : nullptr;
}

Object* KRWPSectionStyle::printInfo() const
{
    KRWPStylesheetHost* host = stylesheetHost();
    return host ? host->printInfo() : nullptr;
}

// ---- description --------------------------------------------------------------------------------

QString KRWPSectionStyle::overrideDescription() const
{
    if (!name().isEmpty())
        return name();
    const Ref<Dictionary> overrides = overridePropertyMap();
    if (!overrides || overrides->isEmpty())
        return QString();
    QString text;
    text.reserve(20);
    auto appendText = [&text](const QString& fragment) {
        KRWPAppendPropertyNameSeparator(text);
        text += fragment;
    };
    auto append = [&appendText](const char* english) { appendText(KRWPLocalizedString(QString::fromUtf8(english))); };
    auto appendFlag = [&append](const Object* value, const char* yes, const char* no, const char* removed) {
        if (isNullObject(value))
            append(removed);
        else if (const Number* number = sectionStyleNumber(value))
            append(number->boolValue() ? yes : no);
    };
    for (const auto& [keyObject, value] : *overrides) {
        const QString key = keyObject->description();
        const bool removed = isNullObject(value.get());
        const Number* number = sectionStyleNumber(value.get());
        if (key == KRWPStartKindProperty()) {
            if (removed) {
                append("Removed Start Kind");
                continue;
            }
            static const char* const kinds[] = {"Start Normal", "Start Odd", "Start Even"};
            const int kind = number ? number->intValue() : -1;
            if (kind < 0 || kind > 2) {
                KRU_FAIL("overrideDescription: unknown KRWPStartKindProperty.");
                continue;
            }
            append(kinds[kind]);
        } else if (key == KRWPInheritPreviousHeadersAndFootersProperty()) {
            appendFlag(value.get(), "Inherit Previous Headers/Footers", "No Inherit Previous Headers/Footers",
                       "Removed Inherit Previous Headers/Footers");
        } else if (key == KRWPSectionPageNumberKindProperty()) {
            if (removed) {
                append("Removed Numbering");
                continue;
            }
            const int kind = number ? number->intValue() : -1;
            if (kind != 0 && kind != 1) {
                KRU_FAIL("overrideDescription: unknown KRWPSectionPageNumberKindProperty.");
                continue;
            }
            append(kind == 0 ? "Continuous Numbering" : "Restart Numbering");
        } else if (key == KRWPSectionPageNumberStartProperty()) {
            if (removed)
                append("Removed Page Start");
            else if (number)
                appendText(KRWPLocalizedString(QStringLiteral("Page Start at ")) + number->stringValue());
        } else if (key == KRWPSectionLayoutStyleProperty()) {
            const auto* layout = dynamic_cast<const KRWPTextStyle*>(value.get());
            if (removed || !layout) {
                append("Removed Layout Style");
                continue;
            }
            const QString described = layout->overrideDescription();
            if (described.isEmpty())
                append("Layout Style");
            else
                appendText(described);
        } else if (key == KRWPPageMasterFirstPageDifferentProperty()) {
            appendFlag(value.get(), "First Page Different", "First Page Not Different", "Removed First Page Different");
        } else if (key == KRWPPageMasterLeftRightPagesDifferentProperty()) {
            appendFlag(value.get(), "Left/Right Page Different", "Left/Right Page Not Different",
                       "Removed Left/Right Page Different");
        } else if (key == KRWPFirstPageMasterProperty()) {
            append("First Page Master");
        } else if (key == KRWPOddPageMasterProperty()) {
            append("Odd Page Master");
        } else if (key == KRWPEvenPageMasterProperty()) {
            append("Even Page Master");
        }
    }
    return text;
}

// ---- copies -------------------------------------------------------------------------------------

Ref<Object> KRWPSectionStyle::valueOrSourceValue(const QString& key, const KRWPSectionStyle* source) const
{
    if (stylesheet() || !source)
        return valueForProperty(key);
    if (Ref<Object> own = overrideValueForProperty(key))
        return isNullObject(own.get()) ? nullptr : own;
    return source->valueForProperty(key);
}

void KRWPSectionStyle::p_copyPageMastersFromSectionStyle(const KRWPSectionStyle* source, KRSStylesheet* target,
                                                         bool includeHeadersAndFooters, Object* context)
{
    const Ref<Object> inheritValue = valueOrSourceValue(KRWPInheritPreviousHeadersAndFootersProperty(), source);
    const Number* inheritNumber = sectionStyleNumber(inheritValue.get());
    const bool inherits = inheritNumber && inheritNumber->boolValue();
    for (unsigned index = 0; index < kMasterCount; ++index) {
        const QString key = masterKeyForIndex(index);
        Ref<KRWPPageMaster> sourceMaster = source ? source->masterForIndex(index) : nullptr;
        if (!sourceMaster) {
            KRULog(1, "Could not get page master %@ for section style %@.", key, identifier());
            sourceMaster = p_normalMasterForIndex(index);
        }
        Ref<KRWPPageMaster> ownMaster = objectCast<KRWPPageMaster>(valueOrSourceValue(key, source));
        if (!ownMaster) {
            KRULog(1, "Could not get page master %@ for section style %@.", key, identifier());
            ownMaster = p_normalMasterForIndex(index);
        }
        const Ref<KRWPPageMaster> copy = objectCast<KRWPPageMaster>(ownMaster->copy());
        if (!copy) {
            KRU_FAIL("Could not copy the old page masters for section style.");
            continue;
        }
        if (inherits) {
            copy->setHeaderIdentifier(QString());
            copy->setFooterIdentifier(QString());
        } else if (includeHeadersAndFooters) {
            const QString header = sourceMaster->headerIdentifier();
            const QString footer = sourceMaster->footerIdentifier();
            p_copyStorage(source ? source->headerForIdentifier(header) : nullptr, header, target, copy.get(), true,
                          2 * index, context);
            p_copyStorage(source ? source->footerForIdentifier(footer) : nullptr, footer, target, copy.get(), false,
                          2 * index + 1, context);
        }
        if (stylesheet())
            KRWPTextStyle::setValue(copy, key);
        else
            p_setValue(copy, key);
    }
}

Ref<KRWPSectionStyle> KRWPSectionStyle::shallowCopy() const
{
    return objectCast<KRWPSectionStyle>(KRSStyle::copy());
}

Ref<KRWPSectionStyle> KRWPSectionStyle::copyWithHeadersAndFooters(bool copyHeadersAndFooters) const
{
    KRSStylesheet* sheet = stylesheet();
    Ref<KRWPSectionStyle> copy = shallowCopy();
    if (!copy || !sheet)
        return copy;
    if (copy->isNamed())
        copy->p_setName(KRWPUniqueNameWithParent(this, &objectClass(), sheet));
    if (copy->isIdentified())
        copy->p_setIdentifier(KRWPUniqueIdentifierForClass(*sheet, objectClass()));
    copy->p_copyPageMastersFromSectionStyle(this, sheet, copyHeadersAndFooters, nullptr);
    sheet->addStyle(copy.get());
    return copy;
}

Ref<KRWPSectionStyle> KRWPSectionStyle::copyFromSrcStyle(const KRWPSectionStyle* source, KRSStylesheet* target,
                                                         Object* context)
{
    if (!source || !target)
        return nullptr;
    Ref<KRWPSectionStyle> copy = source->shallowCopy();
    if (!copy)
        return nullptr;
    if (KRSStyle* parent = source->parent(); parent && parent->stylesheet() != target)
        KRU_CFAIL("Can't copy a section style with a parent in a different stylesheet");
    const Ref<Object> layout = source->overrideValueForProperty(KRWPSectionLayoutStyleProperty());
    if (auto* layoutStyle = dynamic_cast<KRWPLayoutStyle*>(layout.get()); layoutStyle && layoutStyle->stylesheet() != target) {
        const Ref<KRUPointerKeyDictionary> map = KRUPointerKeyDictionary::make();
        KRWPMapStylesFromSet(*target, *Set::make({Ref<Object>::retain(layoutStyle)}), map.get(), 0);
        if (KRSStyle* mapped = KRWPMappedStyle(map.get(), layoutStyle))
            copy->p_setValue(Ref<Object>::retain(mapped), KRWPSectionLayoutStyleProperty());
    }
    copy->p_setName(KRWPUniqueNameWithParentName(source->name(), source->objectClass(), target));
    copy->p_setIdentifier(KRWPUniqueIdentifierForClass(*target, source->objectClass()));
    copy->p_copyPageMastersFromSectionStyle(source, target, true, context);
    p_safeAddStyle(copy.get(), target);
    return copy;
}

Ref<KRWPSectionStyle> KRWPSectionStyle::copyFromSrcStyle(const KRWPSectionStyle* source) const
{
    KRSStylesheet* sheet = stylesheet();
    Ref<KRWPSectionStyle> copy = source ? source->shallowCopy() : nullptr;
    if (!copy || !sheet)
        return copy;
    copy->p_setName(KRWPUniqueNameWithParent(this, &objectClass(), sheet));
    copy->p_setIdentifier(KRWPUniqueIdentifierForClass(*sheet, objectClass()));
    copy->p_copyPageMastersFromSectionStyle(source, sheet, true, nullptr);
    sheet->addStyle(copy.get());
    return copy;
}

void KRWPSectionStyle::registerSafeUndo(const char* selector, KRSStyle* style, KRSStylesheet* stylesheet)
{
    UndoManager* manager = stylesheet->undoManager();
    if (!manager || !manager->isUndoRegistrationEnabled())
        return;
    manager->prepareWithInvocationTarget(stylesheet).perform(Selector(selector), {Ref<Object>::retain(style)});
}

void KRWPSectionStyle::p_safeAddStyle(KRSStyle* style, KRSStylesheet* stylesheet)
{
    if (!style || !stylesheet || style->stylesheet())
        return;
    registerClass();
    const Ref<KRSStyle> keep = Ref<KRSStyle>::retain(style);
    UndoManager* manager = stylesheet->undoManager();
    if (manager)
        manager->disableUndoRegistration();
    stylesheet->addStyle(style);
    if (manager)
        manager->enableUndoRegistration();
    registerSafeUndo("p_safeRemoveStyle:", style, stylesheet);
}

void KRWPSectionStyle::p_safeRemoveStyle(KRSStyle* style, KRSStylesheet* stylesheet)
{
    if (!style || !stylesheet || style->stylesheet() != stylesheet)
        return;
    registerClass();
    const Ref<KRSStyle> keep = Ref<KRSStyle>::retain(style);
    UndoManager* manager = stylesheet->undoManager();
    if (manager)
        manager->disableUndoRegistration();
    stylesheet->removeStyle(style);
    if (manager)
        manager->enableUndoRegistration();
    registerSafeUndo("p_safeAddStyle:", style, stylesheet);
}

// ---- persistence --------------------------------------------------------------------------------

Ref<Object> KRWPSectionStyle::defaultValueForProp(const QString& key) const
{
    return sectionStyleDefaults().objectForKey(key);
}

bool KRWPSectionStyle::hasDefaultValueForProp(const QString& key) const
{
    const Ref<Object> value = valueForProperty(key);
    if (!value)
        return false;
    const Ref<Object> standard = defaultValueForProp(key);
    return standard && value->isEqual(standard.get());
}

bool KRWPSectionStyle::canConstructStyleFromIdentifier(const QString& identifier) const
{
    if (identifier == defaultStyleIdentifier() || identifier == nullStyleIdentifier())
        return true;
    return KRWPTextStyle::canConstructStyleFromIdentifier(identifier);
}

bool KRWPSectionStyle::initWithIdentifier(const QString& identifier)
{
    if (identifier == defaultStyleIdentifier()) {
        const Ref<MutableDictionary> overrides = defaultExplicitOverrides();
        return initWithName(sectionStyleDefaultName(), identifier, QString(), overrides.get(), false);
    }
    if (identifier == nullStyleIdentifier())
        return initWithName(sectionStyleNullName(), identifier, QString(), nullptr, false);
    raiseException(ExceptionName::InternalInconsistency,
                   QStringLiteral("-[%1 %2] called for identifier %3 which is unsupported")
                       .arg(className(), QStringLiteral("initWithIdentifier:"), identifier));
}
