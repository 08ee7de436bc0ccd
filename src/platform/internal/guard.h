// Included first by every header of platform/internal/: how the engine keeps its things is
// the engine's own, so outside src/platform and its tests an include of one is a compile error.
// The build defines KORVANE_ENGINE_INTERNALS for those alone (CMakeLists.txt).
#ifndef KORVANE_ENGINE_INTERNALS
#error "platform/internal/ is the engine's own: use the public header platform/<name>.h instead"
#endif
