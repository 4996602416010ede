#include "KRWPStorageArchiver.h"

#include "KRWPContentsArchiving.h"

#include "KRWPArchiveNames.h"
#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPChange.h"
#include "KRWPContentsArchiving.h"
#include "KRWPGlyphSelector.h"
#include "KRWPLayoutStyle.h"
#include "KRWPRangeVector.h"
#include "KRWPSection.h"
#include "KRWPSmartField.h"
#include "KRWPStorage.h"
#include "KRWPStyles.h"
#include "KRWPAttachment.h"
#include "KRWPWayPoint.h"
#include "KRWPWayPointInsertionPoint.h"
#include "KRWPWayPointSelectionRangeEnd.h"
#include "KRWPWayPointSelectionRangeStart.h"
#include "KRWPlibxmlUtils.h"

#include "KRSStyle.h"

#include "KRYSession.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLCodingAddition.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Array.h"
#include "Dictionary.h"
#include "Exception.h"
#include "MutableData.h"
#include "Value.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cstring>

const QString kKRWPArchivingMetaDataKey_WithoutChangeTracking = QStringLiteral("KRWPWithoutChangeTracking");
const QString kKRWPArchivingMetaDataKey_IncludeDeleted = QStringLiteral("KRWPIncludeDeleted");
const QString kKRWPArchivingMetaDataKey_SelectionDictionary = QStringLiteral("KRWPSelectionDictionary");
const QString kKRWPArchivingMetaDataKey_UTF8BufferData = QStringLiteral("KRWPUTF8BufferData");
const QString kKRWPArchivingMetaDataKey_UTF16BufferData = QStringLiteral("KRWPUTF16BufferData");

namespace {

bool isHiddenBreak(std::uint32_t c)
{
    return c >= 0x0F && c <= 0x11;
}

/// The vector without its first range.
KRWPRangeVector withoutFirst(const KRWPRangeVector& v)
{
    KRWPRangeVector rest;
    const auto& ranges = v.ranges();
    for (std::size_t i = 1; i < ranges.size(); ++i)
        rest.addRange(ranges[i]);
    return rest;
}

/// Encodes an object in the element: fields, attachments and changes with the storage archiver
/// at hand, anything else through its plain coding.
void encodeTextObject(Object* object, KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version,
                      KRWPStorageArchiver& storageArchiver)
{
    if (auto* field = dynamic_cast<KRWPSmartField*>(object)) {
        field->encodeWithXMLArchiver(archiver, node, version, &storageArchiver);
        return;
    }
    if (auto* attachment = dynamic_cast<KRWPAttachment*>(object)) {
        attachment->encodeWithXMLArchiver(archiver, node, version, &storageArchiver);
        return;
    }
    if (auto* change = dynamic_cast<KRWPChange*>(object)) {
        change->encodeWithXMLArchiver(archiver, node, version, &storageArchiver);
        return;
    }
    KRAXMLCodingRef coding(object);
    if (coding)
        coding->encodeWithXMLArchiver(archiver, node, version);
}

const char* elementNameForObject(const Object& object)
{
    const char* name = kraxmlNameForClass(kraClassForCoder(object));
    return name;
}

} // namespace

// ---- creation -----------------------------------------------------------------------------------

KRWPStorageArchiver::KRWPStorageArchiver(KRWPStorage& storage, KRAXMLArchiver& archiver, xmlNodePtr parentElement,
                                         const std::vector<Ref<KRWPWayPoint>>* wayPoints, bool maySplitFields,
                                         KRWPLayoutStyle* frameLayoutStyle)
    : mArchiver(archiver)
{
    mWPKind = storage.wpKind();
    mStorage = &storage;
    mStorageTables = storage.attributeTableContainer();
    mStorageLength = storage.length();
    mTotalLength = storage.totalLength();
    // Placeholder text is not the user's: only the empty final structure is written.
    if (storage.isPopulatedWithInstructionalText()) {
        mStorageLength = 0;
        mTotalLength = 0;
    }
    mFootnoteStorage = storage.footnoteStorage();
    mParentElement = parentElement;
    mFrameLayoutStyle = frameLayoutStyle;
    mDocumentVersion = archiver.documentVersion();
    mArchiveChanges = !archiver.metadataForKey(kKRWPArchivingMetaDataKey_WithoutChangeTracking);
    mSkipDeletedText = !mArchiveChanges && !archiver.metadataForKey(kKRWPArchivingMetaDataKey_IncludeDeleted);
    mPartialFieldsOK = maySplitFields;
    privateInit();

    if (mSkipDeletedText)
        return;
    std::vector<Range> selections;
    if (auto dictionary = objectCast<Dictionary>(archiver.metadataForKey(kKRWPArchivingMetaDataKey_SelectionDictionary))) {
        if (auto array = objectCast<Array>(dictionary->objectForKey(&storage))) {
            for (std::size_t i = 0; i < array->count(); ++i) {
                if (auto value = array->objectAtIndexAs<Value>(i))
                    selections.push_back(value->rangeValue());
            }
        }
    }
    if (!selections.empty()) {
        mHintForLayout = true;
        if (wayPoints)
            mWayPoints = *wayPoints;
        insertSelectionRanges(selections);
    } else if (wayPoints) {
        mHintForLayout = true;
        mWayPoints = *wayPoints;
    }
}

KRWPStorageArchiver::KRWPStorageArchiver(std::unique_ptr<KRWPAttributeTableContainer> cellTables,
                                         const char16_t* characters, std::uint32_t characterCount,
                                         KRAXMLArchiver& archiver, xmlNodePtr parentElement)
    : mArchiver(archiver)
{
    mWPKind = KRWPStorageKindCell;
    mOwnedTables = std::move(cellTables);
    mStorageTables = mOwnedTables.get();
    if (mStorageTables)
        mStorageTables->SetCharacterCount(characterCount);
    mStorageText = characters;
    mStorageLength = characterCount;
    mTotalLength = characterCount;
    mParentElement = parentElement;
    mDocumentVersion = archiver.documentVersion();
    mArchiveChanges = mDocumentVersion >= KRA09MinimumDocumentVersion
        && !archiver.metadataForKey(kKRWPArchivingMetaDataKey_WithoutChangeTracking);
    mSkipDeletedText = !mArchiveChanges && !archiver.metadataForKey(kKRWPArchivingMetaDataKey_IncludeDeleted);
    privateInit();
}

KRWPStorageArchiver::~KRWPStorageArchiver() = default;

Ref<MutableData> KRWPStorageArchiver::privateUnicodeConversionBufferWithKey(const QString& key, std::uint32_t byteLength)
{
    Ref<MutableData> buffer = objectCast<MutableData>(mArchiver.metadataForKey(key));
    if (!buffer || buffer->length() < qsizetype(byteLength)) {
        buffer = MutableData::make();
        buffer->setLength(byteLength);
        if (buffer->length() < qsizetype(byteLength))
            raiseException(ExceptionName::Generic,
                           QStringLiteral("*** -[KRWPStorageArchiver privateUnicodeConversionBufferWithKey:byteLength:]: "
                                          "memory allocation failed."));
        mArchiver.setMetadata(buffer, key);
    }
    return buffer;
}

void KRWPStorageArchiver::privateInit()
{
    mFirstCharIndexArchived = Range::NotFound;
    mUTF8Buf = privateUnicodeConversionBufferWithKey(kKRWPArchivingMetaDataKey_UTF8BufferData, kUTF8BufferLength);
    if (mStorage || mDocumentVersion < KRACurrentMinimumDocumentVersion)
        mUTF16Buf = privateUnicodeConversionBufferWithKey(kKRWPArchivingMetaDataKey_UTF16BufferData,
                                                          kWindowLength * 2);
    if (!mStorageTables)
        return;

    static constexpr std::uint32_t kFieldTableTypes[] = {kSmartFieldTable, kMergeFieldTable, kBookmarkTable,
                                                         kTOCTable, kCitationTable};
    for (std::uint32_t type : kFieldTableTypes) {
        KRWPAttributeTable* t = mStorageTables->TableAtIndex(type);
        if (t && t->Count() > 0)
            mSmartFieldTableIndices.push_back(type);
    }
    std::uint32_t count = 0;
    const std::uint32_t* annotations = mStorageTables->TableIndexesForClass(kAnnotationTableClass, &count);
    for (std::uint32_t i = 0; i < count; ++i)
        mSmartFieldTableIndices.push_back(annotations[i]);
    if (mSmartFieldTableIndices.size() > mStorageTables->TableCount())
        KRU_CFAIL("Table overrun");
    if (!mSmartFieldTableIndices.empty())
        mArchivedFields.reserve(128);

    const std::uint32_t* changes = mStorageTables->TableIndexesForChanges(&count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (KRWPAttributeTable* t = mStorageTables->TableAtIndex(changes[i]))
            mChangeTables.push_back(t);
    }
    if (mArchiveChanges) {
        if (!mChangeTables.empty()) {
            mArchivedChanges.reserve(32);
        } else {
            mArchiveChanges = false;
            mSkipDeletedText = false;
        }
    }
}

KRWPAttributeTable* KRWPStorageArchiver::table(std::uint32_t type) const
{
    return mStorageTables ? mStorageTables->TableAtIndex(type) : nullptr;
}

char16_t KRWPStorageArchiver::characterAt(std::uint32_t index) const
{
    if (index >= mStorageLength)
        return 0;
    return mStorageText ? mStorageText[index] : mStorage->characterAtIndex(index);
}

// ---- ranges -------------------------------------------------------------------------------------

Range KRWPStorageArchiver::PinRange(Range a, Range b)
{
    const std::uint64_t start = std::max<std::uint64_t>(a.location, b.location);
    const std::uint64_t end = std::min(a.end(), b.end());
    if (end > start)
        return {std::uint32_t(start), std::uint32_t(end - start)};
    if (b.end() <= a.location)
        return {a.location, 0};
    return {a.length == 0 ? a.location : a.max() - 1, 0};
}

bool KRWPStorageArchiver::writeAll()
{
    const bool ok = pWriteRange({0, mStorageLength});
    pFillInMissingAssociatedChanges();
    return ok;
}

bool KRWPStorageArchiver::writeRanges(const std::vector<Range>& ranges)
{
    bool ok = true;
    for (Range range : ranges) {
        ok = pWriteRange(range);
        if (!ok)
            break;
    }
    pFillInMissingAssociatedChanges();
    return ok;
}

xmlNodePtr KRWPStorageArchiver::frontElementNamed(xmlNodePtr* cache, xmlNsPtr ns, const char* name)
{
    if (!*cache) {
        *cache = FirstElementNamed(mParentElement, ns, name);
        if (!*cache)
            *cache = CreateNSElementAtFrontOrRaise(mParentElement, ns, name);
    }
    return *cache;
}

xmlNodePtr KRWPStorageArchiver::attachmentsElement()
{
    return frontElementNamed(&mAttachmentsElement, KeyrackNamespace, "attachments");
}

xmlNodePtr KRWPStorageArchiver::smartFieldsElement()
{
    return frontElementNamed(&mSmartFieldsElement, KeyrackNamespace, "fields");
}

xmlNodePtr KRWPStorageArchiver::citationsElementWithNamespace(xmlNsPtr ns, const char* name)
{
    return frontElementNamed(&mCitationsElement, ns, name);
}

void KRWPStorageArchiver::writeParagraphsInRange(Range range, xmlNodePtr element)
{
    KRWPRangeVector ranges(range);
    writeParagraphsInRanges(ranges, element);
}

bool KRWPStorageArchiver::pWriteRange(Range range)
{
    if (mFirstCharIndexArchived == Range::NotFound)
        mFirstCharIndexArchived = range.location;
    mArchiveRange = range;
    mLastSectionElement = mLastLayoutElement = mLastParagraphElement = nullptr;

    KRAXMLNSStackFrame frame;
    frame.ns = KeyrackNamespace;
    frame.previous = gKRAXMLNS_STACK_TOP;
    gKRAXMLNS_STACK_TOP = &frame;

    bool ok = true;
    try {
        writeChangesToElement(mParentElement);

        Range r = PinRange(range, {0, mTotalLength});
        KRWPRangeVector vector(r);
        if (mSkipDeletedText) {
            for (KRWPAttributeTable* t : mChangeTables) {
                for (std::uint32_t i = 0; i < t->Count(); ++i) {
                    auto* change = dynamic_cast<KRWPChange*>(t->ObjectAtIndex(i));
                    if (change && change->isDeletion())
                        vector.removeRange(t->IndexToCharacterRange(i));
                }
            }
            if (!vector.isEmpty())
                r = vector.superRange();
            else
                r = {r.location, 0};
        }

        KRWPAttributeTable* attachments = table(kAttachmentTable);
        if (attachments && attachments->CharacterRangeToIndexRangeForAttachments(r).length > 0) {
            mHasAttachmentsOrFootnotes = true;
            attachmentsElement();
        }
        KRWPAttributeTable* footnotes = table(kFootnoteAttachmentTable);
        if (footnotes) {
            const Range footnoteIndexes = footnotes->CharacterRangeToIndexRange(r);
            if (footnoteIndexes.length > 0) {
                writeFootnotesInRange(range, footnoteIndexes, mParentElement);
                mHasAttachmentsOrFootnotes = true;
            }
        }

        xmlNodePtr body = CreateNSElementOrRaise(mParentElement, KeyrackNamespace, "text-body");
        KRWPRangeVector blocks = vector;
        const std::uint32_t e = r.max();
        KRWPAttributeTable* sections = table(kSectionTable);
        KRWPAttributeTable* layouts = table(kLayoutStyleTable);
        if (sections && sections->Count() > 0) {
            if (mWPKind != KRWPStorageKindBody)
                KRU_CFAIL("Only main body text should have a section table");
            writeSectionsInRanges(blocks, body);
            writeEmptyFinalSectionAt(e, body, vector);
        } else if (mFrameLayoutStyle || (layouts && layouts->Count() > 0)) {
            writeLayoutsInRanges(blocks, body);
            writeEmptyFinalLayoutAt(e, body, vector);
        } else {
            writeParagraphsInRanges(blocks, body);
            writeEmptyFinalParagraphAt(e, body, vector);
        }
    } catch (const Exception&) {
        ok = false;
    }

    if (gKRAXMLNS_STACK_TOP != &frame)
        KRU_CFAIL("popped more namespaces than were pushed.");
    gKRAXMLNS_STACK_TOP = frame.previous;
    return ok;
}

void KRWPStorageArchiver::writeFootnotesInRange(Range range, Range footnoteIndexes, xmlNodePtr element)
{
    if (!mFootnoteStorage || mFootnoteStorage->length() == 0)
        return;
    Range text;
    if (range.location == 0 && range.length == mStorageLength) {
        text = {0, mFootnoteStorage->length()};
    } else {
        const Range first = mFootnoteStorage->calcFootnoteStorageTextRangeForFootnoteIndex(footnoteIndexes.location);
        if (first.location == Range::NotFound)
            return;
        const Range last = mFootnoteStorage->calcFootnoteStorageTextRangeForFootnoteIndex(
            footnoteIndexes.location + footnoteIndexes.length - 1);
        text = first;
        if (last.location != Range::NotFound && last.end() > first.end())
            text.length = last.max() - first.location;
    }
    if (text.length == 0)
        return;
    xmlNodePtr footnotes = FirstElementNamed(element, KeyrackNamespace, "footnotes");
    if (!footnotes)
        footnotes = CreateNSElementOrRaise(element, KeyrackNamespace, "footnotes");
    xmlNodePtr nested = FirstElementNamed(footnotes, KeyrackNamespace, "text-storage");
    const std::vector<Range> ranges{text};
    if (!nested) {
        nested = CreateNSElementOrRaise(footnotes, KeyrackNamespace, "text-storage");
        mArchiver.identifyObject(mFootnoteStorage, nested);
        mArchiver.addEncodedObject(mFootnoteStorage);
        mFootnoteStorage->encodeRanges(&ranges, mArchiver, nested);
        return;
    }
    // A later range adds its footnote text to the nested storage written already.
    KRWPStorageArchiver writer(*mFootnoteStorage, mArchiver, nested);
    if (!writer.writeRanges(ranges))
        raiseException(ExceptionName::Generic, QStringLiteral("Failed to archive WPStorage"));
}

// ---- way points ---------------------------------------------------------------------------------

std::uint32_t KRWPStorageArchiver::nextWayPointInRange(Range range)
{
    if (!mHintForLayout)
        return Range::NotFound;
    while (mCurrentWayPoint < mWayPoints.size() && mWayPoints[mCurrentWayPoint]->charIndex() < range.location)
        ++mCurrentWayPoint;
    if (mCurrentWayPoint >= mWayPoints.size())
        return Range::NotFound;
    const std::uint32_t index = mWayPoints[mCurrentWayPoint]->charIndex();
    return index < range.end() ? index : Range::NotFound;
}

std::uint32_t KRWPStorageArchiver::writeWayPointAt(std::uint32_t index, Range range, xmlNodePtr element)
{
    std::uint32_t next = nextWayPointInRange(range);
    while (next == index) {
        KRWPWayPoint* wayPoint = mWayPoints[mCurrentWayPoint].get();
        wayPoint->encodeInElement(CreateElementForClassOrRaise(wayPoint->objectClass(), element));
        ++mCurrentWayPoint;
        next = nextWayPointInRange(range);
    }
    return next;
}

void KRWPStorageArchiver::addSelectionObject(Ref<KRWPWayPoint> wayPoint, bool priority)
{
    const std::uint32_t index = wayPoint->charIndex();
    auto it = std::find_if(mWayPoints.begin(), mWayPoints.end(), [&](const Ref<KRWPWayPoint>& w) {
        return w->charIndex() > index || (priority && w->charIndex() == index);
    });
    mWayPoints.insert(it, std::move(wayPoint));
}

void KRWPStorageArchiver::insertSelectionRanges(const std::vector<Range>& ranges)
{
    for (Range range : ranges) {
        if (range.length > 0) {
            addSelectionObject(KRWPWayPointSelectionRangeStart::create(range.location), false);
            addSelectionObject(KRWPWayPointSelectionRangeEnd::create(range.max()), true);
        } else {
            addSelectionObject(KRWPWayPointInsertionPoint::create(range.location), false);
        }
    }
}

// ---- blocks -------------------------------------------------------------------------------------

KRWPStorageArchiver::Block KRWPStorageArchiver::pFindBreakBlock(KRWPAttributeTable* t, KRWPAttributeTable* k,
                                                                std::uint32_t a, const KRWPRangeVector& ranges,
                                                                std::uint32_t defaultEnd)
{
    Block block;
    if (!t)
        return block;
    std::uint32_t end = ranges.isEmpty() ? defaultEnd : ranges.right();
    std::uint32_t start = a;
    block.found = true;
    if (t->Count() > 0) {
        const std::uint32_t i = t->CharacterIndexToEffectiveIndex(a);
        block.table = t;
        block.index = 0;
        if (i != kNotFoundIndex) {
            start = t->OffsetAtIndex(i);
            std::uint32_t next = i + 1;
            end = next < t->Count() ? t->OffsetAtIndex(next) : mTotalLength;
            block.index = i;
            if (mSkipDeletedText) {
                // A paragraph whose break was deleted runs on into the next one.
                while (end < ranges.right() && end > 0 && !ranges.containsCharacterAtIndex(end - 1)) {
                    ++next;
                    end = next < t->Count() ? t->OffsetAtIndex(next) : ranges.right();
                }
            }
        }
    }
    if (k && k->Count() > 0) {
        if (!mSkipDeletedText) {
            std::uint32_t kIndex = 0;
            bool searched = true;
            if (a > k->OffsetAtIndex(0)) {
                const std::uint32_t found = k->CharacterIndexToEffectiveIndex(a - 1);
                if (found == kNotFoundIndex) {
                    searched = false;
                } else {
                    const std::uint32_t o = k->OffsetAtIndex(found) + 1;
                    if (start < o && o <= a) {
                        start = o;
                        block.table = k;
                        block.index = found;
                    }
                    kIndex = found + 1;
                }
            }
            if (searched && kIndex < k->Count()) {
                const std::uint32_t o = k->OffsetAtIndex(kIndex) + 1;
                if (a < o && o < end)
                    end = o;
            }
        } else if (start < a) {
            std::uint32_t v = indexOfFirstVisibleCharacterInRange({start, a - start});
            if (v == Range::NotFound)
                v = a;
            if (v != start) {
                const std::uint32_t found = k->CharacterIndexToEffectiveIndex(v - 1);
                if (found != kNotFoundIndex) {
                    const std::uint32_t o = k->OffsetAtIndex(found);
                    const std::uint32_t o1 = o + 1;
                    if (o < v && start < o1 && o1 <= a) {
                        start = o1;
                        block.table = k;
                        block.index = found;
                    }
                }
            }
        }
    }
    block.range = {start, end > start ? end - start : 0};
    return block;
}

Object* KRWPStorageArchiver::blockObject(const Block& block) const
{
    return block.table && block.index < block.table->Count() ? block.table->ObjectAtIndex(block.index) : nullptr;
}

std::uint32_t KRWPStorageArchiver::indexOfFirstVisibleCharacterInRange(Range range)
{
    if (range.location == Range::NotFound)
        return Range::NotFound;
    KRWPRangeVector visible(range);
    for (KRWPAttributeTable* t : mChangeTables) {
        for (std::uint32_t i = 0; i < t->Count(); ++i) {
            auto* change = dynamic_cast<KRWPChange*>(t->ObjectAtIndex(i));
            if (change && change->hidden())
                visible.removeRange(t->IndexToCharacterRange(i));
        }
    }
    return visible.isEmpty() ? Range::NotFound : visible.left();
}

xmlNodePtr KRWPStorageArchiver::createSectionElement(Object* section, xmlNodePtr parent, bool continuation)
{
    xmlNodePtr element = CreateNSElementOrRaise(parent, KeyrackNamespace, "section");
    mLastSectionElement = element;
    if (auto* s = dynamic_cast<KRWPSection*>(section))
        s->encodeWithXMLArchiver(mArchiver, element);
    if (continuation)
        SetBoolValueOfNSAttributeOrRaise(element, KeyrackNamespace, "cont", true);
    return element;
}

xmlNodePtr KRWPStorageArchiver::createLayoutElement(Object* style, xmlNodePtr parent, bool continuation)
{
    xmlNodePtr element = CreateNSElementOrRaise(parent, KeyrackNamespace, "layout");
    mLastLayoutElement = element;
    if (mFrameLayoutStyle)
        style = mFrameLayoutStyle;
    if (auto* s = dynamic_cast<KRSStyle*>(style))
        KRWPStyleArchiveForWP(*s, mArchiver, element, "style");
    if (continuation)
        SetBoolValueOfNSAttributeOrRaise(element, KeyrackNamespace, "cont", true);
    return element;
}

xmlNodePtr KRWPStorageArchiver::createParagraphElement(KRWPAttributeTable* t, std::uint32_t index, xmlNodePtr parent,
                                                       bool continuation)
{
    xmlNodePtr element = CreateNSElementOrRaise(parent, KeyrackNamespace, "p");
    mLastParagraphElement = element;
    if (t && index < t->Count()) {
        if (auto* style = dynamic_cast<KRSStyle*>(t->ObjectAtIndex(index)))
            KRWPStyleArchiveForWP(*style, mArchiver, element, "style");
        std::uint32_t flags = t->FlagsAtIndex(index);
        if (flags > 7) {
            KRULog(10, "Unknown bits in paragraph flags (0x%08x) will not be archived", flags);
            flags &= 7;
        }
        if (flags & 1)
            SetBoolValueOfNSAttributeOrRaise(element, KeyrackNamespace, "restart-list", true);
        if ((flags & 2) && mDocumentVersion >= kKRWPDocVersionOutlineCollapseArchived)
            SetBoolValueOfNSAttributeOrRaise(element, KeyrackNamespace, "outline-collapse", true);
        if ((flags & 4) && mDocumentVersion >= kKRWPDocVersionOutlineHiddenArchived)
            SetBoolValueOfNSAttributeOrRaise(element, KeyrackNamespace, "outline-hidden", true);
        const std::uint32_t level = t->LevelAtIndex(index);
        if (level != 0)
            SetIntValueOfNSAttributeOrRaise(element, KeyrackNamespace, "list-level", long(level));
    }
    if (continuation)
        SetBoolValueOfNSAttributeOrRaise(element, KeyrackNamespace, "cont", true);
    return element;
}

void KRWPStorageArchiver::writeSectionsInRanges(KRWPRangeVector& ranges, xmlNodePtr element)
{
    KRWPAttributeTable* sections = table(kSectionTable);
    KRWPAttributeTable* backup = table(kSectionBackupTable);
    while (!ranges.isEmpty()) {
        const Range f = ranges.ranges().front();
        if (f.length == 0) {
            ranges = withoutFirst(ranges);
            continue;
        }
        Block block = pFindBreakBlock(sections, backup, f.location, ranges, mTotalLength);
        Object* section = block.found ? blockObject(block) : nullptr;
        Range b = block.found ? block.range : Range{0, mTotalLength};
        if (b.end() <= f.location || b.location > f.location)
            b = f; // a damaged table must not stall the walk
        const bool continuation = !(b.location == f.location || f.location == mFirstCharIndexArchived);
        if (continuation)
            b = {f.location, b.max() - f.location};
        const Range p = PinRange(b, f);
        writeWayPointAt(p.location, b, element);
        xmlNodePtr sectionElement = createSectionElement(section, element, continuation);
        KRWPRangeVector inner = ranges.intersection(b);
        writeLayoutsInRanges(inner, sectionElement);
        ranges.removeRange(b);
    }
}

void KRWPStorageArchiver::writeLayoutsInRanges(KRWPRangeVector& ranges, xmlNodePtr element)
{
    KRWPAttributeTable* layouts = table(kLayoutStyleTable);
    KRWPAttributeTable* backup = table(kLayoutStyleBackupTable);
    while (!ranges.isEmpty()) {
        const Range f = ranges.ranges().front();
        if (f.length == 0) {
            ranges = withoutFirst(ranges);
            continue;
        }
        Block block = pFindBreakBlock(layouts, backup, f.location, ranges, mStorageLength);
        Object* style = block.found ? blockObject(block) : nullptr;
        Range b = block.found ? block.range : Range{0, mStorageLength};
        if (b.end() <= f.location || b.location > f.location)
            b = {f.location, std::max(f.length, b.max() > f.location ? b.max() - f.location : 0u)};
        const bool continuation = !(b.location == f.location || f.location == mFirstCharIndexArchived);
        if (continuation)
            b = {f.location, b.max() - f.location};
        const Range p = PinRange(b, f);
        writeWayPointAt(p.location, b, element);
        xmlNodePtr layoutElement = createLayoutElement(style, element, continuation);
        KRWPRangeVector inner = ranges.intersection(b);
        writeTOCFieldsInRanges(inner, layoutElement);
        ranges.removeRange(b);
    }
}

void KRWPStorageArchiver::writeTOCFieldsInRanges(KRWPRangeVector& ranges, xmlNodePtr element)
{
    KRWPAttributeTable* contents = table(kTOCTable);
    if (!contents || contents->Count() == 0 || (contents->Count() == 1 && !contents->ObjectAtIndex(0))) {
        writeParagraphsInRanges(ranges, element);
        return;
    }
    const Range super = ranges.superRange();
    struct Kept {
        Range range;
        Object* object;
    };
    // Runs whose objects do not write their own contents merge with each other, so that a text
    // without such objects is written in one piece, as without the table.
    std::vector<Kept> kept;
    for (std::uint32_t i = 0; i < contents->Count(); ++i) {
        const Range run = contents->IndexToCharacterRange(i);
        if (run.length == 0 || !ranges.intersectsRange(run))
            continue;
        Object* object = contents->ObjectAtIndex(i);
        if (!dynamic_cast<KRWPContentsArchiving*>(object))
            object = nullptr;
        if (!kept.empty() && kept.back().object == object)
            kept.back().range = {kept.back().range.location, run.max() - kept.back().range.location};
        else
            kept.push_back({run, object});
    }
    const std::uint32_t end = super.max();
    std::uint32_t position = super.location;
    std::size_t next = 0;
    while (position < end) {
        while (next < kept.size() && kept[next].range.end() <= position)
            ++next;
        Range run{position, end - position};
        Object* object = nullptr;
        if (next < kept.size()) {
            if (kept[next].range.location > position) {
                run = {position, kept[next].range.location - position};
            } else {
                run = kept[next].range;
                object = kept[next].object;
            }
        }
        // An object is trusted with its run only when all of it is being written.
        if (object && (run.location < mArchiveRange.location || run.end() > mArchiveRange.end()))
            object = nullptr;
        const Range span = PinRange(run, {position, end - position});
        writeWayPointAt(span.location, span, element);
        if (object) {
            xmlNodePtr node = CreateElementForClassOrRaise(kraClassForCoder(*object), element);
            if (KRAXMLCodingRef coding{object})
                coding->encodeWithXMLArchiver(mArchiver, node, mDocumentVersion);
            dynamic_cast<KRWPContentsArchiving*>(object)->archiveContentsInRange(span, node, *this);
        } else {
            KRWPRangeVector inner = ranges.intersection(span);
            writeParagraphsInRanges(inner, element);
        }
        position = std::max(span.max(), position + 1);
    }
}

void KRWPStorageArchiver::writeParagraphsInRanges(KRWPRangeVector& ranges, xmlNodePtr element)
{
    KRWPAttributeTable* paragraphs = table(kParagraphTable);
    KRWPAttributeTable* backup = table(kParagraphBackupTable);
    while (!ranges.isEmpty()) {
        const Range f = ranges.ranges().front();
        if (f.length == 0) {
            ranges = withoutFirst(ranges);
            continue;
        }
        Block block = pFindBreakBlock(paragraphs, backup, f.location, ranges, mTotalLength);
        Range b = block.found ? block.range : Range{0, mTotalLength};
        if (b.end() <= f.location || b.location > f.location)
            b = f;
        const bool continuation = !(b.location == f.location || f.location == mFirstCharIndexArchived);
        if (continuation)
            b = {f.location, b.max() - f.location};
        const Range p = PinRange(b, f);
        if (p.length > 0) {
            writeWayPointAt(p.location, b, element);
            xmlNodePtr paragraph = createParagraphElement(block.table, block.index, element, continuation);
            const KRWPRangeVector inner = ranges.intersection(b);
            for (Range part : inner.ranges())
                writeTextWithChangesInRange(part, paragraph);
            mArchivedChanges.clear();
        }
        ranges.removeRange(b);
    }
}

void KRWPStorageArchiver::writeEmptyFinalSectionAt(std::uint32_t e, xmlNodePtr element, const KRWPRangeVector& ranges)
{
    if (!element)
        return;
    writeWayPointAt(e, {e, 1}, element);
    KRWPAttributeTable* sections = table(kSectionTable);
    if (sections) {
        Block block = pFindBreakBlock(sections, table(kSectionBackupTable), e, KRWPRangeVector({e, 0}), e);
        const std::uint32_t start = block.found ? block.range.location : e;
        if (start > e)
            KRU_CFAIL("Bad section start");
        if (!mLastSectionElement || start == e || !ranges.intersectsRange({start, e - start}))
            createSectionElement(block.found ? blockObject(block) : nullptr, element, false);
    }
    writeEmptyFinalLayoutAt(e, mLastSectionElement, ranges);
}

void KRWPStorageArchiver::writeEmptyFinalLayoutAt(std::uint32_t e, xmlNodePtr element, const KRWPRangeVector& ranges)
{
    if (!element)
        return;
    writeWayPointAt(e, {e, 1}, element);
    Range block{e, 0};
    Object* style = nullptr;
    KRWPAttributeTable* layouts = table(kLayoutStyleTable);
    if (mFrameLayoutStyle) {
        block = mArchiveRange;
    } else if (layouts) {
        Block found = pFindBreakBlock(layouts, table(kLayoutStyleBackupTable), e, KRWPRangeVector({e, 0}), e);
        if (found.found) {
            block = found.range;
            style = blockObject(found);
        }
    }
    if (block.location > e)
        KRU_CFAIL("Bad layout start");
    if (!mLastLayoutElement || block.location == e
        || !ranges.intersectsRange({block.location, e > block.location ? e - block.location : 0}))
        createLayoutElement(style, element, false);
    writeEmptyFinalParagraphAt(e, mLastLayoutElement, ranges);
}

void KRWPStorageArchiver::writeEmptyFinalParagraphAt(std::uint32_t e, xmlNodePtr element,
                                                     const KRWPRangeVector& ranges)
{
    if (!element)
        return;
    writeWayPointAt(e, {e, 1}, element);
    Range blockRange = mArchiveRange;
    KRWPAttributeTable* foundTable = nullptr;
    std::uint32_t foundIndex = 0;
    if (KRWPAttributeTable* paragraphs = table(kParagraphTable)) {
        Block found = pFindBreakBlock(paragraphs, table(kParagraphBackupTable), e, KRWPRangeVector({e, 0}), e);
        blockRange = found.range;
        foundTable = found.table;
        foundIndex = found.index;
    }
    if (blockRange.location > e)
        KRU_CFAIL("Bad paragraph start");
    if (!mLastParagraphElement || blockRange.location == e
        || !ranges.intersectsRange({blockRange.location, e > blockRange.location ? e - blockRange.location : 0}))
        createParagraphElement(foundTable, foundIndex, element, false);
    writeEmptyFinalStyleRunAt(e, mLastParagraphElement);
}

void KRWPStorageArchiver::writeEmptyFinalStyleRunAt(std::uint32_t e, xmlNodePtr element)
{
    if (!element)
        return;
    writeWayPointAt(e, {e, 1}, element);
    xmlNodePtr target = element;
    if (KRWPAttributeTable* styles = table(kCharacterTable)) {
        if (auto* style = dynamic_cast<KRSStyle*>(styles->ObjectAtCharacterIndex(e))) {
            target = CreateNSElementOrRaise(element, KeyrackNamespace, "span");
            KRWPStyleArchiveForWP(*style, mArchiver, target, "style");
        }
    }
    if (e == mStorageLength) {
        Range fieldRange;
        while (Object* field = nextSmartFieldInRange({e, 0}, &fieldRange)) {
            if (fieldRange.location == e && fieldRange.length == 0 && !mArchiver.hasEncodedObject(field))
                writeSmartField(field, {e, 0}, {e, 0}, target);
        }
        mArchivedFields.clear();
    }
}

// ---- changes ------------------------------------------------------------------------------------

void KRWPStorageArchiver::writeChangesToElement(xmlNodePtr parent)
{
    if (mWroteChanges)
        return;
    mWroteChanges = true;
    if (!mArchiveChanges)
        return;
    if (mArchiver.isForPasteboard()) {
        if (!mChangeTables.empty())
            mChangeTrackElement = CreateNSElementOrRaise(parent, KeyrackNamespace, "text-changes");
        return;
    }
    xmlNodePtr changes = nullptr;
    for (KRWPAttributeTable* t : mChangeTables) {
        for (std::uint32_t i = 0; i < t->Count(); ++i) {
            Object* change = t->ObjectAtIndex(i);
            if (!change)
                continue;
            if (!changes)
                changes = CreateNSElementOrRaise(parent, KeyrackNamespace, "text-changes");
            pWriteChange(change, changes);
        }
    }
}

void KRWPStorageArchiver::pWriteChange(Object* object, xmlNodePtr element)
{
    auto* change = dynamic_cast<KRWPChange*>(object);
    if (change && mDocumentVersion >= kKRWPDocVersionReplacementChangeTypesArchived && change->associationID() != 0) {
        const std::uint32_t id = change->associationID();
        auto it = std::find_if(mAssociationElements.begin(), mAssociationElements.end(),
                               [id](const auto& entry) { return entry.first == id; });
        if (it == mAssociationElements.end()) {
            mAssociationElements.emplace_back(id, CreateNSElementOrRaise(element, KeyrackNamespace, "chgroup"));
            it = mAssociationElements.end() - 1;
        }
        element = it->second;
        if (std::find(mArchivedAssociatedChanges.begin(), mArchivedAssociatedChanges.end(), object)
            == mArchivedAssociatedChanges.end())
            mArchivedAssociatedChanges.push_back(object);
    }
    if (mArchiver.hasEncodedObject(object)) {
        mArchiver.encodeObjectAsChildOf(object, element, elementNameForObject(*object), KeyrackNamespace);
        return;
    }
    xmlNodePtr node = CreateElementForClassOrRaise(kraClassForCoder(*object), element);
    encodeTextObject(object, mArchiver, node, mDocumentVersion, *this);
    if (!mArchiver.hasEncodedObject(object)) {
        mArchiver.identifyObject(object, node);
        mArchiver.addEncodedObject(object);
    }
}

void KRWPStorageArchiver::pFillInMissingAssociatedChanges()
{
    if (!mChangeTrackElement || mArchivedAssociatedChanges.empty())
        return;
    // A replacement's other half that the written text never met still belongs in its group.
    for (KRWPAttributeTable* t : mChangeTables) {
        for (std::uint32_t i = 0; i < t->Count(); ++i) {
            auto* change = dynamic_cast<KRWPChange*>(t->ObjectAtIndex(i));
            if (!change || change->associationID() == 0 || mArchiver.hasEncodedObject(change))
                continue;
            const bool partnerWritten = std::any_of(
                mArchivedAssociatedChanges.begin(), mArchivedAssociatedChanges.end(), [change](Object* written) {
                    auto* other = dynamic_cast<KRWPChange*>(written);
                    return other && other != change && other->associationID() == change->associationID();
                });
            if (partnerWritten)
                pWriteChange(change, mChangeTrackElement);
        }
    }
}

// ---- inline content -----------------------------------------------------------------------------

void KRWPStorageArchiver::writeTextWithChangesInRange(Range range, xmlNodePtr element)
{
    if (!mArchiveChanges) {
        writeTextWithFieldsInRange(range, element);
        return;
    }
    const Range r = PinRange(range, {0, mStorageLength});
    if (r.length == 0)
        return;
    const std::uint32_t end = r.max();
    std::uint32_t pos = r.location;
    while (pos < end) {
        writeWayPointAt(pos, range, element);
        Object* candidate = nullptr;
        Range candidateRange{pos, end - pos};
        for (auto it = mChangeTables.rbegin(); it != mChangeTables.rend(); ++it) {
            Range run;
            Object* change = (*it)->ObjectAtCharacterIndex(pos, &run);
            if (change && mArchivedChanges.count(change))
                change = nullptr;
            if (change) {
                if (!candidate || run.length > candidateRange.length) {
                    candidate = change;
                    candidateRange = run;
                }
            } else if (!candidate && run.end() > pos) {
                candidateRange.length = std::min<std::uint32_t>(candidateRange.length, run.max() - pos);
            }
        }
        const Range s = PinRange(candidateRange, {pos, end - pos});
        const std::uint32_t next = std::max(pos + 1, candidateRange.max());
        if (s.length == 0) {
            pos = next;
            continue;
        }
        if (!candidate) {
            writeTextWithFieldsInRange(s, element);
            pos = next;
            continue;
        }
        mArchivedChanges.insert(candidate);
        if (!mArchiver.hasEncodedObject(candidate)) {
            if (!mChangeTrackElement) {
                KRU_CFAIL("Lazy change writing without a changes element.");
            } else {
                auto* change = dynamic_cast<KRWPChange*>(candidate);
                if (change && change->session() && !mArchiver.hasEncodedObject(change->session()))
                    mArchiver.encodeObjectAsChildOf(change->session(), mChangeTrackElement, "session",
                                                    KeyrackNamespace);
                pWriteChange(candidate, mChangeTrackElement);
            }
        }
        xmlNodePtr reference = mArchiver.hasEncodedObject(candidate)
            ? mArchiver.encodeObjectAsChildOf(candidate, element, elementNameForObject(*candidate), KeyrackNamespace)
            : nullptr;
        if (!reference) {
            KRU_CFAIL("Failed to create element for change");
            reference = element;
        }
        writeTextWithChangesInRange(s, reference);
        if (s.max() < candidateRange.max())
            mArchivedChanges.erase(candidate);
        pos = next;
    }
}

void KRWPStorageArchiver::writeTextWithFieldsInRange(Range range, xmlNodePtr element)
{
    writeMoreTextWithFieldsInRange(range, element);
    mArchivedFields.clear();
}

void KRWPStorageArchiver::writeMoreTextWithFieldsInRange(Range range, xmlNodePtr element)
{
    const Range r = PinRange(range, {0, mStorageLength});
    const std::uint32_t end = r.max();
    std::uint32_t pos = r.location;
    while (pos < end) {
        writeWayPointAt(pos, range, element);
        Range found;
        if (Object* field = nextSmartFieldInRange({pos, end - pos}, &found)) {
            const Range part = PinRange(found, {pos, end - pos});
            writeSmartField(field, found, part, element);
            if (found.length > 0 && part.max() < found.max())
                mArchivedFields.erase(field);
            pos = std::max(pos, found.max());
        } else {
            if (found.length == 0)
                found.length = 1;
            const Range plain = PinRange(found, {pos, end - pos});
            writeStyleRunsInRange(plain, element);
            pos = std::max(pos + 1, plain.max());
        }
    }
    if (end == mStorageLength) {
        Range found;
        if (Object* field = nextSmartFieldInRange({mStorageLength, 0}, &found))
            writeSmartField(field, found, {mStorageLength, 0}, element);
    }
}

Object* KRWPStorageArchiver::nextSmartFieldInRange(Range range, Range* outRange)
{
    *outRange = range;
    const std::uint32_t pos = range.location;
    for (auto it = mSmartFieldTableIndices.rbegin(); it != mSmartFieldTableIndices.rend(); ++it) {
        KRWPAttributeTable* t = mStorageTables->TableAtIndex(*it);
        if (!t)
            continue;
        Range run;
        Object* object = t->ObjectAtCharacterIndex(pos, &run);
        if (object && !mArchivedFields.count(object)) {
            mArchivedFields.insert(object);
            auto* field = dynamic_cast<KRWPSmartField*>(object);
            bool keep = true;
            if (field && field->canBeEmpty()) {
                run.length = 0;
                if (run.location < pos)
                    keep = false;
            }
            if (keep && !mPartialFieldsOK
                && (run.location < mArchiveRange.location || run.end() > mArchiveRange.end()))
                keep = field && field->subrangeArchivable();
            if (keep) {
                *outRange = run;
                return object;
            }
        }
        if (run.end() > pos)
            outRange->length = std::min<std::uint32_t>(outRange->length, run.max() - pos);
    }
    return nullptr;
}

void KRWPStorageArchiver::writeSmartField(Object* field, Range whole, Range part, xmlNodePtr element)
{
    auto* archivable = dynamic_cast<KRWPSmartField*>(field);
    xmlNodePtr target = element;
    if (mArchiver.hasEncodedObject(field)) {
        target = pWriteRefToSmartField(field, element);
    } else if (archivable && !archivable->shouldArchiveWithXMLArchiver(mArchiver, mDocumentVersion)) {
        target = element;
    } else if (archivable && archivable->archiveOutOfBandWithVersion(mDocumentVersion)) {
        writeSmartField(field, smartFieldsElement(), true);
        target = pWriteRefToSmartField(field, element);
    } else {
        const bool divided = part.location > whole.location || part.end() < whole.end();
        target = writeSmartField(field, element, divided);
    }
    if (part.length > 0)
        writeMoreTextWithFieldsInRange(part, target ? target : element);
}

xmlNodePtr KRWPStorageArchiver::writeSmartField(Object* field, xmlNodePtr element, bool identifying)
{
    xmlNodePtr node = CreateElementForClassOrRaise(kraClassForCoder(*field), element);
    encodeTextObject(field, mArchiver, node, mDocumentVersion, *this);
    if ((identifying || mArchiver.boolValueOfMetadataForKey(kKRADoingExport)) && !mArchiver.hasEncodedObject(field)) {
        mArchiver.identifyObject(field, node);
        mArchiver.addEncodedObject(field);
    }
    return node;
}

xmlNodePtr KRWPStorageArchiver::pWriteRefToSmartField(Object* field, xmlNodePtr element)
{
    const char* registered = elementNameForObject(*field);
    const QByteArray name = registered ? QByteArray(registered) : field->className().toUtf8();
    xmlNodePtr node = mArchiver.encodeObjectAsChildOf(field, element, name.constData(), KeyrackNamespace);
    if (!node)
        raiseException(ExceptionName::Generic,
                       QStringLiteral("Failed to create element for class %1").arg(QString::fromUtf8(name)));
    return node;
}

void KRWPStorageArchiver::writeStyleRunsInRange(Range range, xmlNodePtr element)
{
    KRWPAttributeTable* styles = table(kCharacterTable);
    if (!styles) {
        writeCharsAndAttachmentsInRange(range, element);
        return;
    }
    const std::uint32_t end = range.max();
    std::uint32_t pos = range.location;
    while (pos < end) {
        Range run;
        Object* object = styles->ObjectAtCharacterIndex(pos, &run);
        const Range pinned = PinRange(run, {pos, end - pos});
        if (pinned.length == 0 || pinned.location != pos) {
            KRULog(10, "WARNING: -[KRWPAttributeTable objectAtCharacterIndex:effectiveRange:] returned empty range");
            writeCharsAndAttachmentsInRange({pos, 1}, element);
            ++pos;
            continue;
        }
        xmlNodePtr target = element;
        if (auto* style = dynamic_cast<KRSStyle*>(object)) {
            target = CreateNSElementOrRaise(element, KeyrackNamespace, "span");
            KRWPStyleArchiveForWP(*style, mArchiver, target, "style");
        }
        writeCharsAndAttachmentsInRange(pinned, target);
        pos = pinned.max();
    }
}

std::uint32_t KRWPStorageArchiver::indexForAttachmentTable(KRWPAttributeTable* t, std::uint32_t charIndex) const
{
    if (!t || t->Count() == 0)
        return 0;
    std::uint32_t low = 0;
    std::uint32_t high = t->Count();
    while (low < high) {
        const std::uint32_t mid = (low + high) / 2;
        if (t->OffsetAtIndex(mid) < charIndex)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

Object* KRWPStorageArchiver::objectInAttachmentTable(KRWPAttributeTable* t, std::uint32_t index,
                                                     std::uint32_t* charIndex) const
{
    if (!t || index >= t->Count()) {
        *charIndex = Range::NotFound;
        return nullptr;
    }
    *charIndex = t->OffsetAtIndex(index);
    Object* object = t->ObjectAtIndex(index);
    if (!object)
        KRU_CFAIL("KRWPStorage::attachmentAtAttachmentIndex: bad attachment");
    return object;
}

void KRWPStorageArchiver::writeCharsAndAttachmentsInRange(Range range, xmlNodePtr element)
{
    const Range r = PinRange(range, {0, mStorageLength});
    if (r.length == 0)
        return;
    KRWPAttributeTable* attachments = table(kAttachmentTable);
    KRWPAttributeTable* footnotes = table(kFootnoteAttachmentTable);
    std::uint32_t ai = indexForAttachmentTable(attachments, r.location);
    std::uint32_t fi = indexForAttachmentTable(footnotes, r.location);
    const bool anyAttachment = attachments && ai < attachments->Count();
    const bool anyFootnote = footnotes && fi < footnotes->Count();
    if (!mHasAttachmentsOrFootnotes || (!anyAttachment && !anyFootnote)) {
        writeAttributedCharsInRange(r, element);
        return;
    }
    const std::uint32_t end = r.max();
    std::uint32_t pos = r.location;
    while (pos < end) {
        std::uint32_t aIndex = 0;
        std::uint32_t fIndex = 0;
        Object* attachment = objectInAttachmentTable(attachments, ai, &aIndex);
        while (aIndex < pos) {
            attachment = objectInAttachmentTable(attachments, ++ai, &aIndex);
        }
        Object* footnote = objectInAttachmentTable(footnotes, fi, &fIndex);
        while (fIndex < pos) {
            footnote = objectInAttachmentTable(footnotes, ++fi, &fIndex);
        }
        const bool attachmentFirst = aIndex < fIndex;
        const std::uint32_t m = attachmentFirst ? aIndex : fIndex;
        Object* object = attachmentFirst ? attachment : footnote;
        if (pos < m) {
            const std::uint32_t stop = std::min(m, end);
            writeAttributedCharsInRange({pos, stop - pos}, element);
            pos = stop;
        } else {
            writeWayPointAt(pos, r, element);
            auto* archivable = dynamic_cast<KRWPAttachment*>(object);
            if (object && (!archivable || archivable->shouldBeArchived()))
                writeAttachment(object, element);
            pos = m + 1;
        }
    }
}

void KRWPStorageArchiver::writeAttachment(Object* attachment, xmlNodePtr element)
{
    auto* archivable = dynamic_cast<KRWPAttachment*>(attachment);
    if (archivable && archivable->archivesToXMLAttributes()) {
        xmlNodePtr node = CreateElementForClassOrRaise(kraClassForCoder(*attachment), element);
        archivable->encodeToXMLAttributesWithArchiver(mArchiver, node, mDocumentVersion);
        return;
    }
    Object* encoded = attachment;
    if (Object* substitute = mArchiver.encoderForObject(attachment))
        encoded = substitute;
    // The style the attachment refers to must be in the archive before the attachment's element.
    if (auto* styled = dynamic_cast<KRWPAttachment*>(encoded)) {
        if (KRSStyle* style = styled->style())
            style->ensureSavedWithXMLArchiver(mArchiver);
    }
    const char* kind = elementNameForObject(*encoded);
    xmlNodePtr full = mArchiver.encodeObjectAsChildOf(attachment, attachmentsElement(), "attachment", KeyrackNamespace);
    xmlNodePtr reference = mArchiver.encodeObjectAsChildOf(attachment, element, "attachment", KeyrackNamespace);
    if (kind) {
        SetValueOfNSAttributeOrRaise(full, KeyrackNamespace, "kind", kind);
        SetValueOfNSAttributeOrRaise(reference, KeyrackNamespace, "kind", kind);
    }
}

void KRWPStorageArchiver::writeAttributedCharsInRange(Range range, xmlNodePtr element)
{
    KRWPAttributeTable* variants = table(kGlyphVariantTable);
    const std::uint32_t end = range.max();
    std::uint32_t w = nextWayPointInRange(range);
    std::uint32_t pos = range.location;
    while (pos < end) {
        std::uint32_t pieceEnd = end;
        if (w != Range::NotFound) {
            if (pos == w)
                w = writeWayPointAt(pos, range, element);
            if (w != Range::NotFound && w > pos && w < pieceEnd)
                pieceEnd = w;
        }
        const Range piece{pos, pieceEnd - pos};
        Range written = piece;
        if (variants) {
            Range run;
            Object* object = variants->ObjectAtCharacterIndex(pos, &run);
            written = PinRange(run, piece);
            if (written.location == pos || written.length > 0) {
                if (auto* selector = dynamic_cast<KRWPGlyphSelector*>(object)) {
                    xmlNodePtr glyph = CreateNSElementOrRaise(element, KeyrackNamespace, "glyphv");
                    const KRWPTweaveGlyphSelector g = selector->tweaveGlyphSelector();
                    if (g.collection != 0) {
                        SetIntValueOfNSAttributeOrRaise(glyph, KeyrackNamespace, "collection", g.collection);
                        SetIntValueOfNSAttributeOrRaise(glyph, KeyrackNamespace, "cid", g.identifier);
                    } else {
                        SetIntValueOfNSAttributeOrRaise(glyph, KeyrackNamespace, "id", g.identifier);
                    }
                    writeCharsInRange(written, glyph);
                } else {
                    writeCharsInRange(written, element);
                }
            }
        } else {
            writeCharsInRange(piece, element);
        }
        if (written.length == 0 || written.max() <= pos) {
            KRULog(10, "WARNING: zero length glyphVariant data object\n");
            ++pos;
        } else {
            pos = written.max();
        }
    }
}

void KRWPStorageArchiver::writeCharsInRange(Range range, xmlNodePtr element)
{
    const std::uint32_t end = range.max();
    std::uint32_t pos = range.location;
    char* utf8 = mUTF8Buf->mutableBytes();
    while (pos < end) {
        std::uint32_t count = std::min(kWindowLength, end - pos);
        const char16_t* units = nullptr;
        // Keep a surrogate pair together: a window never ends between its halves.
        if (count == kWindowLength && pos + count < end && QChar::isHighSurrogate(characterAt(pos + count - 1)))
            --count;
        if (mStorageText) {
            units = mStorageText + pos;
        } else {
            auto* buffer = reinterpret_cast<char16_t*>(mUTF16Buf->mutableBytes());
            std::memcpy(buffer, mStorage->string().constData() + pos, count * sizeof(char16_t));
            units = buffer;
        }
        if (mDocumentVersion < KRACurrentMinimumDocumentVersion && mDocumentVersion < KRA07MinimumDocumentVersion)
            raiseException(ExceptionName::InternalInconsistency, QStringLiteral("Unexpected version"));
        std::size_t consumed = 0;
        std::size_t written = 0;
        const char16_t stop =
            ConvertUTF16toUTF8ToBreak(units, units + count, &consumed, utf8, utf8 + kUTF8BufferLength, &written);
        if (written > 0)
            xmlNodeAddContentLen(element, reinterpret_cast<const xmlChar*>(utf8), int(written));
        if (consumed == 0) {
            KRULog(10, "WARNING: ConvertUTF16toUTF8() didn't consume any chars");
            return;
        }
        if (stop != 0)
            pWriteElementForBreak(stop, pos + std::uint32_t(consumed) - 1, element);
        pos += std::uint32_t(consumed);
    }
}

void KRWPStorageArchiver::pWriteElementForBreak(char16_t character, std::uint32_t index, xmlNodePtr element)
{
    if (mDocumentVersion < kKRWPDocVersionBreakElementsArchived)
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("Unexpected version"));
    if (CreateBreakElement(character, element))
        return;
    if (character == 0x000B) {
        CreateNSElementOrRaise(element, KeyrackNamespace, "intratopicbr");
        return;
    }
    if (isHiddenBreak(character)) {
        KRWPAttributeTable* backup = table(kParagraphBackupTable);
        const std::uint32_t i = backup ? backup->FindIndexMatchingCharacterIndex(index) : kNotFoundIndex;
        if (i == kNotFoundIndex)
            return;
        const std::uint32_t real = backup->BackupBreakAtIndex(i);
        if (isHiddenBreak(real)) {
            KRULog(10, "Invalid real break for hidden break character");
            return;
        }
        pWriteElementForBreak(char16_t(real), index, element);
        return;
    }
    if (character != 0)
        KRULog(10, "Encountered unrecognized BREAK character in text stream (ignored)");
}
