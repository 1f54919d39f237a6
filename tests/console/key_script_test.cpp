// The key-script reader: what each kind of line gives, and the errors.
#include <gtest/gtest.h>

#include "console/screen_dump.h"

namespace quivora {
namespace {

InputEvent Key(std::uint8_t ch, std::uint8_t scan = 0, std::uint8_t mods = 0) {
  InputEvent ev;
  ev.ch = ch;
  ev.scan = scan;
  ev.modifiers = mods;
  return ev;
}

TEST(KeyScript, NamedKeysCharactersAndModifiers) {
  struct Case {
    const char* token;
    InputEvent event;
  };
  const std::vector<Case> cases = {
      {"Enter", Key(13)},
      {"esc", Key(27)},
      {"Tab", Key(9)},
      {"Backspace", Key(8)},
      {"Space", Key(' ')},
      {"Del", Key(0, 83)},
      {"Ins", Key(0, 82)},
      {"Home", Key(0, 71)},
      {"End", Key(0, 79)},
      {"PgUp", Key(0, 73)},
      {"PgDn", Key(0, 81)},
      {"Up", Key(0, 72)},
      {"Down", Key(0, 80)},
      {"Left", Key(0, 75)},
      {"Right", Key(0, 77)},
      {"F1", Key(0, 59)},
      {"F10", Key(0, 68)},
      {"x", Key('x')},
      {"+", Key('+')},
      {"°", Key(0xF8)},
      {"Alt+D", Key(0, 32, kModAlt)},
      {"alt+c", Key(0, 46, kModAlt)},
      {"Alt+1", Key(0, 120, kModAlt)},
      {"Alt+F4", Key(0, 107, kModAlt)},
      {"Shift+Tab", Key(0, 15, kModLeftShift)},
      {"Shift+Right", Key(0, 77, kModLeftShift)},
      {"Shift+Ins", Key(0, 82, kModLeftShift)},
      {"Shift+F1", Key(0, 84, kModLeftShift)},
      {"Shift+a", Key('A', 0, kModLeftShift)},
      {"Ctrl+Home", Key(0, 119, kModCtrl)},
      {"Ctrl+End", Key(0, 117, kModCtrl)},
      {"Ctrl+PgUp", Key(0, 132, kModCtrl)},
      {"Ctrl+PgDn", Key(0, 118, kModCtrl)},
      {"Ctrl+Left", Key(0, 115, kModCtrl)},
      {"Ctrl+Right", Key(0, 116, kModCtrl)},
      {"Ctrl+Y", Key(25, 0, kModCtrl)},
      {"Ctrl+n", Key(14, 0, kModCtrl)},
      {"Ctrl+Shift+Right", Key(0, 116, kModCtrl | kModLeftShift)},
  };
  for (const Case& k : cases) {
    const ParsedKeyScript parsed = ParseKeyScript(k.token);
    ASSERT_FALSE(parsed.error) << k.token << ": " << parsed.error->message;
    ASSERT_EQ(parsed.steps.size(), 1u) << k.token;
    EXPECT_EQ(parsed.steps[0].event, k.event) << k.token;
  }
}

TEST(KeyScript, StringsCommentsWaitsAndMouseActions) {
  const ParsedKeyScript parsed = ParseKeyScript(
      "# log in\n"
      "\"W1 \\\"A\"  Enter   # typed, then Enter\n"
      "Wait 250\n"
      "Click 3,7\n"
      "Press 2,2 Move 2,9 Release 2,9\n"
      "RightClickAt 100,50\n");
  ASSERT_FALSE(parsed.error) << parsed.error->message;
  const auto& st = parsed.steps;
  ASSERT_EQ(st.size(), 14u);
  std::string typed;
  for (int i = 0; i < 5; ++i) typed.push_back(static_cast<char>(st[static_cast<std::size_t>(i)].event.ch));
  EXPECT_EQ(typed, "W1 \"A");
  EXPECT_EQ(st[5].event.ch, 13);
  EXPECT_EQ(st[6].kind, ScriptStep::Kind::Wait);
  EXPECT_EQ(st[6].waitMs, 250);

  InputEvent press;
  press.kind = InputEvent::Kind::MousePress;
  press.button = kButtonLeft;
  press.buttons = kButtonLeft;
  press.row = 3;
  press.col = 7;
  EXPECT_EQ(st[7].event, press);
  InputEvent release = press;
  release.kind = InputEvent::Kind::MouseRelease;
  release.buttons = 0;
  EXPECT_EQ(st[8].event, release);
  // A move between press and release is a drag: the button is held.
  EXPECT_EQ(st[10].event.kind, InputEvent::Kind::MouseMove);
  EXPECT_EQ(st[10].event.buttons, kButtonLeft);
  EXPECT_EQ(st[11].event.buttons, 0);
  EXPECT_EQ(st[12].event.button, kButtonRight);
  EXPECT_EQ(st[12].event.row, 0);
  EXPECT_EQ(st[12].event.x, 100);
  EXPECT_EQ(st[12].event.y, 50);
}

TEST(KeyScript, MistakesAreReportedWithTheirLine) {
  struct Case {
    const char* script;
    int line;
    const char* words;
  };
  const std::vector<Case> cases = {
      {"Enter\nFoo", 2, "unknown key \"Foo\""},
      {"\n\n\"abc", 3, "unterminated string"},
      {"Wait\nEnter", 1, "Wait needs an argument"},
      {"Wait soon", 1, "Wait needs milliseconds"},
      {"Click 0,5", 1, "Click needs row,col"},
      {"Click 3", 1, "Click needs row,col"},
      {"ClickAt 3,x", 1, "ClickAt needs x,y"},
      {"Alt+Enter", 1, "unknown key"},
      {"Ctrl+1", 1, "unknown key"},
      {"Shift+1", 1, "unknown key"},
      {"ab", 1, "unknown key \"ab\""},
  };
  for (const Case& k : cases) {
    const ParsedKeyScript parsed = ParseKeyScript(k.script);
    ASSERT_TRUE(parsed.error) << k.script;
    EXPECT_EQ(parsed.error->line, k.line) << k.script;
    EXPECT_NE(parsed.error->message.find(k.words), std::string::npos) << parsed.error->message;
    EXPECT_TRUE(parsed.steps.empty());
  }
  KeyScriptError error;
  EXPECT_EQ(MakeHeadlessSession("Enter Bogus", &error), nullptr);
  EXPECT_EQ(error.line, 1);
}

}  // namespace
}  // namespace quivora
