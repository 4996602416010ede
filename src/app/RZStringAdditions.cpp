#include "RZStringAdditions.h"

QString stringWithFormat(const QString& format, std::initializer_list<FormatArgument> arguments)
{
    return formatArgumentList(format, arguments);
}
