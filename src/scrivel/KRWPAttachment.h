#pragma once

#include "KRWPUsageCountedObject.h"

#include "Object.h"

#include <QString>

#include <cstdint>

class KRWPStorage;

/// An object anchored on one U+FFFC (or, for footnotes, U+000E) character of a storage.
class KRWPAttachment : public Object, public KRWPUsageCountedObject {
    TV_OBJECT(KRWPAttachment)
public:
    static Ref<KRWPAttachment> make() { return Ref<KRWPAttachment>::adopt(new KRWPAttachment); }

    /// 0 graphical, 1 textual.
    virtual int attachmentType() const { return 0; }
    /// The table that holds the attachment: 2, or 15 for footnote references.
    virtual std::uint32_t attributeTableType() const { return 2; }
    virtual QString stringEquivalent() const { return QString(); }
    virtual unsigned elementKind() const { return 0; }
    KRWPStorage* parentStorage() const { return m_parentStorage; }
    virtual void setParentStorage(KRWPStorage* storage) { m_parentStorage = storage; }
    virtual void didAddToStorage(KRWPStorage* storage) {}
    virtual void willRemoveFromStorage(KRWPStorage* storage) {}
    /// The storage's attachment table is going away.
    virtual void cleanup(KRWPStorage* storage) {}
    /// Whether the storage marks the attachment and sends it document messages.
    virtual bool doSendDocumentObjectLifeCycleMessages() const { return false; }

protected:
    KRWPAttachment() = default;
    ~KRWPAttachment() override = default;

private:
    KRWPStorage* m_parentStorage = nullptr;
};
