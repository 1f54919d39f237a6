// The choice of lines works on a tree of call beginnings. Every call that
// should find a line (calls made from each prefix of the country file, and
// calls heard on the air when given) sits under the texts it begins with; a
// line at a node serves the calls below it that no longer line takes. Lines
// are added one at a time, each time the one that adds most: a call landing
// in the entity the country file gives it counts, and counts once more when
// within 800 km of its call area or entity. So a short key becomes the
// default of a block, and longer keys come only for the exceptions that
// matter most.
#include "world/targets_generator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "base/text_file.h"
#include "world/call_match.h"
#include "world/entity_countries.h"
#include "world/exact_calls.h"
#include "world/portable_call.h"
#include "world/targets.h"

namespace quivora {
namespace {

constexpr std::size_t kMaxKeyLength = 5;
constexpr std::string_view kSampleSuffix = "ABC";
// The calls made from one prefix of the country file together weigh as much
// as this many calls heard on the air; an entity's own weight goes to the
// calls of its primary prefix, so that every entity is found by the prefix it
// is known by before the rarer blocks of a large one win lines.
constexpr double kPrefixWeight = 1;
// The prefixes of the entities with the most calls on the air weigh this
// much more: those are the calls an operator meets, in every block the
// country file gives them, and each should find its place.
constexpr std::size_t kMostActiveEntities = 100;
constexpr double kActivePrefixWeight = 3;
constexpr double kEntityWeight = 30;
// What landing in the right entity is worth, against one more for landing
// within kRightLandingKm: a call in the wrong country is the worst miss.
constexpr double kRightEntityScore = 3;
// And a little for the place itself, so that a call area with many calls
// gets its own line and name (VE3 Ontario, not the Quebec line nearby).
constexpr double kOwnPlaceScore = 0.25;
// Rounds of moving chosen lines where they add more.
constexpr int kImproveRounds = 6;

// Places whose nearest zone of their own country is not the one kept there:
// the zone of the place as its country keeps time today. Each must be a
// zone of the place's country (world/entity_countries.cpp).
constexpr ZoneOverride kZoneOverrides[] = {
    {"9Q", "", "Africa/Lubumbashi"},      // the country file's point, in Kasai, keeps the east's time
    {"BY", "", "Asia/Shanghai"},          // China keeps one time; Urumqi lies nearer
    {"CE9", "", "Antarctica/McMurdo"},    // the pole's station keeps McMurdo's time
    {"FT/w", "", "Asia/Dubai"},           // Crozet, as zone1970.tab files it
    {"K", "", "America/Chicago"},         // the middle of the country, Missouri
    {"K", "Central Plains USA", "America/Chicago"},  // Nebraska
    {"K", "South Central USA", "America/Chicago"},
    {"KG4", "", "America/New_York"},      // Guantanamo Bay keeps US Eastern time
    {"OX", "", "America/Nuuk"},           // most of Greenland
    {"PY0T", "", "America/Noronha"},      // Brazil's Atlantic islands
    {"R1FJ", "", "Europe/Moscow"},        // Franz Josef Land
    {"UA", "", "Europe/Moscow"},
    {"XF4", "", "America/Mexico_City"},   // Revillagigedo belongs to Colima
    {"ZL", "New Zealand (Otago)", "Pacific/Auckland"},  // not the Chatham Islands' time
    {"ZL9", "", "Pacific/Auckland"},      // the subantarctic islands likewise
};

struct Place {
  int entity = -1;
  const CallArea* area = nullptr;
  std::string name;
  double latitude = 0.0;
  double longitude = 0.0;
  // The whole degrees the program reads back from the line's text.
  double loadedLatitude = 0.0;
  double loadedLongitude = 0.0;
};

std::string DegreesText(double value, char positive, char negative);

struct Sample {
  std::string call;
  int place = -1;  // where it belongs
  double weight = 0.0;
  // A call of a country numbered by call area is also found through its
  // area's line when no line longer than its block's default begins it
  // (world/call_areas.h): KB6ABC through K6 unless a KB line exists.
  bool readsArea = false;
  int blockLength = 0;
  int baseLength = 0;
  std::vector<int> nodes;  // the nodes it sits under, on both paths
  std::vector<bool> onAreaPath;
};

// A sample's entry under a node: on the call's own path or on its area's.
struct Member {
  int sample = -1;
  bool areaPath = false;
};

struct Node {
  std::string key;
  int parent = -1;
  std::map<char, int> children;
  std::vector<Member> samples;  // every sample in the subtree
  int chosen = -1;           // the place of a line at this node
  double gain = 0.0;
  int gainPlace = -1;
};

// The primary prefix up to its "/", in capitals: "3Y" of "3Y/b".
std::string UpperPrimary(const CtyEntity& e) {
  std::string key = e.primaryPrefix.substr(0, e.primaryPrefix.find('/'));
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

class Chooser {
 public:
  Chooser(const CtyFile& cty, const CtyResolver& resolver) : cty_(cty), resolver_(resolver) {
    nodes_.push_back(Node{});
  }

  // entity: the call's entity when the caller knows it (an exact call of the
  // country file, read for its place); otherwise the country file decides.
  // keyLimit: the longest key that may find it. A call made from a prefix
  // of the country file is found by that prefix and its digit, never by
  // the made-up suffix.
  void AddCall(const std::string& call, double weight, int entity = -1, std::size_t keyLimit = kMaxKeyLength) {
    CallPlace where = PlaceOfCall(cty_, resolver_, call);
    if (entity >= 0 && where.entity != entity) {
      const CtyEntity& e = cty_.entities[static_cast<std::size_t>(entity)];
      where = CallPlace{entity, e.latitude, e.longitude, nullptr};
    }
    if (where.entity < 0) return;
    Sample s;
    s.call = call;
    s.place = PlaceIndex(where.entity, where.area);
    s.weight = weight;
    const std::optional<AreaReading> area = ReadAreaCall(call);
    if (area) {
      s.readsArea = true;
      s.blockLength = static_cast<int>(area->blockLength);
      s.baseLength = static_cast<int>(area->baseLength);
    }
    const int id = static_cast<int>(samples_.size());
    samples_.push_back(std::move(s));
    AddPath(id, call.substr(0, keyLimit), 0, false);
    // The area's key ("K6" of KB6ABC, "R9F" of UA9FAA) from the base on, as
    // MatchCall searches it; a base the call begins with is on its own path.
    if (area) {
      const std::string_view base = std::string_view(area->keyText).substr(0, area->baseLength);
      AddPath(id, area->keyText, call.starts_with(base) ? area->baseLength : area->baseLength - 1, true);
    }
  }

  // Called once after the last AddCall.
  void Prepare() {
    depthOf_.assign(samples_.size(), -1);
    current_.assign(samples_.size(), -1);
    areaDepth_.assign(samples_.size(), -1);
    areaPlace_.assign(samples_.size(), -1);
    ComputeServes();
    for (std::size_t n = 1; n < nodes_.size(); ++n) Evaluate(static_cast<int>(n));
  }

  // Up to count more lines, until no line would help.
  void Choose(int count) {
    for (int added = 0; added < count; ++added) {
      const int best = BestNode();
      if (best < 0) break;
      Take(best);
    }
  }

  // Lines chosen early can lose their use to later ones (P for Brazil's
  // blocks, once Brazil's call areas have lines of their own). Each line in
  // turn is taken out; the line that then adds most goes in, at its best
  // place: the same one, the same key for another place, or a key elsewhere.
  // Rounds end when none moved.
  void Improve(int rounds) {
    for (int round = 0; round < rounds; ++round) {
      bool moved = false;
      for (const auto& [key, place] : Lines()) {
        const int n = NodeOf(key);
        Remove(n);
        const int best = BestNode();
        if (best < 0) continue;
        moved = moved || best != n || nodes_[static_cast<std::size_t>(n)].gainPlace != place;
        Take(best);
      }
      if (!moved) break;
    }
  }

  std::vector<std::pair<std::string, int>> Lines() const {
    std::vector<std::pair<std::string, int>> out;
    for (const Node& n : nodes_) {
      if (n.chosen >= 0) out.emplace_back(n.key, n.chosen);
    }
    return out;
  }

  // A key of the place's own entity: one of its prefixes, or one with an
  // area digit after it, or the beginning of its primary prefix ("3Y" of "3Y/b").
  void AddOwnKey(int entity, const std::string& key) { ownKeys_.emplace(entity, key); }

  // A prefix of the country file belongs to its entity: a line there is
  // that entity's or none.
  void AddPrefixOwner(int entity, const std::string& prefix) { owners_[prefix].push_back(entity); }

  // Whether a line at key may serve entity. An entity known only by exact
  // calls may not take a key whose calls the country file gives another
  // entity under that one's primary prefix (E51 is South Cook's E5, however
  // many exact calls of North Cook begin with it).
  bool MayServe(const std::string& key, int entity) const {
    if (!cty_.entities[static_cast<std::size_t>(entity)].prefixes.empty()) return true;
    const int owner = resolver_.ResolvePrefix(key);
    if (owner < 0 || owner == entity) return true;
    return !key.starts_with(UpperPrimary(cty_.entities[static_cast<std::size_t>(owner)]));
  }

  bool OwnKey(const std::string& key, int place) const {
    const int entity = places_[static_cast<std::size_t>(place)].entity;
    if (ownKeys_.count({entity, key}) != 0) return true;
    return key.size() >= 2 && key.back() >= '0' && key.back() <= '9' &&
           ownKeys_.count({entity, key.substr(0, key.size() - 1)}) != 0;
  }

  bool HasLineFor(int entity) const {
    for (const Node& n : nodes_) {
      if (n.chosen >= 0 && places_[static_cast<std::size_t>(n.chosen)].entity == entity) return true;
    }
    return false;
  }

  int PlaceIndex(int entity, const CallArea* area) {
    const auto key = std::make_pair(entity, area);
    auto it = placeIndex_.find(key);
    if (it != placeIndex_.end()) return it->second;
    const CtyEntity& e = cty_.entities[static_cast<std::size_t>(entity)];
    Place p{entity, area, area != nullptr ? std::string(area->name) : e.name,
            area != nullptr ? area->latitude : e.latitude, area != nullptr ? area->longitude : e.longitude};
    p.loadedLatitude = ConverLat(DegreesText(p.latitude, 'N', 'S'));
    p.loadedLongitude = ConverLong(DegreesText(p.longitude, 'W', 'E'));
    places_.push_back(std::move(p));
    const int index = static_cast<int>(places_.size() - 1);
    placeIndex_.emplace(key, index);
    return index;
  }

  const std::vector<Place>& places() const { return places_; }

 private:
  // Puts the sample under the nodes of text's beginnings longer than skip.
  void AddPath(int id, const std::string& text, std::size_t skip, bool areaPath) {
    int node = 0;
    for (std::size_t i = 0; i < text.size() && i < kMaxKeyLength; ++i) {
      auto it = nodes_[static_cast<std::size_t>(node)].children.find(text[i]);
      int next;
      if (it == nodes_[static_cast<std::size_t>(node)].children.end()) {
        next = static_cast<int>(nodes_.size());
        Node child;
        child.key = text.substr(0, i + 1);
        child.parent = node;
        nodes_.push_back(std::move(child));
        nodes_[static_cast<std::size_t>(node)].children.emplace(text[i], next);
      } else {
        next = it->second;
      }
      node = next;
      if (i + 1 > skip) {
        nodes_[static_cast<std::size_t>(node)].samples.push_back({id, areaPath});
        samples_[static_cast<std::size_t>(id)].nodes.push_back(node);
        samples_[static_cast<std::size_t>(id)].onAreaPath.push_back(areaPath);
      }
    }
  }

  // The place whose line finds sample s, given the depth and place of the
  // deepest line on its own path and on its area's path, as MatchCall reads.
  int Finding(int s, int depth, int place, int areaDepth, int areaPlace) const {
    const Sample& sample = samples_[static_cast<std::size_t>(s)];
    if (!sample.readsArea || depth > sample.blockLength) return place;
    return areaDepth >= sample.baseLength ? areaPlace : place;
  }

  // The node that adds most as a line; -1 when none adds anything. Of lines
  // that add as much, one under the entity's own prefix (KH6 for Hawaii
  // rather than K), then the shorter key.
  int BestNode() const {
    int best = -1;
    bool bestOwn = false;
    for (std::size_t n = 1; n < nodes_.size(); ++n) {
      const Node& c = nodes_[n];
      if (c.chosen >= 0 || c.gainPlace < 0 || c.gain <= 1e-9) continue;
      const bool own = OwnKey(c.key, c.gainPlace);
      const Node* b = best < 0 ? nullptr : &nodes_[static_cast<std::size_t>(best)];
      const double diff = b == nullptr ? 1.0 : c.gain - b->gain;
      const bool tie = std::fabs(diff) <= 1e-12;
      if (b == nullptr || diff > 1e-12 ||
          (tie && (own != bestOwn ? own
                                  : (c.key.size() != b->key.size() ? c.key.size() < b->key.size() : c.key < b->key)))) {
        best = static_cast<int>(n);
        bestOwn = own;
      }
    }
    return best;
  }

  int NodeOf(const std::string& key) const {
    int node = 0;
    for (char c : key) node = nodes_[static_cast<std::size_t>(node)].children.at(c);
    return node;
  }

  // Takes the line at node n out: its samples fall back to the deepest other
  // line on the same path.
  void Remove(int n) {
    Node& node = nodes_[static_cast<std::size_t>(n)];
    node.chosen = -1;
    const int depth = static_cast<int>(node.key.size());
    std::vector<int> again;
    if (stale_.size() < nodes_.size()) stale_.assign(nodes_.size(), 0);
    for (const Member& m : node.samples) {
      const std::size_t s = static_cast<std::size_t>(m.sample);
      std::vector<int>& depthOf = m.areaPath ? areaDepth_ : depthOf_;
      std::vector<int>& place = m.areaPath ? areaPlace_ : current_;
      if (depthOf[s] != depth) continue;
      depthOf[s] = -1;
      place[s] = -1;
      const Sample& sample = samples_[s];
      for (std::size_t k = 0; k < sample.nodes.size(); ++k) {
        const Node& other = nodes_[static_cast<std::size_t>(sample.nodes[k])];
        if (sample.onAreaPath[k] != m.areaPath || other.chosen < 0) continue;
        const int d = static_cast<int>(other.key.size());
        if (d > depthOf[s]) {
          depthOf[s] = d;
          place[s] = other.chosen;
        }
      }
      MarkStale(sample, again);
    }
    MarkStale(again);
  }

  void MarkStale(const Sample& sample, std::vector<int>& again) {
    for (int k : sample.nodes) {
      if (stale_[static_cast<std::size_t>(k)] == 0) {
        stale_[static_cast<std::size_t>(k)] = 1;
        again.push_back(k);
      }
    }
  }

  void MarkStale(const std::vector<int>& again) {
    for (int k : again) {
      stale_[static_cast<std::size_t>(k)] = 0;
      Evaluate(k);
    }
  }

  // Whether a line at a node of that depth would be the one finding the
  // member, and the member's current place.
  bool WouldFind(const Member& m, int depth, int& currentPlace) const {
    const std::size_t s = static_cast<std::size_t>(m.sample);
    constexpr int kNew = -2;
    currentPlace = Finding(m.sample, depthOf_[s], current_[s], areaDepth_[s], areaPlace_[s]);
    if (m.areaPath) {
      if (depth <= areaDepth_[s]) return false;
      return Finding(m.sample, depthOf_[s], current_[s], depth, kNew) == kNew;
    }
    if (depth <= depthOf_[s]) return false;
    return Finding(m.sample, depth, kNew, areaDepth_[s], areaPlace_[s]) == kNew;
  }

  // For each place a call can belong to, the places that serve it and how
  // well: any place of the same entity earns kRightEntityScore, and one
  // within kRightLandingKm of where the line's position is read back earns
  // one more.
  void ComputeServes() {
    // Every place of an entity is a candidate for its calls, also the
    // entity's own place when no call belongs there.
    std::map<int, std::vector<int>> byEntity;
    const std::size_t known = places_.size();
    for (std::size_t p = 0; p < known; ++p) {
      const int entity = places_[p].entity;
      if (byEntity.find(entity) == byEntity.end()) {
        PlaceIndex(entity, nullptr);
        for (const CallArea& area : CallAreas()) {
          if (area.entity == cty_.entities[static_cast<std::size_t>(entity)].primaryPrefix) {
            PlaceIndex(entity, &area);
          }
        }
        byEntity[entity];
      }
    }
    for (std::size_t p = 0; p < places_.size(); ++p) byEntity[places_[p].entity].push_back(static_cast<int>(p));
    serves_.assign(places_.size(), {});
    for (std::size_t p = 0; p < places_.size(); ++p) {
      for (int q : byEntity[places_[p].entity]) {
        const Place& line = places_[static_cast<std::size_t>(q)];
        const bool near = DistanceKm(places_[p].latitude, places_[p].longitude, line.loadedLatitude,
                                     line.loadedLongitude) <= kRightLandingKm;
        serves_[p].emplace_back(q, kRightEntityScore + (near ? 1.0 : 0.0) +
                                       (q == static_cast<int>(p) ? kOwnPlaceScore : 0.0));
      }
    }
  }

  double Score(int line, int sample) const {
    if (line < 0) return 0.0;
    for (const auto& [p, score] : serves_[static_cast<std::size_t>(samples_[static_cast<std::size_t>(sample)].place)]) {
      if (p == line) return score;
    }
    return 0.0;
  }

  // The best place for a line at node n and what it would add.
  void Evaluate(int n) {
    Node& node = nodes_[static_cast<std::size_t>(n)];
    const int depth = static_cast<int>(node.key.size());
    // Per place: the weight it serves, and the weight that belongs exactly there.
    std::unordered_map<int, std::pair<double, double>> gains;
    double base = 0.0;
    for (const Member& m : node.samples) {
      int currentPlace = -1;
      if (!WouldFind(m, depth, currentPlace)) continue;
      const int s = m.sample;
      const Sample& sample = samples_[static_cast<std::size_t>(s)];
      base += sample.weight * Score(currentPlace, s);
      for (const auto& [p, score] : serves_[static_cast<std::size_t>(sample.place)]) {
        gains[p].first += sample.weight * score;
        if (p == sample.place) gains[p].second += sample.weight;
      }
    }
    node.gain = 0.0;
    node.gainPlace = -1;
    double exact = 0.0;
    const auto owners = owners_.find(node.key);
    // Among places that serve equally, the one most calls belong to, so
    // that KA0 is named for its area; then the lower index, for a stable result.
    for (const auto& [p, g] : gains) {
      if (owners != owners_.end() &&
          std::find(owners->second.begin(), owners->second.end(), places_[static_cast<std::size_t>(p)].entity) ==
              owners->second.end()) {
        continue;
      }
      if (!MayServe(node.key, places_[static_cast<std::size_t>(p)].entity)) continue;
      const double net = g.first - base;
      const bool better = node.gainPlace < 0 || net > node.gain + 1e-12 ||
                          (std::fabs(net - node.gain) <= 1e-12 &&
                           (g.second > exact + 1e-12 || (std::fabs(g.second - exact) <= 1e-12 && p < node.gainPlace)));
      if (better) {
        node.gain = net;
        node.gainPlace = p;
        exact = g.second;
      }
    }
  }

  // A line at node n; every node holding a sample whose state changed is
  // weighed again.
  void Take(int n) {
    Node& node = nodes_[static_cast<std::size_t>(n)];
    node.chosen = node.gainPlace;
    const int depth = static_cast<int>(node.key.size());
    std::vector<int> again;
    if (stale_.size() < nodes_.size()) stale_.assign(nodes_.size(), 0);
    for (const Member& m : node.samples) {
      const std::size_t s = static_cast<std::size_t>(m.sample);
      std::vector<int>& depthOf = m.areaPath ? areaDepth_ : depthOf_;
      std::vector<int>& place = m.areaPath ? areaPlace_ : current_;
      if (depthOf[s] >= depth) continue;
      depthOf[s] = depth;
      place[s] = node.chosen;
      MarkStale(samples_[s], again);
    }
    MarkStale(again);
  }

  const CtyFile& cty_;
  const CtyResolver& resolver_;
  std::vector<Node> nodes_;
  std::vector<Sample> samples_;
  std::vector<Place> places_;
  std::map<std::pair<int, const CallArea*>, int> placeIndex_;
  std::vector<std::vector<std::pair<int, double>>> serves_;
  std::vector<int> depthOf_;  // depth of the line that serves each sample now, -1 none
  std::vector<int> current_;  // its place
  std::vector<int> areaDepth_;  // the same on the path of its area's reading
  std::vector<int> areaPlace_;
  std::vector<char> stale_;
  std::set<std::pair<int, std::string>> ownKeys_;
  std::map<std::string, std::vector<int>> owners_;
};

std::string DegreesText(double value, char positive, char negative) {
  const long total = std::lround(std::nearbyint(std::fabs(value) * 60.0));
  std::string text = std::to_string(total / 60) + "d" + (total % 60 < 10 ? "0" : "") +
                     std::to_string(total % 60) + "m " + (value >= 0.0 ? positive : negative);
  // A three-digit longitude keeps column 67 blank by losing its blank.
  if (text.size() > 8) text.erase(text.size() - 2, 1);
  return std::string(8 - text.size(), ' ') + text;
}

std::string TrimRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
  return std::string(text);
}

std::string LineKey(const std::string& line) { return TrimRight(std::string_view(line).substr(0, 16)); }
std::string LineName(const std::string& line) {
  return line.size() > 16 ? TrimRight(std::string_view(line).substr(16, 40)) : std::string();
}
bool IsGenerated(const std::string& line) { return line.size() >= 57 && line[56] == kGeneratedMark; }

// Keys ordered by character codes, a key that begins another first.
bool KeyLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

// The line each exact call of the country file belongs to (the first entity
// listing a call has it, as the country file's reading gives it). Its
// place is its call area, by the digit after a slash where there is one
// (UA9ABC/1 is in the 1 area). A line of that place whose key begins the
// call is taken first (3Y0J for 3Y0J), then the place's shortest key, then
// the nearest line of the entity; an entity without lines gives the call a
// target of its own.
std::string ChooseExactLines(const CtyFile& cty, const std::vector<Place>& places,
                             const std::vector<std::pair<std::string, int>>& chosen, const std::map<int, int>& offsets,
                             const TimeZones& zones, std::vector<GeneratedExactCall>& out) {
  std::map<int, std::vector<std::size_t>> byEntity;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    byEntity[places[static_cast<std::size_t>(chosen[i].second)].entity].push_back(i);
  }
  std::set<std::string> seen;
  std::string failures;
  for (std::size_t e = 0; e < cty.entities.size(); ++e) {
    const CtyEntity& entity = cty.entities[e];
    for (const std::string& call : entity.exactCalls) {
      if (!seen.insert(call).second) continue;
      const PortableReading reading = ReadPortableCall(call);
      const CallArea* area =
          CallAreaOf(entity.primaryPrefix, reading.rule == PortableRule::AreaDigit ? reading.search : call);
      const double latitude = area != nullptr ? area->latitude : entity.latitude;
      const double longitude = area != nullptr ? area->longitude : entity.longitude;
      const std::pair<std::string, int>* best = nullptr;
      // Ranked: same place, key beginning the call (longer first), shorter
      // key, nearer, then key order.
      std::tuple<int, int, std::size_t, double, std::string> bestRank;
      for (std::size_t i : byEntity[static_cast<int>(e)]) {
        const auto& line = chosen[i];
        const Place& place = places[static_cast<std::size_t>(line.second)];
        const bool samePlace = place.area == area;
        const bool begins = samePlace && call.starts_with(line.first);
        const auto rank = std::make_tuple(samePlace ? 0 : 1, begins ? -static_cast<int>(line.first.size()) : 0,
                                          line.first.size(),
                                          DistanceKm(latitude, longitude, place.latitude, place.longitude), line.first);
        if (best == nullptr || rank < bestRank) {
          best = &line;
          bestRank = rank;
        }
      }
      GeneratedExactCall exact;
      exact.call = call;
      if (best != nullptr) {
        const Place& place = places[static_cast<std::size_t>(best->second)];
        exact.target = {best->first, place.name.substr(0, 40), place.latitude, place.longitude,
                        offsets.at(best->second)};
      } else {
        const PlaceOffset offset = PlaceStandardOffset(entity, area, zones);
        if (!offset.hours) {
          failures += "\n  " + call + ": " + offset.error;
          continue;
        }
        exact.ownPlace = true;
        exact.target = {call.substr(0, 16), std::string(area != nullptr ? area->name : entity.name).substr(0, 40),
                        latitude, longitude, static_cast<int>(std::nearbyint(*offset.hours))};
      }
      out.push_back(std::move(exact));
    }
  }
  std::sort(out.begin(), out.end(),
            [](const GeneratedExactCall& a, const GeneratedExactCall& b) { return a.call < b.call; });
  return failures;
}

// The entities whose main prefix ("1S", "4U1V", "R1FJ", "VK0H") is none of
// the country file's prefixes: their calls carry other prefixes (Spratly's
// are 9M0 and BV9S), so no line need be chosen under it.
std::vector<int> MainPrefixesOfNoPrefix(const CtyFile& cty) {
  std::set<std::string> prefixes;
  for (const CtyEntity& e : cty.entities) {
    for (std::string p : e.prefixes) {
      for (char& c : p) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      prefixes.insert(p);
    }
  }
  std::vector<int> out;
  for (std::size_t i = 0; i < cty.entities.size(); ++i) {
    if (prefixes.count(UpperPrimary(cty.entities[i])) == 0) out.push_back(static_cast<int>(i));
  }
  return out;
}

// Of those entities, the ones the lines do not find by their main prefix
// typed alone, as the program reads it (MatchCall), each with a line under
// it: operators type an entity by the prefix it is known by. Entities that
// share a main prefix and are told apart by a letter (FT/g, FT/x) are found
// by it as one of them.
std::vector<std::pair<std::string, int>> MainPrefixLines(const CtyFile& cty, Chooser& chooser,
                                                         const std::vector<std::pair<std::string, int>>& lines,
                                                         const std::vector<int>& entities) {
  const std::vector<Place>& places = chooser.places();
  std::vector<std::pair<std::string, int>> sorted = lines;
  std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return KeyLess(a.first, b.first);
    return places[static_cast<std::size_t>(a.second)].name.substr(0, 40) <
           places[static_cast<std::size_t>(b.second)].name.substr(0, 40);
  });
  std::string bytes;
  for (const auto& [key, p] : sorted) {
    const Place& place = places[static_cast<std::size_t>(p)];
    bytes += FormatTargetLine({key, place.name.substr(0, 40), place.latitude, place.longitude, 0}) + "\r\n";
  }
  const TargetsResult table = ParseTargets(bytes);
  std::vector<std::pair<std::string, int>> added;
  if (table.table.count != static_cast<int>(sorted.size())) return added;  // more lines than a file holds
  for (int entity : entities) {
    const CtyEntity& e = cty.entities[static_cast<std::size_t>(entity)];
    const std::string primary = UpperPrimary(e);
    const std::size_t slash = e.primaryPrefix.find('/');
    const std::string group = slash == std::string::npos ? "" : e.primaryPrefix.substr(0, slash + 1);  // "FT/"
    const CallMatch match = MatchCall(table.table, primary);
    bool found = false;
    for (int i = match.first; match.first > 0 && i <= match.last && !found; ++i) {
      const int other = places[static_cast<std::size_t>(sorted[static_cast<std::size_t>(i - 1)].second)].entity;
      const std::string& otherPrimary = cty.entities[static_cast<std::size_t>(other)].primaryPrefix;
      found = other == entity || (!group.empty() && otherPrimary.starts_with(group));
    }
    if (!found) added.emplace_back(primary, chooser.PlaceIndex(entity, nullptr));
  }
  return added;
}

}  // namespace

std::span<const ZoneOverride> ZoneOverrides() { return kZoneOverrides; }

double NauticalOffset(double longitudeWest) { return std::nearbyint(-longitudeWest / 15.0); }

PlaceOffset PlaceStandardOffset(const CtyEntity& entity, const CallArea* area, const TimeZones& zones) {
  PlaceOffset result;
  const std::optional<EntityCountry> country = CountryOfEntity(entity.primaryPrefix);
  if (!country) {
    result.error = "no country for entity " + entity.primaryPrefix + " in world/entity_countries.cpp";
    return result;
  }
  const double latitude = area != nullptr ? area->latitude : entity.latitude;
  const double longitude = area != nullptr ? area->longitude : entity.longitude;
  if (country->country.empty()) {
    result.zone = "nautical";
    result.hours = NauticalOffset(longitude);
    return result;
  }
  const std::string_view placeName = area != nullptr ? area->name : std::string_view();
  for (const ZoneOverride& o : kZoneOverrides) {
    if (o.entity != entity.primaryPrefix || o.place != placeName) continue;
    result.zone = std::string(o.zone);
    const auto zone = std::find_if(zones.zones.begin(), zones.zones.end(),
                                   [&](const TimeZonePlace& z) { return z.name == o.zone; });
    if (zone == zones.zones.end() || !ZoneServes(*zone, country->country)) {
      result.error = "zone " + result.zone + " is not one of country " + std::string(country->country) +
                     " in " + zones.dir;
      return result;
    }
    result.hours = zone->standardOffset;
    return result;
  }
  const ZoneChoice z = NearestZone(zones, country->country, latitude, longitude);
  if (z.zone == nullptr) {
    result.error = z.error;
    return result;
  }
  result.zone = z.zone->name;
  result.hours = z.zone->standardOffset;
  return result;
}

std::vector<std::string> SampleCalls(std::string_view prefix) {
  std::vector<std::string> calls;
  const std::string suffix(prefix.empty() || (prefix.back() >= '0' && prefix.back() <= '9') ? kSampleSuffix
                                                                                             : kSampleSuffix.substr(1));
  if (AreaDigitPosition(prefix) != std::string_view::npos) {
    calls.push_back(std::string(prefix) + suffix);
  } else {
    for (char d = '0'; d <= '9'; ++d) calls.push_back(std::string(prefix) + d + std::string(kSampleSuffix));
  }
  return calls;
}

CallPlace PlaceOfCall(const CtyFile& cty, const CtyResolver& resolver, std::string_view call) {
  CallPlace place;
  place.entity = resolver.Resolve(call);
  if (place.entity < 0) return place;
  const CtyEntity& e = cty.entities[static_cast<std::size_t>(place.entity)];
  place.area = CallAreaOf(e.primaryPrefix, call);
  place.latitude = place.area != nullptr ? place.area->latitude : e.latitude;
  place.longitude = place.area != nullptr ? place.area->longitude : e.longitude;
  return place;
}

GeneratorResult GenerateTargets(const CtyFile& cty, const TimeZones& zones, const GeneratorOptions& options) {
  GeneratorResult result;
  const CtyResolver resolver(cty);
  Chooser chooser(cty, resolver);

  // The entities heard most, by the calls on the air the country file gives them.
  std::vector<std::pair<int, int>> heard(cty.entities.size(), {0, 0});
  for (std::size_t i = 0; i < heard.size(); ++i) heard[i].second = static_cast<int>(i);
  for (const std::string& raw : options.activeCalls) {
    const int entity = resolver.Resolve(ReadPortableCall(raw).search);
    if (entity >= 0) --heard[static_cast<std::size_t>(entity)].first;
  }
  std::sort(heard.begin(), heard.end());
  std::set<int> mostActive;
  for (std::size_t i = 0; i < heard.size() && i < kMostActiveEntities && heard[i].first < 0; ++i) {
    mostActive.insert(heard[i].second);
  }

  std::vector<int> exactOnly;
  for (std::size_t i = 0; i < cty.entities.size(); ++i) {
    const CtyEntity& e = cty.entities[i];
    const int entity = static_cast<int>(i);
    for (const std::string& p : e.prefixes) {
      chooser.AddOwnKey(entity, p);
      chooser.AddPrefixOwner(entity, p);
    }
    chooser.AddOwnKey(entity, UpperPrimary(e));
    if (!e.prefixes.empty()) {
      std::vector<std::pair<std::string, double>> calls;
      std::map<std::string, std::size_t> keyLimit;
      for (const std::string& p : e.prefixes) {
        const std::vector<std::string> made = SampleCalls(p);
        for (const std::string& c : made) {
          keyLimit[c] = p.size() + (AreaDigitPosition(p) == std::string::npos ? 1 : 0);
        }
        const double share = (mostActive.count(entity) != 0 ? kActivePrefixWeight : kPrefixWeight) /
                             static_cast<double>(made.size());
        for (const std::string& c : made) calls.emplace_back(c, share);
      }
      // The entity's own weight goes to the calls of its primary prefix, so
      // that every entity is found by the prefix it is known by.
      const std::string primary = UpperPrimary(e);
      std::size_t primaryCalls = 0;
      for (const auto& [c, w] : calls) primaryCalls += c.starts_with(primary) ? 1 : 0;
      for (const auto& [c, w] : calls) {
        const bool counts = primaryCalls == 0 || c.starts_with(primary);
        const double own = counts ? kEntityWeight / static_cast<double>(primaryCalls == 0 ? calls.size() : primaryCalls) : 0.0;
        chooser.AddCall(c, w + own, -1, keyLimit[c]);
      }
      continue;
    }
    // An entity known only by exact calls (Bouvet, Clipperton): its calls,
    // read for their place, are what it is found by.
    exactOnly.push_back(entity);
    std::vector<std::string> calls;
    for (const std::string& exact : e.exactCalls) {
      const std::string read = ReadPortableCall(exact).search;
      if (!read.empty() && read.find('/') == std::string::npos) calls.push_back(read);
    }
    for (const std::string& c : calls) {
      chooser.AddCall(c, kEntityWeight / static_cast<double>(calls.size()), entity);
    }
  }
  for (const std::string& raw : options.activeCalls) {
    const PortableReading reading = ReadPortableCall(raw);
    if (!reading.search.empty() && reading.search.find('/') == std::string::npos) {
      chooser.AddCall(reading.search, 1.0);
    }
  }
  const int room = options.maxLines - static_cast<int>(exactOnly.size());
  if (room < 1) {
    result.error = "no room for the generated lines (" + std::to_string(options.maxLines) + " allowed)";
    return result;
  }
  chooser.Prepare();
  const std::vector<int> ownMainPrefix = MainPrefixesOfNoPrefix(cty);
  struct Choice {
    Chooser chooser;
    std::vector<std::pair<std::string, int>> shared, main;
  };
  // A choice from the prepared chooser with reserve lines kept for the main
  // prefixes that are no prefix of the country file.
  auto choose = [&](int reserve) {
    Choice c{chooser, {}, {}};
    c.chooser.Choose(room - reserve);
    c.chooser.Improve(kImproveRounds);
    // An entity of exact calls that still has no line gets one under the
    // beginning of its primary prefix ("3Y" for "3Y/b"), beside whatever
    // else uses that key; the dialog then lists them all.
    for (int entity : exactOnly) {
      if (c.chooser.HasLineFor(entity)) continue;
      c.shared.emplace_back(UpperPrimary(cty.entities[static_cast<std::size_t>(entity)]),
                            c.chooser.PlaceIndex(entity, nullptr));
    }
    c.chooser.Choose(static_cast<int>(exactOnly.size() - c.shared.size()));
    std::vector<std::pair<std::string, int>> lines = c.chooser.Lines();
    lines.insert(lines.end(), c.shared.begin(), c.shared.end());
    c.main = MainPrefixLines(cty, c.chooser, lines, ownMainPrefix);
    return c;
  };
  // The room they take is what a choice without it leaves unfound (a few
  // lines: Spratly's 1S, Heard's VK0H), so that the rest is chosen as well
  // as before; a choice with that room may leave another unfound.
  std::optional<Choice> choice(choose(0));
  int reserve = 0;
  for (int attempt = 0; attempt < 3 && static_cast<int>(choice->main.size()) > reserve; ++attempt) {
    reserve = std::min(static_cast<int>(choice->main.size()), room - 1);
    choice.reset();
    choice.emplace(choose(reserve));
  }
  if (static_cast<int>(choice->main.size()) > reserve) choice->main.resize(static_cast<std::size_t>(reserve));
  Chooser& chosenBy = choice->chooser;
  chosenBy.Choose(reserve - static_cast<int>(choice->main.size()));
  std::vector<std::pair<std::string, int>> chosen = chosenBy.Lines();
  chosen.insert(chosen.end(), choice->shared.begin(), choice->shared.end());
  for (const auto& line : choice->main) {
    if (std::find(chosen.begin(), chosen.end(), line) == chosen.end()) chosen.push_back(line);
  }

  const std::vector<Place>& places = chosenBy.places();
  std::map<int, int> offsets;
  std::string failures;
  for (const auto& [key, p] : chosen) {
    if (offsets.count(p) != 0) continue;
    const Place& place = places[static_cast<std::size_t>(p)];
    const PlaceOffset offset =
        PlaceStandardOffset(cty.entities[static_cast<std::size_t>(place.entity)], place.area, zones);
    if (!offset.hours) {
      failures += "\n  " + key + " " + place.name + ": " + offset.error;
      offsets[p] = 0;
      continue;
    }
    offsets[p] = static_cast<int>(std::nearbyint(*offset.hours));
  }
  if (!failures.empty()) {
    result.error = "cannot decide the time zone of" + failures;
    return result;
  }
  for (const auto& [key, p] : chosen) {
    const Place& place = places[static_cast<std::size_t>(p)];
    result.lines.push_back({key, place.name.substr(0, 40), place.latitude, place.longitude, offsets[p]});
  }
  if (const std::string exactFailures = ChooseExactLines(cty, places, chosen, offsets, zones, result.exactCalls);
      !exactFailures.empty()) {
    result.error = "cannot decide the time zone of the exact calls" + exactFailures;
    return result;
  }
  std::stable_sort(result.lines.begin(), result.lines.end(), [](const GeneratedLine& a, const GeneratedLine& b) {
    if (a.key != b.key) return KeyLess(a.key, b.key);
    return a.name < b.name;
  });
  return result;
}

std::string FormatTargetLine(const GeneratedLine& line) {
  std::string key = line.key.substr(0, 16), name = line.name.substr(0, 40);
  key.resize(16, ' ');
  name.resize(40, ' ');
  std::string offset = std::to_string(line.utcOffset);
  offset.insert(0, 5 - std::min<std::size_t>(5, offset.size()), ' ');
  return key + name + kGeneratedMark + DegreesText(line.latitude, 'N', 'S') + "  " +
         DegreesText(line.longitude, 'W', 'E') + offset;
}

std::string FormatExactCalls(const std::vector<GeneratedExactCall>& calls) {
  std::string bytes;
  for (const GeneratedExactCall& c : calls) {
    bytes += FormatExactCall(c.call, FormatTargetLine(c.target), c.ownPlace) + "\r\n";
  }
  return bytes;
}

int CountOperatorLines(std::string_view bytes) {
  int count = 0;
  for (const std::string& line : SplitLines(bytes)) {
    if (!TrimRight(line).empty() && !IsGenerated(line)) ++count;
  }
  return count;
}

TargetsUpdate MergeTargets(std::string_view oldBytes, const std::vector<GeneratedLine>& generated) {
  TargetsUpdate update;
  std::vector<std::string> oldLines;
  for (std::string& line : SplitLines(oldBytes)) {
    if (!TrimRight(line).empty()) oldLines.push_back(std::move(line));
  }
  std::vector<std::string> lines;
  for (const GeneratedLine& g : generated) lines.push_back(FormatTargetLine(g));
  for (const std::string& line : oldLines) {
    if (!IsGenerated(line)) {
      lines.push_back(line);
      ++update.operatorLines;
    }
  }
  // Generated lines are already in order; the operator's join them stably.
  std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    return KeyLess(LineKey(a), LineKey(b));
  });
  for (const std::string& line : lines) update.bytes += line + "\r\n";

  // What changed, line by line, a line known by its key and name.
  std::multimap<std::pair<std::string, std::string>, std::string> before, after;
  for (const std::string& l : oldLines) before.emplace(std::make_pair(LineKey(l), LineName(l)), l);
  for (const std::string& l : lines) after.emplace(std::make_pair(LineKey(l), LineName(l)), l);
  for (const auto& entry : after) {
    const std::string& line = entry.second;
    auto range = before.equal_range(entry.first);
    if (range.first == range.second) {
      update.added.push_back(line);
    } else if (std::none_of(range.first, range.second, [&](const auto& kv) { return kv.second == line; })) {
      update.changed.push_back(range.first->second + "\n" + line);
    }
  }
  for (const auto& [id, line] : before) {
    if (after.find(id) == after.end()) update.removed.push_back(line);
  }
  return update;
}

}  // namespace quivora
