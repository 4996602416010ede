#pragma once

// The archive form of geometric values: a "value" element with one kra child, "point" (x, y),
// "size" (w, h), "rect" (x, y, w, h) or "range" (loc, len), numbers written with 17 significant
// digits. "value" elements read through KRANSValuePlaceholder.

void kraRegisterValueCoding();
