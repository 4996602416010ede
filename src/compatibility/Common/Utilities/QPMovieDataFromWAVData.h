#pragma once

#include <QByteArray>

/// WAVE sound wrapped in a movie file of one sound track that the movie library opens: the sample
/// data in an "mdat" atom at file offset 8, followed by the "moov" atom that describes it in the
/// movie time scale of 600. PCM of 8 and 16 bits per sample, other PCM sizes (with codec 0) and
/// 4-bit Microsoft ADPCM are wrapped; any other format, a damaged header, no channels, a block
/// alignment or sample rate of 0 give an empty array.
QByteArray QPMovieDataFromWAVData(const QByteArray& wavData);
