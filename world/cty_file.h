// The amateur radio country file (cty.dat): one record per entity, a header
// line of eight colon-ended fields and a comma-separated list of prefixes
// and exact calls ended by ";". This reads it and resolves a call by its own
// rules: an exact call first, then the longest prefix.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quivora {

struct CtyEntity {
  std::string name;
  std::string primaryPrefix;  // as the file writes it, "*" removed ("3Y/b", "K")
  double latitude = 0.0;      // degrees, north positive
  double longitude = 0.0;     // degrees, WEST positive (as TARGETS.DAT)
  double utcOffset = 0.0;     // hours, local = UTC + offset (the file writes the opposite sign)
  std::vector<std::string> prefixes;    // in capitals, zone and other overrides removed
  std::vector<std::string> exactCalls;  // the "=CALL" entries, likewise
  int lineNumber = 0;                   // of the header line
};

struct CtyFile {
  std::vector<CtyEntity> entities;
};

struct CtyParse {
  std::optional<CtyFile> file;
  std::string error;  // "FILE line N: ..." when the text is not a country file
};

CtyParse ParseCtyFile(std::string_view bytes, std::string_view fileName);

// The country file's own reading of a call: the entity index, or -1.
class CtyResolver {
 public:
  explicit CtyResolver(const CtyFile& file);
  int Resolve(std::string_view call) const;
  // The entity of the longest prefix (exact calls not consulted), and the
  // length of that prefix.
  int ResolvePrefix(std::string_view call, std::size_t* length = nullptr) const;

 private:
  std::map<std::string, int, std::less<>> prefixes_;
  std::map<std::string, int, std::less<>> exact_;
};

}  // namespace quivora
