#pragma once

/// The standard error of the mean of count samples: the sample standard deviation divided by the
/// square root of the count. Fewer than two samples give NaN.
double KRUStandardError(int count, const double* samples);
