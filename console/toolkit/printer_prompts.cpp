#include "console/toolkit/printer_prompts.h"

#include <string>

#include "base/cp437.h"
#include "console/toolkit/toolkit.h"

namespace quivora {

namespace {

constexpr int kPromptColour = 15;
constexpr int kMessageWidth = 30;
constexpr int kReasonWidth = 44;  // a reason such as lp's is a sentence of its own

}  // namespace

void ContinueOrPrint(Console& con, const DisplayConfig& cfg, const PageCaption& caption) {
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
      const bool printed = PrintJob(con, [&] {
        const bool sent = con.PrintTextScreen(caption);
        const bool finished = con.printer().Finish();
        return sent && finished;
      });
      if (!printed) ReportPrinterNotReady(con, cfg);
    }
    return;
  }
}

bool PrintJob(Console& con, const std::function<bool()>& job) {
  if (!con.Speaks()) return job();
  con.Say("Printing ...");
  con.Flush();
  const bool printed = job();
  if (printed) con.Say("Printed.");
  return printed;
}

// The label's blanks, padding between prefix and name on the screen, as one.
PageCaption ForecastCaption(const Forecast& forecast) {
  std::string label;
  for (char c : forecast.targetLabel) {
    if (c == ' ' && (label.empty() || label.back() == ' ')) continue;
    label.push_back(c);
  }
  if (!label.empty() && label.back() == ' ') label.pop_back();
  return PageCaption{"Forecast to " + Cp437ToUtf8(label), forecast.date};
}

void ReportPrinterNotReady(Console& con, const DisplayConfig& cfg) {
  const std::string reason = con.printer().FailureReason();
  const std::string text = reason.empty() ? "The printer is not ready." : "The printer is not ready: " + Utf8ToCp437(reason);
  const int width = reason.empty() ? kMessageWidth : kReasonWidth;
  MessageBox box;
  con.Locate(11, 1);
  box.Show(con, text, width, cfg);
  con.WaitKeyOrClick();
  box.Show(con, "", width, cfg);
}

}  // namespace quivora
