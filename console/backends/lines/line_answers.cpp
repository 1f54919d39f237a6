#include "console/backends/lines/line_answers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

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

// ---- Edit: a text editor's line ----------------------------------------------

// Typed text as the keys that type it into an editor's line: control
// characters would be the editor's own keys (Esc leaves it, Ctrl+Y deletes a
// line), so they are left out.
std::vector<InputEvent> TypedIntoLine(std::string_view utf8) {
  std::vector<InputEvent> keys;
  for (const char c : Utf8ToCp437(utf8)) {
    if (static_cast<unsigned char>(c) >= 32) keys.push_back(CharKey(static_cast<std::uint8_t>(c)));
  }
  return keys;
}

std::string_view ColumnText(std::string_view line, int first, int last) {
  const auto from = static_cast<std::size_t>(std::max(first, 1) - 1);
  if (from >= line.size()) return {};
  return line.substr(from, static_cast<std::size_t>(std::max(last - first + 1, 0)));
}

// A line as it is said: by its columns (blank ones named so), then anything
// past the last; "empty" for no text.
std::string LineWords(const ScreenAsk& ask, std::string_view text) {
  if (SpokenLine(text).empty()) return "empty";
  if (ask.columns.empty()) return SpokenLine(text);
  std::string words;
  int lastColumn = 0;
  for (const ScreenColumn& column : ask.columns) {
    const std::string value = SpokenLine(ColumnText(text, column.first, column.last));
    words += (words.empty() ? "" : ", ") + column.name + " " + (value.empty() ? "blank" : value);
    lastColumn = std::max(lastColumn, column.last);
  }
  if (const std::string rest = SpokenLine(ColumnText(text, lastColumn + 1, static_cast<int>(text.size())));
      !rest.empty()) {
    words += ", past column " + std::to_string(lastColumn) + " " + rest;
  }
  return words;
}

std::string LinePrompt(const ScreenAsk& ask) {
  return "Line " + std::to_string(ask.line) + " of " + std::to_string(ask.lines.size()) + " [" +
         LineWords(ask, ask.value) + "]:";
}

std::vector<std::string> EditHelp(const ScreenAsk& ask) {
  std::vector<std::string> lines = {
      "Editing " + SpokenLine(ask.title) + ". Answers:",
      "a text: it replaces this line (type and a text, for a text that starts with one of these words; type "
      "alone empties it)",
      "an empty answer: the next line",
      "a number, or go and a number: that line",
      "find and a text: the next line that starts with it, else the next that holds it",
      "insert and a text: a new line above this one",
      "delete: this line taken out",
  };
  if (!ask.columns.empty()) {
    std::string names;
    for (const ScreenColumn& column : ask.columns) names += (names.empty() ? "" : ", ") + column.name;
    lines.push_back("a column's name (" + names +
                    ") and a value: the value typed over that column, the rest of the line kept (blank blanks it); the "
                    "name alone says the column");
  }
  for (const ScreenChoice& choice : ask.choices) {
    const std::string name = SpokenLine(choice.name);
    lines.push_back(Lower(name.substr(0, name.find(' '))) + ": " + name);
  }
  lines.push_back("back: leave, as Esc does");
  lines.push_back("keys and key names: the editor's own keys (keys F1 lists them)");
  return lines;
}

// From the cursor's line to line `to` (both within the text).
std::vector<InputEvent> ToLine(const ScreenAsk& ask, int to) {
  const int steps = to - ask.line;
  return std::vector<InputEvent>(static_cast<std::size_t>(std::abs(steps)),
                                 steps > 0 ? ask.editKeys.down : ask.editKeys.up);
}

LineAnswer GoToLine(const ScreenAsk& ask, int to) {
  LineAnswer out;
  const int count = static_cast<int>(ask.lines.size());
  const bool room = count < ask.most;
  if (to >= 1 && to <= count) {
    out.keys = ToLine(ask, to);
    out.askAgain = out.keys.empty();
  } else if (to == count + 1 && room) {
    out.keys = {ask.editKeys.lastLine, ask.editKeys.newLine};
  } else {
    out.say.push_back("No line " + std::to_string(to) + ": the lines are 1 to " + std::to_string(count) +
                      (room ? ", and " + std::to_string(count + 1) + " a new one at the end." : "."));
    out.askAgain = true;
  }
  return out;
}

// The next line after the cursor's (round from the top) that starts with
// the text, else the next that holds it; blanks run together as said.
LineAnswer FindLine(const ScreenAsk& ask, std::string_view text) {
  const std::string want = Lower(SpokenLine(Utf8ToCp437(text)));
  LineAnswer out;
  const int count = static_cast<int>(ask.lines.size());
  if (!want.empty()) {
    for (const bool anywhere : {false, true}) {
      for (int step = 1; step <= count; ++step) {
        const int at = (ask.line - 1 + step) % count + 1;
        const std::string line = Lower(SpokenLine(ask.lines[static_cast<std::size_t>(at - 1)]));
        if (anywhere ? line.find(want) != std::string::npos : line.starts_with(want)) {
          out.keys = ToLine(ask, at);
          out.askAgain = out.keys.empty();
          return out;
        }
      }
    }
  }
  out.say.push_back("No line holds " + std::string(text) + ".");
  out.askAgain = true;
  return out;
}

// The line's text replaced: its characters taken out, then the new ones typed.
LineAnswer ReplaceLine(const ScreenAsk& ask, std::string_view text) {
  LineAnswer out;
  out.keys = {ask.editKeys.home};
  out.keys.insert(out.keys.end(), ask.value.size(), ask.editKeys.del);
  Append(out.keys, TypedIntoLine(text));
  return out;
}

// A value typed over one column, padded with blanks to its width, in
// overtype whatever the editor's mode, so the columns after it stay put.
LineAnswer SetColumn(const ScreenAsk& ask, const ScreenColumn& column, std::string_view utf8) {
  LineAnswer out;
  // "blank", as a blank column is said, blanks it.
  std::string value = Lower(Trimmed(utf8)) == "blank" ? std::string() : Utf8ToCp437(Trimmed(utf8));
  std::erase_if(value, [](char c) { return static_cast<unsigned char>(c) < 32; });
  const int width = column.last - column.first + 1;
  if (static_cast<int>(value.size()) > width) {
    out.say.push_back("The " + column.name + " takes " + std::to_string(width) + " characters at most; " +
                      std::string(Trimmed(utf8)) + " has " + std::to_string(value.size()) + ".");
    out.askAgain = true;
    return out;
  }
  const std::string blanks(static_cast<std::size_t>(width) - value.size(), ' ');
  value = column.right ? blanks + value : value + blanks;
  out.keys = {ask.editKeys.home};
  out.keys.insert(out.keys.end(), static_cast<std::size_t>(column.first - 1), ask.editKeys.right);
  if (ask.inserting) out.keys.push_back(ask.editKeys.insertOrOvertype);
  for (const char c : value) out.keys.push_back(CharKey(static_cast<std::uint8_t>(c)));
  if (ask.inserting) out.keys.push_back(ask.editKeys.insertOrOvertype);
  return out;
}

// What follows a leading word (and its blank) in the line as typed.
// Leading blanks of that text stay: a line may start with blanks.
std::string_view After(std::string_view line, std::size_t wordLength) {
  const std::size_t start = std::min(line.find_first_not_of(" \t"), line.size());
  line.remove_prefix(start);
  return line.size() > wordLength ? line.substr(wordLength + 1) : std::string_view{};
}

LineAnswer AnswerEdit(const ScreenAsk& ask, std::string_view line) {
  const std::string_view answer = Trimmed(line);
  const std::string lower = Lower(answer);
  LineAnswer out;
  const int count = static_cast<int>(ask.lines.size());
  if (lower.empty()) {
    if (ask.line < count) {
      out.keys = {ask.editKeys.down};
    } else {
      out.say.push_back("Line " + std::to_string(ask.line) + " is the last.");
      out.askAgain = true;
    }
    return out;
  }
  if (lower == "back") {
    out.keys = ask.back;
    return out;
  }
  if (lower == "help") {
    out.say = EditHelp(ask);
    out.askAgain = true;
    return out;
  }
  const std::string_view number = lower.starts_with("go ") ? Trimmed(std::string_view(lower).substr(3)) : lower;
  if (!number.empty() && std::all_of(number.begin(), number.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
    int to = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), to);
    return GoToLine(ask, error == std::errc{} ? to : -1);
  }
  // The words alone, or go without a number, are a slip rather than the
  // line's new text.
  if (lower == "go" || lower.starts_with("go ") || lower == "find") {
    out.say.push_back(lower == "find" ? "Say find and a text, as in find DL." : "Say go and a line number, as in go 120.");
    out.askAgain = true;
    return out;
  }
  if (lower.starts_with("find ")) return FindLine(ask, Trimmed(answer.substr(5)));
  if (lower == "insert" || lower.starts_with("insert ")) {
    if (count >= ask.most) {
      out.say.push_back("The text is full: it holds " + std::to_string(ask.most) + " lines at most. Delete one first.");
      out.askAgain = true;
      return out;
    }
    out.keys = {ask.editKeys.insertLine};
    Append(out.keys, TypedIntoLine(After(line, 6)));
    return out;
  }
  if (lower == "delete") {
    out.keys = {ask.editKeys.deleteLine};
    return out;
  }
  if (lower == "type" || lower.starts_with("type ")) return ReplaceLine(ask, After(line, 4));
  for (const ScreenColumn& column : ask.columns) {
    const std::string name = Lower(column.name);
    if (lower == name) {
      const std::string value = SpokenLine(ColumnText(ask.value, column.first, column.last));
      out.say.push_back(column.name + ", columns " + std::to_string(column.first) + " to " +
                        std::to_string(column.last) + ": " + (value.empty() ? "blank" : value) + ".");
      out.askAgain = true;
      return out;
    }
    if (lower.starts_with(name + " ")) return SetColumn(ask, column, answer.substr(name.size() + 1));
  }
  for (const ScreenChoice& choice : ask.choices) {
    const std::string name = Lower(SpokenLine(choice.name));
    if (lower == name || lower == name.substr(0, name.find(' '))) {
      out.keys = choice.keys;
      return out;
    }
  }
  return ReplaceLine(ask, line);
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
    case Kind::Edit: return {LinePrompt(ask)};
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
    case Kind::Edit: return AnswerEdit(ask, line);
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
