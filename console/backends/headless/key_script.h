// Key scripts: readable lists of keys and mouse actions that drive the
// program without a person (tests, --headless runs). The syntax is described
// in docs/KEY-SCRIPTS.md.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"

namespace quivora {

// One step of a script: an input event, or a pause of the fake clock.
struct ScriptStep {
  enum class Kind { Event, Wait } kind = Kind::Event;
  InputEvent event{};
  int waitMs = 0;
};

struct KeyScriptError {
  int line = 0;
  std::string message;
};

struct ParsedKeyScript {
  std::vector<ScriptStep> steps;
  std::optional<KeyScriptError> error;  // set when the script could not be read
};

ParsedKeyScript ParseKeyScript(std::string_view text);

// The key event of a named key ("Enter", "Alt+D", "Ctrl+Home", "F10", "x"),
// or nothing when the name means no key.
std::optional<InputEvent> KeyNamed(std::string_view name);

}  // namespace quivora
