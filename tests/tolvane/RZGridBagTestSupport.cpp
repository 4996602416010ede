#include "RZGridBagTestSupport.h"

#include "TestSupport.h"

TV_DEFINE_CLASS(RZGridBagTestContainer, Object)

Ref<RZGridBagTestContainer> RZGridBagTestContainer::make(Point origin, Size size)
{
    return Ref<RZGridBagTestContainer>::adopt(new RZGridBagTestContainer(origin, size));
}

namespace gridbagtest {

QStringList reportsDuring(const std::function<void()>& action)
{
    testsupport::AssertionsAsInProgram asInProgram;
    testsupport::CapturedLog log;
    action();
    return log.messages();
}

} // namespace gridbagtest
