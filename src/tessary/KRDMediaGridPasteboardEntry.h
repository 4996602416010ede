#pragma once

#include "Object.h"

/// A media-grid entry on its way through the pasteboard; it is read back as a picture entry.
class KRDMediaGridPasteboardEntry : public Object {
    TV_OBJECT(KRDMediaGridPasteboardEntry)
protected:
    KRDMediaGridPasteboardEntry() = default;
    ~KRDMediaGridPasteboardEntry() override = default;
};
