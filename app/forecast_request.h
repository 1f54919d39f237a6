// What `quivora forecast` was asked: its options read into one record, with
// the defaults of DEFAULTS.DAT filled in and the targets chosen, before
// anything is computed. Reading it starts no process and writes nothing.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/command_inputs.h"
#include "app/forecast_output.h"
#include "app/subcommand.h"
#include "engine/forecast_run.h"

namespace quivora {

struct ForecastRequest {
  const ForecastFormat* format = nullptr;
  FormatOptions formatOptions;  // the format's own options (--out, --monitor)
  ForecastInputs inputs;        // home, its clock and zone, the date, flux and A-index
  std::optional<float> step;    // --step: the graph layout's steps
  int year = 0;                 // the year of inputs.date
  bool kilometres = false;      // --units km
  bool nowLine = false;         // --now
  int licenceClass = 0;         // DEFAULTS.DAT's, where the format marks it; else 0
  std::vector<TargetChoice> targets;
  std::string warnings;  // for standard error first: skipped lines, the --solar line, --verbose
  std::string failures;  // targets left out: the bad lines of a targets file
};

// The request, or --help asked, or the result to give back at once: a usage
// error, a missing data file, no target left.
struct ForecastRequestRead {
  std::optional<ForecastRequest> request;
  bool help = false;
  std::optional<CliResult> stop;
};

// The command's options, those of its formats among them.
std::span<const OptionRule> ForecastOptions();

// args: what follows "forecast" on the command line.
ForecastRequestRead ReadForecastRequest(std::span<const std::string> args, const CliContext& context);

}  // namespace quivora
