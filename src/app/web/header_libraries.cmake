# What the game libraries link in the browser build, in place of the host's packages: Debian's
# header-only libraries through links of their own (-I/usr/include would pull in the host's C
# headers in place of emscripten's), and no thread library (the page runs on one thread).
set(korvane_web_links ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${korvane_web_links})
foreach(library nlohmann stb tweeny)
  file(CREATE_LINK /usr/include/${library} ${korvane_web_links}/${library} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${korvane_web_links})
add_library(Threads::Threads INTERFACE IMPORTED)
# The game folders are linked whole (each class's table registers itself from its own object
# file); emscripten's linker takes the same switches as the desktop's, which CMake does not know.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE
    "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
