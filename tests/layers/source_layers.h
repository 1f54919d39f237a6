// The tree's structure as data, for the include check and the layer check:
// which files of the tree each source file includes, the units they form (a
// header and its source are one unit), and the layer table (layers.txt) that
// says which layer each file belongs to and which layers each may include.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quivora::test {

// Each source file, by its path from the top of the tree, and the files of
// the tree it includes.
using IncludeMap = std::map<std::string, std::vector<std::string>>;

// The names in the #include "..." lines of a source text, in order; <...>
// includes are not the tree's.
std::vector<std::string> QuotedIncludes(std::string_view text);

// Every .h and .cpp under root, except in hidden folders, build trees
// (build/ and any folder holding CMakeCache.txt) and tests/fixtures. An include is looked up
// from the top of the tree, then beside the including file; one found in
// neither place (a generated file) is left out.
IncludeMap ReadIncludes(const std::filesystem::path& root);

// The unit of a file: its path without the extension.
std::string UnitOf(std::string_view path);

// Each loop of includes between units, as the units around it with the first
// repeated at the end: {"a", "b", "a"}. Includes within a unit are no loop.
std::vector<std::vector<std::string>> UnitLoops(const IncludeMap& includes);

struct LayerTable {
  std::vector<std::string> layers;                     // lowest first
  std::map<std::string, std::set<std::string>> below;  // every layer each one may include
  // A folder ("engine/") or one unit ("engine/make_forecast"): its layer, or
  // an empty text for a folder outside the layers (tests/).
  std::map<std::string, std::string> places;
};

struct LayerTableParse {
  LayerTable table;
  std::string error;  // "line N: ...", when not empty
};

// The rows of layers.txt (its opening comment describes them).
LayerTableParse ParseLayerTable(std::string_view text);

// The layer of a file by the longest row that holds it: empty when it is
// outside the layers, nothing when no row holds it.
std::optional<std::string> LayerOf(const LayerTable& table, std::string_view path);

// Each include of a lower layer's file that reaches a higher layer (or one
// beside it that it does not use, or a file outside the layers), and each
// file that no row of the table places, as a line saying so.
std::vector<std::string> LayerViolations(const LayerTable& table, const IncludeMap& includes);

// The files each CMake target builds, by path from the top of the tree, read
// from the lines that tests/layers/CMakeLists.txt writes at generation time:
// the target, its source folder and its sources, separated by tabs, the
// sources by ';'. Files outside the tree are left out.
using BuiltSources = std::map<std::string, std::set<std::string>>;  // file -> targets
BuiltSources ParseBuiltSources(std::string_view text, const std::filesystem::path& root);

// Each of the tree's sources (the files of includes) that a target builds
// and the table places in another layer than that target (a layer is its
// CMake target). Files generated into a build tree are not the tree's.
std::vector<std::string> PlacementMismatches(const LayerTable& table, const BuiltSources& built,
                                             const IncludeMap& includes);

// The layers a CMakeLists.txt gives sources to: the layer targets named by
// its target_sources, and by its add_library and add_executable when these
// list sources (a declaration alone names no layer).
std::set<std::string> LayersGivenSources(const LayerTable& table, std::string_view cmake_text);

// Each CMakeLists.txt of the tree (outside the folders outside the layers and
// build trees) that gives sources to more than one layer, as a line naming them.
std::vector<std::string> FoldersOfSeveralLayers(const LayerTable& table, const std::filesystem::path& root);

}  // namespace quivora::test
