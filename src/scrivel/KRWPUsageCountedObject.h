#pragma once

#include "KRUCountedDocumentObject.h"

class KRSStylesheet;
class KRUPointerKeyDictionary;

/// The use and orphan counts that sections, fields and attachments keep for the tables holding
/// them, with document messages that do nothing unless a subclass overrides them.
class KRWPUsageCountedObject : public KRUCountedDocumentObject {
public:
    void incrementUsageCount() override { ++m_usageCount; }
    void decrementUsageCount() override;
    unsigned usageCount() const override { return m_usageCount; }
    void incrementOrphanCount() override { ++m_orphanCount; }
    void decrementOrphanCount() override;
    unsigned orphanCount() const override { return m_orphanCount; }

    void willBeAddedToDocument(Object* document, Object* context) override {}
    void wasAddedToDocument(Object* document, Object* context) override {}
    void willBeRemovedFromDocument(Object* document) override {}
    void wasRemovedFromDocument(Object* document) override {}
    /// The text holding the object moves to another stylesheet; the map gives the counterpart
    /// of every style the text used. Objects that hold styles or texts of their own follow it.
    virtual void adoptStylesheet(KRSStylesheet* stylesheet, KRUPointerKeyDictionary* styleMap) {}

private:
    unsigned m_usageCount = 0;
    unsigned m_orphanCount = 0;
};
