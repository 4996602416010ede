#pragma once

// The archive form of one-dimensional matrices: kr:matrix-num-rows-per-tile,
// kr:matrix-max-size-columns and kr:matrix-max-size-rows on the element that the matrix's owner
// names, then one kr:matrix-entry per occupied cell in buffer order, carrying the cell's buffer
// position (row × maximum columns + column) in kr:matrix-entry-x-pos and the cell's object.
//
// A KRUNonretainedMatrix1D read back does not own its objects: the reader hands one count of each
// stored object to the matrix's owner, which releases them when it lets the matrix go (as it
// would release objects it had put there itself). A KRUMatrix1D keeps its own counts.
//
// Positions are read as unsigned 32-bit numbers, so matrices of more than 65536 cells come back
// whole; an entry whose position lies outside the matrix's maximum size is left out with a log
// line.

void kraRegisterMatrixCoding();
