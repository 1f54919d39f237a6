// F1 at the main menu: the highlighted item's help in a message box from row
// 9, gone at the next key; and the help table itself, item by item.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shell/main_menu.h"
#include "tests/support/headless_run.h"

namespace quivora {
namespace {

// Every entry of every menu (no titles, no separators), as the menu shows it.
std::vector<std::string> MenuEntries() {
  const MenuText text = BuildMenuText();
  std::vector<std::string> entries;
  for (int menu = 0; menu < kMenuCount; ++menu) {
    for (int item = 1; item < kMenuItems; ++item) {
      const std::string& entry = text[static_cast<std::size_t>(item)][static_cast<std::size_t>(menu)];
      if (entry.empty()) break;
      if (entry != "-") entries.push_back(entry);
    }
  }
  return entries;
}

int Sentences(std::string_view text) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '.' && (i + 1 == text.size() || text[i + 1] == ' ')) ++count;
  }
  return count;
}

TEST(MenuHelpTable, EveryEntryHasShortHelpNamedAfterIt) {
  std::set<std::string> entries;
  for (const std::string& entry : MenuEntries()) {
    entries.insert(entry);
    const std::string_view help = MenuHelpText(entry);
    ASSERT_FALSE(help.empty()) << entry;
    std::string name = entry;
    if (name.ends_with("...")) name.resize(name.size() - 3);
    EXPECT_TRUE(help.starts_with(name + ": ")) << help;
    EXPECT_GE(Sentences(help), 1) << help;
    EXPECT_LE(Sentences(help), 3) << help;
    EXPECT_TRUE(help.ends_with(".")) << help;
  }
  EXPECT_EQ(entries.size(), 27u);
  // No help for a name the menus do not have, none twice.
  std::set<std::string_view> seen;
  for (const MenuHelp& help : MenuHelpTable()) {
    EXPECT_TRUE(entries.count(std::string(help.item))) << help.item;
    EXPECT_TRUE(seen.insert(help.item).second) << help.item;
  }
  EXPECT_TRUE(MenuHelpText("-").empty());
  EXPECT_TRUE(MenuHelpText("Propagation ").empty());
}

struct HelpCase {
  const char* keys;   // to the item, then F1
  const char* item;
  int left;           // the box's left frame column
  int right;          // and its right
};

// The box is the text's length + 2 wide (Call), or 50 once that passes 70.
TEST(MenuHelpScreen, F1ShowsTheItemsHelpFromRow9UntilTheNextKey) {
  const HelpCase cases[] = {
      {"F1", "Make Forecast...", 13, 66},
      {"Alt+W Down F1", "Shown Point", 13, 66},
      {"Alt+D F1", "Call", 14, 66},
  };
  for (const HelpCase& c : cases) {
    SCOPED_TRACE(c.item);
    test::HeadlessRun run;
    ASSERT_TRUE(run.Open(c.keys));
    EXPECT_FALSE(run.Run(RunMainMenu));
    const std::string help(MenuHelpText(c.item));
    const bool wraps = help.size() + 2 > 70;
    EXPECT_NE(run.con().CellAt(8, c.left).ch, 0xC9);  // the top is row 9, not above
    EXPECT_EQ(run.con().CellAt(9, c.left).ch, 0xC9);               // double frame's corner
    EXPECT_EQ(run.con().CellAt(9, c.right).ch, 0xBB);
    const std::string firstLine = run.Cut(10, c.left + 2, c.right - 2);
    EXPECT_TRUE(help.starts_with(firstLine.substr(0, firstLine.find_last_not_of(' ') + 1))) << firstLine;
    if (!wraps) {
      EXPECT_EQ(firstLine.substr(0, help.size()), help);
    }
  }
}

TEST(MenuHelpScreen, TheNextKeyOnlyRemovesTheBox) {
  test::HeadlessRun before;
  ASSERT_TRUE(before.Open(""));
  EXPECT_FALSE(before.Run(RunMainMenu));
  test::HeadlessRun run;
  // The Down that removes the box moves nothing; the second one moves the bar.
  ASSERT_TRUE(run.Open("F1 Down"));
  EXPECT_FALSE(run.Run(RunMainMenu));
  EXPECT_EQ(run.Rows(1, 25), before.Rows(1, 25));
  test::HeadlessRun moved;
  ASSERT_TRUE(moved.Open("F1 Down Down F1"));
  EXPECT_FALSE(moved.Run(RunMainMenu));
  EXPECT_NE(moved.Row(10).find("Retrieve Forecast: "), std::string::npos) << moved.Row(10);
}

}  // namespace
}  // namespace quivora
