#include "KRWPTextCell.h"

#include "KRWPAttachment.h"
#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableTypes.h"
#include "KRWPChange.h"
#include "KRWPChangeOfAttrs.h"
#include "KRWPController.h"
#include "KRWPHyperlinkField.h"
#include "KRWPSmartField.h"
#include "KRWPStorage.h"
#include "KRWPFontResolution.h"
#include "KRWPFrame.h"
#include "KRWPLayoutStyle.h"
#include "KRWPTextDrawing.h"
#include "KRWPCharacterStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPListLevel.h"
#include "KRWPListLevelProperties.h"
#include "KRWPListStyle.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPStyles.h"
#include "KRWPTab.h"
#include "KRWPStorageUnarchiver.h"
#include "KRWPStorageArchiver.h"
#include "KRAXMLArchiver.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPTextBreaks.h"
#include "KRWPURLifier.h"

#include "KRACommon.h"
#include "KRAXMLUnarchiver.h"
#include "KRArchivingUtils.h"
#include "KRWPlibxmlUtils.h"

#include "KRSStyle.h"
#include "KRSStylesheet.h"

#include "KRUAddedToDocumentContext.h"
#include "KRUAssert.h"
#include "KRUCountedDocumentObject.h"
#include "KRUPointerKeyDictionary.h"
#include "KRUTextServices.h"
#include "KRYChangeTrackingSessionManager.h"
#include "KRULog.h"

#include "Array.h"
#include "CalendarDate.h"
#include "String.h"
#include "URL.h"
#include "Font.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "KRUMutableSetAdditions.h"
#include "Exception.h"
#include "KRRStroke.h"
#include "Color.h"
#include "Null.h"
#include "Number.h"
#include "Set.h"
#include "GraphicsContext.h"

#include <libxml/tree.h>

#include <algorithm>
#include <functional>
#include <map>

TV_DEFINE_CLASS(KRWPTextCell, Object)

namespace krwp_cellkinds {

bool IsUsageCountingAttribute(std::uint32_t kind)
{
    return kind <= 7 || (kind >= 11 && kind <= 17) || (kind >= 19 && kind <= 23);
}

bool AttributeTableKindTracksParentStorage(std::uint32_t kind)
{
    return (kind >= 2 && kind <= 7) || kind == 14 || (kind >= 19 && kind <= 23);
}

bool IsSmartFieldKind(std::uint32_t kind)
{
    return (kind >= 3 && kind <= 7) || kind == 14 || kind == 19;
}

bool IsChangeKind(std::uint32_t kind)
{
    return kind >= 20 && kind <= 23;
}

} // namespace krwp_cellkinds

using namespace krwp_cellkinds;

namespace {

constexpr std::uint32_t kParagraphKind = 0;
constexpr std::uint32_t kCharacterStyleKind = 1;
constexpr std::uint32_t kAttachmentKind = 2;
constexpr std::uint32_t kParagraphBackupKind = 11;
constexpr std::uint32_t kFootnoteKind = 15;
constexpr std::uint32_t kDeletionsKind = 22;
constexpr std::uint32_t kInsertionsKind = 23;

bool isParagraphKind(std::uint32_t kind)
{
    return kind == kParagraphKind || kind == kParagraphBackupKind;
}

/// Eight-byte words the character part takes, rounded up so that the records that follow are aligned.
std::size_t characterWords(std::uint32_t characterCount)
{
    return (std::size_t(characterCount) * 2 + 7) / 8;
}

KRUCountedDocumentObject* counted(Object* object)
{
    return dynamic_cast<KRUCountedDocumentObject*>(object);
}

void adjustUse(Object* object, int delta)
{
    if (KRUCountedDocumentObject* c = counted(object)) {
        if (delta > 0)
            c->incrementUsageCount();
        else
            c->decrementUsageCount();
    }
}

/// The cell's own use of a paragraph style: the cell counts one per paragraph record while it
/// holds it, so that a style in a cell is never taken for unused.
bool holdsUse(const KRWPTextCellAttribute& record)
{
    return isParagraphKind(record.kind) && record.object;
}

} // namespace

Ref<KRWPTextCell> KRWPTextCell::create()
{
    return Ref<KRWPTextCell>::adopt(new KRWPTextCell);
}

Ref<KRWPTextCell> KRWPTextCell::createWithString(const QString& string, KRSStyle* paragraphStyle)
{
    Ref<KRWPTextCell> cell = create();
    if (string.isEmpty())
        return cell;
    std::vector<char16_t> characters(std::size_t(string.size()));
    std::vector<KRWPTextCellAttribute> records;
    bool hasBreak = false;
    for (qsizetype i = 0; i < string.size(); ++i) {
        char16_t c = string.at(i).unicode();
        if (isParagraphBreakingCharacter(c)) {
            c = 0x000A;
            hasBreak = true;
        } else if ((c < 0x20 && c != 0x09) || c == 0xFFFC || c == 0x7F) {
            c = u'?';
        }
        characters[std::size_t(i)] = c;
    }
    if (hasBreak) {
        if (!paragraphStyle)
            KRU_CFAIL("String with paragraph breaks passed in without a paragraph style");
        auto addParagraph = [&](std::uint32_t offset) {
            KRWPTextCellAttribute record;
            record.offset = offset;
            record.object = paragraphStyle;
            if (paragraphStyle) {
                paragraphStyle->retain();
                adjustUse(paragraphStyle, +1);
            }
            records.push_back(record);
        };
        addParagraph(0);
        for (std::size_t i = 0; i < characters.size(); ++i) {
            if (characters[i] == 0x000A)
                addParagraph(std::uint32_t(i + 1));
        }
    }
    cell->setContents(characters.data(), std::uint32_t(characters.size()), records);
    return cell;
}

KRWPTextCell::~KRWPTextCell()
{
    freeData();
}

const KRWPTextCellAttribute* KRWPTextCell::attributes() const
{
    if (m_block.empty())
        return nullptr;
    return reinterpret_cast<const KRWPTextCellAttribute*>(m_block.data() + characterWords(m_characterCount));
}

KRWPTextCellAttribute* KRWPTextCell::mutableAttributes()
{
    return const_cast<KRWPTextCellAttribute*>(attributes());
}

void KRWPTextCell::setContents(const char16_t* characters, std::uint32_t characterCount,
                               const std::vector<KRWPTextCellAttribute>& records)
{
    freeData();
    if (characterCount == 0 && records.empty())
        return;
    m_characterCount = characterCount;
    m_attributeCount = std::uint32_t(records.size());
    m_block.assign(characterWords(characterCount) + records.size() * 2, 0);
    if (characterCount)
        std::memcpy(m_block.data(), characters, std::size_t(characterCount) * 2);
    if (!records.empty())
        std::memcpy(mutableAttributes(), records.data(), records.size() * sizeof(KRWPTextCellAttribute));
}

void KRWPTextCell::freeData()
{
    KRWPTextCellAttribute* records = mutableAttributes();
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        if (holdsUse(records[i]))
            adjustUse(records[i].object, -1);
        if (records[i].object)
            records[i].object->release();
    }
    m_block.clear();
    m_block.shrink_to_fit();
    m_characterCount = 0;
    m_attributeCount = 0;
}

void KRWPTextCell::setIsInflated()
{
    if (isInflated()) {
        KRULog(1, "KRWPTextCell is already inflated");
        KRU_FAIL("KRWPTextCell is already inflated");
    }
    m_flags |= kFlagInflated;
}

// ---- text ---------------------------------------------------------------------------------------

QString KRWPTextCell::string() const
{
    QString text = QString::fromUtf16(textPtr(), qsizetype(m_characterCount));
    if (hasAttachment())
        text.replace(QChar(0xFFFC), QLatin1Char('?'));
    return text;
}

QString KRWPTextCell::stringWithChangesAccepted() const
{
    QString text = QString::fromUtf16(textPtr(), qsizetype(m_characterCount));
    const KRWPTextCellAttribute* records = attributes();
    std::vector<Range> spans;
    std::map<std::uint16_t, std::uint32_t> open;
    bool sawDeletion = false;
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        const KRWPTextCellAttribute& record = records[i];
        if (!IsChangeKind(record.kind))
            continue;
        const std::uint32_t offset = std::min(record.offset, m_characterCount);
        auto it = open.find(record.tableIdentifier);
        if (it != open.end()) {
            if (offset > it->second)
                spans.push_back({it->second, offset - it->second});
            open.erase(it);
        }
        const auto* change = dynamic_cast<const KRWPChange*>(record.object);
        if (change && change->isDeletion()) {
            open[record.tableIdentifier] = offset;
            sawDeletion = true;
        }
    }
    if (!sawDeletion)
        return text;
    // A deletion never closed runs to the end of the text, from the earliest such start.
    std::uint32_t unclosed = Range::NotFound;
    for (const auto& [identifier, start] : open)
        unclosed = std::min(unclosed, start);
    if (unclosed != Range::NotFound)
        spans.push_back({unclosed, m_characterCount - unclosed});
    // Spans of different tables may overlap: cut each character once.
    std::vector<bool> cut(m_characterCount, false);
    for (const Range& span : spans)
        for (std::uint32_t c = span.location; c < span.location + span.length && c < m_characterCount; ++c)
            cut[c] = true;
    QString result;
    result.reserve(text.size());
    for (std::uint32_t c = 0; c < m_characterCount; ++c)
        if (!cut[c])
            result.append(text.at(qsizetype(c)));
    return result;
}

QString KRWPTextCell::stringWithChangesAccepted(bool acceptChanges, bool removeAttachments) const
{
    QString text = acceptChanges ? stringWithChangesAccepted()
                                 : QString::fromUtf16(textPtr(), qsizetype(m_characterCount));
    if (removeAttachments) {
        text.remove(QChar(0xFFFC));
        text.remove(QChar(0x000E));
    }
    return text;
}

// ---- record searches ----------------------------------------------------------------------------

std::uint32_t KRWPTextCell::lastRecordOfKindAtOrBefore(std::uint32_t kind, std::uint32_t c) const
{
    const KRWPTextCellAttribute* records = attributes();
    std::uint32_t found = Range::NotFound;
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        if (records[i].kind == kind && records[i].offset <= c)
            found = i;
    }
    return found;
}

std::uint32_t KRWPTextCell::runEnd(std::uint32_t i) const
{
    const KRWPTextCellAttribute* records = attributes();
    for (std::uint32_t j = i + 1; j < m_attributeCount; ++j) {
        if (records[j].kind == records[i].kind && records[j].tableIdentifier == records[i].tableIdentifier)
            return std::max(records[i].offset, std::min(records[j].offset, m_characterCount));
    }
    return std::max(records[i].offset, m_characterCount);
}

bool KRWPTextCell::hasParagraphAttribute() const
{
    return m_attributeCount > 0 && attributes()[0].kind == kParagraphKind;
}

Object* KRWPTextCell::characterStyleAtCharIndex(std::uint32_t c) const
{
    const std::uint32_t i = lastRecordOfKindAtOrBefore(kCharacterStyleKind, c);
    return i == Range::NotFound ? nullptr : attributes()[i].object;
}

Object* KRWPTextCell::paragraphStyleAtCharIndex(std::uint32_t c, Range* effectiveRange,
                                                Object* cellParagraphStyle) const
{
    const std::uint32_t i = lastRecordOfKindAtOrBefore(kParagraphKind, c);
    if (effectiveRange) {
        const std::uint32_t start = i == Range::NotFound ? 0 : attributes()[i].offset;
        std::uint32_t end = m_characterCount;
        if (i != Range::NotFound)
            end = runEnd(i);
        else
            for (std::uint32_t j = 0; j < m_attributeCount; ++j)
                if (attributes()[j].kind == kParagraphKind) {
                    end = attributes()[j].offset;
                    break;
                }
        *effectiveRange = {start, end - start};
    }
    if (i == Range::NotFound)
        return cellParagraphStyle;
    return attributes()[i].object;
}

Object* KRWPTextCell::actualParagraphStyleAtCharIndex(std::uint32_t c) const
{
    return paragraphStyleAtCharIndex(c, nullptr, nullptr);
}

std::uint32_t KRWPTextCell::actualParagraphFlagsAtCharIndex(std::uint32_t c) const
{
    const std::uint32_t i = lastRecordOfKindAtOrBefore(kParagraphKind, c);
    return i == Range::NotFound ? 0 : attributes()[i].flags();
}

std::uint32_t KRWPTextCell::actualParagraphLevelAtCharIndex(std::uint32_t c) const
{
    const std::uint32_t i = lastRecordOfKindAtOrBefore(kParagraphKind, c);
    return i == Range::NotFound ? 0 : attributes()[i].level();
}

bool KRWPTextCell::pHasObject(const Object* object) const
{
    if (!object)
        return false;
    for (std::uint32_t i = 0; i < m_attributeCount; ++i)
        if (attributes()[i].object == object)
            return true;
    return false;
}

void KRWPTextCell::setParagraphStyle(KRSStyle* style)
{
    KRWPTextCellAttribute* records = mutableAttributes();
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        if (records[i].kind != kParagraphKind || records[i].object == style)
            continue;
        Object* old = records[i].object;
        if (style) {
            style->retain();
            adjustUse(style, +1);
        }
        records[i].object = style;
        if (old) {
            adjustUse(old, -1);
            old->release();
        }
    }
}

void KRWPTextCell::setParagraphStyleForCopying(KRSStyle* style)
{
    // The copy's block was duplicated with the source's styles and their uses; the swap moves
    // the cell's own use from the old style to the new one without counting the copy twice.
    setParagraphStyle(style);
}

std::uint32_t KRWPTextCell::removeRecordsOfKind(std::uint32_t kind)
{
    std::vector<KRWPTextCellAttribute> kept;
    std::uint32_t removed = 0;
    const KRWPTextCellAttribute* records = attributes();
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        if (records[i].kind == kind) {
            ++removed;
            if (holdsUse(records[i]))
                adjustUse(records[i].object, -1);
            if (records[i].object)
                records[i].object->release();
        } else {
            kept.push_back(records[i]);
        }
    }
    if (removed == 0)
        return 0;
    const std::vector<char16_t> characters(textPtr(), textPtr() + m_characterCount);
    // The kept records move into the new block with their references.
    m_attributeCount = 0;
    m_block.clear();
    const std::uint32_t count = m_characterCount;
    m_characterCount = 0;
    setContents(characters.data(), count, kept);
    return removed;
}

void KRWPTextCell::adjustUsageCounts(int delta, bool inUndo)
{
    if (delta != 1 && delta != -1) {
        KRU_FAIL("Unexpected value for usage count adjustment: %d", delta);
        return;
    }
    if (inUndo)
        m_flags |= kFlagUsageCountsInUndo;
    else
        m_flags &= ~kFlagUsageCountsInUndo;
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        const KRWPTextCellAttribute& record = attributes()[i];
        if (!record.object)
            continue;
        if (IsUsageCountingAttribute(record.kind)) {
            adjustUse(record.object, delta);
        }
    }
}

// ---- fields and attachments ---------------------------------------------------------------------

Object* KRWPTextCell::smartFieldAtCharIndex(std::uint32_t c, std::uint32_t tableType, Range* effectiveRange) const
{
    const std::uint32_t i = lastRecordOfKindAtOrBefore(tableType, c);
    if (effectiveRange)
        *effectiveRange = i == Range::NotFound ? Range{0, m_characterCount}
                                               : Range{attributes()[i].offset, runEnd(i) - attributes()[i].offset};
    return i == Range::NotFound ? nullptr : attributes()[i].object;
}

Ref<Array> KRWPTextCell::allSmartFields() const
{
    std::vector<Ref<Object>> fields;
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        const KRWPTextCellAttribute& record = attributes()[i];
        if (IsSmartFieldKind(record.kind) && KRWPAttributeTable::IsRealObject(record.object))
            fields.push_back(Ref<Object>::retain(record.object));
    }
    return fields.empty() ? Ref<Array>() : Array::make(std::move(fields));
}

bool KRWPTextCell::hasSmartFields() const
{
    for (std::uint32_t i = 0; i < m_attributeCount; ++i)
        if (IsSmartFieldKind(attributes()[i].kind))
            return true;
    return false;
}

bool KRWPTextCell::hasSmartFieldsOrChanges() const
{
    for (std::uint32_t i = 0; i < m_attributeCount; ++i)
        if (IsSmartFieldKind(attributes()[i].kind) || IsChangeKind(attributes()[i].kind))
            return true;
    return false;
}

Ref<Array> KRWPTextCell::allAttachments() const
{
    std::vector<Ref<Object>> found;
    for (std::uint32_t i = 0; i < m_attributeCount; ++i)
        if (attributes()[i].kind == kAttachmentKind && attributes()[i].object)
            found.push_back(Ref<Object>::retain(attributes()[i].object));
    return found.empty() ? Ref<Array>() : Array::make(std::move(found));
}

bool KRWPTextCell::hasAttachment() const
{
    for (std::uint32_t i = 0; i < m_attributeCount; ++i)
        if (dynamic_cast<const KRWPAttachment*>(attributes()[i].object))
            return true;
    return false;
}

Object* KRWPTextCell::attachmentAtCharIndex(std::uint32_t c) const
{
    for (std::uint32_t i = 0; i < m_attributeCount; ++i)
        if (attributes()[i].kind == kAttachmentKind && attributes()[i].offset == c)
            return attributes()[i].object;
    return nullptr;
}

Object* KRWPTextCell::attachmentOrFootnoteAtCharIndex(std::uint32_t c) const
{
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        const std::uint32_t kind = attributes()[i].kind;
        if ((kind == kAttachmentKind || kind == kFootnoteKind) && attributes()[i].offset == c)
            return attributes()[i].object;
    }
    return nullptr;
}

// ---- changes ------------------------------------------------------------------------------------

bool KRWPTextCell::hasChanges() const
{
    for (std::uint32_t i = 0; i < m_attributeCount; ++i)
        if (IsChangeKind(attributes()[i].kind) && attributes()[i].object)
            return true;
    return false;
}

Ref<Array> KRWPTextCell::allChanges() const
{
    std::vector<Ref<Object>> found;
    for (std::uint32_t i = 0; i < m_attributeCount; ++i)
        if (IsChangeKind(attributes()[i].kind) && attributes()[i].object)
            found.push_back(Ref<Object>::retain(attributes()[i].object));
    return found.empty() ? Ref<Array>() : Array::make(std::move(found));
}

Range KRWPTextCell::findRangeOfChange(const Object* change) const
{
    for (std::uint32_t i = 0; change && i < m_attributeCount; ++i)
        if (attributes()[i].object == change)
            return {attributes()[i].offset, runEnd(i) - attributes()[i].offset};
    return {Range::NotFound, 0};
}

Object* KRWPTextCell::changeAssociatedWithChange(const Object* object, Range* range) const
{
    const auto* change = dynamic_cast<const KRWPChange*>(object);
    if (!change || change->associationID() == 0)
        return nullptr;
    const std::uint32_t kind = change->tableClass() == kCTInsertionsTableClass ? kDeletionsKind : kInsertionsKind;
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        const KRWPTextCellAttribute& record = attributes()[i];
        const auto* other = dynamic_cast<const KRWPChange*>(record.object);
        if (record.kind != kind || !other || other == change || other->associationID() != change->associationID())
            continue;
        if (range) {
            const std::uint32_t start = std::min(record.offset, m_characterCount);
            *range = {start, runEnd(i) - start};
        }
        return record.object;
    }
    return nullptr;
}

void KRWPTextCell::stripChanges()
{
    KRWPTextCellAttribute* records = mutableAttributes();
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        if (!IsChangeKind(records[i].kind) || !records[i].object)
            continue;
        Object* change = records[i].object;
        records[i].object = nullptr;
        adjustUse(change, -1);
        change->release();
    }
}

bool KRWPTextCell::syncChangeTrackingSessionsWithSessionManager(KRYChangeTrackingSessionManager& manager)
{
    bool synced = true;
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        const KRWPTextCellAttribute& record = attributes()[i];
        if (IsChangeKind(record.kind)) {
            if (auto* change = dynamic_cast<KRWPChange*>(record.object))
                synced = change->syncChangeTrackingSessionsWithSessionManager(manager) && synced;
        } else if (record.kind == kAttachmentTable) {
            if (auto* attachment = dynamic_cast<KRWPAttachment*>(record.object))
                attachment->syncChangeTrackingSessionsWithSessionManager(manager);
        }
    }
    // Changes whose sessions the document does not know would show an author it has not got.
    if (!synced)
        stripChanges();
    return synced;
}

void KRWPTextCell::pSyncChangeTrackingSessionsWithDocument(Object* document)
{
    KRYChangeTrackingSessionManager* manager = nullptr;
    bool looked = false;
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        const KRWPTextCellAttribute& record = attributes()[i];
        auto* change = IsChangeKind(record.kind) ? dynamic_cast<KRWPChange*>(record.object) : nullptr;
        if (!change)
            continue;
        if (!looked) {
            looked = true;
            KRUTextServices* services = KRUTextServices::ofDocument(document);
            manager = services ? services->changeTrackingSessionManager() : nullptr;
        }
        if (!manager || !change->syncChangeTrackingSessionsWithSessionManager(*manager)) {
            stripChanges();
            return;
        }
    }
}

void KRWPTextCell::makeAttachmentsPerformSelector(const std::function<void(KRWPAttachment&, Object*)>& selector,
                                                  Object* argument) const
{
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        if (attributes()[i].kind != kAttachmentTable)
            continue;
        // The operation may change the attachment, never the cell's records.
        if (auto* attachment = dynamic_cast<KRWPAttachment*>(attributes()[i].object))
            selector(*attachment, argument);
    }
}

bool KRWPTextCell::hasDeletedTextSomeHidden(bool* someHidden) const
{
    bool found = false;
    if (someHidden)
        *someHidden = false;
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        const auto* change = dynamic_cast<const KRWPChange*>(attributes()[i].object);
        if (!IsChangeKind(attributes()[i].kind) || !change || !change->isDeletion())
            continue;
        found = true;
        if (someHidden && change->hidden()) {
            *someHidden = true;
            break;
        }
    }
    return found;
}

Ref<Array> KRWPTextCell::documentObjects() const
{
    std::vector<Ref<Object>> found;
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        const KRWPTextCellAttribute& record = attributes()[i];
        if (!record.object || record.kind == 0 || record.kind == 1 || record.kind == 11 || record.kind == 13
            || record.kind == 17)
            continue;
        if (std::none_of(found.begin(), found.end(), [&](const Ref<Object>& o) { return o.get() == record.object; }))
            found.push_back(Ref<Object>::retain(record.object));
    }
    return found.empty() ? Ref<Array>() : Array::make(std::move(found));
}

// ---- storages -----------------------------------------------------------------------------------

void KRWPTextCell::inflateIntoWPStorage(KRWPStorage* storage, KRSStyle* paragraphStyle)
{
    if (!storage)
        return;
    storage->addStorageStatusFlag(0x200);
    storage->inflateFromWPTextCell(this, paragraphStyle);
    storage->processMarkedObjects();
    storage->removeStorageStatusFlag(0x200);
}

void KRWPTextCell::discardedInflationFromWPStorage(KRWPStorage* storage)
{
    if (!storage)
        return;
    storage->addStorageStatusFlag(0x200);
    KRWPTextCellAttribute* records = mutableAttributes();
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        if (!AttributeTableKindTracksParentStorage(records[i].kind))
            continue;
        if (auto* attachment = dynamic_cast<KRWPAttachment*>(records[i].object))
            attachment->setParentStorage(nullptr);
        else if (auto* field = dynamic_cast<KRWPSmartField*>(records[i].object))
            field->setParentStorage(nullptr);
        else if (auto* change = dynamic_cast<KRWPChange*>(records[i].object))
            change->setParentStorage(nullptr);
    }
    clearIsInflated();
    storage->makeEmpty(false);
    storage->removeStorageStatusFlag(0x200);
}

void KRWPTextCell::deflateFromWPStorage(KRWPStorage* storage)
{
    if (!storage)
        return;
    if (!storage->controller())
        KRU_FAIL("deflating storage should not have a nil controller");
    storage->addStorageStatusFlag(0x200);
    storage->deflateToWPTextCell(this);
    // Emptying the editing controller empties its storage: the content lives in the cell now.
    if (storage->controller())
        storage->makeEmpty(false);
    storage->removeStorageStatusFlag(0x200);
}

// ---- comparing ----------------------------------------------------------------------------------

bool KRWPTextCell::isEqualToTextCell(const KRWPTextCell* other) const
{
    if (!other)
        return false;
    if (other == this)
        return true;
    if (m_characterCount != other->m_characterCount || m_attributeCount != other->m_attributeCount
        || m_flags != other->m_flags)
        return false;
    if (m_characterCount
        && std::memcmp(textPtr(), other->textPtr(), std::size_t(m_characterCount) * 2) != 0)
        return false;
    return m_attributeCount == 0
        || std::memcmp(attributes(), other->attributes(), m_attributeCount * sizeof(KRWPTextCellAttribute)) == 0;
}

bool KRWPTextCell::isEqual(const Object* other) const
{
    return isEqualToTextCell(dynamic_cast<const KRWPTextCell*>(other));
}

// ---- archive ------------------------------------------------------------------------------------

namespace {

constexpr std::size_t kMaximumStringAttributeLength = 255;

/// Whether the cell can be written as plain text: no records but those never archived
/// (misspellings, grammar marks, warnings markup) and only printable ASCII.
bool isPlainCell(const KRWPTextCell& cell)
{
    for (std::uint32_t i = 0; i < cell.attributeCount(); ++i) {
        const std::uint32_t kind = cell.attributeAtIndex(i).kind;
        if (kind != 9 && kind != 10 && kind != 24)
            return false;
    }
    for (std::uint32_t c = 0; c < cell.characterCount(); ++c) {
        const char16_t ch = cell.textPtr()[c];
        if (ch < 0x20 || ch > 0x7F)
            return false;
    }
    return true;
}

const xmlChar* xc(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

/// The attribute of the name in the namespace, or in any namespace when `ns` is null.
QByteArray attributeBytes(xmlNodePtr node, xmlNsPtr ns, const char* name, bool* found)
{
    xmlChar* value = ns ? xmlGetNsProp(node, xc(name), ns->href) : xmlGetProp(node, xc(name));
    *found = value != nullptr;
    QByteArray bytes(value ? reinterpret_cast<const char*>(value) : "");
    if (value)
        xmlFree(value);
    return bytes;
}

xmlNodePtr firstChildNamed(xmlNodePtr node, const char* name)
{
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, xc(name)) == 0)
            return child;
    return nullptr;
}

/// The plain text of a string child: its "s" (or older "string") attribute, else its content.
QByteArray stringOfChild(xmlNodePtr child, const char* attributeName, bool* found)
{
    QByteArray bytes = attributeBytes(child, nullptr, attributeName, found);
    if (*found)
        return bytes;
    *found = true;
    xmlChar* content = xmlNodeGetContent(child);
    bytes = QByteArray(content ? reinterpret_cast<const char*>(content) : "");
    if (content)
        xmlFree(content);
    return bytes;
}

} // namespace

void KRWPTextCell::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(archiver);
    if (m_characterCount == 0 || !node)
        return;
    const bool current = version >= KRA09MinimumDocumentVersion;
    const char* stringElementName = current ? "sn" : "string";
    const char* stringAttributeName = current ? "s" : "string";
    if (isPlainCell(*this)) {
        const QByteArray utf8 = QString::fromUtf16(textPtr(), qsizetype(m_characterCount)).toUtf8();
        if (std::size_t(utf8.size()) <= kMaximumStringAttributeLength && !utf8.contains('"')) {
            if (!xmlNewNsProp(node, KRANamespace, xc(stringAttributeName), xc(utf8.constData())))
                raiseException(ExceptionName::Generic, QStringLiteral("Failed to archive KRWPTextCell"));
            return;
        }
        xmlNodePtr element = xmlNewChild(node, KeyrackNamespace, xc(stringElementName), nullptr);
        if (!element)
            raiseException(ExceptionName::Generic, QStringLiteral("Failed to archive KRWPTextCell"));
        xmlNodeAddContentLen(element, xc(utf8.constData()), int(utf8.size()));
        return;
    }
    encodeFullFormWithXMLArchiver(archiver, node, version);
}

void KRWPTextCell::initWithPlainUTF8(const QByteArray& utf8)
{
    if (utf8.isEmpty())
        return;
    Ref<KRWPTextCell> plain = createWithString(QString::fromUtf8(utf8), nullptr);
    std::vector<KRWPTextCellAttribute> none;
    setContents(plain->textPtr(), plain->characterCount(), none);
}

Ref<Object> KRWPTextCell::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    freeData();
    bool found = false;
    QByteArray plain = attributeBytes(node, KRANamespace, "s", &found);
    if (!found) {
        if (xmlNodePtr child = firstChildNamed(node, "sn"))
            plain = stringOfChild(child, "s", &found);
    }
    xmlNodePtr storageElement = firstChildNamed(node, "so");
    if (!found && !storageElement) {
        plain = attributeBytes(node, nullptr, "string", &found);
        if (!found) {
            if (xmlNodePtr child = firstChildNamed(node, "string"))
                plain = stringOfChild(child, "string", &found);
        }
        if (!found)
            storageElement = firstChildNamed(node, "cell-storage");
    }
    if (found) {
        initWithPlainUTF8(plain);
        return Ref<Object>::retain(this);
    }
    if (storageElement)
        readFullFormWithXMLUnarchiver(unarchiver, node, storageElement, version);
    return Ref<Object>::retain(this);
}

void KRWPTextCell::encodeFullFormWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    const bool current = version >= KRA09MinimumDocumentVersion;
    xmlNodePtr element = xmlNewChild(node, KeyrackNamespace, xc(current ? "so" : "cell-storage"), nullptr);
    if (!element)
        raiseException(ExceptionName::Generic, QStringLiteral("Failed to archive KRWPTextCell"));
    // Older readers find the cell's stylesheet inside the storage element.
    if (!current) {
        if (Object* stylesheet = pStylesheet())
            archiver.encodeObjectAsChildOf(stylesheet, element, KeyrackNamespace);
    }
    // The storage archiver works on tables: it gets its own, filled from the cell's records, and
    // reads the characters in place.
    auto tables = std::make_unique<KRWPAttributeTableContainer>();
    tables->SetCharacterCount(m_characterCount);
    KRWPStorage::inflateTables(tables.get(), nullptr, this);
    tables->SetCharacterCount(m_characterCount);
    KRWPStorageArchiver writer(std::move(tables), textPtr(), m_characterCount, archiver, element);
    if (!writer.writeAll())
        raiseException(ExceptionName::Generic, QStringLiteral("Failed to archive KRWPTextCell"));
}

Object* KRWPTextCell::pStylesheet() const
{
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        const KRWPTextCellAttribute& record = attributes()[i];
        KRSStylesheet* stylesheet = nullptr;
        if (record.kind == kParagraphKind || record.kind == kCharacterStyleKind) {
            if (auto* style = dynamic_cast<KRSStyle*>(record.object))
                stylesheet = style->stylesheet();
        }
        if (stylesheet)
            return stylesheet;
    }
    return nullptr;
}

void KRWPTextCell::readFullFormWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                                 xmlNodePtr storageElement, KRAVersion version)
{
    freeData();
    try {
        // Older documents carry the cell's stylesheet inside the storage element.
        Ref<Object> stylesheetObject;
        if (xmlNodePtr child = firstChildNamed(storageElement, "stylesheet"))
            stylesheetObject = unarchiver.createObjectFromNode(child);
        auto* stylesheet = dynamic_cast<KRSStylesheet*>(stylesheetObject.get());
        KRWPAttributeTableContainer tables;
        QString string(QChar(0));
        Ref<KRWPStorageUnarchiver> reader =
            KRWPStorageUnarchiver::create(unarchiver, version, &tables, &string, stylesheet);
        reader->readBodyFromElement(storageElement);
        KRWPStorage::deflateTables(&tables, string, this);
        // The container's tables go with it; the cell holds its own references now.
    } catch (const std::exception&) {
        freeData();
        bool found = false;
        QByteArray identifier = attributeBytes(node, KRANamespace, "ID", &found);
        if (!found)
            identifier = attributeBytes(node, KRANamespace, "IDREF", &found);
        if (!found)
            identifier = "*missing kra:ID*";
        KRULog(1, "Failed to unarchive text cell storage %s", identifier.constData());
    }
}

void KRWPTextCell::registerClass()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    staticClass().setFactory([] { return Ref<Object>(KRWPTextCell::create()); });
    kraxmlRegisterClassNamePair(staticClass(), "ct");
    kraxmlRegisterNameToClassMapping("cell-text", staticClass());
    kraxmlRegisterDowngradeClassToNameMapping(staticClass(), "cell-text", KRA09MinimumDocumentVersion);
}

// ---- frames and temporary storages -------------------------------------------------------------

void KRWPTextCell::inflateIntoWPFrame(KRWPFrame* frame, KRWPLayoutStyle* layoutStyle, KRSStyle* paragraphStyle)
{
    if (!frame)
        return;
    frame->setLayoutStyle(layoutStyle);
    inflateIntoWPStorage(frame->storage(), paragraphStyle);
}

void KRWPTextCell::discardedInflationFromWPFrame(KRWPFrame* frame)
{
    if (frame)
        discardedInflationFromWPStorage(frame->storage());
}

void KRWPTextCell::deflateFromWPFrame(KRWPFrame* frame)
{
    if (frame)
        deflateFromWPStorage(frame->storage());
}

namespace {

/// A storage of the cell kind over the style's stylesheet, holding the cell's content.
Ref<KRWPStorage> temporaryStorageOf(KRWPTextCell& cell, KRSStyle* paragraphStyle)
{
    KRSStylesheet* stylesheet = paragraphStyle ? paragraphStyle->stylesheet() : nullptr;
    if (!stylesheet)
        return {};
    Ref<KRWPStorage> storage = KRWPStorage::create(stylesheet, KRWPStorageKindCell);
    cell.inflateIntoWPStorage(storage.get(), paragraphStyle);
    return storage;
}

/// Inserts the source at the end of the destination, mapping the paragraph styles at the seam.
void appendStorage(KRWPStorage& destination, KRWPStorage& source)
{
    const std::uint32_t end = destination.length();
    Ref<MutableDictionary> ruleData = destination.ruleDataForStyleMappingOfSourceStorage(&source, {end, 0}, 0);
    destination.insertStorage(&source, end);
    destination.applyRuleDataForStyleMapping(ruleData.get());
}

} // namespace

Ref<KRWPTextCell> KRWPTextCell::createWithString(const QString& string, KRSStyle* paragraphStyle, bool urlify)
{
    Ref<KRWPTextCell> cell = createWithString(string, paragraphStyle);
    KRSStylesheet* stylesheet = paragraphStyle ? paragraphStyle->stylesheet() : nullptr;
    if (!urlify || cell->characterCount() == 0 || !stylesheet)
        return cell;
    const QString text = QString::fromUtf16(cell->textPtr(), qsizetype(cell->characterCount()));
    const std::vector<KRWPURLifier::Match> matches =
        KRWPURLifier::urlMatchesForString(text, {0, cell->characterCount()}, false);
    if (matches.empty())
        return cell;
    Ref<KRWPStorage> temporary = KRWPStorage::create(stylesheet, KRWPStorageKindCell);
    Ref<KRSStyle> linkStyle = KRWPHyperlinkField::hyperlinkStyleFromStorage(temporary.get());
    cell->inflateIntoWPStorage(temporary.get(), paragraphStyle);
    for (const KRWPURLifier::Match& match : matches) {
        if (!match.url)
            continue;
        Ref<KRWPHyperlinkField> link = KRWPHyperlinkField::createWithURLReference(
            match.url->url().toString(), text.mid(qsizetype(match.range.location), qsizetype(match.range.length)),
            linkStyle.get());
        if (!link)
            continue;
        link->setParentStorage(temporary.get());
        temporary->addSmartField(link.get(), match.range);
    }
    temporary->deflateToWPTextCell(cell.get());
    return cell;
}

namespace {

/// Accepts the storage's changes through a controller of its own, which the storage lets go
/// again: the storage's own controller, if it had one, is put back.
void acceptAllChangesOf(KRWPStorage& storage, KRUTextServices* services)
{
    Ref<KRWPController> previous = Ref<KRWPController>::retain(storage.controller());
    Ref<KRWPController> controller = KRWPController::create(&storage);
    controller->setServices(services);
    controller->startTrackingChanges();
    controller->acceptAllChanges();
    storage.setController(previous.get());
}

} // namespace

void KRWPTextCell::forceAcceptAllChangesWithParagraphStyle(KRSStyle* paragraphStyle, KRUTextServices* services)
{
    if (!hasChanges())
        return;
    Ref<KRWPStorage> temporary = temporaryStorageOf(*this, paragraphStyle);
    if (!temporary)
        return;
    acceptAllChangesOf(*temporary, services);
    temporary->stopTrackingChanges();
    temporary->deflateToWPTextCell(this);
}

Ref<KRWPStorage> KRWPTextCell::createStorageFromCellContents(KRSStyle* paragraphStyle, KRUTextServices* services)
{
    Ref<KRWPStorage> temporary = temporaryStorageOf(*this, paragraphStyle);
    if (!temporary)
        return {};
    Ref<KRWPStorage> copy =
        temporary->copyWithStylesheet(paragraphStyle->stylesheet(), nullptr, services, services);
    discardedInflationFromWPStorage(temporary.get());
    if (copy && copy->changeTrackingHasChanges())
        acceptAllChangesOf(*copy, services);
    if (copy)
        copy->stopTrackingChanges();
    return copy;
}

void KRWPTextCell::removeElementKinds(unsigned elementKinds, bool removeChangeTracking, bool removeAdvancedBreaks,
                                      KRSStyle* paragraphStyle)
{
    if (m_attributeCount == 0)
        return;
    Ref<KRWPStorage> temporary = temporaryStorageOf(*this, paragraphStyle);
    if (!temporary)
        return;
    temporary->removeElementKinds(elementKinds, removeChangeTracking, removeAdvancedBreaks);
    temporary->deflateToWPTextCell(this);
}

void KRWPTextCell::appendTextCell(const KRWPTextCell* other, char16_t separator, KRSStyle* paragraphStyle,
                                  KRSStyle* otherParagraphStyle, KRUTextServices* services)
{
    if (!paragraphStyle || !otherParagraphStyle) {
        KRU_FAIL("nil paragraph style");
        return;
    }
    const bool otherEmpty = !other || other->characterCount() == 0;
    if (otherEmpty && separator == 0)
        return;
    if (m_attributeCount == 0 && (!other || other->attributeCount() == 0)
        && paragraphStyle->isEqual(otherParagraphStyle) && !KRWPIsBreakCharacter(separator)) {
        std::vector<char16_t> characters(textPtr(), textPtr() + m_characterCount);
        if (separator)
            characters.push_back(separator);
        if (!otherEmpty)
            characters.insert(characters.end(), other->textPtr(), other->textPtr() + other->characterCount());
        setContents(characters.data(), std::uint32_t(characters.size()), {});
        return;
    }
    Ref<KRWPStorage> result = temporaryStorageOf(*this, paragraphStyle);
    if (!result)
        return;
    KRSStylesheet* stylesheet = paragraphStyle->stylesheet();
    if (result->changeTrackingHasChanges()) {
        if (Ref<KRWPStorage> copy = result->copyWithStylesheet(stylesheet, nullptr, services, services))
            result = copy;
    }
    result->stopTrackingChanges();
    if (separator) {
        Ref<KRWPStorage> addition = KRWPStorage::create(stylesheet, KRWPStorageKindCell, QString(QChar(separator)));
        addition->setVisibleParagraphStyle(paragraphStyle, {0, 1});
        if (KRWPIsBreakCharacter(separator))
            addition->setVisibleParagraphStyle(otherParagraphStyle, {1, 0});
        appendStorage(*result, *addition);
    }
    if (!otherEmpty) {
        Ref<KRWPTextCell> source = KRWPTextCell::create();
        source->setContentsCopiedFrom(*other);
        Ref<KRWPStorage> addition = source->createStorageFromCellContents(otherParagraphStyle, services);
        if (addition) {
            if (result->length() == 0)
                result = addition;
            else
                appendStorage(*result, *addition);
        }
    }
    // The result holds this cell's objects in its tables: the old block can go.
    clearIsInflated();
    result->deflateToWPTextCell(this);
}

void KRWPTextCell::setContentsCopiedFrom(const KRWPTextCell& other)
{
    std::vector<KRWPTextCellAttribute> records(other.attributes(), other.attributes() + other.attributeCount());
    for (const KRWPTextCellAttribute& record : records) {
        if (!record.object)
            continue;
        record.object->retain();
        if (holdsUse(record))
            adjustUse(record.object, +1);
    }
    setContents(other.textPtr(), other.characterCount(), records);
}

// ---- drawing and measuring ---------------------------------------------------------------------

bool KRWPTextCell::canUseFastMeasure(KRWPParagraphStyle* paragraphStyle) const
{
    if (m_attributeCount > 0 || !paragraphStyle || !paragraphStyle->canUseFastMeasure())
        return false;
    return std::find(textPtr(), textPtr() + m_characterCount, u'\t') == textPtr() + m_characterCount;
}

bool KRWPTextCell::canUseFastDraw(KRWPParagraphStyle* paragraphStyle) const
{
    if (m_attributeCount > 0 || !paragraphStyle || !paragraphStyle->canUseFastDraw())
        return false;
    if (std::find(textPtr(), textPtr() + m_characterCount, u'\t') != textPtr() + m_characterCount)
        return false;
    Ref<Font> font = KRWPFastFindFontForStyle(nullptr, paragraphStyle, 100);
    return font && KRWPFontCoversAllCharactersInText(*font, textPtr(), m_characterCount);
}

void KRWPTextCell::fastDrawInBoundsRect(const Rect& bounds, const Rect& updateRect, KRWPLayoutStyle* layoutStyle,
                                        KRWPParagraphStyle* paragraphStyle, float scaledAntiAliasThreshold) const
{
    (void)updateRect;
    const Ref<Object> value = layoutStyle ? layoutStyle->valueForProperty(KRWPVerticalAlignmentProperty()) : Ref<Object>();
    const auto* alignment = dynamic_cast<const Number*>(value.get());
    KRWPDrawFastTextWithAlignments(textPtr(), m_characterCount, bounds, paragraphStyle, 0,
                                   alignment ? alignment->intValue() : 0, scaledAntiAliasThreshold);
}

void KRWPTextCell::drawInWPFrame(KRWPFrame* frame, const Rect& bounds, const Rect& updateRect,
                                 KRWPLayoutStyle* layoutStyle, KRSStyle* paragraphStyle, KRRCanvas* canvas)
{
    if (!frame)
        return;
    inflateIntoWPFrame(frame, layoutStyle, paragraphStyle);
    drawInInflatedWPFrame(frame, bounds, updateRect, canvas);
    discardedInflationFromWPFrame(frame);
}

void KRWPTextCell::drawInInflatedWPFrame(KRWPFrame* frame, const Rect& bounds, const Rect& updateRect,
                                         KRRCanvas* canvas) const
{
    GraphicsContext* context = GraphicsContext::current();
    if (!frame || !context)
        return;
    frame->setSize(bounds.size);
    frame->layoutWithFlags(16);
    context->translateCTM(bounds.origin.x, bounds.origin.y);
    Rect update = updateRect;
    update.origin.x -= bounds.origin.x;
    update.origin.y -= bounds.origin.y;
    frame->drawRect(update, nullptr, canvas, 3);
    context->translateCTM(-bounds.origin.x, -bounds.origin.y);
}

Ref<Set> KRWPTextCell::inspectableProperties()
{
    static const Ref<Set> keys = [] {
        Ref<MutableSet> set = MutableSet::make();
        set->unionSet(*KRWPParagraphStyle::defaultStyle()->properties());
        // Paragraph styles take the character style's pseudo-properties.
        set->unionSet(*KRWPCharacterStyle::pseudoProperties());
        set->unionSet(*KRWPListStyle::defaultStyle()->properties());
        for (const QString& key : KRWPListStyle::pseudoPropertyKeys())
            set->addObject(String::make(key));
        set->unionSet(*KRWPController::commonPseudoProperties());
        const Ref<String> layoutStyle = String::make(KRWPLayoutStyleProperty());
        const Ref<String> changeAttributes = String::make(KRWPChangeAttributes());
        set->removeObject(layoutStyle.get());
        set->removeObject(changeAttributes.get());
        return Ref<Set>(set);
    }();
    return keys;
}

Ref<Font> KRWPTextCell::fontWithParagraphStyle(KRWPParagraphStyle* paragraphStyle) const
{
    if (!paragraphStyle)
        return {};
    return paragraphStyle->fastFindFontForCharacterStyle(
        dynamic_cast<const KRSStyle*>(characterStyleAtCharIndex(0)), 100);
}

void KRWPTextCell::fontsWithParagraphStyle(KRWPParagraphStyle* paragraphStyle, MutableSet& set) const
{
    if (!paragraphStyle)
        KRU_FAIL("Nil paragraph style");
    const KRWPTextCellAttribute* records = attributes();
    bool sawCharacterStyle = false;
    bool sawParagraph = false;
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        if (records[i].kind != kCharacterStyleKind)
            continue;
        sawCharacterStyle = true;
        const std::uint32_t start = records[i].offset;
        const std::uint32_t end = i + 1 < m_attributeCount && records[i + 1].kind == kCharacterStyleKind
            ? records[i + 1].offset
            : m_characterCount;
        std::uint32_t c = start;
        do {
            Range run;
            auto* style = dynamic_cast<KRWPParagraphStyle*>(paragraphStyleAtCharIndex(c, &run, paragraphStyle));
            if (style)
                smartAddObject(set, style->fastFindFontForCharacterStyle(dynamic_cast<const KRSStyle*>(records[i].object), 100));
            if (run.end() <= c)
                break;
            c = run.end();
        } while (c < end);
    }
    if (sawCharacterStyle)
        return;
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        if (records[i].kind != kParagraphKind)
            continue;
        sawParagraph = true;
        if (auto* style = dynamic_cast<KRWPParagraphStyle*>(records[i].object))
            if (Ref<Font> font = style->fastFindFontForCharacterStyle(nullptr, 100))
                set.addObject(font);
    }
    if (!sawParagraph && paragraphStyle)
        if (Ref<Font> font = paragraphStyle->fastFindFontForCharacterStyle(nullptr, 100))
            set.addObject(font);
}

// ---- property values -----------------------------------------------------------------------------

namespace {

Ref<Object> valueOf(const Object* style, const QString& key)
{
    const auto* styled = dynamic_cast<const KRSStyle*>(style);
    return styled ? styled->valueForProperty(key) : nullptr;
}

KRWPListStyle* listStyleOf(const Object* paragraphStyle)
{
    Ref<Object> list = valueOf(paragraphStyle, KRWPListStyleProperty());
    // The style keeps the list style, so a plain pointer outlives this call.
    return dynamic_cast<KRWPListStyle*>(list.get());
}

bool isListStyleKey(const QString& key, const KRWPListStyle* listStyle)
{
    if (!listStyle)
        return false;
    Ref<Set> keys = listStyle->properties();
    return keys && keys->containsObject(String::make(key).get());
}

bool isListPseudoKey(const QString& key)
{
    return KRWPListStyle::pseudoPropertyKeys().contains(key);
}

Ref<Object> listLevelValue(const KRWPListStyle* listStyle, const QString& key, std::uint32_t level)
{
    if (!listStyle)
        return nullptr;
    Ref<KRWPListLevel> listLevel = listStyle->listLevelForLevel(level);
    return listLevel ? listLevel->valueForProperty(key) : nullptr;
}

} // namespace

Ref<Object> KRWPTextCell::valueForProperty(const QString& key, KRSStyle* cellParagraphStyle) const
{
    Object* characterStyle = characterStyleAtCharIndex(0);
    if (characterStyle && KRWPCharacterStyle::characterPropertyKeys().contains(key)) {
        if (Ref<Object> value = valueOf(characterStyle, key))
            return value;
    }
    if (KRWPCharacterStyle::characterPropertyKeys().contains(key) || KRWPParagraphStyle::paragraphPropertyKeys().contains(key))
        return valueOf(cellParagraphStyle, key);
    if (key == KRWPParagraphStyleProperty())
        return Ref<Object>::retain(cellParagraphStyle);
    if (key == KRWPCharacterStyleProperty())
        return Ref<Object>::retain(characterStyle);
    KRWPListStyle* listStyle = listStyleOf(cellParagraphStyle);
    if (key == KRWPListStyleProperty())
        return Ref<Object>::retain(listStyle);
    if (isListStyleKey(key, listStyle))
        return valueOf(listStyle, key);
    const bool firstIsParagraph = hasParagraphAttribute();
    const std::uint32_t level = firstIsParagraph ? attributes()[0].level() : 0;
    if (isListPseudoKey(key))
        return listLevelValue(listStyle, key, level);
    if (key == KRWPListLevelProperty())
        return Number::fromUnsignedInt(level + 1);
    if (key == KRWPListIsContinuousProperty())
        return Number::fromBool(!(firstIsParagraph && (attributes()[0].flags() & 1)));
    if (key == KRWPParagraphStrokeColor() || key == KRWPParagraphStrokeThickness()) {
        Ref<Object> value = valueOf(cellParagraphStyle, KRWPStrokeProperty());
        auto* stroke = dynamic_cast<KRRStroke*>(value.get());
        if (!stroke)
            return nullptr;
        if (key == KRWPParagraphStrokeColor())
            return stroke->color();
        return Number::fromFloat(stroke->width());
    }
    KRU_FAIL("Unhandled property: %@", key);
    return nullptr;
}

void KRWPTextCell::valuesForProperty(const QString& key, MutableSet& set, KRSStyle* cellParagraphStyle) const
{
    auto add = [&set](const Ref<Object>& value) {
        if (value)
            set.addObject(value);
    };
    if (m_attributeCount == 0) {
        add(valueForProperty(key, cellParagraphStyle));
        return;
    }
    const KRWPTextCellAttribute* records = attributes();
    const bool paragraphRecords = hasParagraphAttribute();
    auto forEachParagraphRecord = [&](const std::function<void(const KRWPTextCellAttribute&)>& body) {
        for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
            if (records[i].kind == kParagraphKind)
                body(records[i]);
        }
    };
    if (key == KRWPParagraphStyleProperty()) {
        add(paragraphRecords ? Ref<Object>(Null::ref()) : Ref<Object>::retain(cellParagraphStyle));
        return;
    }
    if (key == KRWPCharacterStyleProperty()) {
        for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
            if (records[i].kind == kCharacterStyleKind)
                add(Ref<Object>::retain(records[i].object));
        }
        return;
    }
    if (key == KRWPListLevelProperty()) {
        if (!paragraphRecords)
            add(valueForProperty(key, cellParagraphStyle));
        else
            forEachParagraphRecord([&](const KRWPTextCellAttribute& r) { add(Number::fromUnsignedInt(r.level() + 1)); });
        return;
    }
    if (key == KRWPListStyleProperty() || isListPseudoKey(key) || isListStyleKey(key, listStyleOf(cellParagraphStyle))) {
        if (!paragraphRecords) {
            add(valueForProperty(key, cellParagraphStyle));
            return;
        }
        forEachParagraphRecord([&](const KRWPTextCellAttribute& r) {
            KRWPListStyle* listStyle = listStyleOf(r.object);
            if (key == KRWPListStyleProperty())
                add(Ref<Object>::retain(listStyle));
            else if (isListPseudoKey(key))
                add(listLevelValue(listStyle, key, r.level()));
            else
                add(valueOf(listStyle, key));
        });
        return;
    }
    if (key == KRWPListIsContinuousProperty()) {
        add(valueForProperty(key, cellParagraphStyle));
        return;
    }
    bool sawCharacterStyle = false;
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        if (records[i].kind != kCharacterStyleKind)
            continue;
        sawCharacterStyle = true;
        if (Ref<Object> value = valueOf(records[i].object, key)) {
            add(value);
            continue;
        }
        // Without a value of its own the run shows its paragraphs' values.
        const std::uint32_t end = i + 1 < m_attributeCount && records[i + 1].kind == kCharacterStyleKind
            ? records[i + 1].offset
            : m_characterCount;
        std::uint32_t c = records[i].offset;
        do {
            Range run;
            add(valueOf(paragraphStyleAtCharIndex(c, &run, cellParagraphStyle), key));
            if (run.max() <= c)
                break;
            c = run.max();
        } while (c < end);
    }
    if (sawCharacterStyle)
        return;
    if (!paragraphRecords) {
        add(valueForProperty(key, cellParagraphStyle));
        return;
    }
    forEachParagraphRecord([&](const KRWPTextCellAttribute& r) { add(valueOf(r.object, key)); });
}

namespace {

const Dictionary* givenMap(const Dictionary* map)
{
    return map && map->count() > 0 ? map : nullptr;
}

/// The number as an integer; `fallback` for anything else.
int intOf(const Ref<Object>& value, int fallback)
{
    auto* number = dynamic_cast<Number*>(value.get());
    return number ? number->intValue() : fallback;
}

} // namespace

Ref<KRSStyle> KRWPTextCell::setValuesForParProperties(const Dictionary* paragraphProperties,
                                                      const Dictionary* characterProperties,
                                                      const Dictionary* listProperties,
                                                      const Dictionary* pseudoProperties, KRSStyle* cellParagraphStyle)
{
    const Dictionary* par = givenMap(paragraphProperties);
    const Dictionary* chars = givenMap(characterProperties);
    const Dictionary* list = givenMap(listProperties);
    const Dictionary* pseudo = givenMap(pseudoProperties);
    if (!par && !chars && !list && !pseudo)
        return nullptr;
    Ref<Object> firstBefore = Ref<Object>::retain(paragraphStyleAtCharIndex(0, nullptr, cellParagraphStyle));

    Ref<Object> levelDelta, level, continuous, tabAdd, tabRemove, newParagraphStyle, strokeColor, strokeThickness;
    if (pseudo) {
        Ref<Object> characterStyle = pseudo->objectForKey(KRWPCharacterStyleProperty());
        if (characterStyle && m_characterCount > 0) {
            if (Ref<KRWPStorage> temporary = temporaryStorageOf(*this, cellParagraphStyle)) {
                const Range all{0, temporary->length()};
                if (characterStyle.get() == Null::null())
                    temporary->removeObject(kCharacterTable, all);
                else if (auto* style = dynamic_cast<KRSStyle*>(characterStyle.get()))
                    temporary->addObject(style, kCharacterTable, all);
                temporary->deflateToWPTextCell(this);
            }
        }
        levelDelta = pseudo->objectForKey(KRWPListLevelDeltaProperty());
        level = pseudo->objectForKey(KRWPListLevelProperty());
        continuous = pseudo->objectForKey(KRWPListIsContinuousProperty());
        tabAdd = pseudo->objectForKey(KRWPTabAddProperty());
        tabRemove = pseudo->objectForKey(KRWPTabRemoveProperty());
        newParagraphStyle = pseudo->objectForKey(KRWPParagraphStyleProperty());
        strokeColor = pseudo->objectForKey(KRWPParagraphStrokeColor());
        strokeThickness = pseudo->objectForKey(KRWPParagraphStrokeThickness());
    }
    const bool levelChange = levelDelta || level;

    // Values that differ by paragraph need a paragraph record to hold them.
    if ((pseudo || levelChange) && !hasParagraphAttribute() && cellParagraphStyle) {
        std::vector<KRWPTextCellAttribute> records;
        records.push_back({0, std::uint8_t(kParagraphKind), 0, 0, cellParagraphStyle});
        records.insert(records.end(), attributes(), attributes() + m_attributeCount);
        for (const KRWPTextCellAttribute& record : records) {
            if (!record.object)
                continue;
            record.object->retain();
            if (holdsUse(record))
                adjustUse(record.object, +1);
        }
        const std::vector<char16_t> characters(textPtr(), textPtr() + m_characterCount);
        const std::uint32_t flags = m_flags;
        setContents(characters.data(), std::uint32_t(characters.size()), records);
        m_flags = flags;
    }

    KRSStylesheet* stylesheet = cellParagraphStyle ? cellParagraphStyle->stylesheet() : nullptr;
    KRWPTextCellAttribute* records = mutableAttributes();
    bool firstParagraph = true;
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        KRWPTextCellAttribute& record = records[i];
        if (record.kind != kParagraphKind)
            continue;
        const bool first = firstParagraph;
        firstParagraph = false;
        auto* style = dynamic_cast<KRSStyle*>(record.object);
        Ref<KRSStyle> replacement = Ref<KRSStyle>::retain(style);
        Ref<MutableDictionary> variation = MutableDictionary::make();

        const std::uint32_t oldLevel = record.level();
        std::uint32_t newLevel = oldLevel;
        if (levelDelta)
            newLevel = std::uint32_t(std::clamp(int(oldLevel) + intOf(levelDelta, 0), 0, 8));
        else if (level)
            newLevel = std::uint32_t(std::clamp(intOf(level, 1) - 1, 0, 8));
        std::uint32_t flags = record.flags();
        if (levelChange) {
            if (KRWPListStyle* listStyle = listStyleOf(style)) {
                if (Ref<KRSStyle> varied = listStyle->createVariationForNewLevel(newLevel, oldLevel))
                    variation->setObject(Ref<Object>(varied), KRWPListStyleProperty());
            }
        }
        if (pseudo && continuous) {
            if (intOf(continuous, 1) != 0)
                flags &= ~1u;
            else if (first)
                flags |= 1u;
        }
        record.levelAndFlags = KRWPTextCellAttribute::packLevelAndFlags(newLevel, flags);

        if (auto* given = dynamic_cast<KRSStyle*>(newParagraphStyle.get()))
            replacement = Ref<KRSStyle>::retain(given);
        if (replacement && (strokeColor || strokeThickness)) {
            Ref<Object> current = replacement->valueForProperty(KRWPStrokeProperty());
            if (auto* stroke = dynamic_cast<KRRStroke*>(current.get())) {
                Ref<KRRStroke> changed = objectCast<KRRStroke>(stroke->copy());
                if (changed) {
                    if (auto* color = dynamic_cast<Color*>(strokeColor.get()))
                        changed->setColor(color);
                    if (strokeThickness)
                        changed->setWidth(float(dynamic_cast<Number*>(strokeThickness.get())
                                                    ? static_cast<Number*>(strokeThickness.get())->doubleValue()
                                                    : changed->width()));
                    variation->setObject(Ref<Object>(changed), KRWPStrokeProperty());
                }
            }
        }
        if (replacement && par) {
            const KRSStyle* const styles[] = {replacement.get()};
            Ref<Dictionary> converted = KRWPController::convertSpecialCharacterProperties(*par, styles, 1, false);
            Ref<Array> keys = converted->allKeys();
            for (std::uint32_t k = 0; keys && k < keys->count(); ++k) {
                Ref<Object> key = keys->objectAtIndex(k);
                variation->setObject(converted->objectForKey(key.get()), key);
            }
        }
        if (replacement && list && stylesheet) {
            if (KRWPListStyle* listStyle = listStyleOf(replacement.get())) {
                if (Ref<KRSStyle> varied = listStyle->variationWithProperties(*list, newLevel, replacement.get(), stylesheet))
                    variation->setObject(Ref<Object>(varied), KRWPListStyleProperty());
            }
        }
        if (replacement && stylesheet && variation->count() > 0) {
            if (Ref<KRSStyle> varied = stylesheet->variationOfStyle(replacement.get(), variation.get(), false))
                replacement = varied;
        }
        if (auto* paragraphStyle = dynamic_cast<KRWPParagraphStyle*>(replacement.get())) {
            if (auto* tab = dynamic_cast<KRWPTab*>(tabAdd.get())) {
                if (Ref<KRSStyle> withTab = paragraphStyle->addTab(tab, false))
                    replacement = withTab;
            }
        }
        if (auto* paragraphStyle = dynamic_cast<KRWPParagraphStyle*>(replacement.get())) {
            float location = -1;
            if (auto* tab = dynamic_cast<KRWPTab*>(tabRemove.get()))
                location = tab->position();
            else if (auto* number = dynamic_cast<Number*>(tabRemove.get()))
                location = float(number->doubleValue());
            if (location >= 0) {
                if (Ref<KRSStyle> withoutTab = paragraphStyle->removeTabAtLocation(location, false))
                    replacement = withoutTab;
            }
        }
        if (replacement && replacement.get() != record.object) {
            Object* old = record.object;
            replacement->retain();
            adjustUse(replacement.get(), +1);
            record.object = replacement.get();
            if (old) {
                adjustUse(old, -1);
                old->release();
            }
        }
    }

    if (chars && stylesheet) {
        for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
            KRWPTextCellAttribute& record = records[i];
            if (record.kind != kCharacterStyleKind)
                continue;
            auto* characterStyle = dynamic_cast<KRSStyle*>(record.object);
            auto* paragraphStyle = dynamic_cast<KRSStyle*>(paragraphStyleAtCharIndex(record.offset, nullptr, cellParagraphStyle));
            if (!paragraphStyle)
                continue;
            const KRSStyle* const styles[] = {characterStyle, paragraphStyle};
            Ref<Dictionary> converted = KRWPController::convertSpecialCharacterProperties(
                *chars, characterStyle ? styles : styles + 1, characterStyle ? 2 : 1, false);
            Ref<KRSStyle> varied =
                KRWPVariationOfCharacterStyle(*stylesheet, characterStyle, paragraphStyle, converted.get(), false);
            if (!varied || varied.get() == record.object)
                continue;
            Object* old = record.object;
            varied->retain();
            record.object = varied.get();
            if (old)
                old->release();
        }
    }

    Object* firstAfter = paragraphStyleAtCharIndex(0, nullptr, cellParagraphStyle);
    return firstAfter != firstBefore.get() ? Ref<KRSStyle>::retain(dynamic_cast<KRSStyle*>(firstAfter)) : nullptr;
}

// ---- document membership and stylesheets --------------------------------------------------------

namespace {

bool isDocumentObjectKind(std::uint32_t kind)
{
    return kind != 0 && kind != 1 && kind != 11 && kind != 13 && kind != 17;
}

template <class Visit>
void forEachDocumentObject(const KRWPTextCell& cell, Visit visit)
{
    for (std::uint32_t i = 0; i < cell.attributeCount(); ++i) {
        const KRWPTextCellAttribute& record = cell.attributeAtIndex(i);
        if (!record.object || !isDocumentObjectKind(record.kind))
            continue;
        if (auto* member = dynamic_cast<KRUDocumentObject*>(record.object))
            visit(*member);
    }
}

} // namespace

void KRWPTextCell::willBeAddedToDocument(Object* document, Object* context)
{
    if (auto* added = dynamic_cast<KRUAddedToDocumentContext*>(context); added && added->syncChanges())
        pSyncChangeTrackingSessionsWithDocument(document);
    forEachDocumentObject(*this, [&](KRUDocumentObject& o) { o.willBeAddedToDocument(document, context); });
}

void KRWPTextCell::wasAddedToDocument(Object* document, Object* context)
{
    forEachDocumentObject(*this, [&](KRUDocumentObject& o) { o.wasAddedToDocument(document, context); });
}

void KRWPTextCell::willBeRemovedFromDocument(Object* document)
{
    forEachDocumentObject(*this, [&](KRUDocumentObject& o) { o.willBeRemovedFromDocument(document); });
}

void KRWPTextCell::wasRemovedFromDocument(Object* document)
{
    forEachDocumentObject(*this, [&](KRUDocumentObject& o) { o.wasRemovedFromDocument(document); });
}

void KRWPTextCell::incrementOrphanCount()
{
    for (std::uint32_t i = 0; i < m_attributeCount; ++i)
        if (IsUsageCountingAttribute(attributes()[i].kind))
            if (KRUCountedDocumentObject* c = counted(attributes()[i].object))
                c->incrementOrphanCount();
}

void KRWPTextCell::decrementOrphanCount()
{
    for (std::uint32_t i = 0; i < m_attributeCount; ++i)
        if (IsUsageCountingAttribute(attributes()[i].kind))
            if (KRUCountedDocumentObject* c = counted(attributes()[i].object))
                c->decrementOrphanCount();
}

void KRWPTextCell::adoptStylesheet(KRSStylesheet* stylesheet, KRUPointerKeyDictionary* styleMap)
{
    if (!styleMap) {
        KRU_FAIL("Must supply a styleMap");
        return;
    }
    KRWPTextCellAttribute* records = mutableAttributes();
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        KRWPTextCellAttribute& record = records[i];
        if (!record.object)
            continue;
        const bool isStyleRecord = record.kind == kParagraphKind || record.kind == kCharacterStyleKind
            || record.kind == kParagraphBackupKind;
        if (isStyleRecord && dynamic_cast<KRSStyle*>(record.object)) {
            Ref<Object> mapped = styleMap->objectForKey(record.object);
            if (!mapped)
                KRU_FAIL("failed to find style in stylemap");
            Object* old = record.object;
            record.object = mapped.get();
            if (record.object) {
                record.object->retain();
                if (holdsUse(record))
                    adjustUse(record.object, +1);
            }
            if (isParagraphKind(record.kind))
                adjustUse(old, -1);
            old->release();
        } else if (auto* user = dynamic_cast<KRWPUsageCountedObject*>(record.object)) {
            user->adoptStylesheet(stylesheet, styleMap);
        }
    }
}

bool KRWPTextCell::needsFullCopy(KRSStylesheet* stylesheet, bool acceptChanges) const
{
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        const KRWPTextCellAttribute& record = attributes()[i];
        const std::uint32_t kind = record.kind;
        if (!record.object || kind == 9 || kind == 10)
            continue;
        if (kind == kParagraphKind || kind == kCharacterStyleKind || kind == kParagraphBackupKind) {
            const auto* style = dynamic_cast<const KRSStyle*>(record.object);
            if (style && style->stylesheet() != stylesheet)
                return true;
            continue;
        }
        if (acceptChanges && IsChangeKind(kind))
            return true;
        if (!dynamic_cast<const KRWPSmartField*>(record.object) && !dynamic_cast<const KRWPChange*>(record.object))
            return true;
    }
    return false;
}

Ref<KRWPTextCell> KRWPTextCell::copyWithStylesheet(KRSStylesheet* stylesheet, KRSStyle* paragraphStyle,
                                                   bool clearCharacterStyles, KRUTextServices* sourceServices,
                                                   KRUTextServices* targetServices, bool acceptChanges) const
{
    if (!paragraphStyle || stylesheet != paragraphStyle->stylesheet()) {
        KRU_FAIL("copyWithStylesheet only supported in the same stylesheet for now.");
        return {};
    }
    if (needsFullCopy(stylesheet, acceptChanges)) {
        Ref<KRWPTextCell> copy = create();
        auto* self = const_cast<KRWPTextCell*>(this);
        // The temporary text stands in the cell's own stylesheet, so that the storage copy maps
        // styles of another stylesheet into the target one.
        auto* own = dynamic_cast<KRSStylesheet*>(pStylesheet());
        Ref<KRWPStorage> temporary = KRWPStorage::create(own ? own : stylesheet, KRWPStorageKindCell);
        self->inflateIntoWPStorage(temporary.get(), paragraphStyle);
        Ref<KRWPStorage> full = temporary->copyWithStylesheet(stylesheet, nullptr, sourceServices, targetServices);
        self->discardedInflationFromWPStorage(temporary.get());
        if (!full)
            return {};
        // Changes are accepted only when asked: the other copies keep them.
        if (acceptChanges && full->changeTrackingHasChanges())
            acceptAllChangesOf(*full, targetServices);
        if (clearCharacterStyles)
            full->removeObject(kCharacterTable, {0, full->length()});
        full->deflateToWPTextCell(copy.get());
        return copy;
    }
    Ref<KRWPTextCell> copy = create();
    std::vector<KRWPTextCellAttribute> records(attributes(), attributes() + m_attributeCount);
    for (KRWPTextCellAttribute& record : records) {
        if (!record.object)
            continue;
        const std::uint32_t kind = record.kind;
        const bool shared = kind == 0 || kind == 1 || kind == 9 || kind == 10 || kind == 11;
        if (!shared) {
            if (auto* field = dynamic_cast<KRWPSmartField*>(record.object)) {
                Ref<KRWPSmartField> fieldCopy = field->copyWithStylesheet(stylesheet, nullptr);
                if (fieldCopy) {
                    record.object = fieldCopy.get();
                    record.object->retain();
                    continue;
                }
            }
            // A change belongs to one text: the copy gets its own, with the copy as its parent.
            if (auto* change = dynamic_cast<KRWPChange*>(record.object)) {
                Ref<KRWPChange> changeCopy = change->copyWithStylesheet(stylesheet, nullptr);
                if (changeCopy) {
                    record.object = changeCopy.get();
                    record.object->retain();
                    continue;
                }
            }
        }
        record.object->retain();
        if (holdsUse(record))
            adjustUse(record.object, +1);
    }
    copy->setContents(textPtr(), m_characterCount, records);
    copy->m_flags = m_flags & ~kFlagInflated;
    if (clearCharacterStyles)
        copy->p_internalClearCharacterStylesForCopy();
    return copy;
}

// ---- more questions -----------------------------------------------------------------------------

bool KRWPTextCell::hasAutoUpdateSmartFields() const
{
    for (std::uint32_t i = 0; i < m_attributeCount; ++i)
        if (const auto* field = dynamic_cast<const KRWPSmartField*>(attributes()[i].object); field && field->autoUpdate())
            return true;
    return false;
}

bool KRWPTextCell::hasLocalizableSmartFields() const
{
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        if (!IsSmartFieldKind(attributes()[i].kind))
            continue;
        if (const auto* field = dynamic_cast<const KRWPSmartField*>(attributes()[i].object); field && field->isLocalizable())
            return true;
    }
    return false;
}

bool KRWPTextCell::hasHyperlink() const
{
    for (std::uint32_t i = 0; i < m_attributeCount; ++i)
        if (dynamic_cast<const KRWPHyperlinkField*>(attributes()[i].object))
            return true;
    return false;
}

bool KRWPTextCell::hasAccessibleChanges() const
{
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        if (!IsChangeKind(attributes()[i].kind))
            continue;
        if (const auto* change = dynamic_cast<const KRWPChange*>(attributes()[i].object); change && change->visibleUI())
            return true;
    }
    return false;
}

void KRWPTextCell::showHideAllDeletedTextChanges(bool show)
{
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        const KRWPTextCellAttribute& record = attributes()[i];
        if (record.kind == kParagraphKind)
            KRU_FAIL("-[KRWPTextCell showHideAllDeletedTextChanges] doesn't handle hidden breaks!");
        if (!IsChangeKind(record.kind))
            continue;
        if (auto* change = dynamic_cast<KRWPChange*>(record.object))
            change->setHidden(!show);
    }
}

bool KRWPTextCell::canClearStyleOverridesInStylesheet(KRSStylesheet* stylesheet, KRSStyle* cellParagraphStyle) const
{
    if (!cellParagraphStyle)
        raiseException(ExceptionName::InternalInconsistency,
                       QStringLiteral("[%1 %2] default paragraph style is nil.")
                           .arg(QStringLiteral("KRWPTextCell"),
                                QStringLiteral("canClearStyleOverridesInStylesheet:paragraphStyle:")));
    const bool ownStylesheet = stylesheet == cellParagraphStyle->stylesheet();
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        const KRWPTextCellAttribute& record = attributes()[i];
        if (record.kind == kCharacterStyleKind)
            return true;
        if (record.kind != kParagraphKind)
            continue;
        auto* style = dynamic_cast<KRSStyle*>(record.object);
        if (ownStylesheet) {
            if (style != cellParagraphStyle)
                return true;
        } else if (style
                   && (style->isIdentified() || style->parent() != cellParagraphStyle || style->overridesAnyProperty())) {
            return true;
        }
    }
    return false;
}

// ---- spelling and orphaned styles ---------------------------------------------------------------

bool KRWPTextCell::needsInflationForSpellCheck(const QString& language) const
{
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        const KRWPTextCellAttribute& record = attributes()[i];
        if (record.kind > kCharacterStyleKind) {
            if (const auto* field = dynamic_cast<const KRWPSmartField*>(record.object)) {
                if (!field->editable())
                    return true;
            } else if (IsChangeKind(record.kind) && record.object) {
                return true;
            }
            continue;
        }
        const auto* style = dynamic_cast<const KRSStyle*>(record.object);
        if (!style)
            continue;
        Ref<Object> value = style->valueForProperty(KRWPLanguageProperty());
        if (const auto* string = dynamic_cast<const String*>(value.get()); string && string->string() != language)
            return true;
    }
    return false;
}

bool KRWPTextCell::checkAndFixOrphanedTextStylesGivenStylesheet(KRSStylesheet* stylesheet)
{
    KRWPTextCellAttribute* records = mutableAttributes();
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        KRWPTextCellAttribute& record = records[i];
        if (record.kind != kParagraphKind && record.kind != kCharacterStyleKind)
            continue;
        auto* orphan = dynamic_cast<KRSStyle*>(record.object);
        if (!orphan || orphan->stylesheet())
            continue;
        if (!stylesheet)
            return true;
        KRSStyle* parent = stylesheet->cascadedStyleWithIdentifier(orphan->parentIdentifier());
        Ref<KRSStyle> fallback;
        if (!parent) {
            const QString identifier = dynamic_cast<KRWPCharacterStyle*>(orphan)
                ? KRWPCharacterStyle::defaultStyleIdentifier()
                : dynamic_cast<KRWPParagraphStyle*>(orphan) ? KRWPParagraphStyle::defaultStyleIdentifier() : QString();
            if (identifier.isNull())
                return true;
            parent = stylesheet->styleWithIdentifier(identifier);
        }
        if (!parent)
            return true;
        Ref<MutableDictionary> overrides = orphan->propertyMap();
        Ref<KRSStyle> replacement = stylesheet->variationOfStyle(parent, overrides.get(), false);
        if (!replacement)
            return true;
        replacement->retain();
        if (holdsUse(record)) {
            adjustUse(replacement.get(), +1);
            adjustUse(orphan, -1);
        }
        record.object = replacement.get();
        orphan->release();
        return true;
    }
    return false;
}

Object* KRWPTextCell::nextNewerChangeAfter(const Object* object, std::uint32_t tableIndex, Range range) const
{
    const auto* given = dynamic_cast<const KRWPChange*>(object);
    const double after = given && given->date() ? given->date()->timeIntervalSinceReferenceDate() : 0;
    Object* best = nullptr;
    double bestDate = 0;
    for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
        const KRWPTextCellAttribute& record = attributes()[i];
        auto* change = dynamic_cast<KRWPChangeOfAttrs*>(record.object);
        if (!change || change == object || record.offset != range.location
            || !change->hasAttributeWithTableIndex(tableIndex, kChangeTrackTableClass) || !change->date())
            continue;
        const double date = change->date()->timeIntervalSinceReferenceDate();
        if (date <= after)
            continue;
        if (!best || date < bestDate) {
            best = change;
            bestDate = date;
        }
    }
    return best;
}
