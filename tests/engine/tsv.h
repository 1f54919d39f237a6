// Reads the tab-separated reference tables of tests/fixtures/engine.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quivora::testing {

using TsvRow = std::vector<std::string>;

// Rows without the "#" header lines; a field in double quotes loses its quotes.
inline std::vector<TsvRow> ReadTsv(const std::string& name) {
  std::ifstream in(std::string(QUIVORA_FIXTURES) + "/engine/" + name);
  std::vector<TsvRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    TsvRow row;
    std::stringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '\t')) {
      if (field.size() >= 2 && field.front() == '"' && field.back() == '"') field = field.substr(1, field.size() - 2);
      row.push_back(field);
    }
    rows.push_back(row);
  }
  return rows;
}

inline float F(const std::string& text) { return std::strtof(text.c_str(), nullptr); }
inline int I(const std::string& text) { return std::atoi(text.c_str()); }

}  // namespace quivora::testing
