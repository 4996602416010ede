#pragma once

/// The order of two values, with the platform's values: ascending means the receiver comes first.
enum class ComparisonResult : int { Ascending = -1, Same = 0, Descending = 1 };
