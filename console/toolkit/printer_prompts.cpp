#include "console/toolkit/printer_prompts.h"

#include <string>

#include "console/toolkit/toolkit.h"

namespace quivora {

namespace {

constexpr int kPromptColour = 15;
constexpr int kMessageWidth = 30;

}  // namespace

void ContinueOrPrint(Console& con, const DisplayConfig& cfg) {
  con.Locate(25, 25);
  con.Color(kPromptColour);
  con.Print("Any key to continue ...");
  ScreenAsk ask;
  ask.title = "Press Enter to go on, or p and Enter to print.";
  for (;;) {
    con.SetAsk(ask);
    const std::string key = con.InKey();
    if (key.empty()) continue;
    if (key == "P" || key == "p") {
      const bool sent = con.PrintTextScreen();
      const bool finished = con.printer().Finish();
      if (!sent || !finished) ReportPrinterNotReady(con, cfg);
    }
    return;
  }
}

void ReportPrinterNotReady(Console& con, const DisplayConfig& cfg) {
  MessageBox box;
  con.Locate(11, 1);
  box.Show(con, "The printer is not ready.", kMessageWidth, cfg);
  con.WaitKeyOrClick();
  box.Show(con, "", kMessageWidth, cfg);
}

}  // namespace quivora
