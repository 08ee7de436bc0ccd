#pragma once
// The browser's atlas is made at a smaller zoom than the desktop's (its download is smaller);
// the game must lay pictures out at their full-size pixel sizes, as on the desktop.

namespace korvane {

class Assets;

// Gives every picture of the atlas index `atlasIndex` its full-size pixel sizes; returns the
// index's zoom.
float RestorePictureSizes(Assets& assets, const char* atlasIndex);

}  // namespace korvane
