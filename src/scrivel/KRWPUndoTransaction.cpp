#include "KRWPUndoTransaction.h"

#include "KRWPAttributeChangeData.h"
#include "KRWPCustomChangeData.h"
#include "KRWPEditChangeData.h"
#include "KRWPIntegerChangeData.h"
#include "KRWPObjectChangeData.h"
#include "KRWPParagraphChangeData.h"

#include "KRULog.h"

#include <new>

namespace {

template <class Data, class... Args>
std::unique_ptr<KRWPChangeData> makeChangeDataNoThrow(Args&&... args)
{
    return std::unique_ptr<KRWPChangeData>(new (std::nothrow) Data(std::forward<Args>(args)...));
}

template <class Data>
std::unique_ptr<KRWPChangeData> cloneChangeDataAs(const KRWPChangeData& source)
{
    const auto* typed = dynamic_cast<const Data*>(&source);
    return typed ? makeChangeDataNoThrow<Data>(*typed) : nullptr;
}

std::unique_ptr<KRWPChangeData> cloneChangeData(const KRWPChangeData* source)
{
    if (!source)
        return nullptr;
    switch (source->Type()) {
    case kNoTransaction:
        return nullptr;
    case kOffsetDeltaTransaction:
    case kShiftTablesTransaction:
        return cloneChangeDataAs<KRWPIntegerChangeData>(*source);
    case kObjectTransaction:
        return cloneChangeDataAs<KRWPObjectChangeData>(*source);
    case kEditTransaction:
        return cloneChangeDataAs<KRWPEditChangeData>(*source);
    case kAttributeTransaction:
        return cloneChangeDataAs<KRWPAttributeChangeData>(*source);
    case kParagraphTransaction:
        return cloneChangeDataAs<KRWPParagraphChangeData>(*source);
    case kProcessMarkedObjectsTransaction:
    case kProcessMarkedObjectsWithSectionsTransaction:
        return cloneChangeDataAs<KRWPCustomChangeData>(*source);
    default:
        KRULog(1, "Illegal transaction type: %d", int(source->Type()));
        return nullptr;
    }
}

} // namespace

KRWPUndoTransaction::KRWPUndoTransaction(const KRWPUndoTransaction& other) : m_data(cloneChangeData(other.m_data.get()))
{
}

KRWPUndoTransaction& KRWPUndoTransaction::operator=(const KRWPUndoTransaction& other)
{
    if (this != &other)
        m_data = cloneChangeData(other.m_data.get());
    return *this;
}

KRWPUndoTransaction::~KRWPUndoTransaction() = default;

KRWPUndoTransaction KRWPUndoTransaction::integer(std::uint32_t type, std::uint32_t identifier,
                                                 std::uint32_t tableClass, std::uint32_t index, std::int32_t integer,
                                                 std::uint32_t updateMode)
{
    return KRWPUndoTransaction(
        makeChangeDataNoThrow<KRWPIntegerChangeData>(type, identifier, tableClass, index, integer, updateMode));
}

KRWPUndoTransaction KRWPUndoTransaction::object(std::uint32_t identifier, std::uint32_t tableClass,
                                                std::uint32_t index, Object* priorObject, Object* currentObject,
                                                std::uint32_t updateMode)
{
    return KRWPUndoTransaction(makeChangeDataNoThrow<KRWPObjectChangeData>(
        std::uint32_t(kObjectTransaction), identifier, tableClass, index, priorObject, currentObject, updateMode));
}

KRWPUndoTransaction KRWPUndoTransaction::custom(std::uint32_t type, const Class* objectClass)
{
    return KRWPUndoTransaction(makeChangeDataNoThrow<KRWPCustomChangeData>(type, objectClass));
}

KRWPUndoTransaction KRWPUndoTransaction::attribute(std::uint32_t identifier, std::uint32_t tableClass,
                                                   std::uint32_t index, const KRWPAttribute* priorRecord,
                                                   const KRWPAttribute* currentRecord, std::uint32_t updateMode)
{
    return KRWPUndoTransaction(makeChangeDataNoThrow<KRWPAttributeChangeData>(identifier, tableClass, index,
                                                                              priorRecord, currentRecord, updateMode));
}

KRWPUndoTransaction KRWPUndoTransaction::paragraph(std::uint32_t identifier, std::uint32_t tableClass,
                                                   std::uint32_t index, const KRWPParagraphAttribute* priorRecord,
                                                   std::uint32_t updateMode)
{
    return KRWPUndoTransaction(
        makeChangeDataNoThrow<KRWPParagraphChangeData>(identifier, tableClass, index, priorRecord, updateMode));
}

KRWPUndoTransaction KRWPUndoTransaction::edit(KRWPStorage* storage, const QString& newString, Range range)
{
    return KRWPUndoTransaction(makeChangeDataNoThrow<KRWPEditChangeData>(storage, newString, range));
}

void KRWPUndoTransaction::SetRange(Range range)
{
    if (m_data)
        m_data->SetRange(range);
}

void KRWPUndoTransaction::SetObject(Object* object)
{
    if (m_data)
        m_data->SetObject(object);
}

void KRWPUndoTransaction::SetInteger(std::int32_t value)
{
    if (m_data)
        m_data->SetInteger(value);
}

QString KRWPUndoTransaction::Description() const
{
    return m_data ? m_data->Description() : QStringLiteral("Unknown transaction type.");
}

void KRWPUndoTransaction::PrepareToPlayback(KRWPController* controller)
{
    if (m_data)
        m_data->PrepareToPlayBack(controller);
}

void KRWPUndoTransaction::PlayBack(KRWPController* controller)
{
    if (m_data)
        m_data->PlayBack(controller);
}
