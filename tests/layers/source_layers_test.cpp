// The include check (no loop between units) and the layer check (no file of
// a lower layer includes a higher one, and the layer table agrees with the
// CMake targets), first on small trees that show each fault, then on this
// tree.
#include "tests/layers/source_layers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/scratch_folder.h"

namespace quivora::test {
namespace {
namespace fs = std::filesystem;

// Binary mode hands the parser the bytes as they are, line ends included. A file that cannot be
// opened gives an empty text, not a failure, so a caller must check that what it parsed holds
// something.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The parent folders are made first because an ofstream does not create them. The stream is a
// temporary that closes at the end of its statement, so the text is on disk before the next call
// reads the tree. An existing file is replaced.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Each line ends in a newline and no lines give an empty text, so a check against "" prints every
// finding when it fails.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// One text line per loop, as "a -> b -> a". The arrow goes before each unit but the first, which
// is the one that finds the line still empty.
std::string Loops(const std::vector<std::vector<std::string>>& loops) {
  std::vector<std::string> lines;
  for (const std::vector<std::string>& loop : loops) {
    std::string line;
    for (const std::string& unit : loop) line += (line.empty() ? "" : " -> ") + unit;
    lines.push_back(line);
  }
  return Lines(lines);
}

// Blanks around the #, a trailing comment and a CRLF end do not hide an include, and one inside an
// #if counts whether or not its condition holds. The <vector> line, the commented-out include and
// the macro named include must give nothing.
TEST(IncludeCheck, QuotedIncludesOnly) {
  const std::string text =
      "#include \"app/cli.h\"\n"
      "  #  include \"console/cp437.h\"  // why\r\n"
      "#include <vector>\n"
      "// #include \"engine/models.h\"\n"
      "#if QUIVORA_WINDOW_BUILTIN\n"
      "#include \"console/backends/window/window_backend.h\"\n"
      "#endif\n"
      "#define include \"not.h\"\n";
  EXPECT_EQ(QuotedIncludes(text),
            (std::vector<std::string>{"app/cli.h", "console/cp437.h", "console/backends/window/window_backend.h"}));
}

TEST(IncludeCheck, LoopsBetweenUnits) {
  struct Case {
    // Printed when the case fails, since the loops alone would not tell which case it was.
    const char* what;
    IncludeMap includes;
    std::string loops;
  };
  // In the second case no file includes itself in a round: options.cpp reaches option_table.h, and
  // option_table.cpp reaches options.h. Only once each pair is merged into its unit do the two
  // edges close a loop. The expected texts also fix where a loop starts, here at its first unit in
  // byte order ('_' sorts before 's', so app/option_table leads). Some included headers, such as
  // a/two.h, have no entry of their own, and their unit still joins the loop through its .cpp.
  const Case cases[] = {
      {"a header and its source are one unit",
       {{"app/options.h", {}}, {"app/options.cpp", {"app/options.h"}}},
       ""},
      {"two units each of whose sources includes the other's header",
       {{"app/options.h", {}},
        {"app/options.cpp", {"app/options.h", "app/option_table.h"}},
        {"app/option_table.h", {}},
        {"app/option_table.cpp", {"app/option_table.h", "app/options.h"}}},
       "app/option_table -> app/options -> app/option_table\n"},
      {"a header including the header that includes it back through its source",
       {{"app/cli.h", {"app/options.h"}},
        {"app/cli.cpp", {"app/cli.h", "app/targets_command.h"}},
        {"app/targets_command.h", {"app/cli.h"}},
        {"app/options.h", {}}},
       "app/cli -> app/targets_command -> app/cli\n"},
      {"three units round, one beside them, and a diamond that is no loop",
       {{"a/one.h", {"a/two.h"}},
        {"a/two.cpp", {"a/three.h"}},
        {"a/three.h", {"a/one.h", "a/four.h"}},
        {"a/four.h", {}},
        {"b/top.h", {"b/left.h", "b/right.h"}},
        {"b/left.h", {"b/bottom.h"}},
        {"b/right.h", {"b/bottom.h"}},
        {"b/bottom.h", {}}},
       "a/one -> a/two -> a/three -> a/one\n"},
      {"two separate loops, each reported",
       {{"a/x.h", {"a/y.h"}}, {"a/y.h", {"a/x.h"}}, {"b/x.h", {"b/y.h"}}, {"b/y.cpp", {"b/x.h"}}},
       "a/x -> a/y -> a/x\nb/x -> b/y -> b/x\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Loops(UnitLoops(c.includes)), c.loops) << c.what;
}

// A tree with a build tree, a copy of the sources in build/ and fixtures
// beside its sources: only the sources are read, and an include is found
// from the top or beside its file.
TEST(IncludeCheck, ReadsTheSourcesOfTheTreeAlone) {
  const ScratchFolder tree("quivora-layers");
  const fs::path top = tree.path();
  // The first two includes reach the same file, one from the top and one from beside a.h. The
  // third exists only under out/, so neither lookup finds it and it is dropped.
  WriteFile(top / "engine/a.h", "#include \"engine/b.h\"\n#include \"b.h\"\n#include \"gen/made.h\"\n");
  WriteFile(top / "engine/b.h", "");
  // There is no b.h at the top, so this one resolves beside c.cpp to forecast/b.h, not to the
  // engine's file of the same name.
  WriteFile(top / "forecast/c.cpp", "#include \"b.h\"\n#include \"engine/a.h\"\n");
  WriteFile(top / "forecast/b.h", "");
  WriteFile(top / "engine/notes.txt", "#include \"engine/a.h\"\n");
  WriteFile(top / "build/quivora-1/engine/a.h", "");
  // This file alone marks out/ as a build tree, whereas build/ above holds no cache and is skipped
  // by its name.
  WriteFile(top / "out/CMakeCache.txt", "");
  WriteFile(top / "out/gen/made.h", "");
  WriteFile(top / "tests/fixtures/x.cpp", "");
  WriteFile(top / ".git/y.h", "");
  // An include reached twice is listed twice, and a file without includes keeps an empty entry, so
  // the keys are the full list of sources.
  const IncludeMap want = {{"engine/a.h", {"engine/b.h", "engine/b.h"}},
                           {"engine/b.h", {}},
                           {"forecast/b.h", {}},
                           {"forecast/c.cpp", {"forecast/b.h", "engine/a.h"}}};
  EXPECT_EQ(ReadIncludes(top), want);
}

// Layer rows depend on their order, as a row may use only layers named above it. Terminal and
// toolkit both stand on console and neither uses the other, which gives the tests two layers side
// by side. Place rows overlap on purpose: console/cp437 and engine/make_forecast take one unit out
// of the folder around it.
const char* const kTable =
    "layer core             # pure\n"
    "layer console core\n"
    "layer terminal console\n"
    "layer toolkit console\n"
    "layer features toolkit\n"
    "outside tests/\n"
    "place console/ console\n"
    "place console/cp437 core\n"
    "place console/toolkit/ toolkit\n"
    "place console/backends/terminal/ terminal\n"
    "place engine/ core\n"
    "place engine/make_forecast features  # a screen\n"
    "place shell/ features\n";

TEST(LayerCheck, TheTableReadsLowestFirstWithWhatEachLayerMayInclude) {
  const LayerTableParse parse = ParseLayerTable(kTable);
  ASSERT_EQ(parse.error, "");
  const LayerTable& t = parse.table;
  EXPECT_EQ(t.layers, (std::vector<std::string>{"core", "console", "terminal", "toolkit", "features"}));
  // The set is transitive: the features row names only toolkit, toolkit brings console, and
  // console brings core. Terminal is named earlier too but stays out, because no row on that path
  // uses it.
  EXPECT_EQ(t.below.at("features"), (std::set<std::string>{"toolkit", "console", "core"}));
  EXPECT_EQ(t.below.at("core"), std::set<std::string>{});

  struct Place {
    const char* path;
    std::optional<std::string> layer;
  };
  // A unit row matches the whole name and not a prefix: console/cp437.h is core, while
  // console/cp437_table.h falls back to the console/ row. Likewise enginex/ is not held by
  // engine/. An empty text (outside the layers) and nullopt (no row at all) are different answers.
  const Place places[] = {
      {"console/console.cpp", "console"},       {"console/cp437.h", "core"},
      {"console/cp437_table.h", "console"},     {"console/toolkit/list_box.h", "toolkit"},
      {"engine/make_forecast.cpp", "features"}, {"engine/make_forecast_steps.h", "core"},
      {"tests/engine/models_test.cpp", ""},     {"app/cli.cpp", std::nullopt},
      {"enginex/a.h", std::nullopt},
  };
  for (const Place& p : places) EXPECT_EQ(LayerOf(t, p.path), p.layer) << p.path;
}

TEST(LayerCheck, TableErrorsNameTheLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"layer console core\nlayer core\n", "line 1: console uses core, which is not a layer named above it"},
      {"layer core\nlayer core\n", "line 2: core is named twice"},
      {"layer core\nplace engine/ features\n", "line 2: features is not a layer named above"},
      {"layer core\nplace engine/ core\nplace engine/ core\n", "line 3: engine/ is placed twice"},
      {"outside tests\n", "line 1: outside takes a folder (ending in /), not tests"},
      {"layer core\n\nplace engine/\n", "line 3: not a row: place engine/"},
      {"layers core\n", "line 1: not a row: layers core"},
  };
  for (const auto& [text, error] : cases) EXPECT_EQ(ParseLayerTable(text).error, error) << text;
}

TEST(LayerCheck, IncludesClimbingOrBesideTheirLayerAreReported) {
  const LayerTable table = ParseLayerTable(kTable).table;
  // Layers are judged from paths alone, so included files need no entry here.
  const IncludeMap includes = {
      // Down through the layers, within a unit row, and from outside: allowed.
      {"shell/run_state.h", {"console/toolkit/list_box.h", "console/cp437.h", "engine/forecast.h"}},
      {"engine/make_forecast.cpp", {"shell/run_state.h", "engine/forecast.h"}},
      {"tests/shell/shell_test.cpp", {"shell/run_state.h", "console/backends/terminal/x.h"}},
      {"console/toolkit/list_box.h", {"console/console.h"}},
      // Up, beside, and out of the layers: reported.
      {"engine/forecast.h", {"engine/make_forecast.h", "console/console.h"}},
      {"console/cp437.cpp", {"console/cp437.h", "console/console.h"}},
      {"console/toolkit/pick_list.cpp", {"console/backends/terminal/x.h"}},
      {"engine/geometry.cpp", {"tests/support/scratch_folder.h"}},
      // In no row: reported as a file.
      {"app/cli.cpp", {"shell/run_state.h"}},
  };
  // The reports follow the map's path order, not the order written above, so app/cli.cpp comes
  // first; within a file they follow its includes. A file without a row gives one line, and its
  // includes are not reported.
  EXPECT_EQ(Lines(LayerViolations(table, includes)),
            "app/cli.cpp: no row of the layer table places it\n"
            "console/cp437.cpp (core) includes console/console.h (console)\n"
            "console/toolkit/pick_list.cpp (toolkit) includes console/backends/terminal/x.h (terminal)\n"
            "engine/forecast.h (core) includes engine/make_forecast.h (features)\n"
            "engine/forecast.h (core) includes console/console.h (console)\n"
            "engine/geometry.cpp (core) includes tests/support/scratch_folder.h (outside the layers)\n");
}

TEST(LayerCheck, EachBuiltFileIsPlacedInTheLayerOfItsTarget) {
  const LayerTable table = ParseLayerTable(kTable).table;
  const fs::path root = "/src/quivora";
  // As CMake gives them: relative to the target's folder, or absolute; a
  // generated source lies outside the tree.
  const std::string text =
      "core\t/src/quivora\tengine/geometry.cpp;console/cp437.cpp;/src/quivora/build/generated/font.cpp\n"
      "features\t/src/quivora\tengine/make_forecast.cpp;/src/quivora/engine/table_format.cpp;shell/x.cpp\n"
      "toolkit\t/src/quivora/console/toolkit\tlist_box.cpp;../console.cpp\n"
      "terminal\t/src/quivora\t\n";
  const BuiltSources built = ParseBuiltSources(text, root);
  // Three files from core, three from features and two from toolkit; terminal's empty list adds
  // none. The generated font counts here because its path lies below the root.
  EXPECT_EQ(built.size(), 8u);
  // "../console.cpp" is resolved against the target's folder console/toolkit, so the key is the
  // plain path that the table and the include map use.
  EXPECT_EQ(built.at("console/console.cpp"), std::set<std::string>{"toolkit"});
  IncludeMap sources;
  for (const auto& entry : built) {
    // Indexing creates an empty entry, which is enough, as only the keys matter. Leaving build/
    // out mirrors what ReadIncludes would return and keeps the font, which no row places, out of
    // the report.
    if (!entry.first.starts_with("build/")) sources[entry.first];
  }
  EXPECT_EQ(Lines(PlacementMismatches(table, built, sources)),
            "console/console.cpp is built into toolkit, but the layer table places it in console\n"
            "engine/table_format.cpp is built into features, but the layer table places it in core\n");
}

TEST(LayerCheck, AFolderGivesSourcesToOneLayer) {
  const LayerTable table = ParseLayerTable(kTable).table;
  // Declarations name no layer; sources do, by any of the three commands; a
  // target outside the table (a helper program) and a comment are not layers.
  EXPECT_EQ(LayersGivenSources(table, "add_library(core STATIC)\nadd_executable(quivora-pdf main.cpp)\n"
                                      "# target_sources(terminal PRIVATE x.cpp)\n"),
            std::set<std::string>{});
  // The sources of console stand on the line after the command's opening, so a command has to be
  // read up to its closing bracket and not line by line.
  EXPECT_EQ(LayersGivenSources(table, "target_sources(core PRIVATE a.cpp)\n"
                                      "add_library(console STATIC\n  b.cpp)\nadd_executable(features c.cpp)\n"),
            (std::set<std::string>{"core", "console", "features"}));

  const ScratchFolder scratch("quivora-layer-folders");
  const fs::path top = scratch.path();
  // Two layers are declared here, but without sources, so this file must not be reported.
  WriteFile(top / "CMakeLists.txt", "add_library(core STATIC)\nadd_library(console STATIC)\n");
  WriteFile(top / "engine/CMakeLists.txt", "target_sources(core PRIVATE a.cpp)\n");
  WriteFile(top / "shell/CMakeLists.txt", "target_sources(core PRIVATE s.cpp)\ntarget_sources(features PRIVATE m.cpp)\n");
  // This one does feed two layers and is passed over only because the table puts tests/ outside
  // them.
  WriteFile(top / "tests/CMakeLists.txt", "target_sources(core PRIVATE t.cpp)\ntarget_sources(toolkit PRIVATE u.cpp)\n");
  EXPECT_EQ(Lines(FoldersOfSeveralLayers(table, top)), "shell/CMakeLists.txt gives sources to core features\n");
}

// This tree.

TEST(TheTree, HasNoIncludeLoopBetweenUnits) {
  const IncludeMap includes = ReadIncludes(QUIVORA_SOURCE_DIR);
  // The tree was read: a file and what it is known to include.
  ASSERT_TRUE(includes.contains("app/cli.cpp"));
  // An empty map has no loops, so without these two checks a wrong source folder would let the
  // test pass.
  EXPECT_THAT(includes.at("app/cli.cpp"), ::testing::Contains("app/cli.h"));
  EXPECT_EQ(Loops(UnitLoops(includes)), "");
}

// The table is parsed first and an error stops the test, since all three checks below rest on it.
TEST(TheTree, KeepsItsLayers) {
  const LayerTableParse parse = ParseLayerTable(ReadFile(QUIVORA_LAYER_TABLE));
  ASSERT_EQ(parse.error, "") << QUIVORA_LAYER_TABLE;
  const IncludeMap includes = ReadIncludes(QUIVORA_SOURCE_DIR);
  EXPECT_EQ(Lines(LayerViolations(parse.table, includes)), "");

  const BuiltSources built = ParseBuiltSources(ReadFile(QUIVORA_BUILT_SOURCES), QUIVORA_SOURCE_DIR);
  // CMake's list was read: the core builds the models, the screens are features.
  ASSERT_TRUE(built.contains("engine/hpf_model.cpp")) << QUIVORA_BUILT_SOURCES;
  // The whole set is compared, so the file must be built by this target and by no other.
  EXPECT_EQ(built.at("engine/hpf_model.cpp"), std::set<std::string>{"quivora_core"});
  EXPECT_EQ(built.at("forecast/make_forecast.cpp"), std::set<std::string>{"quivora_features"});
  // The include map read above serves again as the list of the tree's own files, which keeps
  // generated sources out of the comparison.
  EXPECT_EQ(Lines(PlacementMismatches(parse.table, built, includes)), "");
  EXPECT_EQ(Lines(FoldersOfSeveralLayers(parse.table, QUIVORA_SOURCE_DIR)), "");
}

}  // namespace
}  // namespace quivora::test
