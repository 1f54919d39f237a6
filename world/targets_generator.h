// Chooses the lines of TARGETS.DAT from a country file so that the longest-
// prefix search lands where the country file's own rules put real calls,
// within the file's line limit, with today's standard-time offsets.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "world/call_areas.h"
#include "world/cty_file.h"
#include "world/tz_offsets.h"

namespace quivora {

inline constexpr int kOperatorReserve = 20;
// A call lands right when its line is this close to where it belongs.
inline constexpr double kRightLandingKm = 800.0;

struct GeneratedLine {
  std::string key;
  std::string name;
  double latitude = 0.0;   // north positive
  double longitude = 0.0;  // west positive
  int utcOffset = 0;       // whole hours, local = UTC + offset
};

struct GeneratorOptions {
  int maxLines = 600 - kOperatorReserve;
  // Calls heard on the air (one a line, as in a Super Check Partial file):
  // they weigh the choice towards the prefixes in use.
  std::vector<std::string> activeCalls;
};

// An exact call of the country file with the line it belongs to: a line
// of its place (entity and call area), else the nearest line of its entity,
// else (ownPlace) a target of its own at its place.
struct GeneratedExactCall {
  std::string call;
  GeneratedLine target;
  bool ownPlace = false;
};

struct GeneratorResult {
  std::vector<GeneratedLine> lines;  // sorted as TARGETS.DAT requires
  std::vector<GeneratedExactCall> exactCalls;  // sorted by call
  std::string error;
};

GeneratorResult GenerateTargets(const CtyFile& cty, const TimeZones& zones,
                                const GeneratorOptions& options);

// The 80-column line, marked as generated.
std::string FormatTargetLine(const GeneratedLine& line);

// The whole EXACT.DAT (world/exact_calls.h).
std::string FormatExactCalls(const std::vector<GeneratedExactCall>& calls);

// Where a call belongs by the country file: its entity, and the position of
// its call area for the countries that have them, else the entity's.
struct CallPlace {
  int entity = -1;
  double latitude = 0.0;
  double longitude = 0.0;
  const CallArea* area = nullptr;
};
CallPlace PlaceOfCall(const CtyFile& cty, const CtyResolver& resolver, std::string_view call);

// Today's standard-time offset at a line's place (an entity, or one of its
// call areas), from the zones of the entity's country
// (world/entity_countries.h): the one whose tzdata position is nearest, or
// the one named in ZoneOverrides() where the nearest is not the one kept
// there (Missouri lies nearer Indiana's zones than Chicago); where no zone
// applies, the nautical time of the longitude. Fails for an entity the
// table does not know and where two zones of the country are too close
// to call.
struct PlaceOffset {
  std::optional<double> hours;
  std::string zone;  // the zone's name, or "nautical"
  std::string error;
};
PlaceOffset PlaceStandardOffset(const CtyEntity& entity, const CallArea* area, const TimeZones& zones);

struct ZoneOverride {
  std::string_view entity;  // primary prefix
  std::string_view place;   // the call area's name ("" for the entity itself)
  std::string_view zone;
};
std::span<const ZoneOverride> ZoneOverrides();

// The nautical offset of a longitude (west positive): whole hours, 15
// degrees each.
double NauticalOffset(double longitudeWest);

// Calls made from a country file's prefixes: the prefix, an area digit when it
// has none (each of 0 to 9), and a suffix ("W" gives W0ABC ... W9ABC).
std::vector<std::string> SampleCalls(std::string_view prefix);

// ---- The file in the working folder ----------------------------------------

struct TargetsUpdate {
  std::string bytes;  // the new TARGETS.DAT
  int operatorLines = 0;
  std::vector<std::string> added, removed, changed;  // lines, for --dry-run
};

// The generator's lines merged with the operator's lines of the old file
// (those without the mark), sorted by key; the operator's lines follow the
// generated ones of the same key, in their old order.
TargetsUpdate MergeTargets(std::string_view oldBytes, const std::vector<GeneratedLine>& generated);

// The operator's lines of a TARGETS.DAT.
int CountOperatorLines(std::string_view bytes);

}  // namespace quivora
