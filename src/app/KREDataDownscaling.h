#pragma once

#include "Object.h"

class KREData;
class RZThreadedJobManager;

// The program's downscaling of an oversized picture of the document as a job of the worker pool:
// the work phase re-encodes the file smaller in place, the completion gives the data file its
// new contents. Only JPEG files are re-encoded; a picture of another kind would otherwise end up
// as JPEG bytes under its old name and type.

/// Adds the job that downscales the data file's picture to the optimized-image size and quality.
void replaceDataWithDownscaledImageWithJobManager(KREData& data, RZThreadedJobManager& manager);
/// The job's operation: target the data file, data a mutable dictionary with "absolutePath",
/// "compressionFactor" and "maxDimension"; the work phase stores "replacedImage".
void pGenerateDownscaledImageWithData(Object* target, Object* data, bool isCompletion);
/// Whether the file is a JPEG file: a "jpg" or "jpeg" name holding JPEG bytes.
bool isJPEGFileAtPath(const QString& path);
