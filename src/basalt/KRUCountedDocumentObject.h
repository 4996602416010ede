#pragma once

#include "KRUDocumentObject.h"

/// A document object that counts its users, and separately the users that keep it as an orphan,
/// so that its owner can tell which objects nothing uses any more.
class KRUCountedDocumentObject : public KRUDocumentObject {
public:
    virtual void incrementUsageCount() = 0;
    virtual void decrementUsageCount() = 0;
    virtual unsigned usageCount() const = 0;
    virtual void incrementOrphanCount() = 0;
    virtual void decrementOrphanCount() = 0;
    virtual unsigned orphanCount() const = 0;
};
