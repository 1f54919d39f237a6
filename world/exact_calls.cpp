#include "world/exact_calls.h"

#include <algorithm>

#include "console/text_file.h"
#include "world/portable_call.h"

namespace quivora {
namespace {

constexpr std::size_t kCallColumns = 16;
constexpr std::size_t kLineColumns = kCallColumns + 80;
constexpr std::size_t kKeyedColumns = kCallColumns + 56;  // call, key and name

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool IsCall(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/';
  });
}

// The reason a line is damaged, or "" when it is sound; entry is filled.
std::string ReadLine(std::string_view line, ExactCall& call) {
  line = TrimRight(line.substr(0, std::min(line.size(), kLineColumns)));
  call.call = std::string(TrimRight(line.substr(0, std::min(line.size(), kCallColumns))));
  if (!IsCall(call.call)) return "the call in columns 1-16 is not a call sign";
  if (line.size() <= kCallColumns) return "no TARGETS.DAT line after the call";
  std::string target(line.substr(kCallColumns));
  const std::string_view key = TrimRight(std::string_view(target).substr(0, std::min<std::size_t>(target.size(), 16)));
  if (key.empty() || key.front() == ' ' || key.find('-') != std::string_view::npos) {
    return "no TARGETS.DAT key in columns 17-32";
  }
  call.ownPlace = line.size() > kKeyedColumns;
  if (!call.ownPlace) {
    // Only the label is needed: built from the key and name as TARGETS.DAT's
    // loading builds it, so that it compares with the table's.
    target.resize(kKeyedColumns - kCallColumns, ' ');
    target += "  0d00m N";
  }
  if (!BuildTargetEntry(target, call.entry)) return "no latitude in columns 74-83";
  return "";
}

}  // namespace

ExactCallsResult ParseExactCalls(std::string_view bytes) {
  ExactCallsResult result;
  result.present = true;
  const std::vector<std::string_view> lines = SplitLineViews(bytes);
  std::vector<std::pair<ExactCall, int>> read;
  read.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (TrimRight(lines[i]).empty()) continue;
    ExactCall call;
    const std::string problem = ReadLine(lines[i], call);
    if (!problem.empty()) {
      result.skipped.push_back({static_cast<int>(i + 1), std::string(TrimRight(lines[i])), problem});
      continue;
    }
    read.emplace_back(std::move(call), static_cast<int>(i + 1));
  }
  std::stable_sort(read.begin(), read.end(), [](const auto& a, const auto& b) { return a.first.call < b.first.call; });
  for (auto& [call, number] : read) {
    if (!result.calls.calls.empty() && result.calls.calls.back().call == call.call) {
      result.skipped.push_back({number, call.call, "the call is listed before"});
      continue;
    }
    result.calls.calls.push_back(std::move(call));
  }
  std::sort(result.skipped.begin(), result.skipped.end(),
            [](const TargetLineError& a, const TargetLineError& b) { return a.lineNumber < b.lineNumber; });
  return result;
}

ExactCallsResult LoadExactCalls(const std::string& dir) {
  const std::string path = ResolveCaseless(dir, kExactCallsFile);
  FileBytes read = ReadDataFile(path);
  if (!read.bytes) {
    ExactCallsResult result;
    result.present = read.tooLarge || read.error.rfind("Cannot find", 0) != 0;
    if (result.present) result.error = read.error;
    return result;
  }
  return ParseExactCalls(*read.bytes);
}

std::string ExactCallsProblemText(const ExactCallsResult& result) {
  if (!result.error.empty()) return result.error + "; the country file's exact calls are not used";
  if (result.skipped.empty()) return "";
  const TargetLineError& first = result.skipped.front();
  std::string text = std::string(kExactCallsFile) + " line " + std::to_string(first.lineNumber) + ": " + first.message;
  if (result.skipped.size() > 1) {
    text += "; " + std::to_string(result.skipped.size()) + " lines left out";
  } else {
    text += "; the line is left out";
  }
  return text;
}

std::string FormatExactCall(std::string_view call, std::string_view targetLine, bool ownPlace) {
  std::string line(call.substr(0, std::min(call.size(), kCallColumns)));
  line.resize(kCallColumns, ' ');
  line += ownPlace ? targetLine : targetLine.substr(0, std::min<std::size_t>(targetLine.size(), 56));
  return std::string(TrimRight(line));
}

std::optional<ExactMatch> FindExactCall(const ExactCalls& calls, const TargetTable& table, std::string_view typed) {
  std::vector<std::string> tries = {std::string(typed)};
  const PortableReading reading = ReadPortableCall(typed);
  if (reading.rule == PortableRule::SuffixIgnored && reading.search != typed) tries.push_back(reading.search);
  for (const std::string& text : tries) {
    const auto it = std::lower_bound(calls.calls.begin(), calls.calls.end(), text,
                                     [](const ExactCall& c, const std::string& t) { return c.call < t; });
    if (it == calls.calls.end() || it->call != text) continue;
    if (it->ownPlace) return ExactMatch{it->call, -1, it->entry};
    const std::string& label = it->entry.label;
    const std::string key(TrimRight(std::string_view(label).substr(0, label.find('-'))));
    std::int16_t first = -1, last = -1;
    FindPrefix(table, key, first, last);
    for (int i = first; first > 0 && i <= last; ++i) {
      const TargetEntry& entry = table.entries[static_cast<std::size_t>(i)];
      if (entry.label == label) return ExactMatch{it->call, i, entry};
    }
  }
  return std::nullopt;
}

}  // namespace quivora
