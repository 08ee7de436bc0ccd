// Included first by every header of platform/host/: what a backend draws or mixes, the
// timed-call step and the event log serve the engine's host (the entry points, backends, tools
// and tests). The game's libraries are built with KORVANE_GAME_CODE (CMakeLists.txt), so an
// include of one from game code is a compile error.
#ifdef KORVANE_GAME_CODE
#error "platform/host/ serves the engine's host: game code asks through Behaviour or Engine instead"
#endif
