// The world map screens through the headless console with the shipped map
// and projection table: the map picture, the pulsing marker, Given Prefix
// and Shown Point.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/display_config.h"
#include "base/text_file.h"
#include "console/backends/headless/headless_backend.h"
#include "console/backends/headless/key_script.h"
#include "console/picture.h"
#include "console/screen_dump.h"
#include "shell/main_menu.h"
#include "tests/support/headless_run.h"
#include "tests/terminal/fake_terminal.h"
#include "tests/terminal/kitty_terminal.h"
#include "world/projection.h"
#include "world/screens/map_screen.h"

namespace quivora {
namespace {

namespace fs = std::filesystem;

const std::string kDataDir = std::string(QUIVORA_SOURCE_DIR) + "/data";

TargetEntry Entry(std::string_view key, std::string_view name, float latitude, float longitude) {
  std::string label(key);
  if (label.size() < 6) label.resize(6, ' ');
  label += " - ";
  label += name;
  label.resize(35, ' ');
  label += "  ";
  return TargetEntry{label, latitude, longitude, 0, false};
}

// Sorted by key, as the prefix search needs. Six entries share 41 N 74 W
// (the map point x 190, y 56), one of them the call area W2; K1 lies one
// degree north of them.
TargetTable MapTargets() {
  const TargetEntry entries[] = {
      Entry("3D2", "Fiji", -18.0f, -178.0f),
      Entry("FO", "French Polynesia", -18.0f, 150.0f),
      Entry("FO/A", "Austral Islands", -18.0f, 151.0f),
      Entry("K1", "Upstate New York", 42.0f, 74.0f),
      Entry("K2", "New York City", 41.0f, 74.0f),
      Entry("KA2", "Brooklyn", 41.0f, 74.0f),
      Entry("N2", "Long Island", 41.0f, 74.0f),
      Entry("TR", "Atlantic point", -1.0f, 20.0f),
      Entry("VK", "Australia, New South Wales", -34.0f, -151.0f),
      Entry("VK", "Australia, Queensland", -27.0f, -153.0f),
      Entry("VK", "Australia, Victoria", -38.0f, -145.0f),
      Entry("W2", "United States, New York", 41.0f, 74.0f),
      Entry("WA2", "Manhattan", 41.0f, 74.0f),
      Entry("WB2", "Staten Island", 41.0f, 74.0f),
      Entry("ZL", "New Zealand, North Island", -37.0f, -175.0f),
      Entry("ZL", "New Zealand, South Island", -44.0f, -171.0f),
  };
  TargetTable table;
  for (const TargetEntry& e : entries) table.entries[static_cast<std::size_t>(++table.count)] = e;
  return table;
}

constexpr int kAtlanticIndex = 8;  // TR: 5,000 miles from home at bearing 108

class MapTest : public ::testing::Test, public test::HeadlessRun {
 protected:
  using HeadlessRun::Run;  // not the Test's own

  // Home 42 N 85 W, the shipped map and projection, a marker on row 1 of a
  // blue backdrop.
  void Start(std::string_view script) {
    const ParsedKeyScript parsed = ParseKeyScript(script);
    ASSERT_FALSE(parsed.error.has_value()) << parsed.error->message;
    Start(parsed.steps);
  }

  void Start(const std::vector<ScriptStep>& steps) {
    Open(steps);
    RunState& s = *state_;
    s.workDir = kDataDir;
    s.displayConfig = MakeDisplayConfig(7, false, console_->MouseReset());
    s.homeLatitude = 42.0f;
    s.homeLongitude = 85.0f;
    const PixelsResult pixels = LoadPixels(kDataDir);
    ASSERT_TRUE(pixels.rows.has_value()) << pixels.error;
    s.pixelLatitudes = *pixels.rows;
    s.targetTable = MapTargets();
    MarkedBackdrop();
    console_->MouseShow();  // as the main menu leaves it
  }

  std::string PathRow(int x, int y, float circumference) const {
    const PathResult path =
        ShortPath(42.0f, 85.0f, RowToLat(state_->pixelLatitudes, y), static_cast<float>(ColToLong(x)));
    return MapShortPathLine(path) + "   " + MapLongPathLine(path, circumference);
  }
};

TEST(WithinDegrees, IsStrictlyInside) {
  EXPECT_TRUE(WithinDegrees(41.0f, 41.0f, 1.0f));
  EXPECT_TRUE(WithinDegrees(-10.0f, -10.5f, 1.0f));
  EXPECT_FALSE(WithinDegrees(41.0f, 42.0f, 1.0f));
  EXPECT_FALSE(WithinDegrees(-41.0f, 41.0f, 82.0f));
  EXPECT_TRUE(WithinDegrees(-41.0f, 41.0f, 83.0f));
}

// ---- The map picture --------------------------------------------------------

TEST_F(MapTest, PictureLoadsWhateverTheNameCaseAndAMissingOrBadOneLeavesANote) {
  const std::optional<std::string> shipped = ReadFileBytes(kDataDir + "/worldmap.pic");
  ASSERT_TRUE(shipped.has_value());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(shipped->data());
  const auto decoded = DecodeCgaPicture(std::span<const std::uint8_t>(bytes, shipped->size()));
  ASSERT_TRUE(decoded.has_value());

  struct Case {
    const char* fileName;  // nothing written when empty
    std::size_t length;    // bytes of the shipped picture written
    bool loads;
    std::uintmax_t sizeAfter = 0;  // the file made this large (a hole), when not 0
    const char* note = "  No map: worldmap.pic is missing or unreadable   ";
  };
  const Case cases[] = {
      {"WORLDMAP.PIC", shipped->size(), true},
      {"", 0, false},
      {"worldmap.pic", shipped->size() / 2, false},
      // A picture whose length field could declare it, with an end mark, still loads.
      {"worldmap.pic", shipped->size(), true, kMaxPictureFileBytes},
      {"worldmap.pic", shipped->size(), false, 1600u << 20, "  No map: worldmap.pic is too large to be a map pi"},
  };
  const fs::path base = fs::temp_directory_path() / ("quivora-map-" + std::to_string(::getpid()));
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fileName) + " " + std::to_string(c.length));
    const fs::path dir = base / std::to_string(n++);
    fs::create_directories(dir);
    if (*c.fileName != '\0') {
      std::ofstream(dir / c.fileName, std::ios::binary)
          .write(shipped->data(), static_cast<std::streamsize>(c.length));
      if (c.sizeAfter != 0) fs::resize_file(dir / c.fileName, c.sizeAfter);
    }
    Start("");
    state_->workDir = dir.string();
    EXPECT_EQ(OpenMapScreen(*state_), c.loads);
    EXPECT_EQ(console_->Mode(), ScreenMode::Graphics2);
    if (c.loads) {
      EXPECT_EQ(console_->Pixels(), *decoded);
    } else {
      EXPECT_EQ(Cut(1, 1, 50), c.note);
      EXPECT_EQ(console_->Point(316, 120), 0);
    }
  }
  fs::remove_all(base);
}

// ---- The pulsing marker -----------------------------------------------------

// Each drawn pass takes 520 ms on the run's clock and the erasing pass none;
// a key or a press ends the marker once the pass being drawn is complete.
TEST_F(MapTest, PulseEndsAfterTheCurrentPassOnAKeyOrAPress) {
  struct Case {
    const char* script;
    std::int64_t endMs;
  };
  const Case cases[] = {
      {"Wait 300 x", 520},
      {"Wait 300 ClickAt 5,5 Wait 100", 520},
      {"Wait 700 ClickAt 5,5 Wait 100", 1040},
      {"Wait 1500 RightClickAt 5,5 Wait 100", 1560},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Start(c.script);
    OpenMapScreen(*state_);
    ASSERT_TRUE(Run([](RunState& s) { PulseTarget(s.console, 300, 100); }));
    EXPECT_EQ(backend_->NowMs(), c.endMs);
    // Left with the last drawn pass on screen: the innermost ring too.
    EXPECT_EQ(console_->Point(310, 100), 1);
    EXPECT_EQ(console_->Point(330, 100), 1);
  }
}

// On a terminal with the kitty graphics protocol the pulsing rings go as
// small parts over the map: after every frame the terminal shows it exactly,
// and leaving the map takes every image away.
TEST_F(MapTest, PulseOnAKittyTerminalShowsEveryFrame) {
  Start("Wait 1500 x");
  FakeTerminal pty("\x1b[6;16;8t\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", 25, 80);
  ASSERT_TRUE(pty.ok());
  TerminalStart start = StartOn(pty, GraphicsMethod::Auto);
  ASSERT_TRUE(start.backend) << start.error;
  KittyTerminal kitty(8, 16);
  std::size_t offset = 0;
  int frames = 0;
  std::string wrong;
  backend_->onFrame = [&](const Frame& frame) {
    if (!wrong.empty()) return;
    start.backend->Present(frame);
    if (!pty.WaitForBytes(start.backend->BytesWritten())) wrong = "the terminal got nothing";
    kitty.Apply(pty.Output(), offset);
    if (!frame.mode->graphics) {
      if (!kitty.Images().empty()) wrong = "images left over text";
      return;
    }
    ++frames;
    if (wrong.empty()) wrong = kitty.Mismatch(frame, 640, 0, 0, 640, 400);
    if (!wrong.empty()) wrong = "frame " + std::to_string(frames) + ": " + wrong;
  };
  OpenMapScreen(*state_);
  ASSERT_TRUE(Run([](RunState& s) { PulseTarget(s.console, 300, 100); }));
  EXPECT_EQ(wrong, "");
  EXPECT_GT(frames, 5);
  EXPECT_GT(kitty.Images().size(), 1u) << "the rings went as whole pictures";
  CloseMapScreen(*console_);
  console_->Flush();
  EXPECT_EQ(wrong, "");
  EXPECT_TRUE(kitty.Images().empty());
}

// Keys typed before the marker started do not end it.
TEST_F(MapTest, PulseIgnoresKeysTypedBeforeIt) {
  Start("x Wait 100");
  OpenMapScreen(*state_);
  ASSERT_TRUE(console_->KeyWaiting());
  EXPECT_FALSE(Run([](RunState& s) { PulseTarget(s.console, 300, 100); }));
  EXPECT_EQ(backend_->NowMs(), 520);  // ran out of script after its first pass
}

// ---- Given Prefix -------------------------------------------------------------

// The target 5,000 miles away: its label on row 23, the paths on row 24 with
// the long path round 24,881 miles, rings around its map pixel.
TEST_F(MapTest, TargetOnTheMapWithItsLabelPathsAndRings) {
  Start("Wait 1");
  const TargetEntry& target = state_->targetTable.entries[kAtlanticIndex];
  const int x = LongToCol(target.longitude);
  const int y = LatToRow(state_->pixelLatitudes, target.latitude);
  ASSERT_EQ(x, 282);
  ASSERT_EQ(y, 85);
  EXPECT_FALSE(Run([](RunState& s) { ShowTargetOnMap(s, kAtlanticIndex); }));

  EXPECT_EQ(Cut(23, 1, 50), "  Target: TR     - Atlantic point                 ");
  EXPECT_EQ(Cut(24, 1, 80),
            "  Short Path:  5,000 miles  108 deg.   Long Path: 19,881 miles   288 deg.       ");
  EXPECT_EQ(console_->CellAt(24, 3).attr, 0x01);  // foreground on background cells

  // Ring pixels (horizontal radius r, vertical radius r x 5/12 rounded) that
  // the bare map leaves dark.
  const int ringPixels[][2] = {{x + 30, y}, {x - 30, y}, {x, y - 13}, {x, y + 13},
                               {x + 10, y}, {x - 10, y}, {x, y - 4},  {x, y + 4}};
  for (const auto& p : ringPixels) EXPECT_EQ(console_->Point(p[0], p[1]), 1) << p[0] << "," << p[1];
  Start("");
  OpenMapScreen(*state_);
  for (const auto& p : ringPixels) EXPECT_EQ(console_->Point(p[0], p[1]), 0) << p[0] << "," << p[1];
}

// A locator typed in Given Prefix's box marks its square on the map.
TEST_F(MapTest, GivenPrefixShowsALocatorsSquare) {
  Start("Enter \"jo62qm\" Enter");
  EXPECT_FALSE(Run(GivenPrefix));
  EXPECT_EQ(Cut(23, 1, 50), "  Target: JO62qm                                  ");
  EXPECT_EQ(Cut(24, 3, 36), MapShortPathLine(ShortPath(state_->homeLatitude, state_->homeLongitude,
                                                        52.520832f, -13.375f)));
}

TEST_F(MapTest, AfterTheMapTheTextScreenIsBack) {
  Start("x");
  const std::string before = ScreenText(*console_);
  const std::string colours = ScreenAttrGrid(*console_).Text();
  EXPECT_TRUE(Run([](RunState& s) { ShowTargetOnMap(s, kAtlanticIndex); }));
  EXPECT_EQ(console_->Mode(), ScreenMode::Text80x25);
  EXPECT_EQ(ScreenText(*console_), before);
  EXPECT_EQ(ScreenAttrGrid(*console_).Text(), colours);
  EXPECT_TRUE(console_->CurrentFrame().pointerVisible);
}

// The dialog at its Given Prefix positions; a list of several matches opens
// on the item picked from the previous one, or on item 1 when that list is
// shorter.
TEST_F(MapTest, GivenPrefixDialogKeepsTheSeveralMatchesChoice) {
  Start("Enter");
  EXPECT_FALSE(Run(GivenPrefix));
  EXPECT_EQ(Cut(8, 17, 43), "┌─────────────────────────┐");
  EXPECT_EQ(Cut(9, 17, 26), "│ Target: ");

  struct Case {
    const char* second;
    int items;
    int highlightedRow;  // list items start on row 4
  };
  const Case cases[] = {{"\"vk\" Enter", 3, 6}, {"\"zl\" Enter", 2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    Start(std::string("Enter \"vk\" Enter Down Down Enter x ") + c.second);
    EXPECT_FALSE(Run(GivenPrefix));
    EXPECT_EQ(console_->Mode(), ScreenMode::Text80x25);
    EXPECT_EQ(Cut(3, 38, 38), "┌");
    for (int row = 4; row < 4 + c.items; ++row) {
      const std::uint8_t expected = row == c.highlightedRow ? state_->displayConfig.highlightColor
                                                            : state_->displayConfig.itemColor;
      EXPECT_EQ(console_->CellAt(row, 45).attr, expected) << "row " << row;
    }
  }
}

// ---- Shown Point ------------------------------------------------------------------

// Where the pointer ends up, and the path lines for the point under it (the
// long path round 24,855 miles).
TEST_F(MapTest, PointerKeysAndThePathLines) {
  struct Case {
    const char* script;
    int x;
    int y;
  };
  const Case cases[] = {
      {"Wait 1", 320, 100},
      {"End Wait 1", 629, 189},
      {"Right Right Down Home Wait 1", 0, 0},
      {"Right Right Down Wait 1", 330, 105},
      {"Left Up Up Wait 1", 315, 90},
      {"MoveAt 636,2 Right Up Wait 1", 639, 0},
      {"MoveAt 282,84 Wait 1", 282, 84},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Start(c.script);
    EXPECT_FALSE(Run(ShownPoint));
    const Frame frame = console_->CurrentFrame();
    EXPECT_EQ(frame.pointerX, c.x);
    EXPECT_EQ(frame.pointerY, c.y);
    EXPECT_TRUE(frame.pointerVisible);
    EXPECT_EQ(Cut(24, 3, 73), PathRow(c.x, c.y, kEarthCircumferenceMiles));
  }
  // 5,000 miles: the long path here is 19,855 (19,881 on the Given Prefix map).
  EXPECT_EQ(Cut(24, 1, 80),
            "  Short Path:  5,000 miles  108 deg.   Long Path: 19,855 miles   288 deg.       ");
}

// A click or Enter on 41 N 74 W lists the first four entries there in
// database order, skipping the call area W2 and K1 a degree away.
TEST_F(MapTest, ClickOnADatabasePositionListsTheEntriesThere) {
  for (const char* script : {"ClickAt 190,56 Wait 1", "MoveAt 190,56 Enter Wait 1"}) {
    SCOPED_TRACE(script);
    Start(script);
    EXPECT_FALSE(Run(ShownPoint));
    EXPECT_EQ(Cut(22, 1, 80),
              " K2     - New York City                KA2    - Brooklyn                        ");
    EXPECT_EQ(Cut(23, 1, 80),
              " N2     - Long Island                  WA2    - Manhattan                       ");
  }
}

// 41 S 120 W is far from everything: the square grows until it holds French
// Polynesia (23 and 30 degrees off), not yet the Austral Islands one degree further.
TEST_F(MapTest, ClickMidOceanListsTheNearestEntry) {
  Start("ClickAt 112,111 Wait 1");
  EXPECT_FALSE(Run(ShownPoint));
  EXPECT_EQ(Cut(22, 1, 80),
            " FO     - French Polynesia                                                      ");
  EXPECT_EQ(Cut(23, 1, 80), std::string(80, ' '));
}

TEST_F(MapTest, TheListStaysUntilThePointerMovesMoreThanFivePixelsBothWays) {
  struct Case {
    int dx;
    int dy;
    bool kept;
  };
  const Case cases[] = {{10, 0, true}, {0, 10, true},  {5, 10, true},   {10, 5, true},
                        {6, 6, false}, {10, 10, false}, {-10, -10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    Start("ClickAt 190,56 MoveAt " + std::to_string(190 + c.dx) + "," + std::to_string(56 + c.dy) +
          " Wait 1");
    EXPECT_FALSE(Run(ShownPoint));
    EXPECT_EQ(Cut(22, 2, 8) == "K2     ", c.kept) << Cut(22, 1, 80);
    EXPECT_EQ(Cut(24, 3, 73), PathRow(190 + c.dx, 56 + c.dy, kEarthCircumferenceMiles));
  }
}

// Held buttons: left alone lists, right alone leaves, both together do neither.
TEST_F(MapTest, ButtonsHeldTogetherNeitherListNorLeave) {
  struct Case {
    std::uint8_t buttons;
    bool lists;
    bool leaves;
  };
  const Case cases[] = {{kButtonLeft, true, false},
                        {kButtonRight, false, true},
                        {kButtonLeft | kButtonRight, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buttons));
    InputEvent held{};
    held.kind = InputEvent::Kind::MouseMove;
    held.x = 190;
    held.y = 56;
    held.buttons = c.buttons;
    std::vector<ScriptStep> steps = {ScriptStep{ScriptStep::Kind::Event, held, 0}};
    steps.push_back(ScriptStep{ScriptStep::Kind::Wait, {}, 1000});
    Start(steps);
    EXPECT_EQ(Run(ShownPoint), c.leaves);
    if (c.leaves) {
      EXPECT_EQ(console_->Mode(), ScreenMode::Text80x25);
      EXPECT_EQ(Cut(1, 1, 8), "backdrop");
    } else {
      EXPECT_EQ(console_->Mode(), ScreenMode::Graphics2);
      EXPECT_EQ(Cut(22, 2, 8) == "K2     ", c.lists) << Cut(22, 1, 80);
      // Held still, nothing is drawn again: the idle map is not presented anew.
      EXPECT_LT(backend_->presentCount(), 10);
    }
  }
}

TEST_F(MapTest, EscLeavesWithTheTextScreenBack) {
  Start("Right Esc");
  const std::string before = ScreenText(*console_);
  EXPECT_TRUE(Run(ShownPoint));
  EXPECT_EQ(console_->Mode(), ScreenMode::Text80x25);
  EXPECT_EQ(ScreenText(*console_), before);
}

// Without a mouse driver the keys still move the point.
TEST_F(MapTest, KeysMoveThePointWithoutAMouse) {
  const ParsedKeyScript parsed = ParseKeyScript("Right Down Enter Wait 1");
  backend_ = std::make_unique<test::RecordingBackend>(parsed.steps, BackendCaps{true, false, false, false});
  console_ = std::make_unique<Console>(*backend_);
  RunState s(*console_);
  s.workDir = kDataDir;
  s.pixelLatitudes = *LoadPixels(kDataDir).rows;
  s.homeLatitude = 42.0f;
  s.homeLongitude = 85.0f;
  s.targetTable = MapTargets();
  console_->MouseReset();
  EXPECT_THROW(ShownPoint(s), RunEnded);
  const PathResult path = ShortPath(42.0f, 85.0f, RowToLat(s.pixelLatitudes, 105),
                                    static_cast<float>(ColToLong(325)));
  EXPECT_EQ(Cut(24, 3, 36), MapShortPathLine(path));
  EXPECT_NE(Cut(22, 2, 40), std::string(39, ' '));
}

// ---- The menu ------------------------------------------------------------------------

// With graphicsOff set both World entries do nothing at all.
TEST_F(MapTest, GraphicsOffDisablesBothMenuEntries) {
  struct Case {
    int item;
    std::int16_t graphicsOff;
  };
  const Case cases[] = {{1, 0}, {2, 0}, {1, -1}, {2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + " " + std::to_string(c.graphicsOff));
    Start("Esc");
    state_->settings.graphicsOff = c.graphicsOff;
    const std::string before = ScreenText(*console_);
    EXPECT_TRUE(Run([&c](RunState& s) { EXPECT_TRUE(DispatchMenuChoice(s, 2, c.item)); }));
    EXPECT_EQ(backend_->Exhausted(), c.graphicsOff == 0);  // the Esc was read by the feature
    EXPECT_EQ(console_->Mode(), ScreenMode::Text80x25);
    EXPECT_EQ(ScreenText(*console_), before);
  }
}

}  // namespace
}  // namespace quivora
