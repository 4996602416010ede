#pragma once

// The archive form of affine transforms: kra:m11, kra:m12, kra:m21, kra:m22, kra:tX and kra:tY on
// the element that the transform's owner names.

void kraRegisterAffineTransformCoding();
