#pragma once

#include <QString>

class MenuItem;

/// Sets the title as attributed text in the system font of size 11 (one attribute dictionary for
/// the process).
void setSmallTitle(MenuItem& item, const QString& title);
