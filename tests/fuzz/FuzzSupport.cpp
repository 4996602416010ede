#include "FuzzSupport.h"

#include <QCoreApplication>

namespace tolvanefuzz {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "tolvane-fuzz";
    static char* argv[] = {name, nullptr};
    // Lives to the end of the process: the readers may reach it from any input.
    static QCoreApplication* application = new QCoreApplication(argc, argv);
    (void)application;
}

} // namespace tolvanefuzz
