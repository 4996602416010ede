#pragma once

// The LAPACK routines the regression models solve with, in the Fortran calling convention
// (every argument by reference; a character argument followed by its hidden length). OpenBLAS
// carries them; its headers declare only the BLAS side.

#include <cstddef>

extern "C" {
void dgels_(const char* trans, const int* m, const int* n, const int* nrhs, double* a, const int* lda, double* b,
            const int* ldb, double* work, const int* lwork, int* info, std::size_t transLength);
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* pivots, int* info);
void dgetri_(const int* n, double* a, const int* lda, const int* pivots, double* work, const int* lwork, int* info);
}
