// The reference screens on the headless console: which file each menu entry
// opens and where, the menus in front of them, letter case in file names,
// missing files, and the viewer's keys on a real reference file.
#include <cctype>
#include <string>
#include <vector>

#include "base/text_file.h"
#include "reference/reference_viewers.h"
#include "tests/dialogs/dialog_test_support.h"

namespace quivora::dialogs_test {
namespace {

using Rows = std::vector<std::string>;
using Feature = void (*)(RunState&);

struct Place {
  int row, col, width, height;
};

constexpr Place kLicencePlace{4, 3, 75, 18};
constexpr Place kUtcPlace{5, 2, 75, 16};
constexpr Place kW1awPlace{5, 4, 72, 16};
constexpr Place kBeaconPlace{4, 4, 71, 17};

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The lines of a file as the viewer shows them in a window of cols columns.
Rows FileRows(const std::string& dir, const std::string& name, int cols) {
  const auto bytes = ReadFileBytes(dir + "/" + name);
  EXPECT_TRUE(bytes.has_value()) << name;
  Rows rows;
  for (std::string line : SplitLines(bytes.value_or(""))) {
    line.resize(static_cast<std::size_t>(cols), ' ');
    rows.push_back(line);
  }
  return rows;
}

class ReferenceViewers : public DialogTest {
 protected:
  // With the viewer open at place: its frame, colour and title, and the
  // file's first lines inside it.
  void ExpectViewer(const Place& p, const std::string& dir, const std::string& file) {
    const int bottom = p.row + p.height - 1;
    const int right = p.col + p.width - 1;
    EXPECT_EQ(Lines(p.row, p.col, p.row, p.col)[0], "╔");
    EXPECT_EQ(Lines(p.row, right, p.row, right)[0], "╗");
    EXPECT_EQ(Lines(bottom, p.col, bottom, p.col)[0], "╚");
    EXPECT_EQ(Lines(bottom, right, bottom, right)[0], "╝");
    EXPECT_EQ(con().CellAt(p.row, p.col).attr, 79);
    EXPECT_EQ(con().CellAt(p.row + 1, p.col + 1).attr, 79);
    const std::string title = "[ " + Upper(file) + " ]";
    EXPECT_NE(Lines(p.row, p.col, p.row, right)[0].find(title), std::string::npos) << title;
    const Rows rows = FileRows(dir, file, p.width - 2);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(Lines(p.row + 1, p.col + 1, p.row + 2, right - 1),
              Rows(rows.begin(), rows.begin() + 2));
  }
};

TEST_F(ReferenceViewers, EveryEntryOpensItsFileWhereItBelongs) {
  const struct {
    const char* name;
    Feature feature;
    const char* keys;
    int licenceClass;
    int month;
    const char* file;
    Place place;
  } cases[] = {
      {"Extra", AuthorizedFreqs, "Enter", 1, 6, "Extra.FRQ", kLicencePlace},
      {"Advanced", AuthorizedFreqs, "Down Enter", 1, 6, "Advanced.FRQ", kLicencePlace},
      {"General from the settings", AuthorizedFreqs, "Enter", 3, 6, "General.FRQ", kLicencePlace},
      {"Tech", AuthorizedFreqs, "Enter", 4, 6, "NOVTECH.FRQ", kLicencePlace},
      {"Novice", AuthorizedFreqs, "Enter", 5, 6, "NOVTECH.FRQ", kLicencePlace},
      {"Novice by the menu", AuthorizedFreqs, "End Enter", 1, 6, "NOVTECH.FRQ", kLicencePlace},
      {"class outside 1..5", AuthorizedFreqs, "Enter", 9, 6, "Extra.FRQ", kLicencePlace},
      {"UTC table", UtcConversion, "", 3, 6, "UTCTABLE.DAT", kUtcPlace},
      {"W1AW in March", W1awSchedule, "", 3, 3, "W1AWW.DAT", kW1awPlace},
      {"W1AW in April", W1awSchedule, "", 3, 4, "W1AWS.DAT", kW1awPlace},
      {"W1AW in October", W1awSchedule, "", 3, 10, "W1AWS.DAT", kW1awPlace},
      {"W1AW in November", W1awSchedule, "", 3, 11, "W1AWW.DAT", kW1awPlace},
      {"1750 m", Beacons, "Enter", 3, 6, "1750M.BCN", kBeaconPlace},
      {"160 m", Beacons, "Down Enter", 3, 6, "160M.BCN", kBeaconPlace},
      {"20 m", Beacons, "Down Down Down Down Down Enter", 3, 6, "20M.BCN", kBeaconPlace},
      {"6 m, above the clock", Beacons, "End Up Enter", 3, 6, "6M.BCN", kBeaconPlace},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.keys);
    settings().licenceClass = static_cast<std::int16_t>(c.licenceClass);
    con().SetToday(CalendarDate{2026, c.month, 15});
    ASSERT_FALSE(Run(c.feature));  // input runs out with the viewer open
    ExpectViewer(c.place, DataDir(), c.file);
  }
}

TEST_F(ReferenceViewers, MenusInFrontOfTheFiles) {
  Start("");
  ASSERT_FALSE(Run(AuthorizedFreqs));  // opens on class 3 of the settings
  EXPECT_EQ(Lines(3, 38, 9, 52), (Rows{
                                     "┌─────────────┐",
                                     "│ Extra       │",
                                     "│ Advanced    │",
                                     "│ General     │",
                                     "│ Tech        │",
                                     "│ Novice      │",
                                     "└─────────────┘",
                                 }));
  EXPECT_EQ(Highlighted(3, 38, 11), "General");

  Start("");
  ASSERT_FALSE(Run(Beacons));
  EXPECT_EQ(Lines(5, 26, 16, 35), (Rows{
                                      "┌────────┐",
                                      "│ 1750 m │",
                                      "│  160 m │",
                                      "│   80 m │",
                                      "│   40 m │",
                                      "│   30 m │",
                                      "│   20 m │",
                                      "│   15 m │",
                                      "│   10 m │",
                                      "│    6 m │",
                                      "│ Clock  │",
                                      "└────────┘",
                                  }));
  EXPECT_EQ(Highlighted(5, 26, 6), "1750 m");
}

TEST_F(ReferenceViewers, TheMenuComesBackOnTheItemLastViewed) {
  Start("Down Enter Esc");
  ASSERT_FALSE(Run(AuthorizedFreqs));
  EXPECT_EQ(Highlighted(3, 38, 11), "Tech");
  EXPECT_TRUE(Untouched(4, 3));  // the viewer has gone
  EXPECT_EQ(settings().licenceClass, 3);  // never changed by the menu

  Start("End Up Enter Esc");
  ASSERT_FALSE(Run(Beacons));
  EXPECT_EQ(Highlighted(5, 26, 6), "6 m");
}

TEST_F(ReferenceViewers, EscPutsTheWholeScreenBack) {
  const struct {
    const char* name;
    Feature feature;
    const char* keys;
  } cases[] = {
      {"licence menu", AuthorizedFreqs, "Esc"},
      {"licence file", AuthorizedFreqs, "Enter Down Esc Down Enter Esc Esc"},
      {"UTC table", UtcConversion, "PgDn Esc"},
      {"W1AW", W1awSchedule, "Esc"},
      {"beacons", Beacons, "Enter Esc End Up Enter Esc Esc"},
      {"beacon clock", Beacons, "End Enter Esc Esc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.keys);
    const Settings before = settings();
    ASSERT_TRUE(Run(c.feature));
    EXPECT_EQ(con().Cells(), backdrop_);
    EXPECT_EQ(settings(), before);
  }
}

TEST_F(ReferenceViewers, AMissingFileShowsNothing) {
  // No input is read: the viewer returns at once.
  for (Feature feature : {UtcConversion, W1awSchedule}) {
    Start("");
    state().workDir = FixtureDir("no-such-folder");
    ASSERT_TRUE(Run(feature));
    EXPECT_EQ(con().Cells(), backdrop_);
  }
  // The menus go on as if the viewer had been closed.
  Start("Enter Down Enter");
  state().workDir = FixtureDir("tabs");
  ASSERT_FALSE(Run(AuthorizedFreqs));
  EXPECT_EQ(Highlighted(3, 38, 11), "Tech");
  EXPECT_TRUE(Untouched(4, 3));

  Start("Enter Esc");
  state().workDir = FixtureDir("tabs");
  ASSERT_TRUE(Run(Beacons));
  EXPECT_EQ(con().Cells(), backdrop_);
}

TEST_F(ReferenceViewers, FileNamesMatchWhateverTheirLetterCase) {
  const struct {
    Feature feature;
    const char* keys;
    const char* file;
    Place place;
  } cases[] = {
      {AuthorizedFreqs, "Home Enter", "extra.frq", kLicencePlace},
      {W1awSchedule, "", "w1aws.dat", kW1awPlace},
      {Beacons, "End Up Enter", "6m.bcn", kBeaconPlace},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Start(c.keys);
    state().workDir = FixtureDir("lower");
    con().SetToday(CalendarDate{2026, 7, 4});
    ASSERT_FALSE(Run(c.feature));
    const Place& p = c.place;
    EXPECT_NE(Lines(p.row, p.col, p.row, p.col + p.width - 1)[0].find("[ " + Upper(c.file) + " ]"),
              std::string::npos);
    EXPECT_EQ(Lines(p.row + 1, p.col + 1, p.row + 1, p.col + p.width - 2),
              Rows(1, FileRows(FixtureDir("lower"), c.file, p.width - 2)[0]));
  }
}

TEST_F(ReferenceViewers, ScrollingTheUtcTable) {
  const Rows file = FileRows(DataDir(), "UTCTABLE.DAT", 200);
  constexpr int kInside = 14;  // 16 rows less the frame
  constexpr int kCols = 73;
  ASSERT_GT(file.size(), static_cast<std::size_t>(2 * kInside));
  const int last = static_cast<int>(file.size()) - kInside;
  const struct {
    const char* keys;
    int first;  // index of the file line on the top row
    int shift;  // columns scrolled to the left
  } cases[] = {
      {"Up", 0, 0},
      {"Down", 1, 0},
      {"Down Down Up", 1, 0},
      {"PgDn", kInside, 0},
      {"PgDn PgUp", 0, 0},
      {"End", last, 0},
      {"End Down", last, 0},
      {"End Home", 0, 0},
      {"Down Home", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Start(c.keys);
    ASSERT_FALSE(Run(UtcConversion));
    Rows want;
    for (int i = 0; i < kInside; ++i) {
      const std::string& line = file[static_cast<std::size_t>(c.first + i)];
      want.push_back(line.substr(static_cast<std::size_t>(c.shift), kCols));
    }
    EXPECT_EQ(Lines(6, 3, 5 + kInside, 2 + kCols), want);
  }
}

TEST_F(ReferenceViewers, TabsExpandToEveryEighthColumnBeforeScrollingSideways) {
  Start("");
  state().workDir = FixtureDir("tabs");
  ASSERT_FALSE(Run(UtcConversion));
  EXPECT_EQ(Lines(6, 3, 9, 30), (Rows{
                                    "Zone    UTC     Local       ",
                                    "12345678        X           ",
                                    "        indented            ",
                                    "0123456789012345678901234567",
                                }));

  Start("Right Right Right Left");
  state().workDir = FixtureDir("tabs");
  ASSERT_FALSE(Run(UtcConversion));
  EXPECT_EQ(Lines(6, 3, 9, 30), (Rows{
                                    "ne    UTC     Local         ",
                                    "345678        X             ",
                                    "      indented              ",
                                    "2345678901234567890123456789",
                                }));
}

TEST_F(ReferenceViewers, ThePointerIsShownAgainAfterTheLicenceFiles) {
  Start("Enter Esc Down Enter Esc Esc");
  con().MouseReset();
  state().displayConfig.mousePresent = -1;
  con().MouseShow();
  ASSERT_TRUE(Run(AuthorizedFreqs));
  EXPECT_TRUE(con().CurrentFrame().pointerVisible);
}

}  // namespace
}  // namespace quivora::dialogs_test
