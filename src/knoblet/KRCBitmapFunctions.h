#pragma once

class BitmapImageRep;

/// Sets every byte of the bitmap's pixel data (bytes per row × pixels high) to 0; nothing for a
/// null bitmap or one without pixel data.
void ClearBitmapImageRep(BitmapImageRep* bitmap);
