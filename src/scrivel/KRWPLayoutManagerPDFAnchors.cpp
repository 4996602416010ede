// Named PDF destinations of the text (bookmarks, footnote marks) and the clone of a layout
// manager that printing lays the text out with.

#include "KRWPLayoutManager.h"

#include "KRWPAttachment.h"
#include "KRWPFootnoteMarkAttachment.h"
#include "KRWPFootnoteReferenceAttachment.h"
#include "KRWPSmartField.h"
#include "KRWPSmartFieldEnumerator.h"
#include "KRWPStorage.h"
#include "pPDFAnchor.h"

#include "MutableArray.h"

namespace {

pPDFAnchor* anchorAt(const MutableArray& anchors, std::uint32_t index)
{
    return static_cast<pPDFAnchor*>(anchors.objectAtIndex(index).get());
}

} // namespace

void KRWPLayoutManager::calcPDFAnchors()
{
    if (mPDFAnchors)
        return;
    mPDFAnchors = MutableArray::make();
    KRWPStorage* text = storage();
    if (!text)
        return;
    Ref<KRWPSmartFieldEnumerator> fields = KRWPSmartFieldEnumerator::create(text, Range{0, text->length()});
    Range fieldRange;
    while (KRWPSmartField* field = fields->nextSmartFieldAndRange(&fieldRange)) {
        if (fieldRange.length > 0 && field->respondsToSetPDFAnchorsInLayoutMgr())
            field->setPDFAnchorsInLayoutMgr(this, fieldRange);
    }

    KRWPLayoutManager* notesManager = text->footnoteStorage() ? getFootnoteLayoutManager() : nullptr;
    if (!notesManager)
        return;
    notesManager->calcPDFAnchors();
    KRWPStorage* notes = text->footnoteStorage();
    const std::uint32_t noteCount = text->footnoteCount();
    for (std::uint32_t i = 0; i < noteCount; ++i) {
        auto* note = dynamic_cast<KRWPFootnoteReferenceAttachment*>(text->footnoteAtFootnoteIndex(i, nullptr));
        if (!note)
            continue;
        const Range noteText = notes->calcFootnoteStorageTextRangeForFootnoteIndex(i);
        if (noteText.location == Range::NotFound)
            continue;
        const Range attachments = notes->attachmentRangeForTextRange(noteText);
        if (attachments.location == Range::NotFound)
            continue;
        for (std::uint32_t a = attachments.location; a < attachments.max(); ++a) {
            std::uint32_t markIndex = Range::NotFound;
            if (dynamic_cast<KRWPFootnoteMarkAttachment*>(notes->attachmentAtAttachmentIndex(a, &markIndex))) {
                note->setPDFLinkString(notesManager->addUniquePDFAnchor(QStringLiteral("footnote#"), markIndex));
                break;
            }
        }
    }
}

void KRWPLayoutManager::releasePDFAnchors()
{
    mPDFAnchors = nullptr;
    if (mFootnoteLayoutManager)
        mFootnoteLayoutManager->releasePDFAnchors();
}

void KRWPLayoutManager::copyPDFAnchorsFromLayoutMgr(KRWPLayoutManager* other)
{
    mPDFAnchors = other ? other->mPDFAnchors : nullptr;
}

void KRWPLayoutManager::addPDFAnchor(const QString& name, std::uint32_t charIndex)
{
    if (!mPDFAnchors)
        mPDFAnchors = MutableArray::make();
    mPDFAnchors->insertObject(pPDFAnchor::initWithName(name, charIndex), pdfAnchorIndexForCharIndex(charIndex));
}

QString KRWPLayoutManager::addUniquePDFAnchor(const QString& prefix, std::uint32_t charIndex)
{
    const std::uint32_t count = mPDFAnchors ? std::uint32_t(mPDFAnchors->count()) : 0;
    const QString name = QStringLiteral("%1 %2").arg(prefix).arg(count + 1);
    addPDFAnchor(name, charIndex);
    return name;
}

std::uint32_t KRWPLayoutManager::pdfAnchorIndexForCharIndex(std::uint32_t charIndex) const
{
    if (!mPDFAnchors)
        return 0;
    std::uint32_t low = 0;
    std::uint32_t high = std::uint32_t(mPDFAnchors->count());
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (anchorAt(*mPDFAnchors, middle)->anchorPosition() < charIndex)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

QString KRWPLayoutManager::pdfAnchorForAnchorIndex(std::uint32_t anchorIndex, std::uint32_t* outCharIndex) const
{
    if (!mPDFAnchors || anchorIndex >= mPDFAnchors->count()) {
        if (outCharIndex)
            *outCharIndex = Range::NotFound;
        return QString();
    }
    pPDFAnchor* anchor = anchorAt(*mPDFAnchors, anchorIndex);
    if (outCharIndex)
        *outCharIndex = anchor->anchorPosition();
    return anchor->anchorName();
}

Range KRWPLayoutManager::pdfAnchorRangeInCharacterRange(Range range) const
{
    const std::uint32_t count = mPDFAnchors ? std::uint32_t(mPDFAnchors->count()) : 0;
    const std::uint32_t first = pdfAnchorIndexForCharIndex(range.location);
    if (first >= count)
        return Range::notFound();
    const std::uint64_t end = std::uint64_t(range.location) + range.length;
    KRWPStorage* text = storage();
    const std::uint64_t characterCount = text ? text->length() : 0;
    // An anchor at the very end of the text belongs to the range that ends there.
    const auto atTextEnd = [&](std::uint32_t index) {
        const std::uint32_t position = anchorAt(*mPDFAnchors, index)->anchorPosition();
        return position == end && end == characterCount;
    };
    if (anchorAt(*mPDFAnchors, first)->anchorPosition() >= end && !atTextEnd(first))
        return Range::notFound();
    if (range.length == 0)
        return Range{first, 1};
    const std::uint32_t past = pdfAnchorIndexForCharIndex(std::uint32_t(end));
    if (past >= count)
        return Range{first, count - first};
    if (atTextEnd(past))
        return Range{first, past - first + 1};
    return Range{first, past - first};
}

Ref<KRWPLayoutManager> KRWPLayoutManager::cloneForPrinting()
{
    Ref<KRWPLayoutManager> clone = KRWPLayoutManager::create(mController);
    if (!mController)
        clone->mStorage = mStorage;
    cloneAttachmentsForLayout(clone.get());
    clone->copyPDFAnchorsFromLayoutMgr(this);
    return clone;
}

void KRWPLayoutManager::cloneAttachmentsForLayout(KRWPLayoutManager* other)
{
    KRWPStorage* text = storage();
    if (!other || !text)
        return;
    const std::uint32_t count = text->attachmentCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        auto* attachment = dynamic_cast<KRWPAttachment*>(text->attachmentAtAttachmentIndex(i, nullptr));
        if (!attachment)
            continue;
        if (attachment->isPartitioned())
            attachment->clonePartitionsForPrinting(this, other);
        else
            attachment->clonePositionForPrinting(this, other);
    }
}
