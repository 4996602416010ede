#include "KRWPStorageUnarchiver.h"

#include "KRWPAutoNumberDummyAttachment.h"
#include "KRWPTOCDummyField.h"

#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPAttributeTableTypes.h"
#include "KRWPGlyphSelector.h"
#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSection.h"
#include "KRWPSectionStyle.h"
#include "KRWPSmartField.h"
#include "KRWPStorageArchiver.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPWayPoint.h"
#include "KRWPWayPointInsertionPoint.h"
#include "KRWPWayPointSelectionRangeEnd.h"
#include "KRWPWayPointSelectionRangeStart.h"
#include "KRWPAttachment.h"
#include "KRWPChange.h"
#include "KRWPChangeFactory.h"
#include "KRWPChangeEnumerator.h"
#include "KRWPlibxmlUtils.h"

#include "KRSStyle.h"
#include "KRSStylesheet.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAUIDManager.h"
#include "KRAXMLUnarchiver.h"

#include "Exception.h"
#include "KRUAssert.h"
#include "KRULog.h"
#include "KRYSession.h"
#include "KRUPointerKeyDictionary.h"
#include "KRURangeFunctions.h"

#include "MutableArray.h"
#include "Number.h"
#include "Value.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cstring>

TV_DEFINE_CLASS(KRWPStorageUnarchiver, Object)

const QString kKRWPArchivingMetaDataKey_CurrentStorageUnarchiver =
    QStringLiteral("KRWPArchivingCurrentStorageUnarchiver");

namespace {

const char* nodeName(xmlNodePtr node)
{
    return node && node->name ? reinterpret_cast<const char*>(node->name) : "";
}

/// The element's name is the name or its reference form.
bool isNamed(xmlNodePtr node, const char* name, bool orReference = false)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        return false;
    const char* n = nodeName(node);
    const std::size_t length = std::strlen(name);
    if (std::strncmp(n, name, length) != 0)
        return false;
    return n[length] == 0 || (orReference && std::strcmp(n + length, "-ref") == 0);
}

bool boolAttribute(xmlNodePtr node, const char* name)
{
    const char* value = FastXMLAttrVal(node, name, KeyrackNamespaceURI);
    return value && std::strcmp(value, "true") == 0;
}

/// The attribute in any namespace, or none.
const char* anyAttribute(xmlNodePtr node, const char* name)
{
    for (xmlAttrPtr a = node->properties; a; a = a->next) {
        if (std::strcmp(reinterpret_cast<const char*>(a->name), name) == 0 && a->children && a->children->content)
            return reinterpret_cast<const char*>(a->children->content);
    }
    return nullptr;
}

/// The class the element's name, or else its non-empty "krclass", is registered for; `skip`
/// says that an empty "krclass" asks for the element to be passed over.
const Class* registeredClassOf(xmlNodePtr node, bool* skip)
{
    *skip = false;
    const char* krclass = FastXMLAttrVal(node, KRAKRClassAttribute, KRANamespaceURI);
    if (krclass && !*krclass) {
        *skip = true;
        return nullptr;
    }
    if (const Class* cls = kraxmlClassForName(nodeName(node)))
        return cls;
    return krclass ? kraxmlClassForName(krclass) : nullptr;
}

bool isBreakingCharacter(char16_t c)
{
    return KRWPIsBreakCharacter(c) || c == 0x2028;
}

/// The text cut at its breaking characters, which belong to no piece.
QStringList breakingPieces(const QString& text)
{
    QStringList pieces(QString{});
    for (QChar c : text) {
        if (isBreakingCharacter(char16_t(c.unicode())))
            pieces.append(QString());
        else
            pieces.last().append(c);
    }
    return pieces;
}

} // namespace

void RegisterUIDForUnarchivedObject(KRAXMLUnarchiver& unarchiver, xmlNodePtr element, Object* object)
{
    const char* id = FastXMLAttrVal(element, KRAIDAttribute, KRANamespaceURI);
    if (!id || !*id || !object)
        return;
    KRAUID* uid = nullptr;
    Object* bound = nullptr;
    KRAUIDManager::getUID(&uid, &bound, unarchiver.uidNamespace(), id);
    if (uid && !bound)
        KRAUIDManager::registerUID(uid, object);
    else if (bound != object)
        KRU_CFAIL("Ack!");
}

bool krwpsuContainsBreakingCharacter(const QString& text)
{
    for (QChar c : text) {
        if (isBreakingCharacter(char16_t(c.unicode())))
            return true;
    }
    return false;
}

Ref<KRWPStorageUnarchiver> KRWPStorageUnarchiver::create(KRAXMLUnarchiver& unarchiver, KRAVersion version,
                                                         KRWPStorage* storage, MutableArray* wayPointsStore)
{
    auto reader = Ref<KRWPStorageUnarchiver>::adopt(new KRWPStorageUnarchiver);
    reader->mUnarchiver = &unarchiver;
    reader->mDocumentVersion = version;
    reader->mWPStorage = storage;
    reader->mWPKind = storage->wpKind();
    reader->mStorageTables = storage->attributeTableContainer();
    reader->mStorageStylesheet = storage->stylesheet();
    reader->mWayPoints = Ref<MutableArray>::retain(wayPointsStore);
    return reader;
}

Ref<KRWPStorageUnarchiver> KRWPStorageUnarchiver::create(KRAXMLUnarchiver& unarchiver, KRAVersion version,
                                                         KRWPAttributeTableContainer* tables, QString* string,
                                                         KRSStylesheet* stylesheet)
{
    auto reader = Ref<KRWPStorageUnarchiver>::adopt(new KRWPStorageUnarchiver);
    reader->mUnarchiver = &unarchiver;
    reader->mDocumentVersion = version;
    reader->mWPKind = KRWPStorageKindCell;
    reader->mStorageTables = tables;
    reader->mStorageString = string;
    reader->mStorageStylesheet = stylesheet;
    return reader;
}

const QString& KRWPStorageUnarchiver::text() const
{
    return mWPStorage ? mWPStorage->string() : *mStorageString;
}

char16_t KRWPStorageUnarchiver::lastCharacter() const
{
    const std::uint32_t n = length();
    return n == 0 ? 0 : char16_t(text().at(int(n - 1)).unicode());
}

void KRWPStorageUnarchiver::insertRaw(const QString& string)
{
    if (string.isEmpty())
        return;
    if (mWPStorage)
        mWPStorage->pReplaceInternalCharacterStorageInRange({insertionIndex(), 0}, string);
    else
        mStorageString->insert(int(insertionIndex()), string);
}

KRWPAttributeTable* KRWPStorageUnarchiver::tableOfType(std::uint32_t type)
{
    if (KRWPAttributeTable* table = mStorageTables->TableAtIndex(type))
        return table;
    return mStorageTables->CreateAttributeTableOfType(type, mWPStorage);
}

// ---- services -----------------------------------------------------------------------------------

KRSStyle* KRWPStorageUnarchiver::lookupStyle(const QString& identifier) const
{
    if (identifier.isEmpty())
        return nullptr;
    if (mStorageStylesheet) {
        if (KRSStyle* style = mStorageStylesheet->styleWithIdentifier(identifier))
            return style;
    }
    // A style the archive declared under the identifier counts only when it is a style: a damaged
    // file must not make some other object stand where a style is read.
    Object* object = KRAUIDManager::objectForNamespace(mUnarchiver->uidNamespace(), identifier);
    if (object && object->isKindOfClass(KRSStyle::staticClass()))
        return static_cast<KRSStyle*>(object);
    if (object)
        KRULog(1, "Object registered as \"%@\" is not a style", identifier);
    return nullptr;
}

KRSStyle* KRWPStorageUnarchiver::styleFromXMLElement(xmlNodePtr element, const char* attributeName,
                                                     const char* logString) const
{
    const char* value = anyAttribute(element, attributeName);
    if (!value)
        return nullptr;
    const QString identifier = QString::fromUtf8(value);
    KRSStyle* style = lookupStyle(identifier);
    if (!style)
        KRULog(1, "Unable to find character style \"%@\" %@", identifier, QString::fromUtf8(logString));
    return style;
}

KRSStyle* KRWPStorageUnarchiver::findParagraphStyleForCharIndex(std::uint32_t c) const
{
    if (KRWPAttributeTable* table = mStorageTables->TableAtIndex(kParagraphTable)) {
        if (table->Count() > 0) {
            Object* object = table->ObjectAtCharacterIndex(c, nullptr);
            if (object && object->isKindOfClass(KRSStyle::staticClass()))
                return static_cast<KRSStyle*>(object);
        }
    }
    return mStorageStylesheet ? mStorageStylesheet->styleWithIdentifier(KRWPParagraphStyle::defaultStyleIdentifier())
                              : nullptr;
}

Object* KRWPStorageUnarchiver::findLayoutStyleForCharIndex(std::uint32_t c) const
{
    if (KRWPAttributeTable* table = mStorageTables->TableAtIndex(kLayoutStyleTable)) {
        if (table->Count() > 0) {
            if (Object* object = table->ObjectAtCharacterIndex(c, nullptr))
                return object;
        }
    }
    if (mWPKind == 0) {
        if (KRWPAttributeTable* sections = mStorageTables->TableAtIndex(kSectionTable)) {
            Object* object = sections->Count() > 0 ? sections->ObjectAtCharacterIndex(c, nullptr) : nullptr;
            if (object && object->isKindOfClass(KRWPSection::staticClass())) {
                if (KRWPSectionStyle* style = static_cast<KRWPSection*>(object)->sectionStyle()) {
                    Ref<Object> layout = style->valueForProperty(KRWPSectionLayoutStyleProperty());
                    if (layout && layout->isKindOfClass(KRSStyle::staticClass()))
                        return layout.get();
                }
            }
        }
    }
    return mStorageStylesheet ? mStorageStylesheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier())
                              : nullptr;
}

void KRWPStorageUnarchiver::appendUTF8String(const char* utf8)
{
    insertRaw(QString::fromUtf8(utf8));
}

void KRWPStorageUnarchiver::appendPlainTextString(const QString& string)
{
    insertRaw(string);
}

void KRWPStorageUnarchiver::appendBreakChar(char16_t character)
{
    const std::uint32_t at = insertionIndex();
    insertRaw(QString(QChar(character)));
    if (!mWPStorage)
        mStorageTables->SetCharacterCount(length());
    mStorageTables->ScanForNewMarkers({at, 1}, reinterpret_cast<const char16_t*>(text().constData()) + at, 1,
                                      mWPStorage);
}

void KRWPStorageUnarchiver::setTableEffectiveObject(KRWPAttributeTable* table, Object* object, Range range)
{
    if (!table)
        return;
    if (!mWPStorage)
        table->SetCharacterCount(length());
    table->SetEffectiveObjectWithoutCollapse(object, range);
}

std::int32_t KRWPStorageUnarchiver::pReplaceStorageCharactersInRange(Range range, const QString& string)
{
    const std::int32_t delta = std::int32_t(string.size()) - std::int32_t(range.length);
    if (mWPStorage)
        mWPStorage->pReplaceInternalCharacterStorageInRange(range, string);
    else
        mStorageString->replace(int(range.location), int(range.length), string);
    if (delta != 0) {
        for (std::uint32_t t = 0; t < mStorageTables->SlotCount(); ++t) {
            if (KRWPAttributeTable* table = mStorageTables->TableAtIndex(t))
                table->IncrementCharacterIndexesAtCharacterIndex(range.end(), delta);
        }
    }
    return delta;
}

std::uint32_t KRWPStorageUnarchiver::placeRunAtInsertionIndex(KRWPAttributeTable* table, Object* object)
{
    const std::uint32_t at = insertionIndex();
    if (!mWPStorage)
        table->SetCharacterCount(length());
    const std::uint32_t count = table->Count();
    if (count > 0 && table->OffsetAtIndex(count - 1) >= at) {
        table->ReplaceObjectAtIndex(count - 1, object);
        return count - 1;
    }
    table->InsertObjectAndOffsetAtIndex(object, at, count);
    return count;
}

// ---- the whole read -----------------------------------------------------------------------------

void KRWPStorageUnarchiver::readBodyFromElement(xmlNodePtr element)
{
    KRAXMLNSStackFrame frame;
    frame.ns = KeyrackNamespace;
    frame.previous = gKRAXMLNS_STACK_TOP;
    gKRAXMLNS_STACK_TOP = &frame;
    mEndOfLastDiscontiguousBlock = Range::NotFound;
    Ref<Object> saved = mUnarchiver->metadataForKey(kKRWPArchivingMetaDataKey_CurrentStorageUnarchiver);
    mUnarchiver->setMetadata(Ref<Object>::retain(this), kKRWPArchivingMetaDataKey_CurrentStorageUnarchiver);

    pReadChangesArrayFromElement(element);
    std::exception_ptr failure;
    try {
        if (xmlNodePtr fields = FirstElementNamed(element, KeyrackNamespace, "fields")) {
            xmlNodePtr cursor = fields->children;
            while (const Class* cls = NextSubclassOfClassFromElementList(KRWPSmartField::staticClass(), &cursor)) {
                mUnarchiver->createObjectOfClass(cls, cursor);
                cursor = cursor->next;
            }
        }
        if (xmlNodePtr footnotes = FirstElementNamed(element, KeyrackNamespace, "footnotes"))
            readFootnotes(footnotes);
        xmlNodePtr body = FirstElementNamed(element, KeyrackNamespace, "text-body");
        if (!body && isNamed(element, "text-body")) {
            KRULog(10, "Backward compatibility for lack of text storage element");
            body = element;
        }
        if (!body)
            KRULog(10, "Missing <%s> element in text storage element", "text-body");
        while (body) {
            readBody(body);
            xmlNodePtr next = body == element ? nullptr : NextElementNamed(body, KeyrackNamespace, "text-body");
            if (next)
                mEndOfLastDiscontiguousBlock = insertionIndex();
            body = next;
        }
    } catch (...) {
        failure = std::current_exception();
    }

    mUnarchiver->setMetadata(saved, kKRWPArchivingMetaDataKey_CurrentStorageUnarchiver);
    if (gKRAXMLNS_STACK_TOP != &frame)
        KRU_FAIL("popped more namespaces than were pushed.");
    gKRAXMLNS_STACK_TOP = frame.previous;
    if (failure)
        std::rethrow_exception(failure);

    for (const Ref<KRWPSmartField>& field : mFieldsMissingLocalization) {
        std::uint32_t objectIndex = 0;
        Range range{Range::NotFound, 0};
        const std::uint32_t table = mStorageTables->FindTableIndexByClassOrTypeContainingObject(
            field->attributeTableClass(), field->attributeTableType(), field.get(), &range, &objectIndex);
        if (table == Range::NotFound || table >= mStorageTables->SlotCount() || range.length == 0)
            continue;
        mUnarchiver->reportError(QStringLiteral("Missing Field Localization"),
                                 text().mid(int(range.location), int(range.length)), 0);
    }

    pAssociateChanges();
    for (std::uint32_t t = 0; t < mStorageTables->SlotCount(); ++t) {
        if (KRWPAttributeTable* table = mStorageTables->TableAtIndex(t)) {
            table->SetCharacterCount(length());
            table->CollapseAll();
        }
    }
    if (mWPStorage)
        mWPStorage->optimize();
    else
        mStorageTables->Optimize();
    storeSelectionRanges();
    if (length() > 0)
        fixupHiddenChanges();
}

void KRWPStorageUnarchiver::storeSelectionRanges()
{
    if (!mWPStorage || mSelectionRanges.empty())
        return;
    Ref<MutableArray> ranges = MutableArray::make();
    for (const Range& range : mSelectionRanges)
        ranges->addObject(Value::fromRange(range));
    cleanupRangesWithMaxRange(*ranges, length());
    if (ranges->count() == 0)
        return;
    Ref<Object> stored = mUnarchiver->metadataForKey(kKRWPArchivingMetaDataKey_SelectionDictionary);
    Ref<KRUPointerKeyDictionary> dictionary = objectCast<KRUPointerKeyDictionary>(stored);
    if (!dictionary) {
        dictionary = KRUPointerKeyDictionary::make();
        mUnarchiver->setMetadata(dictionary, kKRWPArchivingMetaDataKey_SelectionDictionary);
    }
    dictionary->setObject(ranges, Ref<Object>::retain(mWPStorage));
}

bool KRWPStorageUnarchiver::readWayPointIfAny(xmlNodePtr element)
{
    bool skip = false;
    const Class* cls = registeredClassOf(element, &skip);
    if (!cls || !cls->isSubclassOf(KRWPWayPoint::staticClass()))
        return false;
    readWayPointOfClass(*cls, element);
    return true;
}

void KRWPStorageUnarchiver::readWayPointOfClass(const Class& cls, xmlNodePtr element)
{
    const std::uint32_t at = insertionIndex();
    if (&cls == &KRWPWayPointInsertionPoint::staticClass()) {
        if (mSelectionRanges.empty())
            mSelectionRanges.push_back({at, 0});
    } else if (&cls == &KRWPWayPointSelectionRangeStart::staticClass()) {
        if (!mSelectionRanges.empty() && mSelectionRanges.back().length == Range::NotFound)
            mSelectionRanges.pop_back();
        mSelectionRanges.push_back({at, Range::NotFound});
    } else if (&cls == &KRWPWayPointSelectionRangeEnd::staticClass()) {
        if (mSelectionRanges.empty()) {
            mSelectionRanges.push_back({0, at});
        } else if (mSelectionRanges.back().length == Range::NotFound) {
            Range& last = mSelectionRanges.back();
            last.length = at >= last.location ? at - last.location : 0;
        }
    } else if (mWayPoints) {
        mWayPoints->addObject(KRWPWayPoint::create(at, element));
    }
}

void KRWPStorageUnarchiver::readFootnotes(xmlNodePtr footnotes)
{
    xmlNodePtr nested = FirstElementNamed(footnotes, KeyrackNamespace, "text-storage");
    if (!nested)
        return;
    if (!mWPStorage) {
        KRULog(10, "Cannot create footnote storage for nil parent while unarchiving");
        return;
    }
    const KRWPStorage::ArchivedStorageAttributes attributes =
        KRWPStorage::readArchivedStorageAttributes(nested, mDocumentVersion);
    if (attributes.kind != KRWPStorageKindFootnote) {
        KRULog(1, "Footnote storage kind is %d, not kFootnote", attributes.kind);
        return;
    }
    Ref<KRWPStorage> footnoteStorage = KRWPStorage::createForReading(mStorageStylesheet, KRWPStorageKindFootnote);
    if (!footnoteStorage) {
        mWPStorage->setFootnoteStorage(nullptr);
        return;
    }
    footnoteStorage->applyArchivedStorageAttributes(attributes);
    try {
        // The nested reader makes itself the archive's current one and puts this one back.
        Ref<KRWPStorageUnarchiver> reader = create(*mUnarchiver, mDocumentVersion, footnoteStorage.get());
        reader->readBodyFromElement(nested);
    } catch (const Exception&) {
        mWPStorage->setFootnoteStorage(nullptr);
        return;
    }
    RegisterUIDForUnarchivedObject(*mUnarchiver, nested, footnoteStorage.get());
    mWPStorage->setFootnoteStorage(footnoteStorage);
}

void KRWPStorageUnarchiver::readBody(xmlNodePtr body)
{
    for (xmlNodePtr child = body->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (isNamed(child, "section")) {
            insertSectionsFromElement(body, child);
            return;
        }
        if (isNamed(child, "p")) {
            insertParagraphsFromElement(body, child);
            return;
        }
        if (isNamed(child, "layout") || isNamed(child, "excerpt")) {
            insertLayoutsFromElement(body, child);
            return;
        }
        if (readWayPointIfAny(child))
            continue;
        KRULog(10, "Unexpected element <%s> in <%s> element", nodeName(child), "text-body");
    }
}

// ---- sections, layouts, paragraphs --------------------------------------------------------------

void KRWPStorageUnarchiver::insertSectionsFromElement(xmlNodePtr element, xmlNodePtr childNode)
{
    for (xmlNodePtr child = childNode ? childNode : element->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (isNamed(child, "section")) {
            const bool empty = length() == 0;
            bool continued = false;
            if (boolAttribute(child, "cont")) {
                if (!empty && lastCharacter() != 0x0004)
                    continued = true;
                else
                    KRULog(10, "Continuation section following a break");
            }
            if (!continued) {
                Ref<KRWPSection> section = KRWPSection::createWithXMLElement(
                    *mUnarchiver, child,
                    [this](const QString& identifier) { return Ref<KRSStyle>::retain(lookupStyle(identifier)); });
                if (section) {
                    bool place = true;
                    if (!(empty || lastCharacter() == 0x0004)) {
                        if (insertionIndex() == mEndOfLastDiscontiguousBlock) {
                            place = false;
                        } else {
                            KRULog(1, "*INVALID XML* - missing section break between section elements");
                            appendBreakChar(0x0004);
                        }
                    }
                    if (place)
                        placeRunAtInsertionIndex(tableOfType(kSectionTable), section.get());
                } else if (empty) {
                    KRULog(1, "*INVALID XML* - unable to create first section (using default)");
                    KRSStyle* style = mStorageStylesheet ? mStorageStylesheet->styleWithIdentifier(
                                                               KRWPSectionStyle::defaultStyleIdentifier())
                                                         : nullptr;
                    const QString name = mWPStorage ? mWPStorage->uniqueNameForSection() : QString();
                    Ref<KRWPSection> fallback;
                    if (style && style->isKindOfClass(KRWPSectionStyle::staticClass()))
                        fallback = KRWPSection::create(name, static_cast<KRWPSectionStyle*>(style));
                    if (fallback)
                        placeRunAtInsertionIndex(tableOfType(kSectionTable), fallback.get());
                    else
                        KRU_FAIL("Failed to create default initial section");
                }
            }
            insertLayoutsFromElement(child, nullptr);
        } else if (isNamed(child, "page")) {
            insertSectionsFromElement(child, nullptr);
        } else if (!readWayPointIfAny(child)) {
            KRULog(10, "Unrecognized element <%s> encountered while unarchiving sections", nodeName(child));
        }
    }
}

void KRWPStorageUnarchiver::insertLayoutsFromElement(xmlNodePtr element, xmlNodePtr childNode)
{
    for (xmlNodePtr child = childNode ? childNode : element->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            bool asLayout = isNamed(child, "layout");
            if (isNamed(child, "excerpt")) {
                xmlNodePtr first = child->children;
                while (first && first->type != XML_ELEMENT_NODE)
                    first = first->next;
                if (first && isNamed(first, "layout")) {
                    insertLayoutsFromElement(child, nullptr);
                    continue;
                }
                asLayout = true;
            }
            if (asLayout) {
                bool continued = false;
                if (boolAttribute(child, "cont")) {
                    const char16_t last = lastCharacter();
                    if (length() > 0 && last != 0x0004 && last != 0x0007)
                        continued = true;
                    else
                        KRULog(10, "Continuation layout following a break");
                }
                if (!continued) {
                    Object* style = nullptr;
                    if (const char* id = anyAttribute(child, "style")) {
                        style = lookupStyle(QString::fromUtf8(id));
                        if (!style)
                            KRULog(1, "Unable to find layout style \"%@\" while unarchiving", QString::fromUtf8(id));
                    }
                    if (!style)
                        style = findLayoutStyleForCharIndex(insertionIndex());
                    if (!style && mWPStorage)
                        throw Exception(QStringLiteral("Invalid file"),
                                        QStringLiteral("Unable to find layout style %1")
                                            .arg(QString::fromUtf8(anyAttribute(child, "style"))));
                    if (style) {
                        bool place = true;
                        const char16_t last = lastCharacter();
                        if (length() > 0 && last != 0x0004 && last != 0x0007) {
                            if (insertionIndex() == mEndOfLastDiscontiguousBlock) {
                                place = false;
                            } else {
                                KRULog(1, "*INVALID XML* - missing layout break between layout elements");
                                appendBreakChar(0x0007);
                            }
                        }
                        if (place)
                            placeRunAtInsertionIndex(tableOfType(kLayoutStyleTable), style);
                    }
                }
                insertParagraphsFromElement(child, nullptr);
                continue;
            }
            if (isNamed(child, "p")) {
                insertParagraphsFromElement(element, child);
                return;
            }
            if (readWayPointIfAny(child))
                continue;
            bool skip = false;
            if (const Class* cls = registeredClassOf(child, &skip))
                KRULog(1, "Ignoring element for class %@ while unarchiving layouts", cls->name());
            else if (!skip)
                KRULog(1, "Ignoring <%s> element while unarchiving layouts", nodeName(child));
        } else if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE && child->content
                   && !xmlIsBlankNode(child)) {
            KRULog(1, "Expected <%s> but found <%s> while unarchiving layouts", "layout", nodeName(child));
        }
    }
}

void KRWPStorageUnarchiver::insertParagraphsFromElement(xmlNodePtr element, xmlNodePtr childNode)
{
    KRWPAttributeTable* paragraphs = tableOfType(kParagraphTable);
    for (xmlNodePtr child = childNode ? childNode : element->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE || child->type == XML_COMMENT_NODE)
            continue;
        if (child->type != XML_ELEMENT_NODE) {
            KRULog(1, "Expected <%s> but found <%s> while unarchiving paragraphs", "p", nodeName(child));
            continue;
        }
        if (isNamed(child, "p")) {
            bool continued = false;
            if (boolAttribute(child, "cont")) {
                if (length() > 0 && !KRWPIsBreakCharacter(lastCharacter()))
                    continued = true;
                else
                    KRULog(10, "Continuation paragraph following a break");
            }
            if (!continued) {
                KRSStyle* style = nullptr;
                const char* id = anyAttribute(child, "style");
                if (id) {
                    style = lookupStyle(QString::fromUtf8(id));
                    if (!style)
                        KRULog(1, "Unable to find paragraph style \"%@\" while unarchiving paragraphs",
                               QString::fromUtf8(id));
                }
                if (!style)
                    style = findParagraphStyleForCharIndex(insertionIndex());
                if (!style && mWPStorage)
                    throw Exception(QStringLiteral("Invalid file"),
                                    QStringLiteral("Unable to find paragraph style %1").arg(QString::fromUtf8(id)));
                if (style) {
                    bool place = true;
                    if (length() > 0 && !KRWPIsBreakCharacter(lastCharacter())) {
                        if (insertionIndex() == mEndOfLastDiscontiguousBlock) {
                            place = false;
                        } else {
                            KRULog(10, "*INVALID XML* - missing parargraph break between paragraph elements");
                            appendBreakChar(0x000A);
                        }
                    }
                    if (place) {
                        std::uint32_t flags = 0;
                        if (boolAttribute(child, "restart-list"))
                            flags |= 1;
                        if (boolAttribute(child, "outline-collapse"))
                            flags |= 2;
                        if (boolAttribute(child, "outline-hidden"))
                            flags |= 4;
                        std::int32_t level = IntValueOfAttribute(child, KeyrackNamespace, "list-level", 0);
                        level = level > 0 ? std::min(level, 8) : 0;
                        const std::uint32_t i = placeRunAtInsertionIndex(paragraphs, style);
                        if (paragraphs->FlagsAtIndex(i) != flags || paragraphs->LevelAtIndex(i) != std::uint32_t(level))
                            paragraphs->SetFlagsAndLevel(i, flags, std::uint32_t(level), false);
                    }
                }
            }
            if (child->children)
                insertTextFromElement(child);
            continue;
        }
        bool skip = false;
        const Class* cls = registeredClassOf(child, &skip);
        if (skip)
            continue;
        if (cls && cls->isSubclassOf(KRWPSmartField::staticClass())) {
            insertFieldOfClass(*cls, child);
            continue;
        }
        if (cls && cls->isSubclassOf(KRWPWayPoint::staticClass())) {
            readWayPointOfClass(*cls, child);
            continue;
        }
        KRULog(1, "Expected <%s> but found <%s> while unarchiving paragraphs", "p", nodeName(child));
    }
}

Range KRWPStorageUnarchiver::appendParagraphsFromElement(xmlNodePtr element)
{
    const std::uint32_t start = insertionIndex();
    insertParagraphsFromElement(element, nullptr);
    return {start, insertionIndex() - start};
}

// ---- text runs ----------------------------------------------------------------------------------

void KRWPStorageUnarchiver::insertTextFromElement(xmlNodePtr element)
{
    for (xmlNodePtr child = element->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            const char* content = reinterpret_cast<const char*>(child->content);
            if (!content)
                continue;
            if ((content[0] == '\r' || content[0] == '\n') && xmlIsBlankNode(child))
                continue;
            while (*content == '\r' || *content == '\n')
                ++content;
            if (*content)
                appendUTF8String(content);
            continue;
        }
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (char16_t breakChar = BreakFromElement(child)) {
            appendBreakChar(breakChar);
            continue;
        }
        if (isNamed(child, "attachment", true)) {
            insertAttachmentFromElement(child);
            continue;
        }
        if (isNamed(child, "span")) {
            KRSStyle* style = nullptr;
            if (const char* id = anyAttribute(child, "style")) {
                style = lookupStyle(QString::fromUtf8(id));
                if (!style)
                    KRULog(1, "Unable to find character style \"%@\" while unarchiving text", QString::fromUtf8(id));
            }
            const std::uint32_t start = insertionIndex();
            insertTextFromElement(child);
            if (style && insertionIndex() > start)
                setTableEffectiveObject(tableOfType(kCharacterTable), style, {start, insertionIndex() - start});
            continue;
        }
        if (isNamed(child, "glyphv")) {
            if (child->children)
                insertGlyphVariantFromElement(child);
            continue;
        }
        if (isNamed(child, "field")) {
            insertFieldFromElement(child);
            continue;
        }
        bool skip = false;
        const Class* cls = registeredClassOf(child, &skip);
        if (skip)
            continue;
        if (cls && cls->isSubclassOf(KRWPSmartField::staticClass())) {
            insertFieldOfClass(*cls, child);
            continue;
        }
        if (cls && cls->isSubclassOf(KRWPAttachment::staticClass())) {
            insertAttachmentOfClass(*cls, child);
            continue;
        }
        if (cls && (cls->isSubclassOf(KRWPChange::staticClass()) || cls->isSubclassOf(KRWPChangeFactory::staticClass()))) {
            insertChangeOfClass(*cls, child);
            continue;
        }
        if (cls && cls->isSubclassOf(KRWPWayPoint::staticClass())) {
            readWayPointOfClass(*cls, child);
            continue;
        }
        if (child->children)
            insertTextFromElement(child);
    }
}

// ---- fields -------------------------------------------------------------------------------------

void KRWPStorageUnarchiver::insertFieldFromElement(xmlNodePtr element)
{
    Ref<Object> object;
    const char* kind = anyAttribute(element, "kind");
    if (!kind) {
        KRULog(1, "Unable to create smart field with no kind attribute");
    } else {
        const Class* cls = kraxmlClassForName(kind);
        if (!cls || !cls->isSubclassOf(KRWPSmartField::staticClass()))
            KRULog(1, "Unable to find class for smart field \"%@\"", QString::fromUtf8(kind));
        else
            object = mUnarchiver->createObjectOfClass(cls, element);
    }
    if (object && object->isKindOfClass(KRWPSmartField::staticClass())) {
        insertField(static_cast<KRWPSmartField*>(object.get()), element);
    } else if (element->children) {
        insertTextFromElement(element);
    }
}

void KRWPStorageUnarchiver::insertFieldOfClass(const Class& cls, xmlNodePtr element)
{
    // Older placeholders read their content themselves.
    if (cls.isSubclassOf(KRWPTOCDummyField::staticClass())) {
        KRWPTOCDummyField::compatibilityUnarchiveContentsInNode(element, *this, insertionIndex());
        return;
    }
    Ref<Object> field;
    const char* idref = FastXMLAttrVal(element, KRAIDRefAttribute, KRANamespaceURI);
    if (idref && *idref) {
        // Only an object of the class this element names may be taken: a damaged file must not
        // make a string or a style act as a field.
        Object* existing = KRAUIDManager::objectForNamespace(mUnarchiver->uidNamespace(), idref);
        if (existing && existing->isKindOfClass(cls))
            field = Ref<Object>::retain(existing);
        else
            KRULog(10, "Failed to find existing field from idref");
    }
    if (!field) {
        // The archive registers the identifier of an element that has one; a reference element
        // that named nothing usable has none and makes its field without.
        const char* id = FastXMLAttrVal(element, KRAIDAttribute, KRANamespaceURI);
        field = id && *id ? mUnarchiver->createObjectOfClass(&cls, element)
                          : mUnarchiver->createObjectWithoutIdOfClass(cls, element, mDocumentVersion);
        if (field && !field->isKindOfClass(KRWPSmartField::staticClass()))
            field = nullptr;
    }
    if (!field)
        return;
    insertField(static_cast<KRWPSmartField*>(field.get()), element);
}

void KRWPStorageUnarchiver::insertField(KRWPSmartField* field, xmlNodePtr element)
{
    std::uint32_t start = insertionIndex();
    Range earlier{Range::NotFound, 0};
    std::uint32_t earlierTable = Range::NotFound;
    if (field && (!mWPStorage || field->parentStorage() == mWPStorage)) {
        std::uint32_t objectIndex = 0;
        earlierTable = mStorageTables->FindTableIndexByClassOrTypeContainingObject(
            field->attributeTableClass(), field->attributeTableType(), field, &earlier, &objectIndex);
        if (earlierTable != Range::NotFound && earlierTable < mStorageTables->SlotCount()) {
            start = earlier.location;
            if (earlier.end() != insertionIndex() && earlier.end() != insertionIndex() + 1)
                KRULog(10,
                       "Continuation smart field doesn't adjoin it's antecedent - previous range is [%d, %d) new "
                       "location is %d",
                       int(earlier.location), int(earlier.end()), int(insertionIndex()));
        } else {
            earlierTable = Range::NotFound;
            if (mWPStorage)
                KRULog(10, "Continuation smart field can't match to it's antecedent");
        }
    }
    if (element->children || element->properties)
        insertTextFromElement(element);
    if (!field)
        return;
    Range range{start, insertionIndex() - start};
    if (field->isLocalizable())
        pLocalizeContentOfField(field, &range);
    if (range.length == 0) {
        if (!field->canBeEmpty()) {
            KRULog(10, "Ignoring Empty %@", field->objectClass().name());
            return;
        }
        range.length = 1;
    }
    if (mWPStorage && !field->parentStorage())
        field->setParentStorage(mWPStorage);
    KRWPAttributeTable* table = nullptr;
    if (field->attributeTableType() == 18) {
        if (earlierTable != Range::NotFound) {
            if (KRWPAttributeTable* old = mStorageTables->TableAtIndex(earlierTable)) {
                old->SetEffectiveObjectWithoutCollapse(old->NullValue(), earlier);
                if (old->Count() > 0 && old->ObjectAtIndex(old->Count() - 1))
                    old->InsertObjectAndOffsetAtIndex(old->NullValue(), insertionIndex(), old->Count());
            }
        }
        table = mStorageTables->TableWithAvailableRangeByClass(range, field->attributeTableClass(), mWPStorage);
    } else {
        table = tableOfType(field->attributeTableType());
    }
    if (!table) {
        KRU_FAIL("No table for %@", field->objectClass().name());
        return;
    }
    setTableEffectiveObject(table, field, range);
    if (mWPStorage)
        field->awakeFromStorageWithRange(range);
}

std::int32_t KRWPStorageUnarchiver::pLocalizeContentOfField(KRWPSmartField* field, Range* range)
{
    const QString current = text().mid(int(range->location), int(range->length));
    bool missing = false;
    const QString localized = mUnarchiver->localizedStringForKey(current, field->localizationKeyPrefix(), &missing);
    std::int32_t delta = 0;
    if (!localized.isEmpty() && localized != current) {
        const std::uint32_t oldLength = length();
        if (krwpsuContainsBreakingCharacter(current)) {
            pReplaceBreakingFieldContent(current, localized, range->location);
            range->length = length() - range->location;
        } else {
            pReplaceStorageCharactersInRange(*range, localized);
            range->length = std::uint32_t(localized.size());
        }
        delta = std::int32_t(length()) - std::int32_t(oldLength);
        mUnarchiver->setMetadata(Number::fromBool(true), QStringLiteral("KRWPLocalizationChangedLayout"));
    }
    auto known = std::find_if(mFieldsMissingLocalization.begin(), mFieldsMissingLocalization.end(),
                              [field](const Ref<KRWPSmartField>& f) { return f.get() == field; });
    if (missing && known == mFieldsMissingLocalization.end())
        mFieldsMissingLocalization.push_back(Ref<KRWPSmartField>::retain(field));
    else if (!missing && known != mFieldsMissingLocalization.end())
        mFieldsMissingLocalization.erase(known);
    if (delta < 0) {
        // Selection ends that lay in the text that went away move to the field's new end.
        const std::uint32_t newEnd = range->end();
        const std::uint32_t oldEnd = newEnd + std::uint32_t(-delta);
        for (Range& selection : mSelectionRanges) {
            if (selection.location > newEnd && selection.location <= oldEnd)
                selection.location = newEnd;
            if (selection.length != Range::NotFound) {
                const std::uint32_t end = selection.location + selection.length;
                if (end > newEnd && end <= oldEnd)
                    selection.length = newEnd - selection.location;
            }
        }
    }
    return delta;
}

void KRWPStorageUnarchiver::pReplaceBreakingFieldContent(const QString& oldText, const QString& newText,
                                                         std::uint32_t start)
{
    const QStringList oldPieces = breakingPieces(oldText);
    const QStringList newPieces = breakingPieces(newText);
    if (oldPieces.size() != newPieces.size())
        KRU_FAIL("Localized field text contains a different number of paragraph breaks");
    std::uint32_t at = start;
    for (qsizetype k = 0; k < oldPieces.size(); ++k) {
        const QString piece = k < newPieces.size() ? newPieces.at(k) : QString();
        pReplaceStorageCharactersInRange({at, std::uint32_t(oldPieces.at(k).size())}, piece);
        at += std::uint32_t(piece.size()) + 1;
    }
}

// ---- attachments and glyph variants -------------------------------------------------------------

void KRWPStorageUnarchiver::insertAttachmentFromElement(xmlNodePtr element)
{
    xmlNodePtr node = element;
    const char* idref = FastXMLAttrVal(element, KRAIDRefAttribute, KRANamespaceURI);
    if (idref && *idref) {
        // Only an attachment is taken for the identifier: any other object counts as not found.
        Object* existing = KRAUIDManager::objectForNamespace(mUnarchiver->uidNamespace(), idref);
        if (existing && existing->isKindOfClass(KRWPAttachment::staticClass())) {
            appendAttachment(existing);
            return;
        }
        if (existing)
            KRULog(1, "Object registered as \"%s\" is not an attachment", idref);
        node = mUnarchiver->referencedNodeWithID(idref);
        if (!node) {
            KRULog(1, "Unable to find referenced attachment element \"%s\"", idref);
            return;
        }
    }
    const char* kind = anyAttribute(node, "kind");
    if (!kind)
        kind = anyAttribute(node, "class");
    if (!kind) {
        KRULog(1, "Unable to create attachment with no kind or class attribute");
        return;
    }
    const Class* cls = kraxmlClassForName(kind);
    if (!cls || !cls->isSubclassOf(KRWPAttachment::staticClass())) {
        const char* krclass = FastXMLAttrVal(node, KRAKRClassAttribute, KRANamespaceURI);
        if (!krclass) {
            KRULog(1, "Unable to find attachment class for \"%s\"", kind);
            return;
        }
        cls = kraxmlClassForName(krclass);
        if (!cls || !cls->isSubclassOf(KRWPAttachment::staticClass())) {
            KRULog(1, "Unable to find attachment class for \"%s\" or \"%s\"", kind, krclass);
            return;
        }
    }
    Ref<Object> attachment;
    try {
        attachment = mUnarchiver->createObjectOfClass(cls, node);
    } catch (const Exception& exception) {
        KRULog(1, "Exception (%@) creating attachment of class %@", exception.reason(), cls->name());
        return;
    }
    if (attachment && attachment->isKindOfClass(KRWPAttachment::staticClass()))
        appendAttachment(attachment.get());
}

void KRWPStorageUnarchiver::insertAttachmentOfClass(const Class& cls, xmlNodePtr element)
{
    if (cls.isSubclassOf(KRWPAutoNumberDummyAttachment::staticClass())) {
        KRWPAutoNumberDummyAttachment::compatibilityUnarchiveContentsInNode(element, *this, insertionIndex());
        return;
    }
    Ref<Object> attachment;
    try {
        const char* id = FastXMLAttrVal(element, KRAIDAttribute, KRANamespaceURI);
        attachment = id && *id ? mUnarchiver->createObjectOfClass(&cls, element)
                               : mUnarchiver->createObjectWithoutIdOfClass(cls, element, mDocumentVersion);
        if (attachment && attachment->isKindOfClass(KRWPAttachment::staticClass())) {
            auto* made = static_cast<KRWPAttachment*>(attachment.get());
            if (!made->initFromXMLAttributesWithUnarchiver(*mUnarchiver, element, mDocumentVersion))
                attachment = nullptr;
        } else {
            attachment = nullptr;
        }
    } catch (const Exception& exception) {
        KRULog(1, "Exception (%@) creating attachment of class %@", exception.reason(), cls.name());
        return;
    }
    if (attachment)
        appendAttachment(attachment.get());
}

void KRWPStorageUnarchiver::appendAttachment(Object* object)
{
    if (!object)
        return;
    std::uint32_t type = kAttachmentTable;
    if (object->isKindOfClass(KRWPAttachment::staticClass()))
        type = static_cast<KRWPAttachment*>(object)->attributeTableType();
    if (type != kAttachmentTable && type != kFootnoteAttachmentTable)
        KRU_FAIL("[KRWPStorageUnarchiver appendAttachment] Invalid attachment type");
    const std::uint32_t at = insertionIndex();
    insertRaw(QString(QChar(type == kAttachmentTable ? char16_t(0xFFFC) : char16_t(0x000E))));
    KRWPAttributeTable* table = tableOfType(type);
    if (!table)
        return;
    if (!mWPStorage)
        table->SetCharacterCount(length());
    const std::uint32_t count = table->Count();
    if (count > 0 && table->OffsetAtIndex(count - 1) == at) {
        if (table->ObjectAtIndex(count - 1))
            KRU_FAIL("Non-nil attachment table terminator?");
        table->ReplaceObjectAtIndex(count - 1, object);
    } else {
        table->InsertObjectAndOffsetAtIndex(object, at, count);
    }
    table->InsertObjectAndOffsetAtIndex(table->NullValue(), at + 1, table->Count());

    // A style run left open before the marker must not run on over it: it ends at the marker,
    // and a run being read around the attachment sets its style over its own text afterwards.
    // Tables that follow breaks are left alone, since a paragraph, section or layout ends only at
    // a break, and so are change tables, whose runs their reader places, continues and stretches.
    for (std::uint32_t t = 0; t < mStorageTables->SlotCount(); ++t) {
        KRWPAttributeTable* other = mStorageTables->TableAtIndex(t);
        if (!other || other == table || !other->TracksStyles() || other->TracksBreaks())
            continue;
        const std::uint32_t tableClass = other->TableClass();
        if (KRWPIsChangeTrackingTableClass(tableClass))
            continue;
        const std::uint32_t last = other->Count();
        if (last == 0 || !other->ObjectAtIndex(last - 1) || other->OffsetAtIndex(last - 1) >= at)
            continue;
        if (!mWPStorage)
            other->SetCharacterCount(length());
        other->InsertObjectAndOffsetAtIndex(other->NullValue(), at, last);
    }
}

void KRWPStorageUnarchiver::insertGlyphVariantFromElement(xmlNodePtr element)
{
    KRWPTweaveGlyphSelector choice;
    std::int32_t collection = 0;
    std::int32_t cid = 0;
    if (GetIntValueOfAttribute(element, KeyrackNamespace, "collection", &collection)
        && GetIntValueOfAttribute(element, KeyrackNamespace, "cid", &cid)) {
        choice.collection = std::uint16_t(collection);
        choice.identifier = std::uint16_t(cid);
    } else {
        choice.identifier = std::uint16_t(IntValueOfAttribute(element, KeyrackNamespace, "id", 0));
    }
    Ref<KRWPGlyphSelector> selector = KRWPGlyphSelector::create(choice, nullptr);
    const std::uint32_t start = insertionIndex();
    insertTextFromElement(element);
    const std::uint32_t added = insertionIndex() - start;
    if (added == 1 && selector)
        setTableEffectiveObject(tableOfType(kGlyphVariantTable), selector.get(), {start, 1});
    else
        KRULog(10, "WARNING: Glyph variant object applied to range of %d characters", int(added));
}

// ---- tracked changes ----------------------------------------------------------------------------

void KRWPStorageUnarchiver::pReadChangesArrayFromElement(xmlNodePtr element)
{
    if (xmlNodePtr changes = FirstElementNamed(element, KeyrackNamespace, "text-changes"))
        pReadChangesArrayFromElement(changes->children, nullptr);
}

void KRWPStorageUnarchiver::pReadChangesArrayFromElement(xmlNodePtr firstChild, std::vector<Ref<KRWPChange>>* group)
{
    for (xmlNodePtr child = firstChild; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (isNamed(child, "chgroup")) {
            if (group)
                KRU_FAIL("nested associated changes");
            std::vector<Ref<KRWPChange>> members;
            members.reserve(2);
            pReadChangesArrayFromElement(child->children, &members);
            if (!members.empty())
                mAssociations.push_back(std::move(members));
            continue;
        }
        const Class* cls = kraxmlClassForName(nodeName(child));
        if (!cls)
            continue;
        if (cls->isSubclassOf(KRYSession::staticClass())) {
            mUnarchiver->createObjectOfClass(cls, child);
            continue;
        }
        if (!cls->isSubclassOf(KRWPChange::staticClass()) && !cls->isSubclassOf(KRWPChangeFactory::staticClass()))
            continue;
        Ref<Object> object = mUnarchiver->createObjectOfClass(cls, child);
        if (!object || !object->isKindOfClass(KRWPChange::staticClass()))
            continue;
        Ref<KRWPChange> change = objectCast<KRWPChange>(object);
        mChangeObjects.push_back(change);
        if (group)
            group->push_back(change);
    }
}

void KRWPStorageUnarchiver::insertChangeOfClass(const Class& cls, xmlNodePtr element)
{
    (void)cls;
    const char* idref = FastXMLAttrVal(element, KRAIDRefAttribute, KRANamespaceURI);
    KRWPChange* change = nullptr;
    if (!idref || !*idref) {
        KRULog(10, "Change element missing kra:IDREF");
    } else {
        // Only a change read from this storage's list is taken: an identifier of any other
        // object counts as not found.
        Object* object = KRAUIDManager::objectForNamespace(mUnarchiver->uidNamespace(), idref);
        for (const Ref<KRWPChange>& candidate : mChangeObjects) {
            if (candidate.get() == object)
                change = candidate.get();
        }
        if (!change)
            KRULog(10, "Failed to find existing change from idref (%s)", idref);
    }
    if (!change) {
        if (element->children) {
            KRULog(10, "(inserting content contained in invalid change element)");
            insertTextFromElement(element);
        }
        return;
    }
    std::uint32_t start = insertionIndex();
    const std::uint32_t tableClass = change->tableClass();
    bool continued = false;
    Range earlier{Range::NotFound, 0};
    std::uint32_t earlierTable = Range::NotFound;
    std::uint32_t earlierIndex = 0;
    for (const KRWPChange* placed : mUnarchivedChanges)
        continued = continued || placed == change;
    if (continued) {
        earlierTable = mStorageTables->FindTableIndexByClassContainingObject(tableClass, change, &earlier, &earlierIndex);
        if (earlierTable == Range::NotFound || earlierTable >= mStorageTables->SlotCount()) {
            earlierTable = Range::NotFound;
            KRULog(1, "Continuation change from kra:ID=\"%s\" can't match to it's antecedent", idref);
        } else {
            if (earlier.end() != insertionIndex() && earlier.end() != insertionIndex() + 1)
                KRULog(10,
                       "Continuation change from kra:ID=\"%s\" doesn't adjoin it's antecedent - previous range is "
                       "[%d, %d) new location is %d",
                       idref, int(earlier.location), int(earlier.end()), int(insertionIndex()));
            start = earlier.location;
        }
    }
    const std::uint32_t before = insertionIndex();
    if (element->children)
        insertTextFromElement(element);
    if (insertionIndex() == before) {
        KRULog(10, "Ignoring Empty change element from kra:ID=\"%s\"", idref);
        return;
    }
    const Range range{start, insertionIndex() - start};
    KRWPAttributeTable* table = nullptr;
    if (earlierTable != Range::NotFound) {
        KRWPAttributeTable* old = mStorageTables->TableAtIndex(earlierTable);
        if (old && old->CanExpandObjectRange(earlierIndex, earlier, range)) {
            table = old;
        } else if (old) {
            old->SetEffectiveObjectWithoutCollapse(old->NullValue(), earlier);
            if (old->Count() > 0 && old->ObjectAtIndex(old->Count() - 1))
                old->InsertObjectAndOffsetAtIndex(old->NullValue(), insertionIndex(), old->Count());
        }
    }
    if (!table)
        table = mStorageTables->TableWithAvailableRangeByClass(range, tableClass, mWPStorage);
    if (table)
        setTableEffectiveObject(table, change, range);
    else
        KRU_FAIL("Can't find a table which can hold the change");
    if (!continued)
        mUnarchivedChanges.push_back(change);
    if (mWPStorage)
        change->setParentStorage(mWPStorage);
    change->setLengthDuringUnarchiving(range.length);
}

namespace {

/// The change's range in the tables being read; not-found when it has none there.
Range rangeInTables(KRWPAttributeTableContainer* tables, KRWPChange* change)
{
    Range range{Range::NotFound, 0};
    std::uint32_t index = 0;
    const std::uint32_t table = tables->FindTableIndexByClassContainingObject(change->tableClass(), change, &range, &index);
    if (table == Range::NotFound || table >= tables->SlotCount())
        return {Range::NotFound, 0};
    return range;
}

/// The groups of changes whose partners lie in other storages, kept with the archive.
class StorageUnarchiverDelayedAssociations : public Object {
    TV_OBJECT(StorageUnarchiverDelayedAssociations)
public:
    static Ref<StorageUnarchiverDelayedAssociations> make()
    {
        return Ref<StorageUnarchiverDelayedAssociations>::adopt(new StorageUnarchiverDelayedAssociations);
    }
    std::vector<std::vector<Ref<KRWPChange>>> groups;

protected:
    StorageUnarchiverDelayedAssociations() = default;
    ~StorageUnarchiverDelayedAssociations() override = default;
};
TV_DEFINE_CLASS(StorageUnarchiverDelayedAssociations, Object)

bool abut(Range a, Range b)
{
    return a.location != Range::NotFound && b.location != Range::NotFound
           && (a.end() == b.location || b.end() == a.location);
}

} // namespace

std::vector<std::vector<Ref<KRWPChange>>>& KRWPStorageUnarchiver::delayedAssociations(KRAXMLUnarchiver& unarchiver)
{
    // The list lives with the archive, so that every storage read from it adds to the same one.
    static const QString key = QStringLiteral("KRWPDelayedAssociations");
    Ref<StorageUnarchiverDelayedAssociations> list =
        objectCast<StorageUnarchiverDelayedAssociations>(unarchiver.metadataForKey(key));
    if (!list) {
        list = StorageUnarchiverDelayedAssociations::make();
        unarchiver.setMetadata(list, key);
    }
    return list->groups;
}

void KRWPStorageUnarchiver::pAssociateChanges()
{
    for (const std::vector<Ref<KRWPChange>>& group : mAssociations) {
        if (group.empty())
            continue;
        if (group.size() == 1) {
            group[0]->postUnarchiveDissociate();
            continue;
        }
        if (group.size() > 2)
            KRU_FAIL("Too many associated changes");
        KRWPChange* first = group[0].get();
        KRWPChange* second = group[1].get();
        if (first->associationID() != 0)
            continue;
        if (second->associationID() != 0)
            KRU_FAIL("changes can't be half-associated");
        const Range a = rangeInTables(mStorageTables, first);
        const Range b = rangeInTables(mStorageTables, second);
        if (mWPKind == 3 && (a.location == Range::NotFound || b.location == Range::NotFound)) {
            delayedAssociations(*mUnarchiver).push_back({group[0], group[1]});
            continue;
        }
        if (abut(a, b)) {
            first->associateWithChange(second);
            continue;
        }
        KRULog(10, "Dissociating non-abutting changes { %@ } and { %@ }", first->shortDescription(),
               second->shortDescription());
        KRU_FAIL("non-abutting changes");
        first->postUnarchiveDissociate();
        second->postUnarchiveDissociate();
    }
}

void KRWPStorageUnarchiver::resolveDelayedAssociations(const std::vector<std::vector<Ref<KRWPChange>>>& groups)
{
    for (const std::vector<Ref<KRWPChange>>& group : groups) {
        if (group.empty())
            continue;
        if (group.size() == 1) {
            group[0]->postUnarchiveDissociate();
            continue;
        }
        KRWPChange* first = group[0].get();
        KRWPChange* second = group[1].get();
        if (first->associationID() != 0)
            continue;
        if (second->associationID() != 0) {
            KRULog(1, "changes can't be half-associated");
            first->postUnarchiveDissociate();
            continue;
        }
        if (abut(first->findRange(), second->findRange())) {
            first->associateWithChange(second);
        } else {
            KRULog(10, "Dissociating non-abutting changes { %@ } and { %@ }", first->shortDescription(),
                   second->shortDescription());
            first->postUnarchiveDissociate();
            second->postUnarchiveDissociate();
        }
    }
}

void KRWPStorageUnarchiver::discardDelayedAssociations(const std::vector<std::vector<Ref<KRWPChange>>>& groups)
{
    for (const std::vector<Ref<KRWPChange>>& group : groups) {
        for (const Ref<KRWPChange>& change : group) {
            if (change->associationID() == 0)
                change->postUnarchiveDissociate();
        }
    }
}

void KRWPStorageUnarchiver::fixupHiddenChanges()
{
    if (mWPStorage) {
        mWPStorage->fixupUndersizedGranularChanges();
        for (KRWPChangeEnumerator changes(mWPStorage); changes.change(); changes.next())
            changes.change()->postUnarchiveFixupHiddenBreaksWithRange(changes.range());
        return;
    }
    KRWPChangeEnumerator changes(mStorageTables, length(), {0, length()});
    std::vector<std::pair<Ref<KRWPChange>, Range>> hidden;
    for (; changes.change(); changes.next()) {
        if (changes.change()->hidden())
            hidden.emplace_back(Ref<KRWPChange>::retain(changes.change()), changes.range());
    }
    for (const auto& [change, range] : hidden)
        fixupHiddenBreaksInCellText(change.get(), range);
}

void KRWPStorageUnarchiver::fixupHiddenBreaksInCellText(KRWPChange* change, Range range)
{
    KRWPAttributeTable* paragraphs = mStorageTables->TableAtIndex(kParagraphTable);
    if (paragraphs) {
        const char16_t placeholder = 0x000F;
        for (std::uint32_t i = 0; i < paragraphs->Count(); ++i) {
            const std::uint32_t offset = paragraphs->OffsetAtIndex(i);
            if (offset <= range.location || offset > range.end() || offset == 0)
                continue;
            const Range breakRange{offset - 1, 1};
            if (!KRWPIsBreakCharacter(char16_t(text().at(int(breakRange.location)).unicode())))
                KRU_FAIL("Invalid break character");
            for (std::uint32_t type : {std::uint32_t(kParagraphTable), std::uint32_t(kLayoutStyleTable),
                                       std::uint32_t(kSectionTable)}) {
                if (KRWPAttributeTable* table = mStorageTables->TableAtIndex(type)) {
                    table->SetAttributeTableContainer(mStorageTables);
                    table->WillReplaceCharactersInRange(breakRange, &placeholder, 1);
                }
            }
            mStorageString->replace(int(breakRange.location), 1, QChar(placeholder));
        }
    }
    if (KRWPAttributeTable* attachments = mStorageTables->TableAtIndex(kAttachmentTable)) {
        for (std::uint32_t i = 0; i < attachments->Count(); ++i) {
            const std::uint32_t offset = attachments->OffsetAtIndex(i);
            Object* object = attachments->ObjectAtIndex(i);
            if (object && offset >= range.location && offset < range.end()
                && object->isKindOfClass(KRWPAttachment::staticClass()))
                static_cast<KRWPAttachment*>(object)->postUnarchiveSetIsRedlined();
        }
    }
    (void)change;
}
