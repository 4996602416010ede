#pragma once

#include "Geometry.h"

class KRWPMargins;

/// What the text library asks of a document's print settings: the page size and the page
/// margins, in points. The print settings object of a stylesheet's host answers it.
class KRWPPrintInfo {
public:
    virtual Size pageSize() const = 0;
    /// None when the settings keep no margins.
    virtual KRWPMargins* pageMargins() const = 0;

protected:
    ~KRWPPrintInfo() = default;
};
