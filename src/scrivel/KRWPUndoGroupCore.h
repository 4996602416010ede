#pragma once

#include <cstdint>

class KRWPAttribute;
class KRWPParagraphAttribute;
class KRWPStorage;
class Object;

/// The recording side of an open undo group, as the attribute tables append to it. Every run
/// change of a table that records undo goes through one of these calls while the storage has an
/// open group; without one nothing is recorded.
class KRWPUndoGroupCore {
public:
    virtual ~KRWPUndoGroupCore() = default;

    virtual void AppendAttributeTransaction(std::uint32_t identifier, std::uint32_t tableClass, std::uint32_t index,
                                            const KRWPAttribute* oldRecord, const KRWPAttribute* newRecord,
                                            std::uint32_t updateMode) = 0;
    virtual void AppendParagraphTransaction(std::uint32_t identifier, std::uint32_t tableClass, std::uint32_t index,
                                            const KRWPParagraphAttribute* oldRecord, std::uint32_t updateMode) = 0;
    virtual void AppendOffsetDeltaTransaction(KRWPStorage* storage, std::uint32_t identifier,
                                              std::uint32_t tableClass, std::uint32_t index, std::int32_t delta) = 0;
    virtual void AppendObjectTransaction(KRWPStorage* storage, std::uint32_t identifier, std::uint32_t tableClass,
                                         std::uint32_t index, Object* priorObject, Object* currentObject,
                                         std::uint32_t updateMode) = 0;
};
