#include "tests/layers/source_layers.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>

namespace quivora::test {
namespace fs = std::filesystem;

namespace {

std::string_view TrimSpace(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(separator, start), text.size());
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool IsSource(const fs::path& path) { return path.extension() == ".h" || path.extension() == ".cpp"; }

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Relative(const fs::path& path, const fs::path& root) {
  return path.lexically_normal().lexically_relative(root).generic_string();
}

bool InTree(const std::string& relative) { return !relative.empty() && !relative.starts_with(".."); }

// A row holds a path: a folder row every file under it, a unit row the
// files of that unit.
bool Holds(const std::string& row, const std::string& unit) {
  return row.ends_with('/') ? unit.starts_with(row) : unit == row;
}

std::string Named(const std::optional<std::string>& layer) {
  if (!layer) return "in no layer";
  return layer->empty() ? "outside the layers" : *layer;
}

}  // namespace

std::vector<std::string> QuotedIncludes(std::string_view text) {
  std::vector<std::string> names;
  for (std::string_view line : Split(text, '\n')) {
    line = TrimSpace(line);
    if (!line.starts_with('#')) continue;
    line = TrimSpace(line.substr(1));
    if (!line.starts_with("include")) continue;
    line = TrimSpace(line.substr(7));
    if (!line.starts_with('"')) continue;
    const std::size_t close = line.find('"', 1);
    if (close != std::string_view::npos) names.emplace_back(line.substr(1, close - 1));
  }
  return names;
}

IncludeMap ReadIncludes(const fs::path& root) {
  const fs::path top = fs::weakly_canonical(root);
  IncludeMap includes;
  for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& path = it->path();
    if (it->is_directory()) {
      const std::string relative = Relative(path, top);
      if (path.filename().string().starts_with('.') || relative == "build" || relative == "tests/fixtures" ||
          fs::exists(path / "CMakeCache.txt")) {
        it.disable_recursion_pending();
      }
      continue;
    }
    if (!it->is_regular_file() || !IsSource(path)) continue;
    std::vector<std::string>& found = includes[Relative(path, top)];
    for (const std::string& name : QuotedIncludes(ReadText(path))) {
      for (const fs::path& candidate : {top / name, path.parent_path() / name}) {
        if (fs::is_regular_file(candidate)) {
          found.push_back(Relative(candidate, top));
          break;
        }
      }
    }
  }
  return includes;
}

std::string UnitOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::string(path);
  return std::string(path.substr(0, dot));
}

std::vector<std::vector<std::string>> UnitLoops(const IncludeMap& includes) {
  std::map<std::string, std::set<std::string>> uses;
  for (const auto& [file, included] : includes) {
    const std::string unit = UnitOf(file);
    uses[unit];
    for (const std::string& other : included) {
      if (UnitOf(other) != unit) uses[unit].insert(UnitOf(other));
    }
  }

  // Tarjan's strongly connected components: a component of more than one
  // unit holds at least one loop.
  std::map<std::string, int> index, low;
  std::vector<std::string> stack;
  std::set<std::string> onStack;
  std::vector<std::set<std::string>> components;
  int next = 0;
  std::function<void(const std::string&)> visit = [&](const std::string& unit) {
    index[unit] = low[unit] = next++;
    stack.push_back(unit);
    onStack.insert(unit);
    for (const std::string& other : uses[unit]) {
      if (!index.contains(other)) {
        visit(other);
        low[unit] = std::min(low[unit], low[other]);
      } else if (onStack.contains(other)) {
        low[unit] = std::min(low[unit], index[other]);
      }
    }
    if (low[unit] != index[unit]) return;
    std::set<std::string> component;
    std::string member;
    do {
      member = stack.back();
      stack.pop_back();
      onStack.erase(member);
      component.insert(member);
    } while (member != unit);
    if (component.size() > 1) components.push_back(component);
  };
  for (const auto& entry : uses) {
    if (!index.contains(entry.first)) visit(entry.first);
  }

  // Each component shown by one shortest loop through its first unit.
  std::vector<std::vector<std::string>> loops;
  for (const std::set<std::string>& component : components) {
    const std::string& start = *component.begin();
    std::map<std::string, std::string> cameFrom;
    std::vector<std::string> queue = {start};
    std::string last;
    for (std::size_t q = 0; q < queue.size() && last.empty(); ++q) {
      for (const std::string& other : uses[queue[q]]) {
        if (!component.contains(other)) continue;
        if (other == start) {
          last = queue[q];
          break;
        }
        if (cameFrom.emplace(other, queue[q]).second) queue.push_back(other);
      }
    }
    std::vector<std::string> loop = {start};
    for (std::string unit = last; unit != start; unit = cameFrom[unit]) loop.insert(loop.begin() + 1, unit);
    loop.push_back(start);
    loops.push_back(loop);
  }
  return loops;
}

LayerTableParse ParseLayerTable(std::string_view text) {
  LayerTableParse out;
  LayerTable& table = out.table;
  int number = 0;
  for (std::string_view line : Split(text, '\n')) {
    ++number;
    const std::vector<std::string> words = Words(line.substr(0, line.find('#')));
    if (words.empty()) continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    const std::string& keyword = words[0];
    auto known = [&](const std::string& layer) {
      return std::find(table.layers.begin(), table.layers.end(), layer) != table.layers.end();
    };
    if (keyword == "layer" && words.size() >= 2) {
      const std::string& layer = words[1];
      if (known(layer)) {
        out.error = where + layer + " is named twice";
        return out;
      }
      std::set<std::string>& below = table.below[layer];
      for (std::size_t w = 2; w < words.size(); ++w) {
        // Only layers named above: so the table reads lowest first and has no loop.
        if (!known(words[w])) {
          out.error = where + layer + " uses " + words[w] + ", which is not a layer named above it";
          return out;
        }
        below.insert(words[w]);
        below.insert(table.below[words[w]].begin(), table.below[words[w]].end());
      }
      table.layers.push_back(layer);
    } else if ((keyword == "place" && words.size() == 3) || (keyword == "outside" && words.size() == 2)) {
      const std::string& path = words[1];
      const std::string layer = keyword == "place" ? words[2] : "";
      if (!layer.empty() && !known(layer)) {
        out.error = where + layer + " is not a layer named above";
        return out;
      }
      if (keyword == "outside" && !path.ends_with('/')) {
        out.error = where + "outside takes a folder (ending in /), not " + path;
        return out;
      }
      if (!table.places.emplace(path, layer).second) {
        out.error = where + path + " is placed twice";
        return out;
      }
    } else {
      out.error = where + "not a row: " + std::string(TrimSpace(line));
      return out;
    }
  }
  return out;
}

std::optional<std::string> LayerOf(const LayerTable& table, std::string_view path) {
  const std::string unit = UnitOf(path);
  const std::pair<const std::string, std::string>* best = nullptr;
  for (const auto& row : table.places) {
    if (Holds(row.first, unit) && (best == nullptr || row.first.size() > best->first.size())) best = &row;
  }
  if (best == nullptr) return std::nullopt;
  return best->second;
}

std::vector<std::string> LayerViolations(const LayerTable& table, const IncludeMap& includes) {
  std::vector<std::string> violations;
  for (const auto& [file, included] : includes) {
    const std::optional<std::string> layer = LayerOf(table, file);
    if (!layer) {
      violations.push_back(file + ": no row of the layer table places it");
      continue;
    }
    if (layer->empty()) continue;
    const std::set<std::string>& below = table.below.at(*layer);
    for (const std::string& other : included) {
      const std::optional<std::string> theirs = LayerOf(table, other);
      if (!theirs) continue;  // reported as a file of its own
      if (*theirs == *layer || below.contains(*theirs)) continue;
      violations.push_back(file + " (" + *layer + ") includes " + other + " (" + Named(theirs) + ")");
    }
  }
  return violations;
}

BuiltSources ParseBuiltSources(std::string_view text, const fs::path& root) {
  const fs::path top = fs::weakly_canonical(root);
  BuiltSources built;
  for (std::string_view line : Split(text, '\n')) {
    const std::vector<std::string_view> fields = Split(line, '\t');
    if (fields.size() != 3) continue;
    const fs::path folder(fields[1]);
    for (std::string_view source : Split(fields[2], ';')) {
      if (source.empty()) continue;
      const fs::path path = fs::path(source).is_absolute() ? fs::path(source) : folder / source;
      const std::string relative = Relative(fs::weakly_canonical(path), top);
      if (InTree(relative)) built[relative].insert(std::string(fields[0]));
    }
  }
  return built;
}

std::vector<std::string> PlacementMismatches(const LayerTable& table, const BuiltSources& built,
                                             const IncludeMap& includes) {
  std::vector<std::string> mismatches;
  for (const auto& [file, targets] : built) {
    if (!includes.contains(file)) continue;
    const std::optional<std::string> layer = LayerOf(table, file);
    for (const std::string& target : targets) {
      if (layer && *layer == target) continue;
      mismatches.push_back(file + " is built into " + target + ", but the layer table places it " +
                           (layer && !layer->empty() ? "in " : "") + Named(layer));
    }
  }
  return mismatches;
}

std::set<std::string> LayersGivenSources(const LayerTable& table, std::string_view cmake_text) {
  // Comments out first: a '#' up to the end of its line.
  std::string text;
  for (std::string_view line : Split(cmake_text, '\n')) {
    text.append(line.substr(0, line.find('#')));
    text.push_back('\n');
  }
  static const std::set<std::string> kKeywords = {"STATIC", "SHARED", "OBJECT", "MODULE", "INTERFACE",
                                                  "EXCLUDE_FROM_ALL", "WIN32", "MACOSX_BUNDLE"};
  std::set<std::string> layers;
  for (const std::string command : {"target_sources", "add_library", "add_executable"}) {
    for (std::size_t at = text.find(command + "("); at != std::string::npos;
         at = text.find(command + "(", at + 1)) {
      if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_')) continue;
      const std::size_t open = at + command.size() + 1;
      const std::size_t close = text.find(')', open);
      std::vector<std::string> words = Words(std::string_view(text).substr(open, close - open));
      if (words.empty() || std::find(table.layers.begin(), table.layers.end(), words[0]) == table.layers.end()) {
        continue;
      }
      const bool gives = command == "target_sources" ||
                         std::any_of(words.begin() + 1, words.end(),
                                     [](const std::string& word) { return !kKeywords.contains(word); });
      if (gives) layers.insert(words[0]);
    }
  }
  return layers;
}

std::vector<std::string> FoldersOfSeveralLayers(const LayerTable& table, const fs::path& root) {
  const fs::path top = fs::weakly_canonical(root);
  std::vector<std::string> lines;
  for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& path = it->path();
    const std::string relative = Relative(path, top);
    if (it->is_directory()) {
      const std::optional<std::string> layer = LayerOf(table, relative + "/");
      if (path.filename().string().starts_with('.') || relative == "build" || fs::exists(path / "CMakeCache.txt") ||
          (layer && layer->empty())) {
        it.disable_recursion_pending();
      }
      continue;
    }
    if (path.filename() != "CMakeLists.txt") continue;
    const std::set<std::string> layers = LayersGivenSources(table, ReadText(path));
    if (layers.size() < 2) continue;
    std::string line = relative + " gives sources to";
    for (const std::string& layer : layers) line += " " + layer;
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace quivora::test
