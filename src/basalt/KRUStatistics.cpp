#include "KRUStatistics.h"

#include <cblas.h>

#include <cmath>

double KRUStandardError(int count, const double* samples)
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += samples[i];
    const double squares = count > 0 ? cblas_ddot(count, samples, 1, samples, 1) : 0.0;
    const double variance = (squares - sum * (sum / count)) / (count - 1);
    return std::sqrt(variance) / std::sqrt(double(count));
}
