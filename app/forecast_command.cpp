#include "app/forecast_command.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch_threads.h"
#include "app/command_inputs.h"
#include "app/forecast_output.h"
#include "app/forecast_request.h"

namespace quivora {

namespace {

constexpr std::string_view kCommand = "forecast";

// One part of a block of the batch, worked through on a thread of its own.
struct BatchPart {
  std::string out;             // the texts: the first whole, the others joined as the format joins them
  std::size_t headerSize = 0;  // SharedHeader: the length of the header at out's start
  std::size_t texts = 0;
  std::string failures;  // targets whose forecast holds a value that is not a number
  std::optional<FormatResult> failed;
};

// A target's forecast written into its part, as its format writes it.
void WriteTarget(const ForecastRequest& request, const ForecastReport& report, BatchPart& mine) {
  const ForecastFormat& format = *request.format;
  if (format.joining == Joining::OneDocument) {
    if (mine.texts++ > 0) mine.out += kForecastJsonSeparator;
    format.appendLine(mine.out, report);
    return;
  }
  if (mine.failed) return;
  FormatResult rendered = format.render(report, request.formatOptions);
  if (!rendered.error.empty()) {
    mine.failed = std::move(rendered);
    return;
  }
  if (mine.texts++ == 0) {
    mine.out = std::move(rendered.out);
    if (format.joining == Joining::SharedHeader) mine.headerSize = mine.out.find('\n') + 1;
  } else if (format.joining == Joining::SharedHeader) {
    // One header for the whole run: each row carries its target.
    mine.out.append(rendered.out, rendered.out.find('\n') + 1);
  } else {
    mine.out += '\n';
    mine.out += rendered.out;
  }
}

// The forecasts of targets first .. end - 1 into the part.
void ForecastInto(const ForecastRequest& request, std::int64_t utcNow, BatchPart& mine, std::size_t first,
                  std::size_t end) {
  for (std::size_t i = first; i < end; ++i) {
    const TargetChoice& target = request.targets[i];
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
    WriteTarget(request, report, mine);
  }
}

// The batch's output as it is made, a block at a time in the targets' order:
// to context.writeOut where it is set, else into the result.
class BatchWriter {
 public:
  BatchWriter(const ForecastRequest& request, const CliContext& context, CliResult& result)
      : request_(request), format_(*request.format), context_(context), result_(result) {}

  // One block's parts written; false when a format refused before anything
  // was written (the result then says why).
  bool WriteBlock(std::vector<BatchPart>& parts, std::string& failures) {
    for (const BatchPart& part : parts) failures += part.failures;
    std::optional<CliResult> refused;
    for (const BatchPart& part : parts) {
      if (part.failed && !written_ && !refused) {
        refused = part.failed->usageError ? Usage(kCommand, part.failed->error) : Failure(part.failed->error);
        refused->err = request_.warnings + failures + refused->err;
      } else if (part.failed && !refused) {
        failures += "quivora: " + part.failed->error + "\n";
      }
    }
    for (BatchPart& part : parts) {
      if (!refused && part.texts > 0) {
        if (format_.joining == Joining::OneDocument) {
          Emit(written_ ? kForecastJsonSeparator : kForecastJsonStart);
          Emit(part.out);
        } else if (!written_) {
          Emit(part.out);
        } else if (format_.joining == Joining::SharedHeader) {
          Emit(std::string_view(part.out).substr(part.headerSize));
        } else {
          Emit("\n");
          Emit(part.out);
        }
        written_ = true;
      }
      part = BatchPart{};
    }
    if (refused) result_ = *refused;
    return !refused;
  }

  // The document's end (one target or none: the same shape).
  void Finish() {
    if (format_.joining == Joining::OneDocument) Emit(written_ ? kForecastJsonEnd : kForecastJsonEmpty);
  }

 private:
  void Emit(std::string_view text) {
    if (context_.writeOut) {
      context_.writeOut(text);
    } else {
      result_.out.append(text);
    }
  }

  const ForecastRequest& request_;
  const ForecastFormat& format_;
  const CliContext& context_;
  CliResult& result_;
  bool written_ = false;  // a text (or the csv header, or the document's start) is out
};

CliResult RunForecast(std::span<const std::string> rest, const CliContext& context) {
  ForecastRequestRead read = ReadForecastRequest(rest, context);
  if (read.help) return Output(HelpText(kForecastCommand));
  if (read.stop) return *read.stop;
  const ForecastRequest& request = *read.request;
  CliResult result;
  std::string failures = request.failures;
  BatchWriter writer(request, context, result);
  std::vector<BatchPart> parts(PartsOf(request.targets.size()));
  constexpr std::size_t kBlock = 512;
  bool refused = false;
  ForEachBlock(
      request.targets.size(), parts.size(), kBlock,
      [&](std::size_t part, std::size_t first, std::size_t end) {
        ForecastInto(request, context.utcNow, parts[part], first, end);
      },
      [&] {
        refused = !writer.WriteBlock(parts, failures);
        return !refused;
      });
  if (refused) return result;
  writer.Finish();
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
