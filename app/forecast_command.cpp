#include "app/forecast_command.h"

#include <optional>
#include <string>
#include <vector>

#include "app/batch_threads.h"
#include "app/command_inputs.h"
#include "app/forecast_output.h"
#include "app/forecast_request.h"

namespace quivora {

namespace {

constexpr std::string_view kCommand = "forecast";

// One part of a batch, worked through on a thread of its own.
struct BatchPart {
  std::string out;       // the texts: the first whole, the others joined as the format joins them
  std::size_t headerSize = 0;  // SharedHeader: the length of the header at out's start
  std::vector<Json> objects;   // OneDocument: the targets' parts of the document
  std::string failures;  // targets whose forecast holds a value that is not a number
  std::optional<FormatResult> failed;
};

// A target's forecast written into its part, as its format writes it.
void WriteTarget(const ForecastRequest& request, const ForecastReport& report, BatchPart& mine,
                 std::size_t expected) {
  const ForecastFormat& format = *request.format;
  if (format.joining == Joining::OneDocument) {
    mine.objects.push_back(format.object(report));
    return;
  }
  if (mine.failed) return;
  FormatResult rendered = format.render(report, request.formatOptions);
  if (!rendered.error.empty()) {
    mine.failed = std::move(rendered);
    return;
  }
  if (mine.out.empty()) {
    // Room for the part's texts at once.
    mine.out = std::move(rendered.out);
    mine.out.reserve(mine.out.size() * expected + mine.out.size() / 2);
    if (format.joining == Joining::SharedHeader) mine.headerSize = mine.out.find('\n') + 1;
  } else if (format.joining == Joining::SharedHeader) {
    // One header for the whole run: each row carries its target.
    mine.out.append(rendered.out, rendered.out.find('\n') + 1);
  } else {
    mine.out += '\n';
    mine.out += rendered.out;
  }
}

// Each target's forecast and its text are its own: a large batch is shared
// out in parts, kept in the targets' order; a forecast is dropped as soon as
// its text is written.
std::vector<BatchPart> RunBatch(const ForecastRequest& request, std::int64_t utcNow) {
  const std::vector<TargetChoice>& targets = request.targets;
  std::vector<BatchPart> parts(PartsOf(targets.size()));
  ForEachPart(targets.size(), parts.size(), [&](std::size_t part, std::size_t first, std::size_t end) {
    BatchPart& mine = parts[part];
    for (std::size_t i = first; i < end; ++i) {
      const TargetChoice& target = targets[i];
      ForecastReport report = ComputeForecast(request.inputs, *target.entry, request.step);
      report.targetKey = target.fromPosition ? target.entry->label : target.matched;
      report.year = request.year;
      report.kilometres = request.kilometres;
      report.licenceClass = request.licenceClass;
      report.utcNow = utcNow;
      report.nowLine = request.nowLine;
      if (!AllFinite(report)) {
        mine.failures += "quivora: " + report.targetKey +
                         ": the forecast for this path gave a value that is not a number; nothing is printed\n";
        continue;
      }
      // The first part's room is the run's; the others', their own.
      WriteTarget(request, report, mine, (part == 0 ? targets.size() : end) - i);
    }
  });
  return parts;
}

// The parts joined into the run's output, as the format joins them.
std::string JoinParts(const ForecastFormat& format, std::vector<BatchPart>& parts) {
  if (format.joining == Joining::OneDocument) {
    std::vector<Json> objects;
    for (BatchPart& part : parts) {
      for (Json& object : part.objects) objects.push_back(std::move(object));
    }
    // Nothing when no forecast could be written: the failures say why.
    return objects.empty() ? std::string() : format.document(std::move(objects));
  }
  std::string out;
  for (BatchPart& part : parts) {
    if (part.out.empty()) continue;
    if (out.empty()) {
      out = std::move(part.out);
    } else if (format.joining == Joining::SharedHeader) {
      out.append(part.out, part.headerSize);
    } else {
      out += '\n';
      out += part.out;
    }
  }
  return out;
}

CliResult RunForecast(std::span<const std::string> rest, const CliContext& context) {
  ForecastRequestRead read = ReadForecastRequest(rest, context);
  if (read.help) return Output(HelpText(kForecastCommand));
  if (read.stop) return *read.stop;
  ForecastRequest& request = *read.request;
  std::vector<BatchPart> parts = RunBatch(request, context.utcNow);
  std::string failures = request.failures;
  for (const BatchPart& part : parts) failures += part.failures;
  for (const BatchPart& part : parts) {
    if (part.failed) {
      CliResult r = part.failed->usageError ? Usage(kCommand, part.failed->error) : Failure(part.failed->error);
      r.err = request.warnings + failures + r.err;
      return r;
    }
  }
  CliResult result;
  result.out = JoinParts(*request.format, parts);
  result.err = request.warnings + failures;
  if (!failures.empty()) result.status = kExitFailure;
  return result;
}

}  // namespace

const Subcommand kForecastCommand = {
    .name = "forecast",
    .summary = "the day's forecast to a target (table, text, grid, csv, json, png)",
    .usage = "forecast --to CALL_OR_PREFIX|LAT,LON [options]",
    .about = "The day's propagation forecast from home to a target.\n",
    .options = ForecastOptions(),
    .notes = kPositionsNote,
    .run = RunForecast,
};

}  // namespace quivora
