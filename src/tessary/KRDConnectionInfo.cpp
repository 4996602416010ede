#include "KRDConnectionInfo.h"

#include "KRDConnectionLineInfo.h"
#include "KRDArchiving.h"
#include "KRDConnectionStorage.h"
#include "KRDDrawableInfo.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRUAssert.h"
#include "KRULog.h"

#include "Exception.h"

TV_DEFINE_CLASS(KRDConnectionInfo, Object)

namespace {

[[maybe_unused]] const bool gKRDConnectionInfoFactorySet = [] {
    KRDConnectionInfo::staticClass().setFactory(
        [] { return Ref<Object>(KRDConnectionInfo::makeForUnarchiving()); });
    return true;
}();

} // namespace

Ref<KRDConnectionInfo> KRDConnectionInfo::initWithInfo1(KRDDrawableInfo* info1, KRDDrawableInfo* info2,
                                                        KRDConnectionLineInfo* lineInfo)
{
    Ref<KRDConnectionInfo> record = makeForUnarchiving();
    KRDConnectionInfo* self = record.get();
    if (!info1)
        KRU_CFAIL("invalid nil value for variable/parameter %s", "info1");
    if (!info2)
        KRU_CFAIL("invalid nil value for variable/parameter %s", "info2");
    if (!lineInfo)
        KRU_CFAIL("invalid nil value for variable/parameter %s", "lineInfo");
    if (info1 && info1 == info2)
        KRU_CFAIL("can't connect a drawable to itself");
    self->m_info1 = Ref<KRDDrawableInfo>::retain(info1);
    self->m_info2 = Ref<KRDDrawableInfo>::retain(info2);
    self->m_lineInfo = Ref<KRDConnectionLineInfo>::retain(lineInfo);
    if (lineInfo)
        lineInfo->setConnectionInfo(self);
    self->update();
    return record;
}

Ref<KRDConnectionInfo> KRDConnectionInfo::makeForUnarchiving()
{
    return Ref<KRDConnectionInfo>::adopt(new KRDConnectionInfo);
}

KRDConnectionInfo::~KRDConnectionInfo()
{
    if (m_lineInfo && m_lineInfo->connectionInfo() == this)
        m_lineInfo->setConnectionInfo(nullptr);
}

void KRDConnectionInfo::setInfo1(KRDDrawableInfo* info1)
{
    if (info1 == m_info1.get())
        return;
    if (!info1)
        KRU_FAIL("invalid nil value for variable/parameter %s", "info1");
    if (info1 && info1 == m_info2.get())
        KRU_FAIL("Connection must connect two distinct graphics.");
    m_info1 = Ref<KRDDrawableInfo>::retain(info1);
    update();
}

void KRDConnectionInfo::setInfo2(KRDDrawableInfo* info2)
{
    if (info2 == m_info2.get())
        return;
    if (!info2)
        KRU_FAIL("invalid nil value for variable/parameter %s", "info2");
    if (info2 && info2 == m_info1.get())
        KRU_FAIL("Connection must connect two distinct graphics.");
    m_info2 = Ref<KRDDrawableInfo>::retain(info2);
    update();
}

void KRDConnectionInfo::update()
{
    // A line can only be routed between two drawables; a half-made record leaves it as it is.
    if (m_lineInfo && m_info1 && m_info2)
        m_lineInfo->update();
}

void KRDConnectionInfo::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion)
{
    Object* const parts[] = {m_info1.get(), m_info2.get(), m_lineInfo.get()};
    for (Object* part : parts) {
        if (!archiver.encoderForObject(part) && !archiver.hasEncodedObject(part))
            KRU_FAIL("should have already archived the shape before the connection does");
    }
    archiver.encodeObjectAsChildOf(m_info1.get(), node, kElementName_ConnectionFrom, KeyrackNamespace);
    archiver.encodeObjectAsChildOf(m_info2.get(), node, kElementName_ConnectionTo, KeyrackNamespace);
    archiver.encodeObjectAsChildOf(m_lineInfo.get(), node, kElementName_ConnectionWith, KeyrackNamespace);
}

Ref<Object> KRDConnectionInfo::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    const char* const names[] = {kElementName_ConnectionFrom, kElementName_ConnectionTo, kElementName_ConnectionWith};
    Ref<Object> parts[3];
    for (int i = 0; i < 3; ++i) {
        xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, names[i]);
        if (!child) {
            KRULog(1, "Connection read without '%s'; it is dropped.", names[i]);
            continue;
        }
        Ref<Object> part = unarchiver.createObjectFromNode(child);
        if (i == 2 && part && !part->isKindOfClass(KRDConnectionLineInfo::staticClass()))
            part = nullptr;
        if (!part) {
            KRULog(1, "Could not unarchive '%s' in connection", names[i]);
            raiseException(ExceptionName::Generic, QStringLiteral("Corrupt document XML"));
        }
        parts[i] = std::move(part);
    }
    m_info1 = objectCast<KRDDrawableInfo>(parts[0]);
    m_info2 = objectCast<KRDDrawableInfo>(parts[1]);
    m_lineInfo = objectCast<KRDConnectionLineInfo>(parts[2]);
    if (m_lineInfo)
        m_lineInfo->setConnectionInfo(this);
    if (version < kConnectionLinesCorrectlyAvoidCentersVersion)
        update();
    return Ref<Object>::retain(this);
}
