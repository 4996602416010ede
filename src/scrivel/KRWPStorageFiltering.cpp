// Text that enters a storage is filtered for what the storage can hold; text that leaves it for
// text services is a converted copy whose ranges map back.

#include "KRWPStorage.h"

#include "KRWPAttachment.h"
#include "KRWPAttributeTable.h"
#include "KRWPBaseSelection.h"
#include "KRWPController.h"
#include "KRWPCoreStringWrapper.h"
#include "KRWPDrawableGroup.h"
#include "KRWPHasElementKind.h"
#include "KRWPFootnoteMarkAttachment.h"
#include "KRWPSmartField.h"
#include "KRWPSmartFieldEnumerator.h"

#include "Array.h"
#include "AttributedString.h"
#include "Class.h"
#include "CharacterSet.h"
#include "String.h"

#include <array>

namespace {

CharacterSet filterSetOfUnits(std::initializer_list<char16_t> units)
{
    QString text;
    for (char16_t unit : units)
        text += QChar(unit);
    return CharacterSet::fromString(text);
}

CharacterSet makeFilterSet(int type)
{
    switch (type) {
    case 0: {
        const CharacterSet kept = filterSetOfUnits({0x000A, 0x000B, 0x2029, 0x2028, 0x000D, 0x0009, 0x00AD, 0x200B, 0xFEFF});
        const CharacterSet added = filterSetOfUnits({0xFFFC, 0x000E, 0xFFFD});
        const CharacterSet base = CharacterSet::controlCharacters().united(CharacterSet::illegalCharacters());
        return CharacterSet::fromPredicate(
            [=](char32_t c) { return added.contains(c) || (base.contains(c) && !kept.contains(c)); });
    }
    case 1:
        return filterSetOfUnits({0x0000, 0x0004, 0x0007, 0x000C, 0x0006, 0xFFFC, 0x000E, 0x0005, 0x000F, 0x0010, 0x0011});
    case 2:
        return filterSetOfUnits({0x00AE, 0x2122});
    case 3:
        return filterSetOfUnits({0x0004, 0x0007, 0x000C, 0x0006, 0x000E, 0x0005, 0x000F, 0x0010, 0x0011});
    case 4:
        return filterSetOfUnits({0x0004, 0x0007, 0x0006, 0x0005, 0x000F, 0x0010, 0x0011});
    case 5:
        return filterSetOfUnits({0x0004, 0x0007});
    case 6:
        return filterSetOfUnits({0x2019});
    default:
        return CharacterSet();
    }
}

qsizetype firstFilteredIndex(const QString& string, const CharacterSet& set, qsizetype from)
{
    for (qsizetype i = from; i < string.size(); ++i) {
        if (set.contains(string[i].unicode()))
            return i;
    }
    return -1;
}

// Replaces the anchors of objects of the kind by their text, keeping the character style that
// stood on the anchor over the text.
template <typename Find>
void replaceAnchorsByText(KRWPStorage* storage, Find find)
{
    for (std::uint32_t guard = storage->length() + 1; guard > 0; --guard) {
        std::uint32_t at = 0;
        KRWPAttachment* attachment = find(&at);
        if (!attachment)
            return;
        Ref<Object> keep = Ref<Object>::retain(attachment);
        Ref<Object> style = Ref<Object>::retain(storage->characterStyleAtCharIndex(at));
        const QString text = attachment->stringEquivalent();
        storage->replaceCharactersInRange({at, 1}, text.isNull() ? QStringLiteral("") : text);
        if (style && !text.isEmpty())
            storage->addObject(style.get(), kCharacterTable, {at, std::uint32_t(text.size())});
    }
}

} // namespace

const CharacterSet& KRWPStorage::filterSetOfType(int type)
{
    static const std::array<CharacterSet, 8> sets = {makeFilterSet(0), makeFilterSet(1), makeFilterSet(2),
                                                     makeFilterSet(3), makeFilterSet(4), makeFilterSet(5),
                                                     makeFilterSet(6), CharacterSet()};
    return sets[isValidFilterSetType(type) ? std::size_t(type) : 7];
}

void KRWPStorage::convertCharactersInMutableString(QString& string, const QString& replacement, int type)
{
    if (!isValidFilterSetType(type))
        return;
    const CharacterSet& set = filterSetOfType(type);
    // The search goes on behind each replacement, so a replacement that holds a member of the set
    // cannot make it loop for ever.
    for (qsizetype i = firstFilteredIndex(string, set, 0); i >= 0;
         i = firstFilteredIndex(string, set, i + replacement.size())) {
        string.replace(i, 1, replacement);
    }
}

void KRWPStorage::pRemoveDisallowedAttachments(KRWPStorage* storage) const
{
    pRemoveDisallowedAttachments(storage, shouldDisallowElementKinds());
}

void KRWPStorage::pRemoveDisallowedAttachments(KRWPStorage* storage, unsigned disallowedElementKinds) const
{
    if (!storage)
        return;
    KRWPAttributeTable* table = storage->attributeTable(kAttachmentTable);
    if (!table)
        return;
    // From the last record back, so that each deletion leaves the records before it in place.
    for (std::uint32_t i = table->Count(); i-- > 0;) {
        if (i >= table->Count())
            continue;
        Object* attachment = table->ObjectAtIndex(i);
        if (!KRWPAttributeTable::IsRealObject(attachment))
            continue;
        if (pCanAcceptAttachment(attachment, disallowedElementKinds, 0))
            continue;
        storage->deleteTextInRange({table->IndexToCharacterIndex(i), 1});
    }
}

bool KRWPStorage::pCanAcceptAttachment(const Object* attachment, unsigned disallowedElementKinds, int recursionDepth)
{
    if (!attachment)
        return false;
    const KRWPDrawableGroup* group = dynamic_cast<const KRWPDrawableGroup*>(attachment);
    if (!group) {
        if (const auto* holder = dynamic_cast<const KRWPAttachment*>(attachment))
            group = dynamic_cast<const KRWPDrawableGroup*>(holder->drawable());
    }
    const Ref<Array> members = group ? group->drawables() : nullptr;
    if (!members) {
        unsigned kind = 0;
        if (const auto* own = dynamic_cast<const KRWPAttachment*>(attachment))
            kind = own->elementKind();
        else if (const auto* element = dynamic_cast<const KRWPHasElementKind*>(attachment))
            kind = element->elementKind();
        if (kind == 0)
            kind = 3;
        return (kind & disallowedElementKinds) == 0;
    }
    if (recursionDepth >= 20)
        return false;
    // An empty group has nothing that could be accepted.
    bool accepted = false;
    for (std::size_t i = 0; i < members->count(); ++i) {
        accepted = pCanAcceptAttachment(members->objectAtIndex(i).get(), disallowedElementKinds, recursionDepth + 1);
        if (!accepted)
            break;
    }
    return accepted;
}

void KRWPStorage::pRemoveDisallowedSmartFields(KRWPStorage* storage) const
{
    if (!storage)
        return;
    unsigned refused = shouldDisallowElementKinds();
    if (mWPKind != KRWPStorageKindBody) {
        refused |= 0x1000u | 0x2000u;
        if (mWPKind == KRWPStorageKindHeader)
            refused |= 0x0200u;
    }
    storage->pRemoveSmartFieldsForDisallowedElementKinds(refused);
}

void KRWPStorage::pRemoveSmartFieldsForDisallowedElementKinds(unsigned refused)
{
    const Range everything{0, length() + 1};
    if (refused & 0x2000u)
        if (KRWPAttributeTable* bookmarks = attributeTable(kBookmarkTable))
            bookmarks->DeleteObjectsForRange(everything);
    if (refused & 0x0800u)
        if (KRWPAttributeTable* merges = attributeTable(kMergeFieldTable))
            merges->DeleteObjectsForRange(everything);
    if (refused & 0x0200u)
        removeAllObjectsByClass(kAnnotationTableClass, everything);
    auto flattenFields = [this](std::uint32_t type, auto&& wanted) {
        KRWPAttributeTable* table = attributeTable(type);
        if (!table)
            return;
        for (std::uint32_t i = table->Count(); i-- > 0;) {
            if (i >= table->Count())
                continue;
            Ref<KRWPSmartField> field =
                Ref<KRWPSmartField>::retain(dynamic_cast<KRWPSmartField*>(table->ObjectAtIndex(i)));
            if (!field || !wanted(*field))
                continue;
            if (!field->parentStorage())
                field->setParentStorage(this);
            field->convertToTextForRange(table->IndexToCharacterRange(i));
        }
    };
    if (refused & 0x1000u)
        flattenFields(kTOCTable, [](const KRWPSmartField&) { return true; });
    if (refused & (0x0400u | 0x0100u)) {
        const bool allFields = refused & 0x0400u;
        const Class* hyperlink = Class::named(QStringLiteral("KRWPHyperlinkField"));
        flattenFields(kSmartFieldTable, [allFields, hyperlink](const KRWPSmartField& field) {
            return allFields || (hyperlink && field.objectClass().isSubclassOf(*hyperlink));
        });
    }
    if (KRWPAttributeTable* attachments = attributeTable(kAttachmentTable)) {
        for (std::uint32_t i = attachments->Count(); i-- > 0;) {
            auto* attachment = dynamic_cast<KRWPAttachment*>(attachments->ObjectAtIndex(i));
            if (!attachment)
                continue;
            if ((refused & 0x0200u) && attachment->canRemoveAllAnnotations()) {
                attachment->removeAllAnnotations();
                continue;
            }
            for (const Ref<KRWPStorage>& text : attachment->textStorages())
                if (text)
                    text->pRemoveSmartFieldsForDisallowedElementKinds(refused);
        }
    }
}

void KRWPStorage::pRemoveAdvancedBreaks()
{
    const bool narrow = mWPKind == KRWPStorageKindHeader || mWPKind == KRWPStorageKindFootnote
                     || mWPKind == KRWPStorageKindCell;
    const CharacterSet& set = filterSetOfType(narrow ? 3 : 4);
    // Text before a replaced break is left as it was, so each search goes on from the last one.
    for (qsizetype from = 0;;) {
        const qsizetype i = firstFilteredIndex(mString, set, from);
        if (i < 0 || std::uint32_t(i) >= length())
            break;
        from = i;
        deleteTextInRange({std::uint32_t(i), 1});
        if (i != 0)
            insertString(QStringLiteral("\n"), std::uint32_t(i));
    }
}

void KRWPStorage::pRemoveDisallowedAttachmentsFromAttributedString(MutableAttributedString* string) const
{
    if (!string)
        return;
    for (std::uint32_t i = string->length(); i-- > 0;) {
        if (string->string()[i].unicode() != 0xFFFC)
            continue;
        Ref<Object> value = string->attributeAtIndex(AttributeName::Attachment, i);
        const auto* attachment = objectCast<const KRWPAttachment>(value.get());
        if (attachment && !canAcceptAttachmentWithElement(attachment))
            string->deleteCharactersInRange({i, 1});
    }
}

Ref<Object> KRWPStorage::filterText(Object* input)
{
    if (auto* storage = objectCast<KRWPStorage>(input)) {
        if (mWPKind == KRWPStorageKindUnclassified || (mController && mController->editingSmartField()))
            storage->removeTextualAttachments(true, true, true, false);
        int filterType = -1;
        if (mWPKind == KRWPStorageKindBody) {
            QString text = storage->stringWithoutNullTerminator();
            for (qsizetype i = text.indexOf(QChar(0x0006)); i >= 0; i = text.indexOf(QChar(0x0006), i + 1))
                storage->replaceCharactersInRange({std::uint32_t(i), 1}, QStringLiteral("\n"));
        } else {
            filterType = (mWPKind == KRWPStorageKindHeader || mWPKind == KRWPStorageKindFootnote
                          || mWPKind == KRWPStorageKindCell)
                           ? 3
                           : 4;
            if (shouldDisallowElementKinds())
                pRemoveDisallowedAttachments(storage);
            if (mWPKind != KRWPStorageKindFootnote) {
                replaceAnchorsByText(storage, [storage](std::uint32_t* at) {
                    return storage->footnoteCount() > 0
                             ? dynamic_cast<KRWPAttachment*>(storage->footnoteAtFootnoteIndex(0, at))
                             : nullptr;
                });
            }
        }
        replaceAnchorsByText(storage, [storage](std::uint32_t* at) -> KRWPAttachment* {
            for (std::uint32_t i = 0; i < storage->attachmentCount(); ++i) {
                if (auto* mark = dynamic_cast<KRWPFootnoteMarkAttachment*>(storage->attachmentAtAttachmentIndex(i, at)))
                    return mark;
            }
            return nullptr;
        });
        pRemoveDisallowedSmartFields(storage);
        if (filterType >= 0) {
            const CharacterSet& set = filterSetOfType(filterType);
            for (;;) {
                const qsizetype i = firstFilteredIndex(storage->stringWithoutNullTerminator(), set, 0);
                if (i < 0 || std::uint32_t(i) >= storage->length())
                    break;
                storage->replaceCharactersInRange({std::uint32_t(i), 1}, i == 0 ? QStringLiteral("") : QStringLiteral("\n"));
            }
        }
        return Ref<Object>::retain(storage);
    }

    const CharacterSet& set = filterSetOfType(0);
    auto* attributed = objectCast<AttributedString>(input);
    Ref<MutableAttributedString> attributedCopy;
    if (attributed && shouldDisallowElementKinds()) {
        Ref<Object> copy = attributed->mutableCopy();
        attributedCopy = Ref<MutableAttributedString>::retain(objectCast<MutableAttributedString>(copy.get()));
        pRemoveDisallowedAttachmentsFromAttributedString(attributedCopy.get());
        attributed = attributedCopy.get();
    }
    if (attributed) {
        qsizetype i = firstFilteredIndex(attributed->string(), set, 0);
        if (i < 0)
            return Ref<Object>::retain(attributed);
        if (!attributedCopy) {
            Ref<Object> copy = attributed->mutableCopy();
            attributedCopy = Ref<MutableAttributedString>::retain(objectCast<MutableAttributedString>(copy.get()));
        }
        for (; i >= 0; i = firstFilteredIndex(attributedCopy->string(), set, i)) {
            const auto at = std::uint32_t(i);
            if (attributedCopy->string()[i].unicode() == 0xFFFD
                && attributedCopy->attributeAtIndex(AttributeName::GlyphInfo, at)) {
                attributedCopy->replaceCharactersInRange({at, 1}, QString(QChar(0xF8FF)));
                ++i;
            } else {
                attributedCopy->deleteCharactersInRange({at, 1});
            }
        }
        return attributedCopy;
    }
    if (auto* string = objectCast<String>(input)) {
        const QString& text = string->string();
        if (firstFilteredIndex(text, set, 0) < 0)
            return Ref<Object>::retain(string);
        QString filtered;
        filtered.reserve(text.size());
        for (QChar c : text) {
            if (!set.contains(c.unicode()))
                filtered += c;
        }
        return String::make(filtered);
    }
    return Ref<Object>::retain(input);
}

Ref<KRWPCoreStringWrapper> KRWPStorage::newFilteredStringWrapperWithOptions(unsigned options, Range range) const
{
    if (range.location == Range::NotFound) {
        range = {0, 0};
    } else {
        range.location = std::min(range.location, totalLength());
        range.length = std::min(range.length, totalLength() - range.location);
    }
    // A copy of its own: the wrapper must never share the storage's string.
    const QString copy(reinterpret_cast<const QChar*>(mString.constData()) + range.location, qsizetype(range.length));
    Ref<KRWPCoreStringWrapper> wrapper = KRWPCoreStringWrapper::create(copy);
    wrapper->setInitialRange(range);
    if (!changeTrackingHasChanges())
        options &= ~0x6u;
    Ref<KRWPBaseSelection> removals;
    const auto add = [&removals](Range piece) {
        if (piece.length == 0)
            return;
        if (!removals)
            removals = KRWPBaseSelection::make(piece);
        else
            removals->addRange(piece);
    };
    const auto addSelection = [&](const KRWPBaseSelection* selection) {
        for (std::uint32_t i = 0; selection && i < selection->rangeCount(); ++i)
            add(selection->rangeAtIndex(i));
    };
    if (options & 0x2)
        addSelection(deletedRangesInRange(range).get());
    if (options & 0x4)
        addSelection(hiddenRangesInRange(range).get());
    for (std::uint32_t i = range.location; i < range.location + range.length; ++i) {
        const char16_t c = mString[i].unicode();
        if (((options & 0x8) && c == 0xFFFC) || ((options & 0x10) && c == 0x000E))
            add({i, 1});
    }
    Ref<KRWPBaseSelection> shifted;
    for (std::uint32_t i = 0; removals && i < removals->rangeCount(); ++i) {
        const Range piece = intersectionRange(removals->rangeAtIndex(i), range);
        if (piece.length == 0)
            continue;
        const Range local{piece.location - range.location, piece.length};
        if (!shifted)
            shifted = KRWPBaseSelection::make(local);
        else
            shifted->addRange(local);
    }
    wrapper->applyDeletions(shifted.get());
    if (options & 0x20)
        wrapper->removeSmartQuotes();
    return wrapper;
}
