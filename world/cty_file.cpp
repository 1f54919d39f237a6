#include "world/cty_file.h"

#include <cmath>
#include <cstdlib>

#include "base/text_file.h"

namespace quivora {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

std::optional<double> Number(std::string_view text) {
  const std::string s(Trim(text));
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool IsCallCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/';
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

struct Reader {
  std::string_view fileName;
  std::string error;

  bool Fail(int line, const std::string& message) {
    error = std::string(fileName) + " line " + std::to_string(line) + ": " + message;
    return false;
  }

  // "Name: CQ: ITU: Cont: Lat: Lon: Offset: Prefix:".
  bool Header(std::string_view line, int number, CtyEntity& entity) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t colon; (colon = line.find(':', start)) != std::string_view::npos; start = colon + 1) {
      fields.push_back(Trim(line.substr(start, colon - start)));
    }
    if (fields.size() != 8 || !Trim(line.substr(start)).empty()) {
      return Fail(number, "not an entity line of a country file (eight fields each ended by \":\" expected)");
    }
    const std::optional<double> cq = Number(fields[1]), itu = Number(fields[2]);
    const std::optional<double> lat = Number(fields[4]), lon = Number(fields[5]), off = Number(fields[6]);
    if (fields[0].empty() || !cq || !itu) return Fail(number, "entity name or zones missing");
    if (!lat || std::fabs(*lat) > 90.0) return Fail(number, "latitude is not a number from -90 to 90");
    if (!lon || std::fabs(*lon) > 180.0) return Fail(number, "longitude is not a number from -180 to 180");
    if (!off || std::fabs(*off) > 14.0) return Fail(number, "UTC offset is not a number from -14 to 14");
    std::string_view prefix = fields[7];
    if (!prefix.empty() && prefix.front() == '*') prefix.remove_prefix(1);
    if (prefix.empty()) return Fail(number, "primary prefix missing");
    entity.name = std::string(fields[0]);
    entity.primaryPrefix = std::string(prefix);
    entity.latitude = *lat;
    entity.longitude = *lon;
    entity.utcOffset = *off == 0.0 ? 0.0 : -*off;
    entity.lineNumber = number;
    return true;
  }

  // One comma-separated item: "=CALL" or "PREFIX", then overrides in (), [],
  // <>, {} or ~~, which do not change the entity.
  bool Item(std::string_view item, int number, CtyEntity& entity) {
    item = Trim(item);
    if (item.empty()) return true;
    const bool exact = item.front() == '=';
    if (exact) item.remove_prefix(1);
    const std::size_t cut = item.find_first_of("([<{~");
    const std::string call = Upper(item.substr(0, cut));
    if (call.empty()) return Fail(number, "an empty prefix in the list of " + entity.name);
    for (char c : call) {
      if (!IsCallCharacter(c)) {
        // Built by appending: GCC 12 warns (-Wrestrict) of a literal added to a temporary string.
        std::string message = "\"";
        message.append(item);
        message += "\" is not a prefix or call sign";
        return Fail(number, message);
      }
    }
    (exact ? entity.exactCalls : entity.prefixes).push_back(call);
    return true;
  }
};

}  // namespace

CtyParse ParseCtyFile(std::string_view bytes, std::string_view fileName) {
  Reader reader{fileName, {}};
  CtyParse result;
  CtyFile file;
  const std::vector<std::string> lines = SplitLines(bytes);
  bool inList = false;
  int number = 0;
  for (const std::string& raw : lines) {
    ++number;
    const std::string_view line = Trim(raw);
    if (line.empty()) continue;
    if (!inList) {
      CtyEntity entity;
      if (!reader.Header(line, number, entity)) {
        result.error = reader.error;
        return result;
      }
      file.entities.push_back(std::move(entity));
      inList = true;
      continue;
    }
    std::string_view rest = line;
    const std::size_t end = rest.find(';');
    if (end != std::string_view::npos) {
      if (!Trim(rest.substr(end + 1)).empty()) {
        result.error = std::string(fileName) + " line " + std::to_string(number) +
                       ": text after the \";\" that ends a prefix list";
        return result;
      }
      rest = rest.substr(0, end);
    }
    std::size_t start = 0;
    while (start <= rest.size()) {
      std::size_t comma = rest.find(',', start);
      if (comma == std::string_view::npos) comma = rest.size();
      if (!reader.Item(rest.substr(start, comma - start), number, file.entities.back())) {
        result.error = reader.error;
        return result;
      }
      start = comma + 1;
    }
    if (end != std::string_view::npos) inList = false;
  }
  if (inList) {
    result.error = std::string(fileName) + " line " + std::to_string(number) +
                   ": the file ends inside the prefix list of " + file.entities.back().name +
                   " (cut short?)";
    return result;
  }
  if (file.entities.empty()) {
    result.error = std::string(fileName) + ": holds no entities; not a country file";
    return result;
  }
  result.file = std::move(file);
  return result;
}

CtyResolver::CtyResolver(const CtyFile& file) {
  for (std::size_t i = 0; i < file.entities.size(); ++i) {
    for (const std::string& p : file.entities[i].prefixes) prefixes_.emplace(p, static_cast<int>(i));
    for (const std::string& c : file.entities[i].exactCalls) exact_.emplace(c, static_cast<int>(i));
  }
}

int CtyResolver::ResolvePrefix(std::string_view call, std::size_t* length) const {
  for (std::size_t n = call.size(); n > 0; --n) {
    const auto it = prefixes_.find(call.substr(0, n));
    if (it != prefixes_.end()) {
      if (length != nullptr) *length = n;
      return it->second;
    }
  }
  return -1;
}

int CtyResolver::Resolve(std::string_view call) const {
  const auto it = exact_.find(call);
  if (it != exact_.end()) return it->second;
  return ResolvePrefix(call);
}

}  // namespace quivora
