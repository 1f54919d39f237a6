#include "console/backends/lines/line_answers.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "base/cp437.h"
#include "console/backends/headless/key_script.h"
#include "console/scan_codes.h"

namespace quivora {

namespace {

constexpr int kListPage = 20;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) text.remove_suffix(1);
  return text;
}

// The entry an answer names: a name typed whole, else its number, else the
// first name it starts; -1 when none.
int FindChoice(const std::vector<ScreenChoice>& choices, std::string_view answer) {
  const std::string want = Lower(answer);
  if (want.empty()) return -1;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (Lower(Cp437ToUtf8(choices[i].name)) == want) return static_cast<int>(i);
  }
  int number = 0;
  const auto [end, error] = std::from_chars(want.data(), want.data() + want.size(), number);
  if (error == std::errc{} && end == want.data() + want.size()) {
    return number >= 1 && number <= static_cast<int>(choices.size()) ? number - 1 : -1;
  }
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (Lower(Cp437ToUtf8(choices[i].name)).starts_with(want)) return static_cast<int>(i);
  }
  return -1;
}

// "alt p", "alt+p", "alt-p": the letter, else 0.
char AltLetter(std::string_view answer) {
  const std::string lower = Lower(answer);
  if (lower.size() == 5 && lower.starts_with("alt") && (lower[3] == ' ' || lower[3] == '+' || lower[3] == '-') &&
      std::isalpha(static_cast<unsigned char>(lower[4])) != 0) {
    return lower[4];
  }
  return 0;
}

std::string Numbered(const std::vector<ScreenChoice>& choices) {
  std::string line;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    line += (i == 0 ? " " : ", ") + std::to_string(i + 1) + " " + SpokenLine(choices[i].name);
  }
  return line;
}

std::string Prompt(const ScreenAsk& ask) {
  std::string prompt = SpokenLine(ask.title);
  if (!ask.value.empty()) prompt += (prompt.empty() ? "[" : " [") + SpokenLine(ask.value) + "]";
  return prompt + ":";
}

// Typed text as the keys that type it (code page 437).
std::vector<InputEvent> Typed(std::string_view utf8) {
  std::vector<InputEvent> keys;
  for (const char c : Utf8ToCp437(utf8)) keys.push_back(CharKey(static_cast<std::uint8_t>(c)));
  return keys;
}

void Append(std::vector<InputEvent>& to, const std::vector<InputEvent>& keys) {
  to.insert(to.end(), keys.begin(), keys.end());
}

LineAnswer AnswerMenu(const ScreenAsk& ask, LinePlace& place, std::string_view answer) {
  LineAnswer out;
  const std::string lower = Lower(answer);
  if (const char letter = AltLetter(answer); letter != 0) {
    for (std::size_t m = 0; m < ask.choices.size(); ++m) {
      if (Lower(ask.choices[m].name).starts_with(std::string(1, letter))) {
        place.menu = static_cast<int>(m);
        out.askAgain = true;
        return out;
      }
    }
    out.say.push_back("No menu starts with " + std::string(1, letter) + ".");
    out.askAgain = true;
    return out;
  }
  const bool inMenu = place.menu >= 0 && place.menu < static_cast<int>(ask.choices.size());
  if (lower.empty() || lower == "back") {
    if (inMenu) {
      place.menu = -1;
      out.askAgain = true;
    } else {
      out.keys = ask.back;
      out.askAgain = ask.back.empty();
    }
    return out;
  }
  const std::vector<ScreenChoice>& choices =
      inMenu ? ask.choices[static_cast<std::size_t>(place.menu)].items : ask.choices;
  if (inMenu && (lower == "help" || lower.starts_with("help "))) {
    const int found = FindChoice(choices, Trimmed(answer.substr(4)));
    if (found < 0 || choices[static_cast<std::size_t>(found)].helpKeys.empty()) {
      out.say.push_back("Say help and an item's number or name, as in help 1.");
      out.askAgain = true;
    } else {
      out.keys = choices[static_cast<std::size_t>(found)].helpKeys;
    }
    return out;
  }
  const int found = FindChoice(choices, answer);
  if (found < 0) {
    out.say.push_back("No item " + std::string(answer) + " here.");
    out.askAgain = true;
    return out;
  }
  const ScreenChoice& choice = choices[static_cast<std::size_t>(found)];
  if (!inMenu) {
    place.menu = found;
    out.askAgain = true;
    return out;
  }
  out.keys = choice.keys;
  return out;
}

}  // namespace

std::string SpokenLine(std::string_view cp437) {
  // The PC's graphic symbols below 32 are pictures, not words, and 255 is a
  // blank; a run of blanks (a screen's columns) reads, and takes braille
  // cells, as one.
  std::string clean;
  for (const char c : cp437) {
    const auto code = static_cast<unsigned char>(c);
    const bool blank = code <= 32 || code == 127 || code == 255;
    if (blank) {
      if (!clean.empty() && clean.back() != ' ') clean += ' ';
    } else {
      clean += c;
    }
  }
  if (!clean.empty() && clean.back() == ' ') clean.pop_back();
  return Cp437ToUtf8(clean);
}

std::vector<std::string> QuestionLines(const ScreenAsk& ask, const LinePlace& place) {
  using Kind = ScreenAsk::Kind;
  switch (ask.kind) {
    case Kind::Menu: {
      if (place.menu >= 0 && place.menu < static_cast<int>(ask.choices.size())) {
        const ScreenChoice& menu = ask.choices[static_cast<std::size_t>(place.menu)];
        return {SpokenLine(menu.name) + " menu:" + Numbered(menu.items) + "."};
      }
      return {SpokenLine(ask.title) + ":" + Numbered(ask.choices) + "."};
    }
    case Kind::List: {
      std::vector<std::string> lines;
      const int count = static_cast<int>(ask.choices.size());
      const int first = std::clamp(place.listFirst, 1, std::max(count, 1));
      const int last = std::min(count, first + kListPage - 1);
      for (int i = first; i <= last; ++i) {
        lines.push_back(std::to_string(i) + " " + SpokenLine(ask.choices[static_cast<std::size_t>(i - 1)].name));
      }
      if (last < count) lines.push_back("more");
      lines.push_back(Prompt(ask));
      return lines;
    }
    case Kind::Field: return {Prompt(ask)};
    case Kind::YesNo: return {"y or n:"};
    case Kind::Wait: return {};
    case Kind::Key: break;
  }
  return {ask.title.empty() ? "Press Enter." : SpokenLine(ask.title)};
}

LineAnswer AnswerLine(const ScreenAsk& ask, LinePlace& place, std::string_view line) {
  using Kind = ScreenAsk::Kind;
  const std::string_view answer = Trimmed(line);
  const std::string lower = Lower(answer);
  LineAnswer out;
  // Any screen's own keys, as a key script names them: "keys Up Up Enter".
  if (lower.starts_with("keys ")) {
    const ParsedKeyScript script = ParseKeyScript(answer.substr(5));
    if (script.error) {
      out.say.push_back("Those keys cannot be read: " + script.error->message + ".");
      out.askAgain = true;
      return out;
    }
    for (const ScriptStep& step : script.steps) {
      if (step.kind == ScriptStep::Kind::Event && step.event.kind == InputEvent::Kind::Key) {
        out.keys.push_back(step.event);
      }
    }
    out.askAgain = out.keys.empty();
    return out;
  }
  switch (ask.kind) {
    case Kind::Menu: return AnswerMenu(ask, place, answer);
    case Kind::List: {
      if (lower.empty() || lower == "back") {
        out.keys = ask.back;
        return out;
      }
      if (lower == "more") {
        const int count = static_cast<int>(ask.choices.size());
        place.listFirst = place.listFirst + kListPage > count ? 1 : place.listFirst + kListPage;
        out.askAgain = true;
        return out;
      }
      const int found = FindChoice(ask.choices, answer);
      if (found < 0) {
        out.say.push_back("No entry " + std::string(answer) + " in the list.");
        out.askAgain = true;
        return out;
      }
      out.keys = ask.choices[static_cast<std::size_t>(found)].keys;
      return out;
    }
    case Kind::Field:
      if (lower == "back") {
        out.keys = ask.back;
        return out;
      }
      if (!answer.empty()) {
        out.keys = ask.clear;
        Append(out.keys, Typed(answer));
      }
      Append(out.keys, ask.enter);
      return out;
    case Kind::YesNo:
      out.keys = {CharKey(lower.starts_with("y") ? 'y' : 'n')};
      return out;
    case Kind::Wait:
    case Kind::Key: break;
  }
  if (lower == "back") {
    out.keys = ask.back.empty() ? std::vector<InputEvent>{EscKey()} : ask.back;
  } else if (answer.empty()) {
    out.keys = ask.enter.empty() ? std::vector<InputEvent>{EnterKey()} : ask.enter;
  } else {
    out.keys = Typed(answer);
  }
  return out;
}

}  // namespace quivora
