#pragma once

// The archive form of bezier paths: kra:path holds the elements in order, separated by one
// space: "M x y", "L x y", "C x1 y1 x2 y2 x y" (control points first), "Z", every number a
// 32-bit float written with 17 significant digits. A unit square is "M 0 0 L 1 0 L 1 1 L 0 1 Z".

#include "KRAVersion.h"

#include "Object.h"

#include "KRAXMLTypes.h"

#include <QString>

class BezierPath;
class KRAXMLUnarchiver;

/// The path text of the path.
QString kraPathText(const BezierPath& path);
/// The path of a path text, or null (after a log line naming the position) when it is malformed.
Ref<BezierPath> kraPathFromText(const char* text);
/// Reads the older path text of the element's "path" attribute, which skips what it does not
/// know; a missing attribute gives the empty path.
Ref<BezierPath> oldPathWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version);

void kraRegisterBezierPathCoding();
