#pragma once

#include "Object.h"

#include <QString>

#include <cstdint>

/// One named PDF destination of a layout manager: the name and the character it stands at.
class pPDFAnchor : public Object {
    TV_OBJECT(pPDFAnchor)
public:
    static Ref<pPDFAnchor> initWithName(const QString& name, std::uint32_t position);

    QString anchorName() const { return mAnchorName; }
    std::uint32_t anchorPosition() const { return mAnchorPosition; }

protected:
    pPDFAnchor() = default;
    ~pPDFAnchor() override = default;

private:
    QString mAnchorName;
    std::uint32_t mAnchorPosition = 0;
};
