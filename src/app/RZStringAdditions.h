#pragma once

// The main program's string formatting over a prepared list of arguments, for helpers that take
// a format and its arguments and pass them on.

#include "Format.h"

#include <QString>

#include <initializer_list>

/// The format (the platform formatter's directives, %@ included) with the arguments.
QString stringWithFormat(const QString& format, std::initializer_list<FormatArgument> arguments);
