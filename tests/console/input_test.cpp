// Keyboard, mouse driver, idle polling, pauses and the end of scripted input.
#include <gtest/gtest.h>

#include "console/screen_dump.h"

namespace quivora {
namespace {

std::unique_ptr<HeadlessSession> Session(std::string_view script) {
  KeyScriptError error;
  auto s = MakeHeadlessSession(script, &error);
  EXPECT_TRUE(s) << "line " << error.line << ": " << error.message;
  return s;
}

TEST(Keyboard, InKeyGivesCharactersAndExtendedKeysWithTheirShiftState) {
  auto s = Session("a Enter F1 Up Alt+D Shift+Tab Ctrl+Home Shift+Right");
  Console& c = s->console;
  struct Expected {
    std::string key;
    std::uint8_t mods;
  };
  const std::vector<Expected> expected = {
      {"a", 0},
      {"\r", 0},
      {std::string{'\0', 59}, 0},
      {std::string{'\0', 72}, 0},
      {std::string{'\0', 32}, kModAlt},
      {std::string{'\0', 15}, kModLeftShift},
      {std::string{'\0', 119}, kModCtrl},
      {std::string{'\0', 77}, kModLeftShift},
  };
  for (const Expected& e : expected) {
    EXPECT_EQ(c.InKey(), e.key);
    EXPECT_EQ(c.LastKeyModifiers(), e.mods);
  }
  EXPECT_THROW(c.InKey(), RunEnded);
}

TEST(Keyboard, KeyFlushDropsQueuedKeysButNotTheRestOfTheScript) {
  auto s = Session("x y");
  Console& c = s->console;
  EXPECT_TRUE(c.KeyWaiting());  // x is now queued
  c.KeyFlush();
  EXPECT_EQ(c.InKey(), "y");
}

TEST(Keyboard, EndOfInputAndTerminateEndTheRun) {
  HeadlessSession s;
  try {
    s.console.InKey();
    FAIL() << "no RunEnded";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.why, RunEnded::Why::EndOfInput);
  }
  HeadlessSession t({ScriptStep{ScriptStep::Kind::Event, InputEvent{InputEvent::Kind::Terminate}, 0}});
  try {
    t.console.KeyWaiting();
    FAIL() << "no RunEnded";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.why, RunEnded::Why::Terminated);
  }
}

// Ctrl+C ends the run as Exit does wherever keys are read; a typed heart
// (character 3 without Ctrl) is a key, and so is Ctrl+C while a screen asks for it.
TEST(Keyboard, CtrlCQuitsUnlessAScreenTakesItAsAKey) {
  auto s = Session("x Ctrl+C y");
  EXPECT_EQ(s->console.InKey(), "x");
  try {
    s->console.InKey();
    FAIL() << "no RunEnded";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.why, RunEnded::Why::Quit);
  }
  auto heart = Session("\u2665");
  EXPECT_EQ(heart->console.InKey(), "\x03");
  auto asKey = Session("Ctrl+C");
  asKey->console.SetCtrlCAsKey(true);
  EXPECT_EQ(asKey->console.InKey(), "\x03");
}

TEST(Polling, PresentsOnlyWhenSomethingChanged) {
  auto s = Session("Wait 10000 q");
  Console& c = s->console;
  c.Print("x");
  EXPECT_EQ(c.InKey(), "");
  const int presents = s->backend.presentCount();
  EXPECT_EQ(presents, 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(c.InKey(), "");
  EXPECT_EQ(s->backend.presentCount(), presents);
  c.Print("y");
  c.InKey();
  EXPECT_EQ(s->backend.presentCount(), presents + 1);
  EXPECT_EQ(s->backend.lastPresentedSerial(), c.CurrentFrame().serial);
}

TEST(Polling, IdlePollsWaitLongerAndLongerButDrawingPollsNeverWait) {
  auto s = Session("Wait 100000 q");
  Console& c = s->console;
  for (int i = 0; i < 50; ++i) {
    c.WriteAt(1, 1, i % 2 ? "a" : "b", 7);  // a computation loop draws between polls
    EXPECT_EQ(c.InKey(), "");
  }
  EXPECT_EQ(s->backend.NowMs(), 0) << "a drawing loop was slowed down";

  // Drawing what is already there is no drawing: such a loop is idle. Its
  // waits grow, and after a few it waits for the next event without a
  // timeout: the key 100 s later comes in a handful of polls, no wake-ups
  // in between.
  std::int64_t last = s->backend.NowMs();
  std::vector<std::int64_t> waits;
  std::string key;
  for (int i = 0; i < 1000 && key.empty(); ++i) {
    c.Locate(5, 1);
    c.Print("menu bar");
    c.WriteAt(1, 1, "a", 7);
    key = c.InKey();
    waits.push_back(s->backend.NowMs() - last);
    last = s->backend.NowMs();
  }
  EXPECT_EQ(key, "q");
  EXPECT_LE(waits.size(), 20u);
  ASSERT_GE(waits.size(), 3u);
  EXPECT_LT(waits[waits.size() - 3], waits[waits.size() - 2]) << "idle polls do not wait longer";
  EXPECT_EQ(s->backend.NowMs(), 100000);
}

TEST(Pause, EndsEarlyOnAKeyThatStaysQueued) {
  auto s = Session("Wait 1500 k");
  Console& c = s->console;
  c.Pause(3);
  EXPECT_EQ(s->backend.NowMs(), 1500);
  EXPECT_EQ(c.InKey(), "k");

  auto t = Session("");
  t->console.Pause(2);  // no input to come: the whole pause passes, no RunEnded
  EXPECT_EQ(t->backend.NowMs(), 2000);
}

// The back end's one clock: each call waits from where the last one left
// off, a wait ending at the moment the program asked to wake wakes it
// there, and consecutive waits add up.
TEST(HeadlessClock, ScriptedWaitsAndWakeTimesShareOneClock) {
  struct Call {
    int timeoutMs;
    const char* answer;  // "timeout", "end" or the key's character
    std::int64_t nowMs;  // the clock after the call
  };
  const struct {
    const char* script;
    std::vector<Call> calls;
  } cases[] = {
      {"Wait 100 a", {{100, "timeout", 100}, {100, "a", 100}}},
      {"Wait 100 a", {{60, "timeout", 60}, {60, "a", 100}}},
      {"Wait 100 a", {{-1, "a", 100}}},
      {"Wait 100 a", {{0, "timeout", 0}, {150, "a", 100}}},
      {"Wait 100 Wait 50 a", {{120, "timeout", 120}, {100, "a", 150}}},
      {"Wait 30 Wait 30 Wait 30 a", {{90, "timeout", 90}, {10, "a", 90}}},
      {"Wait 10000 Wait 1", {{10000, "timeout", 10000}, {10000, "end", 10001}}},
      {"a Wait 5", {{1000, "a", 0}, {1000, "end", 5}}},
  };
  for (const auto& c : cases) {
    auto s = Session(c.script);
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
      const Call& call = c.calls[i];
      const std::optional<InputEvent> ev = s->backend.WaitEvent(call.timeoutMs);
      std::string answer = "timeout";
      if (ev) answer = ev->kind == InputEvent::Kind::EndOfInput ? "end" : std::string(1, static_cast<char>(ev->ch));
      EXPECT_EQ(answer, call.answer) << c.script << ", call " << i;
      EXPECT_EQ(s->backend.NowMs(), call.nowMs) << c.script << ", call " << i;
    }
  }
}

TEST(Mouse, WithoutADriverEveryCallIsANoOp) {
  HeadlessSession s({}, BackendCaps{true, false, false, false});
  Console& c = s.console;
  EXPECT_EQ(c.MouseReset(), 0);
  c.MouseShow();
  c.MouseMove(100, 100);
  EXPECT_FALSE(c.CurrentFrame().pointerVisible);
  s.backend.Append(ParseKeyScript("Click 2,2 Wait 1").steps);
  EXPECT_EQ(c.MousePressCount(kButtonLeft), 0);
  int x = 9, y = 9, buttons = 9;
  c.MouseStatus(x, y, buttons);
  EXPECT_EQ(x + y + buttons, 0);
}

TEST(Mouse, PressCountsAreReadAndClearedPerButton) {
  auto s = Session("Click 1,1 RightClick 1,1 Click 1,1 Wait 1000");
  Console& c = s->console;
  ASSERT_EQ(c.MouseReset(), -1);
  for (int i = 0; i < 8; ++i) c.KeyWaiting();  // lets the events arrive
  EXPECT_EQ(c.MousePressCount(kButtonLeft), 2);
  EXPECT_EQ(c.MousePressCount(kButtonLeft), 0);
  EXPECT_EQ(c.MousePressCount(kButtonRight), 1);
}

TEST(Mouse, CellPositionsBecomeDriverCoordinatesOfTheMode) {
  struct Case {
    ScreenMode mode;
    int x;
    int y;
  };
  // The cell at row 3, column 5.
  const std::vector<Case> cases = {
      {ScreenMode::Text80x25, 32, 16},  {ScreenMode::Text40x25, 64, 16},
      {ScreenMode::Graphics1, 64, 16},  {ScreenMode::Graphics2, 32, 16},
      {ScreenMode::Graphics9, 32, 28},  {ScreenMode::Graphics9Tall, 32, 16},
  };
  for (const Case& k : cases) {
    auto s = Session("Move 3,5 Press 3,5 Wait 10");
    Console& c = s->console;
    c.SetMode(k.mode);
    c.MouseReset();
    int x = 0, y = 0, buttons = 0;
    c.MouseStatus(x, y, buttons);
    c.MouseStatus(x, y, buttons);
    EXPECT_EQ(x, k.x) << static_cast<int>(k.mode);
    EXPECT_EQ(y, k.y) << static_cast<int>(k.mode);
    EXPECT_EQ(buttons, kButtonLeft);
  }
}

TEST(Mouse, CellsFarBeyondTheScreenStopAtItsEdge) {
  auto s = Session("Move 2147483647,300000000 Wait 10");
  Console& c = s->console;
  c.SetMode(ScreenMode::Graphics9Tall);
  c.MouseReset();
  int x = 0, y = 0, buttons = 0;
  c.MouseStatus(x, y, buttons);
  c.MouseStatus(x, y, buttons);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 349);
}

// Until the mouse reports where it is, no pointer is drawn where it never
// was (the driver's reset puts it in the middle of the screen).
TEST(Mouse, ThePointerIsPlacedOnlyOnceTheMouseReported) {
  InputEvent move{InputEvent::Kind::MouseMove};
  move.row = 3;
  move.col = 7;
  HeadlessSession s({ScriptStep{ScriptStep::Kind::Event, move, 0}, ScriptStep{ScriptStep::Kind::Wait, {}, 1000}});
  Console& c = s.console;
  c.MouseReset();
  c.MouseShow();
  c.MouseMove(100, 100);  // the program's move is not the mouse's
  EXPECT_TRUE(c.CurrentFrame().pointerVisible);
  EXPECT_FALSE(c.CurrentFrame().pointerPlaced);
  int x = 0, y = 0, buttons = 0;
  c.MouseStatus(x, y, buttons);
  EXPECT_TRUE(c.CurrentFrame().pointerPlaced);
  EXPECT_EQ(c.CurrentFrame().pointerY, 16);
  c.MouseReset();
  EXPECT_FALSE(c.CurrentFrame().pointerPlaced);
}

TEST(Mouse, ShowCounterPositionAndPointerShapeReachTheFrame) {
  HeadlessSession s;
  Console& c = s.console;
  c.MouseReset();
  EXPECT_FALSE(c.CurrentFrame().pointerVisible);
  c.MouseShow();
  c.MouseShow();
  EXPECT_TRUE(c.CurrentFrame().pointerVisible);
  c.MouseHide();
  EXPECT_FALSE(c.CurrentFrame().pointerVisible);  // one show is not enough after a hide
  c.MouseShow();
  c.MouseMove(700, -5);
  EXPECT_EQ(c.CurrentFrame().pointerX, 639);
  EXPECT_EQ(c.CurrentFrame().pointerY, 0);

  std::vector<std::uint8_t> shape(64, 0xFF);
  shape[32] = 0x00;  // first pointer-mask word 0xF800, low byte first
  shape[33] = 0xF8;
  c.MouseGraphicsPointer(shape, 3, 4);
  ASSERT_EQ(c.GraphicsPointerMasks().size(), 32u);
  EXPECT_EQ(c.GraphicsPointerHotX(), 3);
  EXPECT_EQ(c.GraphicsPointerHotY(), 4);
  EXPECT_EQ(c.GraphicsPointerMasks()[0], 0xFFFF);
  EXPECT_EQ(c.GraphicsPointerMasks()[16], 0xF800);
}

TEST(WaitKeyOrClick, EndsOnAKeyOrAPressButNotOnOldPresses) {
  // A key ends the wait and is used up.
  auto s = Session("k m");
  s->console.WaitKeyOrClick();
  EXPECT_EQ(s->console.InKey(), "m");

  // A click ends it; presses counted before the wait do not.
  auto t = Session("RightClick 1,1 Wait 100 Click 1,1 z");
  Console& c = t->console;
  c.MouseReset();
  c.KeyWaiting();  // the right press is counted now, before the wait
  c.WaitKeyOrClick();
  EXPECT_GE(t->backend.NowMs(), 100);
  EXPECT_EQ(c.InKey(), "z");

  // Only the mouse is left to end it: the run ends when the script does.
  auto u = Session("Move 1,1");
  u->console.MouseReset();
  EXPECT_THROW(u->console.WaitKeyOrClick(), RunEnded);
}

TEST(Display, DetectionFollowsTheBackEndUnlessOverridden) {
  HeadlessSession colour;
  EXPECT_EQ(colour.console.DetectDisplay(), 7);
  colour.console.SetAdapterOverride(3);
  EXPECT_EQ(colour.console.DetectDisplay(), 3);
  colour.console.SetAdapterOverride(12);  // out of range: back to detection
  EXPECT_EQ(colour.console.DetectDisplay(), 7);
  HeadlessSession mono({}, BackendCaps{false, false, false, false});
  EXPECT_EQ(mono.console.DetectDisplay(), 6);
}

TEST(Clock, TodayCanBeFixed) {
  HeadlessSession s;
  s.console.SetToday({2024, 2, 29});
  const CalendarDate d = s.console.TodayAt(-5.0f);
  EXPECT_EQ(d.year * 10000 + d.month * 100 + d.day, 20240229);
  s.console.Beep();
  EXPECT_EQ(s.backend.bellCount(), 1);
}

}  // namespace
}  // namespace quivora

namespace quivora {
namespace {

// Today at home follows the home zone's offset from UTC, whatever the
// machine's zone: an evening at home is still today there.
TEST(Clock, TodayAtHomeFollowsTheHomeOffset) {
  HeadlessBackend backend;
  Console con(backend);
  const struct {
    std::int64_t utc;  // seconds since 1970
    float offset;
    CalendarDate today;
  } cases[] = {
      {1773617400, -5.0f, {2026, 3, 15}},  // 2026-03-15 23:30 UTC, 18:30 in New England
      {1773617400, 1.0f, {2026, 3, 16}},   // 00:30 the next day in Germany
      {1773626400, -5.0f, {2026, 3, 15}},  // 2026-03-16 02:00 UTC, still the 15th at home
      {1773626400, 5.5f, {2026, 3, 16}},
      {951782400, 0.0f, {2000, 2, 29}},    // a leap day
      {-3600, 0.0f, {1969, 12, 31}},
  };
  for (const auto& c : cases) {
    con.SetUtcNow(c.utc);
    const CalendarDate today = con.TodayAt(c.offset);
    EXPECT_EQ(today.year, c.today.year) << c.utc << " " << c.offset;
    EXPECT_EQ(today.month, c.today.month) << c.utc << " " << c.offset;
    EXPECT_EQ(today.day, c.today.day) << c.utc << " " << c.offset;
  }
  // A date fixed for the run wins.
  con.SetToday(CalendarDate{2031, 7, 4});
  EXPECT_EQ(con.TodayAt(-5.0f).year, 2031);
}

}  // namespace
}  // namespace quivora
