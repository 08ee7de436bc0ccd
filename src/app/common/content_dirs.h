#pragma once
// Where every entry point finds the game's content: the tables, clips and picture sources
// (content/) and what the build made of them (art/ and sounds/). An installed game has both
// under share/korvane/ beside its bin/ folder; one run from its build tree reads the source
// tree's content/ and the build folder it was built in.
#include <filesystem>
#include <string>

namespace korvane {

std::string DefaultContentDir();
std::filesystem::path BuiltContentDir();

}  // namespace korvane
