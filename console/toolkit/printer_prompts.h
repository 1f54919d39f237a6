// The two prompts every forecast screen ends with: the wait that may print
// the screen, and the message when the printer did not take it.
#pragma once

#include <functional>

#include "base/display_config.h"
#include "console/console.h"
#include "engine/forecast.h"

namespace quivora {

// "Any key to continue ..." at row 25, then the wait for a key; "P" or "p"
// first prints the text screen on the printer (a page printer captions the
// page with caption).
void ContinueOrPrint(Console& con, const DisplayConfig& cfg, const PageCaption& caption = {});

// What a printed forecast screen is: the forecast to its target, for its date.
PageCaption ForecastCaption(const Forecast& forecast);

// Runs a print job (job: true when the printer took it). The screen shows
// nothing while a job runs or when it went through; in words (the line mode)
// its start is said at once and its success after it, so that a job that
// takes a while is not silence. A failure is the caller's to report.
bool PrintJob(Console& con, const std::function<bool()>& job);

// The DOS version gave no sign of a printer that was not ready; a message box
// on the text screen says so, with the printer's reason when it gave one,
// removed by the next key or click.
void ReportPrinterNotReady(Console& con, const DisplayConfig& cfg);

}  // namespace quivora
