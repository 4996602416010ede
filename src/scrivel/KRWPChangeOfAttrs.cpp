#include "KRWPChangeOfAttrs.h"

#include "KRWPArchiveNames.h"
#include "KRWPAttributeTableTypes.h"
#include "KRWPlibxmlUtils.h"

#include "KRACommon.h"

#include "KRYSession.h"

#include "CalendarDate.h"

#include <cstring>

TV_DEFINE_CLASS(KRWPChangeOfAttrs, KRWPChange)

Ref<KRWPChangeOfAttrs> KRWPChangeOfAttrs::create(Ref<KRYSession> session, Ref<CalendarDate> date,
                                                 std::int32_t changeKind, std::uint32_t tableIndex,
                                                 KRWPStorage* parentStorage, std::uint32_t undoGroup)
{
    auto change = Ref<KRWPChangeOfAttrs>::adopt(new KRWPChangeOfAttrs(std::move(session), std::move(date)));
    change->initializeChange(changeKind, 0, parentStorage, undoGroup);
    change->mTableIndex = tableIndex;
    return change;
}

Ref<KRWPChangeOfAttrs> KRWPChangeOfAttrs::createForReading()
{
    return create(nullptr, nullptr, 8, 0x7FFFFFFF, nullptr, 0);
}

bool KRWPChangeOfAttrs::hasAttributeWithTableIndex(std::uint32_t tableIndex, std::uint32_t tableClass) const
{
    Q_UNUSED(tableClass);
    return mTableIndex == tableIndex;
}

bool KRWPChangeOfAttrs::hasParagraphGranularity() const
{
    return mTableIndex == kParagraphTable || mTableIndex == 16 || mTableIndex == 17;
}

bool KRWPChangeOfAttrs::hasLayoutGranularity() const
{
    return mTableIndex == kLayoutStyleTable;
}

bool KRWPChangeOfAttrs::hasSectionGranularity() const
{
    return mTableIndex == kSectionTable;
}

void KRWPChangeOfAttrs::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    KRWPChange::encodeWithXMLArchiver(archiver, node, version);
    for (const KRWPStorageTableIndexName& entry : sKRWPStorageTableIndexNames) {
        if (std::uint32_t(entry.tableIndex) == mTableIndex) {
            SetValueOfNSAttributeOrRaise(node, KeyrackNamespace, "table", entry.name);
            break;
        }
    }
}

Ref<Object> KRWPChangeOfAttrs::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                                     KRAVersion version)
{
    Ref<Object> self = KRWPChange::initWithXMLUnarchiver(unarchiver, node, version);
    const QString table = StringValueOfAttribute(node, KeyrackNamespace, "table", QString());
    for (const KRWPStorageTableIndexName& entry : sKRWPStorageTableIndexNames) {
        if (table == QLatin1String(entry.name)) {
            mTableIndex = std::uint32_t(entry.tableIndex);
            break;
        }
    }
    return self;
}

Ref<KRWPChange> KRWPChangeOfAttrs::copyWithStylesheet(KRSStylesheet*, const Dictionary*) const
{
    Ref<KRWPChangeOfAttrs> change = create(Ref<KRYSession>::retain(session()), Ref<CalendarDate>::retain(date()),
                                           changeKind(), mTableIndex, nullptr, undoGroup());
    change->setHidden(hidden());
    return change;
}
