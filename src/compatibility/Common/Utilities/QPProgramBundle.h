#pragma once

#include "Bundle.h"

/// The bundle of the program's helpers, resources/Tolvane: its string tables, XML resources and
/// resource packages. Null when no resource root holds it.
Ref<Bundle> QPProgramBundle();
