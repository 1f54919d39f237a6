#include "world/exact_calls.h"

#include <algorithm>
#include <cstdint>

#include "base/text_file.h"
#include "world/portable_call.h"

namespace quivora {
namespace {

constexpr std::size_t kCallColumns = 16;
constexpr std::size_t kLineColumns = kCallColumns + 80;
constexpr std::size_t kKeyedColumns = kCallColumns + 56;  // call, key and name

std::string_view TrimRight(std::string_view text) {
  // A DOS end-of-file mark ends the last line as a line end would.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t' || text.back() == '\x1a')) {
    text.remove_suffix(1);
  }
  return text;
}

bool IsCallCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/'; }

// Columns 1-16 without their trailing blanks.
std::string_view CallOf(std::string_view line) {
  std::size_t end = std::min(line.size(), kCallColumns);
  while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  return line.substr(0, end);
}

// Why a line is damaged, or "" when it is sound. Cheap: it runs for every
// line at start-up.
std::string_view Problem(std::string_view line) {
  const std::string_view call = CallOf(line);
  if (call.empty() || !std::all_of(call.begin(), call.end(), IsCallCharacter)) {
    return "the call in columns 1-16 is not a call sign";
  }
  if (line.size() <= kCallColumns) return "no TARGETS.DAT line after the call";
  // The key: from column 17 to its first blank, with only blanks after it
  // up to column 32 (a key holds no blank and no "-").
  const std::string_view field = line.substr(kCallColumns, std::min<std::size_t>(16, line.size() - kCallColumns));
  const std::size_t keyEnd = std::min(field.find(' '), field.size());
  if (keyEnd == 0 || field.substr(0, keyEnd).find('-') != std::string_view::npos ||
      field.find_first_not_of(' ', keyEnd) != std::string_view::npos) {
    return "no TARGETS.DAT key in columns 17-32";
  }
  // A target of its own needs its latitude, as TARGETS.DAT's loading does.
  if (line.size() > kKeyedColumns && line.substr(kCallColumns + 57, 10).find_first_not_of(' ') == std::string_view::npos) {
    return "no latitude in columns 74-83";
  }
  return "";
}

// A sound line's call and entry.
ExactCall Build(std::string_view line) {
  ExactCall call;
  call.call = std::string(CallOf(line));
  std::string target(line.substr(kCallColumns));
  call.ownPlace = line.size() > kKeyedColumns;
  if (!call.ownPlace) {
    // Only the label is needed: built from the key and name as TARGETS.DAT's
    // loading builds it, so that it compares with the table's.
    target.resize(kKeyedColumns - kCallColumns, ' ');
    target += "  0d00m N";
  }
  BuildTargetEntry(target, call.entry);
  return call;
}

// Each line of the bytes: its offset, its text (cut at column 96, without
// trailing blanks) and its number.
template <typename Visit>
void ForEachLine(std::string_view all, Visit visit) {
  int number = 0;
  for (std::size_t at = 0; at < all.size();) {
    ++number;
    const std::size_t end = std::min(all.find('\n', at), all.size());
    visit(at, TrimRight(all.substr(at, std::min(end - at, kLineColumns))), number);
    at = end + 1;
  }
}

// The start of the first line whose call is not less than call, by a
// binary search over lines in call order; all.size() when there is none.
std::size_t LowerBound(std::string_view all, std::string_view call) {
  std::size_t low = 0, high = all.size();  // low and high are line starts
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    const std::size_t newline = mid == 0 ? std::string_view::npos : all.rfind('\n', mid - 1);
    std::size_t start = newline == std::string_view::npos ? 0 : newline + 1;
    if (start < low) start = low;
    // A blank line says nothing of the order: the next line that is not
    // blank decides, and the search goes on around the blank ones.
    std::size_t next = start;
    std::size_t end = std::min(all.find('\n', next), all.size());
    while (next < high && TrimRight(all.substr(next, end - next)).empty()) {
      next = end + 1;
      end = std::min(all.find('\n', std::min(next, all.size())), all.size());
    }
    if (next < high && CallOf(TrimRight(all.substr(next, end - next))) < call) {
      low = end + 1;
    } else {
      high = start;
    }
  }
  return std::min(low, all.size());
}

int LineNumberAt(std::string_view all, std::size_t offset) {
  return 1 + static_cast<int>(std::count(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

}  // namespace

std::vector<ExactCall> ExactCallList(const ExactCalls& calls) {
  std::vector<ExactCall> list;
  ForEachLine(calls.View(), [&](std::size_t, std::string_view line, int) {
    if (!line.empty() && Problem(line).empty()) list.push_back(Build(line));
  });
  return list;
}

ExactCallsResult ParseExactCalls(std::string bytes) {
  ExactCallsResult result;
  result.present = true;
  // One pass over the bytes, keeping nothing: this runs at every start-up,
  // and a file as the generator writes it needs no more.
  bool sorted = true;
  std::string_view previous;
  ForEachLine(bytes, [&](std::size_t, std::string_view line, int number) {
    if (line.empty()) return;
    if (const std::string_view problem = Problem(line); !problem.empty()) {
      result.skipped.push_back({number, std::string(line), std::string(problem)});
      return;
    }
    const std::string_view call = CallOf(line);
    if (!previous.empty() && call <= previous) sorted = false;
    previous = call;
  });
  if (sorted && result.skipped.empty()) {
    result.calls.bytes = std::move(bytes);
    return result;
  }
  struct Sound {
    int number;
    std::string_view line;
    std::string_view call;
  };
  std::vector<Sound> sound;
  ForEachLine(bytes, [&](std::size_t, std::string_view line, int number) {
    if (!line.empty() && Problem(line).empty()) sound.push_back({number, line, CallOf(line)});
  });
  // Not as the generator writes it: the sound lines, in order, each call once.
  std::stable_sort(sound.begin(), sound.end(), [](const Sound& a, const Sound& b) { return a.call < b.call; });
  std::string clean;
  for (std::size_t k = 0; k < sound.size(); ++k) {
    if (k > 0 && sound[k].call == sound[k - 1].call) {
      result.skipped.push_back({sound[k].number, std::string(sound[k].call), "the call is listed before"});
      continue;
    }
    clean.append(sound[k].line).append("\r\n");
  }
  result.calls.bytes = std::move(clean);
  std::sort(result.skipped.begin(), result.skipped.end(),
            [](const TargetLineError& a, const TargetLineError& b) { return a.lineNumber < b.lineNumber; });
  return result;
}

ExactCallsResult LoadExactCalls(const std::string& dir, bool checkEveryLine) {
  const std::string path = ResolveCaseless(dir, kExactCallsFile);
  ExactCallsResult result;
  if (checkEveryLine) {
    FileBytes read = ReadDataFile(path);
    if (read.bytes) return ParseExactCalls(std::move(*read.bytes));
    result.present = !read.missing;
    if (result.present) result.error = read.error;
    return result;
  }
  // Taken as the generator writes it, in call order: mapped, so that the
  // lookup reads the few pages it needs of the 900 KB file.
  MappedBytes mapped = MapDataFile(path);
  result.present = !mapped.refused.missing;
  if (!mapped.file) {
    if (result.present) result.error = mapped.refused.error;
    return result;
  }
  result.calls.mapped = std::move(mapped.file);
  return result;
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

std::optional<ExactMatch> FindExactCall(const ExactCalls& calls, const TargetTable& table, std::string_view typed,
                                        std::string* problem) {
  std::vector<std::string> tries = {std::string(typed)};
  const PortableReading reading = ReadPortableCall(typed);
  if (reading.rule == PortableRule::SuffixIgnored && reading.search != typed) tries.push_back(reading.search);
  const std::string_view all = calls.View();
  for (const std::string& text : tries) {
    // The first sound line of the call (a checked file has one at most).
    for (std::size_t at = LowerBound(all, text); at < all.size();) {
      const std::size_t end = std::min(all.find('\n', at), all.size());
      const std::string_view line = TrimRight(all.substr(at, std::min(end - at, kLineColumns)));
      if (line.empty()) {  // blank lines before the call's
        at = end + 1;
        continue;
      }
      if (CallOf(line) != text) break;
      if (const std::string_view why = Problem(line); !why.empty()) {
        if (problem != nullptr && problem->empty()) {
          *problem = std::string(kExactCallsFile) + " line " + std::to_string(LineNumberAt(all, at)) + ": " +
                     std::string(why) + "; the line is left out";
        }
        at = end + 1;
        continue;
      }
      const ExactCall found = Build(line);
      if (found.ownPlace) return ExactMatch{found.call, -1, found.entry};
      const std::string& label = found.entry.label;
      const std::string key(TrimRight(std::string_view(label).substr(0, label.find('-'))));
      std::int16_t first = -1, last = -1;
      FindPrefix(table, key, first, last);
      for (int i = first; first > 0 && i <= last; ++i) {
        const TargetEntry& entry = table.entries[static_cast<std::size_t>(i)];
        if (entry.label == label) return ExactMatch{found.call, i, entry};
      }
      break;
    }
  }
  return std::nullopt;
}

}  // namespace quivora
