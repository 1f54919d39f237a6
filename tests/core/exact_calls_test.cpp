#include "world/exact_calls.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "world/targets.h"

namespace quivora {
namespace {

// A few lines of a TARGETS.DAT: a key shared by two places, and an entity's line.
constexpr std::string_view kTargets =
    "3D2             Fiji                                    *17d47m S  177d55mE   12\r\n"
    "3D2             Rotuma Island                           *12d29m S  177d05mE   12\r\n"
    "3Y0J            Bouvet                                  *54d25m S   3d23m E    0\r\n"
    "VP8             Falkland Islands                        *51d38m S  58d43m W   -3\r\n";

std::string Labels(const std::optional<ExactMatch>& match) {
  if (!match) return "(none)";
  std::string label = match->entry.label;
  label.erase(label.find_last_not_of(' ') + 1);
  return match->call + " " + std::to_string(match->index) + " " + label;
}

TEST(ExactCalls, FindsTheLineOfItsKeyAndNameAsTypedOrWithoutAnOperatingSuffix) {
  const TargetTable table = ParseTargets(kTargets).table;
  const ExactCallsResult parsed = ParseExactCalls(
      "3Y0J            3Y0J            Bouvet\r\n"
      "3D2AG/P         3D2             Rotuma Island\r\n"
      "VP8PJ           VP8             South Orkney Islands\r\n"  // a line the table does not have
      "TX5N            TX5N            Clipperton Island                       *10d17m N  109d13mW   -7\n");
  ASSERT_TRUE(parsed.skipped.empty()) << parsed.skipped.front().message;
  ASSERT_EQ(ExactCallList(parsed.calls).size(), 4u);
  struct Case {
    const char* typed;
    const char* found;
  };
  const Case cases[] = {
      {"3Y0J", "3Y0J 3 3Y0J   - Bouvet"},
      {"3Y0J/P", "3Y0J 3 3Y0J   - Bouvet"},             // the suffix the call reading ignores
      {"3Y0J/QRP", "3Y0J 3 3Y0J   - Bouvet"},
      {"3D2AG/P", "3D2AG/P 2 3D2    - Rotuma Island"},  // listed with its slash; the name picks the line
      {"3D2AG", "(none)"},                              // not listed without it
      {"3Y0J/KH6", "(none)"},                           // a place after the slash: the call reading's
      {"VP8PJ", "(none)"},                              // its line is gone: read as a call
      {"TX5N", "TX5N -1 TX5N   - Clipperton Island"},     // a target of its own
      {"3Y0", "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Labels(FindExactCall(parsed.calls, table, c.typed)), c.found) << c.typed;
  const std::optional<ExactMatch> own = FindExactCall(parsed.calls, table, "TX5N");
  ASSERT_TRUE(own);
  EXPECT_EQ(own->entry.latitude, 10);
  EXPECT_EQ(own->entry.longitude, 109);
  EXPECT_EQ(own->entry.utcOffset, -7);
}

TEST(ExactCalls, DamagedLinesAreLeftOutAndNamed) {
  const ExactCallsResult parsed = ParseExactCalls(
      "3Y0J            3Y0J            Bouvet\r\n"
      "\r\n"
      "3y0j!           3Y0J            Bouvet\r\n"
      "3Y0X\r\n"
      "3Y0X                            Peter 1 Island\r\n"
      "3Y0X            3Y-0X           Peter 1 Island\r\n"
      "3Y0J            3Y              Antarctica\r\n"
      "TX5N            TX5N            Clipperton Island                       *\r\n"
      "\x1a");
  ASSERT_EQ(ExactCallList(parsed.calls).size(), 1u);
  EXPECT_EQ(ExactCallList(parsed.calls)[0].entry.label.substr(0, 15), "3Y0J   - Bouvet");
  std::vector<std::pair<int, std::string>> skipped;
  for (const TargetLineError& e : parsed.skipped) skipped.emplace_back(e.lineNumber, e.message);
  const std::vector<std::pair<int, std::string>> expected = {
      {3, "the call in columns 1-16 is not a call sign"},
      {4, "no TARGETS.DAT line after the call"},
      {5, "no TARGETS.DAT key in columns 17-32"},
      {6, "no TARGETS.DAT key in columns 17-32"},
      {7, "the call is listed before"},
      {8, "no latitude in columns 74-83"},
  };
  EXPECT_EQ(skipped, expected);
  EXPECT_EQ(ExactCallsProblemText(parsed),
            "EXACT.DAT line 3: the call in columns 1-16 is not a call sign; 6 lines left out");
  EXPECT_EQ(ExactCallsProblemText(ParseExactCalls("3Y0J            3Y0J            Bouvet\r\n")), "");
}

// The command line takes the file as written and searches it: a damaged
// line it meets is named and passed over, the others are found.
TEST(ExactCalls, UncheckedBytesAreSearchedAndADamagedLineMetIsNamed) {
  const TargetTable table = ParseTargets(kTargets).table;
  const ExactCalls calls{
      "3D2AG/P         3D2             Rotuma Island\r\n"
      "3Y0J\r\n"
      "3Y0J            3Y0J            Bouvet\r\n"
      "VP8PJ           VP8             Falkland Islands\r\n"};
  std::string problem;
  EXPECT_EQ(Labels(FindExactCall(calls, table, "3Y0J", &problem)), "3Y0J 3 3Y0J   - Bouvet");
  EXPECT_EQ(problem, "EXACT.DAT line 2: no TARGETS.DAT line after the call; the line is left out");
  problem.clear();
  EXPECT_EQ(Labels(FindExactCall(calls, table, "3D2AG/P", &problem)), "3D2AG/P 2 3D2    - Rotuma Island");
  EXPECT_EQ(Labels(FindExactCall(calls, table, "VP8PJ", &problem)), "VP8PJ 4 VP8    - Falkland Islands");
  EXPECT_EQ(Labels(FindExactCall(calls, table, "VP8", &problem)), "(none)");
  EXPECT_EQ(Labels(FindExactCall(calls, table, "ZZ9ZZ", &problem)), "(none)");
  EXPECT_EQ(problem, "");
}

// Blank lines (a hand-edited file) say nothing of the order: every call
// around them is found, checked at start-up or taken as written.
TEST(ExactCalls, BlankLinesHideNoCall) {
  const TargetTable table = ParseTargets(kTargets).table;
  std::string blanks;
  for (int i = 0; i < 40; ++i) blanks += i % 2 == 0 ? "\r\n" : "   \r\n";
  const std::string bytes = "\r\n3D2AG/P         3D2             Rotuma Island\r\n" + blanks +
                            "3Y0J            3Y0J            Bouvet\r\n" + blanks +
                            "VP8PJ           VP8             Falkland Islands\r\n" + blanks;
  const ExactCallsResult checked = ParseExactCalls(bytes);
  EXPECT_TRUE(checked.skipped.empty());
  // And as the command line takes the file: mapped as it stands.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quivora-exact-calls-mapped";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "exact.dat", std::ios::binary) << bytes;  // any letter case
  const ExactCallsResult mapped = LoadExactCalls(dir.string(), false);
  std::filesystem::remove_all(dir);  // the mapping outlives the name
  ASSERT_TRUE(mapped.calls.mapped);
  EXPECT_EQ(mapped.calls.View(), bytes);
  for (const ExactCalls& calls : {checked.calls, ExactCalls{bytes, nullptr}, mapped.calls}) {
    EXPECT_EQ(Labels(FindExactCall(calls, table, "3D2AG/P")), "3D2AG/P 2 3D2    - Rotuma Island");
    EXPECT_EQ(Labels(FindExactCall(calls, table, "3Y0J")), "3Y0J 3 3Y0J   - Bouvet");
    EXPECT_EQ(Labels(FindExactCall(calls, table, "VP8PJ")), "VP8PJ 4 VP8    - Falkland Islands");
    EXPECT_EQ(Labels(FindExactCall(calls, table, "3Y0K")), "(none)");
  }
}

TEST(ExactCalls, AFolderWithoutTheFileHasNoneAndNoComplaint) {
  for (const bool checkEveryLine : {true, false}) {
    SCOPED_TRACE(checkEveryLine ? "read and checked" : "mapped");
    const ExactCallsResult none = LoadExactCalls("/nonexistent-quivora-folder", checkEveryLine);
    EXPECT_FALSE(none.present);
    EXPECT_TRUE(none.calls.View().empty());
    EXPECT_EQ(ExactCallsProblemText(none), "");
    // A folder in the file's place cannot be read: said once, and nothing is used.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quivora-exact-calls-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "EXACT.DAT");
    const ExactCallsResult folder = LoadExactCalls(dir.string(), checkEveryLine);
    EXPECT_TRUE(folder.present);
    EXPECT_TRUE(folder.calls.View().empty());
    EXPECT_EQ(ExactCallsProblemText(folder), "Cannot read " + (dir / "EXACT.DAT").string() +
                                                 ": it is a folder; the country file's exact calls are not used");
    // An empty file is a file with no calls.
    std::filesystem::remove(dir / "EXACT.DAT");
    std::ofstream(dir / "EXACT.DAT", std::ios::binary).flush();
    const ExactCallsResult empty = LoadExactCalls(dir.string(), checkEveryLine);
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(empty.present);
    EXPECT_TRUE(empty.calls.View().empty());
    EXPECT_EQ(ExactCallsProblemText(empty), "");
  }
}

TEST(ExactCalls, FormattedLinesReadBack) {
  const std::string line =
      "TX5N            Clipperton Island                       *10d17m N  109d13mW   -7";
  EXPECT_EQ(FormatExactCall("3Y0J", "3Y0J            Bouvet                                  *54d25m S   3d23m E    0",
                            false),
            "3Y0J            3Y0J            Bouvet");
  const std::string own = FormatExactCall("TX5N", line, true);
  EXPECT_EQ(own.size(), 96u);
  const ExactCallsResult parsed = ParseExactCalls(own + "\r\n");
  ASSERT_EQ(ExactCallList(parsed.calls).size(), 1u);
  EXPECT_TRUE(ExactCallList(parsed.calls)[0].ownPlace);
}

}  // namespace
}  // namespace quivora
