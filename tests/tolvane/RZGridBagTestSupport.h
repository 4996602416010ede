#pragma once

#include "RZGridBagContainer.h"

#include "Object.h"

#include <QString>
#include <QStringList>

#include <functional>

/// A container of a given origin and size.
class RZGridBagTestContainer : public Object, public RZGridBagContainer {
    TV_OBJECT(RZGridBagTestContainer)
public:
    static Ref<RZGridBagTestContainer> make(Point origin, Size size);
    Point origin() const override { return mOrigin; }
    Size size() const override { return mSize; }
    void setSize(Size size) { mSize = size; }

protected:
    RZGridBagTestContainer(Point origin, Size size)
        : mOrigin(origin)
        , mSize(size)
    {
    }
    ~RZGridBagTestContainer() override = default;

private:
    Point mOrigin;
    Size mSize;
};

namespace gridbagtest {

/// The messages the assertion handler and the log received while `action` ran as in the program
/// (reports logged, work going on).
QStringList reportsDuring(const std::function<void()>& action);

} // namespace gridbagtest
