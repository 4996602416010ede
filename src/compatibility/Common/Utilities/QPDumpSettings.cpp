#include "QPDumpSettings.h"

#include <atomic>

namespace {

std::atomic<bool>& qpDumpForQA()
{
    static std::atomic<bool> flag{false};
    return flag;
}

} // namespace

void QPDumpSettings::setDumpForQA(bool flag)
{
    qpDumpForQA().store(flag);
}

bool QPDumpSettings::isDumpForQA()
{
    return qpDumpForQA().load();
}
