#include "KRWPChange.h"

#include "KRWPArchiveNames.h"
#include "KRWPAttributeTableTypes.h"
#include "KRWPlibxmlUtils.h"
#include "KRWPStorage.h"

#include "KRUAssert.h"
#include "KRULog.h"
#include "KRYSession.h"

#include "CalendarDate.h"

#include "KRACommon.h"
#include "KRADateAdditions.h"
#include "KRAUIDManager.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include <libxml/tree.h>

#include <atomic>

TV_DEFINE_CLASS(KRWPChange, KRYChange)

namespace {

/// The last association number handed out; the first association is 1.
std::atomic<std::uint32_t> changeAssociationCounter{0};

} // namespace

KRWPChange::KRWPChange(Ref<KRYSession> session, Ref<CalendarDate> date) : KRYChange(std::move(session), std::move(date))
{
}

KRWPChange::~KRWPChange() = default;

Ref<KRWPChange> KRWPChange::create(Ref<KRYSession> session, Ref<CalendarDate> date, std::int32_t changeKind,
                                   std::int32_t subType, KRWPStorage* parentStorage, std::uint32_t undoGroup)
{
    auto change = Ref<KRWPChange>::adopt(new KRWPChange(std::move(session), std::move(date)));
    change->initializeChange(changeKind, subType, parentStorage, undoGroup);
    return change;
}

void KRWPChange::initializeChange(std::int32_t changeKind, std::int32_t subType, KRWPStorage* parentStorage,
                                  std::uint32_t undoGroup)
{
    mChangeKind = changeKind;
    mSubType = subType;
    setParentStorage(parentStorage);
    mUndoGroup = undoGroup;
}

std::uint32_t KRWPChange::blockTableType() const
{
    if (hasParagraphGranularity())
        return kParagraphTable;
    if (hasLayoutGranularity())
        return kLayoutStyleTable;
    if (hasSectionGranularity())
        return kSectionTable;
    return kNotFoundIndex;
}

std::uint32_t KRWPChange::tableClass() const
{
    return isInsertion() ? kCTInsertionsTableClass : kChangeTrackTableClass;
}

Ref<KRWPChange> KRWPChange::copyWithStylesheet(KRSStylesheet*, const Dictionary*) const
{
    auto change = Ref<KRWPChange>::adopt(new KRWPChange(Ref<KRYSession>::retain(session()), Ref<CalendarDate>::retain(date())));
    change->initializeChange(mChangeKind, mSubType, nullptr, mUndoGroup);
    change->mHidden = mHidden;
    return change;
}

void KRWPChange::setParentStorage(KRWPStorage* storage)
{
    mParentStorage = WeakRef<KRWPStorage>(storage);
}

Range KRWPChange::findRange() const
{
    Ref<KRWPStorage> storage = parentStorage();
    return storage ? storage->findRangeOfChange(this) : Range::notFound();
}

void KRWPChange::associateWithChange(KRWPChange* other)
{
    if (!other)
        return;
    const bool unassociated = mAssociationID == 0 && other->mAssociationID == 0;
    KRU_ASSERT(unassociated, "Re-association");
    if (!unassociated)
        return;
    const std::uint32_t association = ++changeAssociationCounter;
    mAssociationID = association;
    other->mAssociationID = association;
    mAssociatedChange = WeakRef<KRWPChange>(other);
    other->mAssociatedChange = WeakRef<KRWPChange>(this);
}

Ref<KRWPChange> KRWPChange::associatedChange() const
{
    if (mAssociationID == 0)
        return nullptr;
    Ref<KRWPChange> other = mAssociatedChange.lock();
    return other && other->mAssociationID == mAssociationID ? other : nullptr;
}

void KRWPChange::postUnarchiveDissociate()
{
    Ref<KRWPChange> other = associatedChange();
    mAssociationID = 0;
    mAssociatedChange = WeakRef<KRWPChange>();
    if (other) {
        other->mAssociationID = 0;
        other->mAssociatedChange = WeakRef<KRWPChange>();
    }
}

void KRWPChange::postUnarchiveFixupHiddenBreaksWithRange(Range range)
{
    if (!hidden())
        return;
    if (Ref<KRWPStorage> storage = parentStorage())
        storage->replaceBreaksInRange(range);
}

QString KRWPChange::shortDescription() const
{
    const char* kind = mChangeKind >= 0 && mChangeKind < 20 ? sKRWPChangeKindNames[mChangeKind] : "?";
    return QStringLiteral("%1%2").arg(QString::fromLatin1(kind), supplementalDescription());
}

QString KRWPChange::supplementalDescription() const
{
    return mAssociationID ? QStringLiteral(" Assoc=%1").arg(mAssociationID) : QStringLiteral("");
}

bool KRWPChange::clearPageIndex()
{
    if (mPageIndex == Range::NotFound)
        return false;
    mPageIndex = Range::NotFound;
    return true;
}

Ref<KRWPChange> KRWPChange::createForReading()
{
    return create(nullptr, nullptr, 0, 0, nullptr, 0);
}

void KRWPChange::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    // The session is written by its owner; the change names it by the archive's reference.
    if (KRYSession* changeSession = session()) {
        if (const char* name = archiver.nameOfReferenceToEncodedObject(changeSession))
            SetValueOfNSAttributeOrRaise(node, KeyrackNamespace, "session", name);
        else
            KRULog(1, "No UID assigned to text change version session %@", changeSession->description());
    }
    if (CalendarDate* changeDate = date()) {
        encodeReferenceTimeWithAttributeName(*changeDate, "time-ref", archiver, node, version);
        encodeWithAttributeName(*changeDate, "date", archiver, node, version);
    }
    const int kind = mChangeKind >= 0 && mChangeKind < 20 ? mChangeKind : 0;
    SetValueOfNSAttributeOrRaise(node, KeyrackNamespace, "kind", sKRWPChangeKindNames[kind]);
    if (mSubType != 0)
        SetIntValueOfNSAttributeOrRaise(node, KeyrackNamespace, "subtype", mSubType);
    if (mHidden)
        SetBoolValueOfNSAttributeOrRaise(node, KeyrackNamespace, "hidden", true);
}

Ref<Object> KRWPChange::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    const QString sessionName = StringValueOfAttribute(node, KeyrackNamespace, "session", QString());
    if (sessionName.isNull()) {
        KRULog(1, "No session archived in change element: %@",
               QString::fromUtf8(node && node->name ? reinterpret_cast<const char*>(node->name) : ""));
    } else {
        // Only a session is taken: a damaged file naming another object leaves the change without one.
        Object* object = KRAUIDManager::objectForNamespace(unarchiver.uidNamespace(), sessionName);
        if (!object)
            KRULog(1, "Unable to find session \"%@\"", sessionName);
        else if (!object->isKindOfClass(KRYSession::staticClass()))
            KRULog(1, "Invalid class for session \"%@\": %@", sessionName, object->className());
        else
            setSession(Ref<KRYSession>::retain(static_cast<KRYSession*>(object)));
    }
    setDate(calendarDateWithXMLUnarchiverAttributesOfNode(unarchiver, node, version));
    const int kind = IndexOfNSAttributeValue(20, sKRWPChangeKindNames, node, KeyrackNamespace, "kind");
    mChangeKind = kind >= 0 ? kind : 0;
    mSubType = IntValueOfAttribute(node, KeyrackNamespace, "subtype", 0);
    mHidden = mHidden || BoolValueOfAttribute(node, KeyrackNamespace, "hidden", false);
    return Ref<Object>::retain(this);
}

bool KRWPChange::setLocalBounds(const Rect& bounds)
{
    if (bounds == mLocalBounds)
        return false;
    mLocalBounds = bounds;
    return true;
}

Rect KRWPChange::boundsOnPage() const
{
    return offsetRect(mLocalBounds, mContainerBounds.origin.x, mContainerBounds.origin.y);
}

bool KRWPChange::setPageIndex(std::uint32_t index, const Rect& localBounds, const Rect& containerBounds)
{
    const bool moved = index != mPageIndex || !(localBounds == mLocalBounds) || !(containerBounds == mContainerBounds);
    mPageIndex = index;
    mLocalBounds = localBounds;
    mContainerBounds = containerBounds;
    return moved;
}
