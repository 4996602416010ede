#include "KRWPStorage.h"

#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPBaseSelection.h"
#include "KRWPChangeController.h"
#include "KRWPCharacterStyle.h"
#include "KRWPController.h"
#include "KRWPControllerDelegate.h"
#include "KRWPLayoutStyle.h"
#include "KRWPListStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSection.h"
#include "KRWPSectionStyle.h"
#include "KRWPUndoGroup.h"
#include "KRWPUndoGroupCore.h"

#include "KRSStylesheet.h"

#include "KRUAssert.h"

#include "MutableDictionary.h"
#include "Null.h"
#include "String.h"

TV_DEFINE_CLASS(KRWPStorage, Object)

KRWPStorage::KRWPStorage() : mAttributeTableContainer(std::make_unique<KRWPAttributeTableContainer>()) {}

KRWPStorage::~KRWPStorage()
{
    // The tables go first: their objects may still ask the storage while they leave.
    mAttributeTableContainer.reset();
    mFootnoteStorage = nullptr;
    mInactiveDOLCObjects.clear();
    mObjectMarks.reset();
    mEndEditingObjectMarks.reset();
    mAddedToDocumentContext = nullptr;
    mUndoGroup = nullptr;
    if (mController) {
        mController->setStorage(nullptr);
        mController->killStorage();
    }
    mController = nullptr;
}

Ref<KRWPStorage> KRWPStorage::create(KRSStylesheet* stylesheet, int kind, const QString& string, KRWPSection* section)
{
    auto storage = Ref<KRWPStorage>::adopt(new KRWPStorage);
    storage->pInitializeStringComponents(string, stylesheet, kind, section, true);
    return storage;
}

Ref<KRWPStorage> KRWPStorage::create(KRSStylesheet* stylesheet, int kind, bool trackUsageCounts)
{
    auto storage = Ref<KRWPStorage>::adopt(new KRWPStorage);
    storage->mTrackUsageCounts = trackUsageCounts;
    storage->pInitializeStringComponents(QString(), stylesheet, kind, nullptr, true);
    return storage;
}

Ref<KRWPStorage> KRWPStorage::createWithStorage(KRWPStorage* source)
{
    auto storage = Ref<KRWPStorage>::adopt(new KRWPStorage);
    if (!source) {
        storage->mString = QString(QChar(0));
        return storage;
    }
    storage->mStylesheet = source->mStylesheet;
    storage->mWPKind = source->mWPKind;
    storage->mString = source->mString;
    storage->pCopySettingsFrom(*source);
    storage->mAttributeTableContainer->CopyTablesFromStorage(source, storage.get());
    return storage;
}

void KRWPStorage::pInitializeStringComponents(const QString& string, KRSStylesheet* stylesheet, int kind,
                                              KRWPSection* section, bool isNew)
{
    KRU_ASSERT(stylesheet, "nil stylesheet");
    mStylesheet = Ref<KRSStylesheet>::retain(stylesheet);
    mWPKind = kind;
    mString = QString(QChar(0));
    if (!stylesheet)
        return;
    pInitializeRequiredStylesComponent();
    KRSStyle* defaultParagraphStyle = stylesheet->styleWithIdentifier(KRWPParagraphStyle::defaultStyleIdentifier());
    if (kind != KRWPStorageKindBody) {
        if (defaultParagraphStyle)
            createAttributeTable(kParagraphTable)->AddObjectForRange(defaultParagraphStyle, {0, 1});
    } else {
        pInitializeFootnoteComponents();
        Ref<KRWPSection> theSection = Ref<KRWPSection>::retain(section);
        if (!theSection && isNew) {
            auto* sectionStyle = dynamic_cast<KRWPSectionStyle*>(
                stylesheet->styleWithIdentifier(KRWPSectionStyle::defaultStyleIdentifier()));
            theSection = KRWPSection::create(uniqueNameForSection(), sectionStyle);
        }
        if (theSection) {
            createAttributeTable(kSectionTable)->AddObjectForRange(theSection.get(), {0, 1});
            Ref<Object> layout;
            if (KRWPSectionStyle* sectionStyle = theSection->sectionStyle())
                layout = sectionStyle->valueForProperty(KRWPSectionLayoutStyleProperty());
            if (!dynamic_cast<KRWPLayoutStyle*>(layout.get()))
                layout = Ref<Object>::retain(stylesheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()));
            if (auto* layoutStyle = dynamic_cast<KRWPLayoutStyle*>(layout.get())) {
                createAttributeTable(kLayoutStyleTable)->AddObjectForRange(layoutStyle, {0, 1});
                Ref<Object> paragraphStyle = layoutStyle->valueForProperty(KRWPLayoutParagraphStyleProperty());
                // A layout style without a paragraph style of its own gives the body the default
                // one, so that the body always has its one paragraph.
                if (!dynamic_cast<KRWPParagraphStyle*>(paragraphStyle.get()))
                    paragraphStyle = Ref<Object>::retain(defaultParagraphStyle);
                if (paragraphStyle)
                    createAttributeTable(kParagraphTable)->AddObjectForRange(paragraphStyle.get(), {0, 1});
            }
        }
    }
    if (!string.isEmpty())
        insertString(string, 0);
}

void KRWPStorage::pInitializeRequiredStylesComponent()
{
    if (mWPKind < 0 || mWPKind > KRWPStorageKindCell)
        return;
    const unsigned kindBit = 1u << unsigned(mWPKind);
    KRSStylesheet* sheet = mStylesheet.get();
    KRWPCharacterStyle::ensureStylesInStylesheet(sheet, false, true);
    KRWPParagraphStyle::ensureStylesInStylesheet(sheet, true, false);
    KRWPListStyle::ensureStylesInStylesheet(sheet, true, false);
    if (kindBit & 0x39) {
        Ref<MutableDictionary> layoutDefaults = MutableDictionary::make();
        if (KRSStyle* paragraph = sheet->styleWithIdentifier(KRWPParagraphStyle::defaultStyleIdentifier()))
            layoutDefaults->setObject(Ref<Object>::retain(paragraph), str(KRWPLayoutParagraphStyleProperty()));
        KRWPLayoutStyle::ensureStylesInStylesheet(sheet, true, true, layoutDefaults.get());
    }
    if (kindBit & 0x01) {
        Ref<MutableDictionary> sectionDefaults = MutableDictionary::make();
        if (KRSStyle* layout = sheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()))
            sectionDefaults->setObject(Ref<Object>::retain(layout), str(KRWPSectionLayoutStyleProperty()));
        KRWPSectionStyle::ensureStylesInStylesheet(sheet, true, true, sectionDefaults.get());
    }
}

void KRWPStorage::pInitializeFootnoteComponents()
{
    if (mFootnoteStorage)
        return;
    auto footnotes = Ref<KRWPStorage>::adopt(new KRWPStorage);
    footnotes->pCopySettingsFrom(*this);
    footnotes->pInitializeStringComponents(QString(), mStylesheet.get(), KRWPStorageKindFootnote, nullptr, false);
    mFootnoteStorage = footnotes;
}

void KRWPStorage::pCopySettingsFrom(const KRWPStorage& source)
{
    mDoesSkipSections = source.mDoesSkipSections;
    mDoesSkipLayoutStyles = source.mDoesSkipLayoutStyles;
    mDoNotCopyLayoutsAndSections = source.mDoNotCopyLayoutsAndSections;
    mSkipObjectNotifications = source.mSkipObjectNotifications;
    mTrackUsageCounts = source.mTrackUsageCounts;
    mIsInUndo = source.mIsInUndo;
}

QString KRWPStorage::uniqueNameForSection() const
{
    QStringList taken;
    if (KRWPAttributeTable* sections = attributeTable(kSectionTable)) {
        for (std::uint32_t i = 0; i < sections->Count(); ++i) {
            if (auto* section = dynamic_cast<KRWPSection*>(sections->ObjectAtIndex(i)))
                taken << section->name();
        }
    }
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Chapter ") + QString::number(n);
        if (!taken.contains(name))
            return name;
    }
}

char16_t KRWPStorage::characterAtIndex(std::uint32_t i) const
{
    if (i >= std::uint32_t(mString.size())) {
        KRU_ASSERT(false, "Bad index.");
        return 0;
    }
    return mString.at(int(i)).unicode();
}

const char16_t* KRWPStorage::directBufferAtIndex(std::uint32_t i) const
{
    if (i >= std::uint32_t(mString.size()))
        return nullptr;
    return reinterpret_cast<const char16_t*>(mString.utf16()) + i;
}

QString KRWPStorage::hyphenString()
{
    return QString(QChar(0x00AD));
}

// ---------------------------------------------------------------------------------------------
// The edit primitive

Ref<KRWPBaseSelection> KRWPStorage::replaceCharactersInRange(Range range, const QString& string,
                                                             std::uint32_t* deletedCount, Range* insertionRange)
{
    const std::uint32_t n = std::uint32_t(string.size());
    if (deletedCount)
        *deletedCount = 0;
    if (insertionRange)
        *insertionRange = {range.location, 0};
    // Checked before any table hears of the edit: a range reaching the terminator would leave
    // the tables shifted over characters that were never removed.
    if (range.end() >= totalLength()) {
        KRU_ASSERT(false, "Attempting to delete past end of storage");
        return nullptr;
    }
    KRWPChangeController* change = changeController();
    const bool tracking = isTrackingChanges() && change;
    Ref<KRWPBaseSelection> selection;
    if (tracking) {
        change->beginTextEditOperationWithRange(range);
        selection = change->willReplaceRange(range, string, nullptr, false);
    }
    if (!selection)
        selection = KRWPBaseSelection::make(range);

    const char16_t* buffer = n > 0 ? reinterpret_cast<const char16_t*>(string.utf16()) : nullptr;
    std::uint32_t deleted = 0;
    std::uint32_t insertionLocation = range.location;
    const std::uint32_t count = selection->rangeCount();
    for (std::uint32_t k = 0; k < count; ++k) {
        const Range removed = selection->rangeAtIndex(k);
        const Range current{removed.location - deleted, removed.length};
        deleted += removed.length;
        const bool last = k + 1 == count;
        const std::uint32_t inserted = last ? n : 0;
        const char16_t* rangeBuffer = last ? buffer : nullptr;
        const QString rangeString = last ? string : QString();
        if (last) {
            insertionLocation = current.location;
            if (n > 0)
                mAttributeTableContainer->CreateTablesForMarkersInString(buffer, n, this);
        }
        if (current.length == 0 && inserted == 0)
            continue;
        for (std::uint32_t t = 0; t < mAttributeTableContainer->SlotCount(); ++t) {
            if (KRWPAttributeTable* table = mAttributeTableContainer->TableAtIndex(t))
                table->WillReplaceCharactersInRange(current, rangeBuffer, inserted);
        }
        pReplaceInternalCharacterStorageInRange(current, rangeString);
        if (tracking)
            change->didReplaceInternalCharacterStorageInRange(current, rangeString);
        for (std::uint32_t t = 0; t < mAttributeTableContainer->SlotCount(); ++t) {
            if (KRWPAttributeTable* table = mAttributeTableContainer->TableAtIndex(t))
                table->DidReplaceCharactersInRange(current, rangeBuffer, inserted);
        }
        pMarkStatisticsChangedForRange(current);
        if (change)
            change->didReplaceRange(current, rangeString, nullptr, false);
    }
    if (tracking) {
        if (range.length >= deleted)
            change->consolidateDeletionsInRange({range.location, range.length - deleted});
        change->endTextEditOperation();
    }
    if (!(mStorageStatusFlags & 0x10) && !mSourceIsStorage && !(mController && mController->isInUndoRedo()))
        processMarkedObjectsWithUndo(true, false);
    if (deletedCount)
        *deletedCount = deleted;
    if (insertionRange)
        *insertionRange = {insertionLocation, n};
    return selection;
}

void KRWPStorage::makeEmpty(bool reapplyDefaultParagraphStyle)
{
    const bool wasTracking = setTrackingChangesEnabled(false);
    deleteTextInRange({0, characterCount()});
    if (KRWPAttributeTable* paragraphs = attributeTable(kParagraphTable); paragraphs && paragraphs->Count() > 0)
        paragraphs->SetFlagsAndLevel(0, paragraphs->FlagsAtIndex(0), 0, false);
    if (reapplyDefaultParagraphStyle && mStylesheet) {
        if (KRSStyle* style = mStylesheet->styleWithIdentifier(KRWPParagraphStyle::defaultStyleIdentifier()))
            createAttributeTable(kParagraphTable)->AddObjectForRange(style, {0, 0});
    }
    processMarkedObjects();
    setTrackingChangesEnabled(wasTracking);
}

void KRWPStorage::pReplaceInternalCharacterStorageInRange(Range range, const QString& string)
{
    if (mPopulatedWithInstructionalText && (range.length > 0 || !string.isEmpty()))
        KRU_ASSERT(false, "Attempting edit operation while there's instructional text");
    if (range.end() >= totalLength()) {
        KRU_ASSERT(false, "Attempting to delete past end of storage");
        return;
    }
    if (mUndoGroup)
        mUndoGroup->appendEditTransaction(this, string, range);
    mString.replace(int(range.location), int(range.length), string);
}

// ---------------------------------------------------------------------------------------------
// Tables

std::uint32_t KRWPStorage::tableCount() const
{
    return mAttributeTableContainer->TableCount();
}

KRWPAttributeTable* KRWPStorage::attributeTable(std::uint32_t type) const
{
    return mAttributeTableContainer ? mAttributeTableContainer->TableAtIndex(type) : nullptr;
}

KRWPAttributeTable* KRWPStorage::createAttributeTable(std::uint32_t type)
{
    return mAttributeTableContainer->CreateAttributeTableOfType(type, this);
}

KRWPAttributeTable* KRWPStorage::firstTableForClass(std::uint32_t tableClass) const
{
    return mAttributeTableContainer->FirstTableForClass(tableClass);
}

void KRWPStorage::setTableIdentifier(std::uint32_t identifier)
{
    mAttributeTableContainer->SetTableIdentifier(identifier);
}

KRWPAttributeTable* KRWPStorage::createAttributeTableAtIndex(std::uint32_t identifier, std::uint32_t tableClass)
{
    return mAttributeTableContainer->CreateAttributeTableWithTableIdentifier(identifier, this, tableClass, true);
}

KRWPAttributeTable* KRWPStorage::createAttributeTableWithTableIdentifier(std::uint32_t identifier,
                                                                         std::uint32_t tableClass, bool inflate)
{
    return mAttributeTableContainer->CreateAttributeTableWithTableIdentifier(identifier, this, tableClass, inflate);
}

KRWPAttributeTable* KRWPStorage::tableWithAvailableRange(Range range, std::uint32_t tableClass)
{
    return mAttributeTableContainer->TableWithAvailableRangeByClass(range, tableClass, this);
}

void KRWPStorage::addOrExpandObject(Object* object, Range oldRange, Range newRange, KRWPAttributeTable* existingTable,
                                    std::uint32_t tableClass, std::uint32_t existingObjectIndex)
{
    mAttributeTableContainer->AddOrExpandObjectWithRangeToDynamicTable(object, oldRange, newRange, existingTable,
                                                                        tableClass, existingObjectIndex, this);
}

void KRWPStorage::collapseChangeTablesWithRange(Range range)
{
    mAttributeTableContainer->CollapseChangeTables(range, this);
}

void KRWPStorage::pResetNextTableIdentiferToLowest()
{
    mAttributeTableContainer->ResetNextTableIdentiferToLowest();
}

void KRWPStorage::createTablesForMarkersInString(const char16_t* buffer, std::uint32_t length)
{
    mAttributeTableContainer->CreateTablesForMarkersInString(buffer, length, this);
}

void KRWPStorage::scanForNewMarkers(Range range, const char16_t* buffer, std::uint32_t length)
{
    mAttributeTableContainer->ScanForNewMarkers(range, buffer, length, this);
}

void KRWPStorage::optimize()
{
    mAttributeTableContainer->Optimize();
    if (mFootnoteStorage)
        mFootnoteStorage->optimize();
}

// ---------------------------------------------------------------------------------------------
// State

void KRWPStorage::setWPKind(int kind)
{
    if (kind == KRWPStorageKindBody && mWPKind != KRWPStorageKindBody)
        KRU_ASSERT(false, "KRWPStorage::setWPKind: this is an illegal way to create a body storage.");
    if (mWPKind == KRWPStorageKindBody && kind != KRWPStorageKindBody)
        mFootnoteStorage = nullptr;
    mWPKind = kind;
}

void KRWPStorage::setController(KRWPController* controller)
{
    if (controller == mController.get())
        return;
    Ref<KRWPController> previous = std::move(mController);
    mController = Ref<KRWPController>::retain(controller);
    if (controller)
        controller->setStorage(this);
    if (previous) {
        previous->setStorage(nullptr);
        previous->killStorage();
    }
}

KRWPChangeController* KRWPStorage::changeController() const
{
    return mController ? mController->changeController() : nullptr;
}

void KRWPStorage::setUndoGroup(KRWPUndoGroup* group)
{
    mUndoGroup = Ref<KRWPUndoGroup>::retain(group);
    mAttributeTableContainer->SetUndoGroupCore(undoGroupCore());
    if (mFootnoteStorage)
        mFootnoteStorage->setUndoGroup(group ? group->footnoteUndoGroup() : nullptr);
}

KRWPUndoGroupCore* KRWPStorage::undoGroupCore() const
{
    return mUndoGroup ? mUndoGroup->undoGroupCore() : nullptr;
}

void KRWPStorage::lowLevelSetIsInUndo(bool inUndo)
{
    mIsInUndo = inUndo;
    setDoesTrackUsageCounts(!inUndo);
}

void KRWPStorage::setDoesTrackUsageCounts(bool track)
{
    if (track == mTrackUsageCounts)
        return;
    if (track) {
        mTrackUsageCounts = true;
        mAttributeTableContainer->AdjustUsageCountsByDelta(+1);
        return;
    }
    mAttributeTableContainer->AdjustUsageCountsByDelta(-1);
    mTrackUsageCounts = false;
}

void KRWPStorage::adjustUsageCounts(std::int32_t delta)
{
    if (mTrackUsageCounts)
        mAttributeTableContainer->AdjustUsageCountsByDelta(delta);
}

void KRWPStorage::setShouldSkipObjectNotifications(bool skip)
{
    mSkipObjectNotifications = skip;
    mAttributeTableContainer->SetShouldSkipObjectNotifications(skip);
}

bool KRWPStorage::setTrackingChangesEnabled(bool enabled)
{
    const bool previous = mChangeTrackingEnabled;
    if (previous == enabled)
        return previous;
    mChangeTrackingEnabled = enabled;
    std::uint32_t count = 0;
    const std::uint32_t* indexes = mAttributeTableContainer->TableIndexesForChanges(&count);
    for (std::uint32_t k = 0; k < count; ++k) {
        if (KRWPAttributeTable* table = mAttributeTableContainer->TableAtIndex(indexes[k]))
            table->SetChangeTrackingEnabled(enabled);
    }
    return previous;
}

void KRWPStorage::decrementFrameCount()
{
    if (mFrameCount == 0) {
        KRU_ASSERT(false, "Invalid frame count");
        return;
    }
    --mFrameCount;
}

unsigned KRWPStorage::shouldDisallowElementKinds() const
{
    unsigned kinds = mDisallowElementKinds;
    if (mWPKind != KRWPStorageKindBody && mWPKind != KRWPStorageKindFootnote && mWPKind != KRWPStorageKindTextBox &&
        mWPKind != KRWPStorageKindCell)
        kinds |= 0x200;
    if (auto* delegate = mController ? dynamic_cast<KRWPControllerDelegate*>(mController->delegate()) : nullptr)
        kinds |= delegate->disallowedElementKindsForController(mController.get());
    return kinds;
}

bool KRWPStorage::allowsMoreNestedText() const
{
    switch (mWPKind) {
    case KRWPStorageKindTextBox:
    case KRWPStorageKindCell: {
        auto* delegate = mController ? dynamic_cast<KRWPControllerDelegate*>(mController->delegate()) : nullptr;
        return delegate && delegate->shouldAllowMoreNestedTextForController(mController.get());
    }
    case KRWPStorageKindUnclassified:
        return false;
    default:
        return true;
    }
}

QString KRWPStorage::description() const
{
    static const char* const kindNames[] = {"Body", "Header", "Footnote", "TextBox", "Note", "Cell", "Unclassified"};
    const QString kindName =
        mWPKind >= 0 && mWPKind <= 6 ? QString::fromLatin1(kindNames[mWPKind]) : QStringLiteral("ILLEGAL");
    QString text = QString::asprintf("<KRWPStorage %p>\n", static_cast<const void*>(this));
    text += stringWithoutNullTerminator() + QLatin1Char('\n');
    text += QStringLiteral("[String length excluding trailing NULL: %1]\n").arg(length());
    text += QStringLiteral("[WPKind: %1 (%2)]\n").arg(kindName).arg(mWPKind);
    for (const std::uint32_t type : {std::uint32_t(kLayoutStyleTable), std::uint32_t(kParagraphTable),
                                     std::uint32_t(kCharacterTable)}) {
        if (KRWPAttributeTable* table = attributeTable(type))
            text += table->Description();
    }
    return text;
}
