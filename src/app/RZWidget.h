#pragma once

#include "Geometry.h"
#include "Object.h"

#include <QString>

/// What the program knows of one widget bundle: its identifier, the size a new widget of it
/// takes and whether it needs the online service ("RequiresDotKestrel", false when absent).
class RZWidget : public Object {
    TV_OBJECT(RZWidget)
public:
    static Ref<RZWidget> create(const QString& identifier, Size defaultSize, bool requiresDotKestrel = false);

    const QString& identifier() const noexcept { return mIdentifier; }
    Size defaultSize() const noexcept { return mDefaultSize; }
    bool requiresDotKestrel() const noexcept { return mRequiresDotKestrel; }

protected:
    RZWidget(const QString& identifier, Size defaultSize, bool requiresDotKestrel);
    ~RZWidget() override = default;

private:
    QString mIdentifier;
    Size mDefaultSize;
    bool mRequiresDotKestrel = false;
};
