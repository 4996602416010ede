#include "KRWPStorage.h"

#include "KRWPArchiveNames.h"
#include "KRWPFontResolution.h"
#include "KRWPAttachment.h"
#include "KRWPAttributeTable.h"
#include "KRWPBundle.h"
#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSection.h"
#include "KRWPSectionStyle.h"
#include "KRWPStorageUnarchiver.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPlibxmlUtils.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"

#include "KRSStylesheet.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Exception.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cstring>

namespace {

// Ignore the following paragraph style: "ifps".
constexpr int kIgnoreFollowingParagraphStyleFlag = 0x800;

struct LegacyExclusion {
    const char* name;
    unsigned mask;
};

// Before element-kind codes, each refused kind had its own flag.
const LegacyExclusion sLegacyExclusions[] = {
    {"exclude-shapes", 0x2},     {"exclude-tables", 0x4}, {"exclude-charts", 0x8},
    {"exclude-attachments", 0x10}, {"exclude-links", 0x100}, {"exclude-annotations", 0x200},
    {"exclude-fields", 0x400},
};

bool isSharedNamespace(const xmlNs* ns)
{
    return ns && ns->href && std::strcmp(reinterpret_cast<const char*>(ns->href), KeyrackNamespaceURI) == 0;
}

unsigned kindsFromCodes(const char* codes)
{
    unsigned kinds = 0;
    for (const char* p = codes; p && *p; ++p) {
        const char one[2] = {*p, 0};
        const unsigned mask = KRWPElementKindsFromCodes(one);
        if (mask == 0)
            KRULog(1, "Unrecognized element kind character: '%c'", *p);
        kinds |= mask;
    }
    return kinds;
}

} // namespace

Ref<KRWPStorage> KRWPStorage::createForReading(KRSStylesheet* stylesheet, int kind)
{
    auto storage = Ref<KRWPStorage>::adopt(new KRWPStorage);
    storage->pInitializeStringComponents(QString(), stylesheet, kind, nullptr, false);
    return storage;
}

KRWPStorage::ArchivedStorageAttributes KRWPStorage::readArchivedStorageAttributes(xmlNodePtr node, KRAVersion version)
{
    ArchivedStorageAttributes attributes;
    if (!node)
        return attributes;
    const int kind = IndexOfNSAttributeValue(7, sWPKindNames, node, KeyrackNamespace, "kind");
    attributes.kind = kind >= 0 && kind < 7 ? kind : KRWPStorageKindUnclassified;
    attributes.ignoreFollowingParagraphStyle = BoolValueOfAttribute(node, KeyrackNamespace, "ifps", false);

    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
        if (!isSharedNamespace(attribute->ns))
            continue;
        const char* name = reinterpret_cast<const char*>(attribute->name);
        if (std::strcmp(name, "excl") == 0) {
            xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
            attributes.disallowedElementKinds |= kindsFromCodes(reinterpret_cast<const char*>(value));
            if (value)
                xmlFree(value);
        } else if (std::strcmp(name, "shallow-copy") == 0) {
            attributes.shallowCopy = true;
        } else {
            for (const LegacyExclusion& legacy : sLegacyExclusions) {
                if (std::strcmp(name, legacy.name) == 0
                    && BoolValueOfAttribute(node, KeyrackNamespace, legacy.name, false))
                    attributes.disallowedElementKinds |= legacy.mask;
            }
        }
    }

    // Older documents refused some kinds only by implication.
    if (version < kKRWPDocVersionCompositeElementKindCodes && (attributes.disallowedElementKinds & 0x5F))
        attributes.disallowedElementKinds |= 0x40;
    if (version < kKRWPDocVersionExcludeChartsArchived && (attributes.disallowedElementKinds & 0x2))
        attributes.disallowedElementKinds |= 0x48;
    return attributes;
}

void KRWPStorage::applyArchivedStorageAttributes(const ArchivedStorageAttributes& attributes)
{
    setShouldSkipObjectNotifications(attributes.shallowCopy);
    if (attributes.disallowedElementKinds)
        setShouldDisallowElementKinds(attributes.disallowedElementKinds);
    if (attributes.ignoreFollowingParagraphStyle)
        addStorageStatusFlag(kIgnoreFollowingParagraphStyleFlag);
}

void KRWPStorage::encodeArchivedStorageAttributes(xmlNodePtr node, KRAVersion version) const
{
    const int kind = mWPKind >= 0 && mWPKind < 7 ? mWPKind : KRWPStorageKindUnclassified;
    SetValueOfNSAttributeOrRaise(node, KeyrackNamespace, "kind", sWPKindNames[kind]);

    KRWPCheckElementKindTableOnce();
    unsigned kinds = mDisallowElementKinds;
    if (version >= kKRWPDocVersionElementKindCodesArchived) {
        std::uint32_t remaining = kinds;
        const QByteArray codes = KRWPElementKindCodes(kinds, version, &remaining);
        if (!codes.isEmpty())
            SetValueOfNSAttributeOrRaise(node, KeyrackNamespace, "excl", codes.constData());
        kinds = remaining;
    } else {
        for (const LegacyExclusion& legacy : sLegacyExclusions) {
            if (!(kinds & legacy.mask))
                continue;
            // Charts had no flag of their own before; they are dropped either way.
            if (legacy.mask != 0x8 || version >= kKRWPDocVersionExcludeChartsArchived)
                SetBoolValueOfNSAttributeOrRaise(node, KeyrackNamespace, legacy.name, true);
            kinds &= ~legacy.mask;
        }
    }
    if (kinds)
        KRULog(10, "-[KRWPStorage encodeRanges::::] didn't archive all flags in mDisallowElementKinds: %04x", kinds);

    if (mStorageStatusFlags & kIgnoreFollowingParagraphStyleFlag)
        SetBoolValueOfNSAttributeOrRaise(node, KeyrackNamespace, "ifps", true);
}

namespace {

/// The object over the whole text when the table is empty, else over its first run.
void putOverWholeText(KRWPStorage& storage, std::uint32_t tableType, Object* object)
{
    KRWPAttributeTable* table = storage.createAttributeTable(tableType);
    if (!table)
        return;
    if (table->Count() == 0)
        table->AddObjectForRange(object, storage.totalRange());
    else
        table->SetEffectiveObjectForRange(object, storage.totalRange());
}

Object* objectAtStart(const KRWPStorage& storage, std::uint32_t tableType)
{
    KRWPAttributeTable* table = storage.attributeTable(tableType);
    return table && table->Count() > 0 ? table->ObjectAtIndex(0) : nullptr;
}

} // namespace

bool KRWPStorage::repairUnarchivedStructure()
{
    KRSStylesheet* sheet = mStylesheet.get();
    if (!sheet)
        return false;
    Ref<KRWPLayoutStyle> layoutStyle;
    if (mWPKind == KRWPStorageKindBody) {
        Ref<KRWPSection> section = Ref<KRWPSection>::retain(dynamic_cast<KRWPSection*>(objectAtStart(*this, kSectionTable)));
        if (!section) {
            KRULog(1, "FILE ERROR: Unarchived storage is missing a section");
            auto* sectionStyle =
                dynamic_cast<KRWPSectionStyle*>(sheet->styleWithIdentifier(KRWPSectionStyle::defaultStyleIdentifier()));
            section = KRWPSection::create(uniqueNameForSection(), sectionStyle);
            if (!section)
                return false;
            putOverWholeText(*this, kSectionTable, section.get());
        }
        layoutStyle = Ref<KRWPLayoutStyle>::retain(dynamic_cast<KRWPLayoutStyle*>(objectAtStart(*this, kLayoutStyleTable)));
        if (!layoutStyle) {
            KRULog(1, "FILE ERROR: Unarchived storage is missing a layout style");
            Ref<Object> fromSection;
            if (KRWPSectionStyle* sectionStyle = section->sectionStyle())
                fromSection = sectionStyle->valueForProperty(KRWPSectionLayoutStyleProperty());
            layoutStyle = Ref<KRWPLayoutStyle>::retain(dynamic_cast<KRWPLayoutStyle*>(fromSection.get()));
            if (!layoutStyle)
                layoutStyle = Ref<KRWPLayoutStyle>::retain(
                    dynamic_cast<KRWPLayoutStyle*>(sheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier())));
            if (!layoutStyle)
                return false;
            putOverWholeText(*this, kLayoutStyleTable, layoutStyle.get());
        }
    }
    if (!dynamic_cast<KRWPParagraphStyle*>(objectAtStart(*this, kParagraphTable))) {
        KRULog(1, "FILE ERROR: Unarchived storage is missing a paragraph style");
        Ref<Object> fromLayout;
        if (layoutStyle)
            fromLayout = layoutStyle->valueForProperty(KRWPLayoutParagraphStyleProperty());
        Ref<Object> paragraphStyle = Ref<Object>::retain(dynamic_cast<KRWPParagraphStyle*>(fromLayout.get()));
        if (!paragraphStyle)
            paragraphStyle = Ref<Object>::retain(
                dynamic_cast<KRWPParagraphStyle*>(sheet->styleWithIdentifier(KRWPParagraphStyle::defaultStyleIdentifier())));
        if (!paragraphStyle)
            return false;
        putOverWholeText(*this, kParagraphTable, paragraphStyle.get());
    }
    return true;
}

void KRWPStorage::upgradeFontsForVersion(KRAVersion version)
{
    if (!KRWPShouldUpgradeFontWeight(version) || !mStylesheet)
        return;
    KRWPAttributeTable* characters = attributeTable(kCharacterTable);
    if (!characters)
        return;
    const std::uint32_t end = length();
    std::uint32_t position = 0;
    while (position < end) {
        Range characterRun = {position, end - position};
        Range paragraphRun = characterRun;
        auto* characterStyle = dynamic_cast<KRSStyle*>(characterStyleAtCharIndex(position, &characterRun));
        KRSStyle* paragraphStyle = paragraphStyleAtCharIndex(position, &paragraphRun);
        // The runs of both tables together: a run ends where either style changes.
        std::uint32_t stop = std::min<std::uint32_t>(characterRun.location + characterRun.length,
                                                     paragraphRun.location + paragraphRun.length);
        stop = std::min(std::max(stop, position + 1), end);
        if (characterStyle) {
            const QString fontName = KRWPUpgradeFontWeight(characterStyle, paragraphStyle);
            if (!fontName.isEmpty()) {
                Ref<MutableDictionary> map = characterStyle->propertyMap();
                map->setObject(String::make(fontName), KRWPFontNameProperty());
                Ref<KRSStyle> variation =
                    mStylesheet->variationOfStyle(characterStyle, map.get(), characterStyle->isLocked());
                if (variation)
                    characters->SetEffectiveObjectForRange(variation.get(), {position, stop - position});
            }
        }
        position = stop;
    }
}

bool KRWPStorage::localizeAutomaticallyLocalizableText(KRAXMLUnarchiver& unarchiver)
{
    if (!unarchiver.isTextAutomaticallyLocalizable())
        return false;
    const QString prefix = QStringLiteral("TEXT_");
    bool changed = false;
    const std::uint32_t count = paragraphCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        const Range paragraph = paragraphRangeAtParIndex(i);
        std::uint32_t end = paragraph.location + paragraph.length;
        if (i + 1 < count && end > paragraph.location)
            --end; // the break stays
        end = std::min(end, length());
        std::uint32_t position = paragraph.location;
        while (position < end) {
            Range run = {position, end - position};
            if (attributeTable(kCharacterTable)) {
                characterStyleAtCharIndex(position, &run);
                const std::uint32_t runEnd = std::min<std::uint32_t>(run.location + run.length, end);
                run = {position, std::max(runEnd, position + 1) - position};
            }
            const QString text = string().mid(run.location, run.length);
            const QString localized = unarchiver.localizedStringForKey(text, prefix);
            if (!localized.isEmpty() && localized != text) {
                replaceCharactersInRange(run, localized);
                end = end - run.length + std::uint32_t(localized.size());
                position = run.location + std::uint32_t(localized.size());
                changed = true;
            } else {
                position = run.location + run.length;
            }
        }
    }
    if (changed)
        unarchiver.setMetadata(Number::fromBool(true), QStringLiteral("KRWPLocalizationChangedLayout"));
    return changed;
}

namespace {

// Set while the storage is being read.
constexpr int kReadingFlag = 0x8;

} // namespace

void KRWPStorage::registerClass()
{
    staticClass().setFactory([] { return Ref<Object>(Ref<KRWPStorage>::adopt(new KRWPStorage)); });
}

Ref<Object> KRWPStorage::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    addStorageStatusFlag(kReadingFlag);
    Ref<KRSStylesheet> sheet;
    xmlNodePtr sheetNode = FirstElementNamed(node, KeyrackNamespace, "stylesheet");
    if (!sheetNode) {
        KRULog(10, "Missing <%s> element in text storage", "stylesheet");
    } else {
        // Only a stylesheet is taken: a damaged file naming another class gives no storage.
        Ref<Object> object = unarchiver.createObjectOfClass(kraxmlClassForName("stylesheet"), sheetNode);
        sheet = Ref<KRSStylesheet>::retain(dynamic_cast<KRSStylesheet*>(object.get()));
    }
    if (!sheet) {
        KRULog(1, "Unable to unarchive stylesheet for text storage");
        return nullptr;
    }
    if (!initWithXMLUnarchiver(unarchiver, node, version, sheet.get(), nullptr))
        return nullptr;
    removeStorageStatusFlag(kReadingFlag);
    return Ref<Object>::retain(this);
}

bool KRWPStorage::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version,
                                        KRSStylesheet* stylesheet, MutableArray* wayPointsStore)
{
    if (!stylesheet)
        return false;
    const ArchivedStorageAttributes attributes = readArchivedStorageAttributes(node, version);
    setShouldSkipObjectNotifications(attributes.shallowCopy);
    pInitializeStringComponents(QString(), stylesheet, attributes.kind, nullptr, false);
    applyArchivedStorageAttributes(attributes);
    if (!readFromDoc(unarchiver, node, version, wayPointsStore))
        return false;
    if (mWPKind == KRWPStorageKindBody && !mFootnoteStorage)
        pInitializeFootnoteComponents();
    fixGlyphVariantFontsForRange({0, length()});
    return true;
}

Ref<KRWPStorage> KRWPStorage::createWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                                      KRAVersion version, KRSStylesheet* stylesheet,
                                                      MutableArray* wayPointsStore)
{
    auto storage = Ref<KRWPStorage>::adopt(new KRWPStorage);
    storage->addStorageStatusFlag(kReadingFlag);
    if (!storage->initWithXMLUnarchiver(unarchiver, node, version, stylesheet, wayPointsStore))
        return nullptr;
    storage->removeStorageStatusFlag(kReadingFlag);
    return storage;
}

bool KRWPStorage::readFromDoc(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version,
                              MutableArray* wayPointsStore)
{
    try {
        Ref<KRWPStorageUnarchiver> reader = KRWPStorageUnarchiver::create(unarchiver, version, this, wayPointsStore);
        reader->readBodyFromElement(node);
        if (!repairUnarchivedStructure())
            return false;
        upgradeFontsForVersion(version);
        localizeAutomaticallyLocalizableText(unarchiver);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

void KRWPStorage::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    encodeStorageRanges(nullptr, archiver, node, version, nullptr, false, nullptr);
}

void KRWPStorage::downgradePreprocessForArchiver(KRAXMLArchiver& archiver, KRAVersion version)
{
    const std::uint32_t count = attachmentCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (auto* attachment = dynamic_cast<KRWPAttachment*>(attachmentAtAttachmentIndex(i, nullptr)))
            attachment->downgradePreprocessForArchiver(archiver, version);
    }
    if (mFootnoteStorage)
        mFootnoteStorage->downgradePreprocessForArchiver(archiver, version);
}

void KRWPStorage::downgradeRemoveDisallowedAttachmentsWithArchiver(KRAXMLArchiver& archiver)
{
    const unsigned refused = shouldDisallowElementKinds();
    const std::uint32_t count = attachmentCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        auto* attachment = dynamic_cast<KRWPAttachment*>(attachmentAtAttachmentIndex(i, nullptr));
        if (!attachment)
            continue;
        unsigned kind = attachment->elementKind();
        if (kind == 0 && attachment->attachmentType() == 0)
            kind = attachment->isPartitioned() ? 0x4 : 0x2;
        if (!(refused & kind))
            continue;
        // The keys spell the apostrophe as an escape; the localised texts show the character.
        const QString key = mWPKind == KRWPStorageKindCell
                                ? QStringLiteral("Couldn\\U2019t export inline objects in table cells because they "
                                                 "aren\\U2019t supported.")
                                : QStringLiteral("Couldn\\U2019t export inline objects because they aren\\U2019t "
                                                 "supported.");
        QString description = KRWPLocalizedString(key);
        if (description == key)
            description.replace(QStringLiteral("\\U2019"), QString(QChar(0x2019)));
        archiver.reportError(KRAXMLArchiver::exportWarningName(), description, 0);
    }
    pRemoveDisallowedAttachments(this, refused);
}

void KRWPStorage::addNonWPStorageLocalizableStringsToDictionary(MutableDictionary& dictionary)
{
    const std::uint32_t count = attachmentCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (auto* attachment = dynamic_cast<KRWPAttachment*>(attachmentAtAttachmentIndex(i, nullptr)))
            attachment->addNonWPStorageLocalizableStringsToDictionary(dictionary);
    }
}
