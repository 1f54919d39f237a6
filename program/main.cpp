// The program's entry point: reads the command line and runs the interactive
// program in a terminal, in a desktop window or on a key script, a
// subcommand, or --init.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/options.h"
#include "app/working_folder.h"
#include "base/cp437.h"
#include "base/text_file.h"
#include "console/backends/headless/key_script.h"
#include "console/backends/lines/line_backend.h"
#include "console/backends/terminal/terminal_backend.h"
#include "console/backends/terminal/terminal_signals.h"
#ifdef QUIVORA_WINDOW_BUILTIN
#include "console/backends/window/window_backend.h"
#endif
#include "console/console.h"
#include "console/screen_dump.h"
#include "data/shipped_data.h"
#include "shell/startup.h"

namespace quivora {
namespace {

// The version and the licence, in the form GNU programs give them.
constexpr const char* kVersionText =
    "Quivora 1.10\n"
    "Copyright (C) 2026-2027 the Quivora III developers\n"
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";
// As a shell reports a program ended by a signal: 128 + its number (SIGTERM
// when the signal is not known).
int ExitStatusOfSignal(int sig) { return 128 + (sig > 0 ? sig : 15); }

// Messages on standard error quote what was typed (an argument, a key
// script line) with its control characters shown (ShownControls).
void Write(std::FILE* stream, const std::string& text) {
  if (stream == stderr) {
    const std::string shown = ShownControls(text);
    if (!shown.empty()) std::fwrite(shown.data(), 1, shown.size(), stream);
  } else if (!text.empty()) {
    std::fwrite(text.data(), 1, text.size(), stream);
  }
}

std::string EnvValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

CalendarDate SystemToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The wall clock in seconds since 1970 UTC. A fixed date keeps the real
// time of day, so that "now" stays on the day the run was given; a fixed
// time of day as well starts the clock there (it runs on from it).
std::int64_t ClockSeconds(const MainOptions& o) {
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  if (!o.today) return now;
  using namespace std::chrono;
  const sys_days day{year{o.today->year} / o.today->month / o.today->day};
  const std::int64_t midnight = static_cast<std::int64_t>(day.time_since_epoch().count()) * 86400;
  const std::int64_t inDay = o.utcMinute ? *o.utcMinute * 60LL : ((now % 86400) + 86400) % 86400;
  return midnight + inDay;
}

int Fail(const std::string& message) {
  Write(stderr, "quivora: " + message + "\n");
  return kExitFailure;
}

std::optional<std::string> ShippedFileText(std::string_view name) {
  for (const ShippedFile& file : ShippedFiles()) {
    if (file.name == name) return std::string(file.bytes.begin(), file.bytes.end());
  }
  return std::nullopt;
}

// The first run with no working folder anywhere sets one up where a Unix tool
// keeps its data; what was done is said once the terminal is back.
int CreateDataHome(const std::string& dir, std::string& report) {
  std::vector<std::string> copied, skipped;
  std::string error = InitWorkingFolder(dir, copied, skipped);
  if (!error.empty()) return Fail(error + "; " + kFolderHint);
  report = "quivora: set up the working folder " + dir + " with the shipped data files\n";
  return kExitOk;
}

// Output that did not reach standard output (a full disk, a closed pipe) is a
// failure, not a success.
int FinishOutput(int status) {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return status;
  const int error = errno;
  Write(stderr, std::string("quivora: cannot write to standard output: ") + std::strerror(error) + "\n");
  return kExitFailure;
}

int UsageError(const std::string& message) {
  Write(stderr, "quivora: " + message + "\nTry 'quivora --help'.\n");
  return kExitUsage;
}

int InitFolder(const std::string& dir) {
  if (FileSystemProbe().isInstalledData(dir)) return Fail(InstalledDataError(dir));
  std::vector<std::string> copied, skipped;
  std::string error = InitWorkingFolder(dir, copied, skipped);
  std::string report;
  for (const std::string& name : copied) report += "copied  " + name + "\n";
  for (const std::string& name : skipped) report += "kept    " + name + " (already there)\n";
  Write(stdout, report);
  if (!error.empty()) {
    Write(stderr, "quivora: " + error + "\n");
    return kExitFailure;
  }
  Write(stdout, "Working folder " + ShownControls(dir) + " is ready: cd there and run quivora.\n");
  return FinishOutput(kExitOk);
}

// QUIVORA_PRINTER_TIMEOUT: seconds a printer may keep the program waiting
// (decimals allowed, at most an hour); anything else keeps the default.
int PrinterTimeoutMs(const std::string& text) {
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(seconds >= 0.0 && seconds <= 3600.0)) return kPrinterTimeoutMs;
  return static_cast<int>(seconds * 1000.0);
}

// The PDF program, quivora-pdf: beside this program (a build tree, or the
// window program in libexec) or in the libexec folder (an installation).
// Empty when it is not there: PDF printers then say so when asked to print.
std::string PdfProgramPath() {
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  std::vector<std::filesystem::path> candidates = {dir / "quivora-pdf"};
#ifdef QUIVORA_WINDOW_FROM_BIN
  candidates.push_back(dir / QUIVORA_WINDOW_FROM_BIN / "quivora-pdf");
#endif
  for (const std::filesystem::path& candidate : candidates) {
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
  }
  return "";
}

// What every run of the interactive program is given, whichever back end shows it.
void ConfigureConsole(Console& console, const MainOptions& o) {
  if (o.adapter != 0) console.SetAdapterOverride(o.adapter);
  if (o.today) console.SetToday(*o.today);
  if (o.today) console.SetUtcNow(ClockSeconds(o));
  std::string printer = o.printer.empty() ? o.workDir + "/LPT1.PRN" : o.printer;
  PrinterSinkOptions sinkOptions;
  sinkOptions.timeoutMs = PrinterTimeoutMs(EnvValue("QUIVORA_PRINTER_TIMEOUT"));
  sinkOptions.stopRequested = TerminationPending;
  // Looked for only when a PDF printer is named: a run that prints codes, or
  // none, does not touch the file system for it.
  if (o.printer.rfind("pdf:", 0) == 0 || o.printer == "lp" || o.printer.rfind("lp:", 0) == 0) {
    sinkOptions.pdfProgram = PdfProgramPath();
  }
  console.SetPrinter(OpenPrinterSink(printer, std::move(sinkOptions)));
}

StartOptions MakeStartOptions(const MainOptions& o) {
  StartOptions start;
  start.monochrome = o.monochrome;
  start.workDir = o.workDir;
  // Fetching is only ever asked for: by the menu, or at start-up by this
  // variable (DEFAULTS.DAT stays the DOS version's 18 lines).
  start.fetchSolarAtStart = EnvValue("QUIVORA_FETCH_SOLAR") == "1";
  start.solarAddress = EnvValue("QUIVORA_SOLAR_URL");
  start.stopRequested = TerminationPending;
  return start;
}

// Runs the program until Exit or until the input ends; a start-up failure
// leaves its message in error.
// signalOf: the signal that asked the back end to stop.
int RunProgram(Console& console, const MainOptions& o, std::string& error, int (*signalOf)() = TerminatingSignal) {
  try {
    return RunInteractive(console, MakeStartOptions(o), error);
  } catch (const RunEnded& ended) {
    return ended.why == RunEnded::Why::Terminated ? ExitStatusOfSignal(signalOf()) : kExitOk;
  }
}

int RunInTerminal(const MainOptions& o) {
  TerminalOptions terminalOptions;
  terminalOptions.graphics = GraphicsMethodOf(std::getenv("QUIVORA_GRAPHICS"));
  terminalOptions.kittyQuery = !UnderMultiplexer(std::getenv("TERM"), std::getenv("TMUX"), std::getenv("STY"));
  terminalOptions.multiplexer = MultiplexerOf(std::getenv("TMUX"), std::getenv("STY"));
  terminalOptions.charset = CharsetOfEnvironment();
  TerminalStart start = StartTerminal(terminalOptions);
  if (!start.backend) {
    Write(stderr, "quivora: " + start.error + "\n");
    return kExitFailure;
  }
  std::string error;
  int status = kExitOk;
  {
    Console console(*start.backend);
    ConfigureConsole(console, o);
    status = RunProgram(console, o, error);
  }
  start.backend->Restore();
  if (!error.empty()) Write(stderr, "quivora: " + WithFolderHint(error) + "\n");
  return status;
}

int RunInLines(const MainOptions& o) {
  LineBackend backend(DescriptorLines(STDIN_FILENO, STDOUT_FILENO));
  std::string error;
  Console console(backend);
  ConfigureConsole(console, o);
  const int status = RunProgram(console, o, error);
  if (!error.empty()) Write(stderr, "quivora: " + WithFolderHint(error) + "\n");
  // Lines that could not be written are a failed run, not an ended one.
  if (const int lost = backend.OutputError(); lost != 0) {
    Write(stderr, std::string("quivora: cannot write to standard output: ") + std::strerror(lost) + "\n");
    return kExitFailure;
  }
  return status;
}

// A window needs window support built in and a display to open it on; both
// are checked before anything is set up.
int CheckWindow() {
#if !defined(QUIVORA_WINDOW_BUILTIN) && !defined(QUIVORA_WINDOW_BUILT)
  return Fail("this program was built without window support (SDL2), so --window cannot be used");
#else
  if (EnvValue("DISPLAY").empty() && EnvValue("WAYLAND_DISPLAY").empty()) {
    return Fail("--window needs a desktop display, and neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
  return kExitOk;
#endif
}

#ifdef QUIVORA_WINDOW_BUILTIN
int RunInWindow(const MainOptions& o, char**) {
  WindowStart start = StartWindow(WindowOptions{});
  if (!start.backend) return Fail(start.error);
  std::string error;
  int status = kExitOk;
  {
    Console console(*start.backend);
    ConfigureConsole(console, o);
    status = RunProgram(console, o, error, WindowTerminatingSignal);
  }
  start.backend.reset();  // the window goes before anything is said
  if (!error.empty()) Write(stderr, "quivora: " + WithFolderHint(error) + "\n");
  return status;
}
#else
// The window program is quivora-window, linked with the shared SDL2: it is
// run in this process's place with the same arguments, from beside this
// program (a build tree) or from its libexec folder (an installation).
int RunInWindow(const MainOptions&, char** argv) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path dir = self.parent_path();
  for (const std::filesystem::path& candidate :
       {dir / "quivora-window", dir / QUIVORA_WINDOW_FROM_BIN / "quivora-window"}) {
    if (!std::filesystem::is_regular_file(candidate, ec)) continue;
    execv(candidate.c_str(), argv);
    return Fail("cannot start " + candidate.string() + ": " + std::strerror(errno));
  }
  // Said so that a user knows what to install: the Debian package, or for a
  // build from source SDL2's development files (without them the build
  // leaves the window out).
  return Fail("the window needs the package quivora-window (or, building from source, libsdl2-dev): "
              "quivora-window is neither beside " + self.string() + " nor in " +
              (dir / QUIVORA_WINDOW_FROM_BIN).lexically_normal().string());
}
#endif

// A dump replaces a regular file safely; anything else (a device, a pipe, a
// link such as /dev/stdout) is simply written to, as it stands.
int WriteDump(const std::string& path, const std::string& text) {
  if (path.empty()) {
    Write(stdout, text);
    return FinishOutput(kExitOk);
  }
  std::error_code ec;
  std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
  std::string error;
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    bool ok = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out != nullptr) ok = std::fclose(out) == 0 && ok;
    if (!ok) error = "cannot write " + path;
  } else {
    error = WriteFileAtomic(path, text);
  }
  if (!error.empty()) {
    Write(stderr, "quivora: " + WithFolderHint(error) + "\n");
    return kExitFailure;
  }
  return kExitOk;
}

// A key script comes from a file, from a pipe (such as /dev/stdin) or, for
// "-", from standard input. Scripts are typed by people: a stream that goes
// on past a few megabytes is not one.
std::optional<std::string> ReadKeyScript(const std::string& name) {
  constexpr std::size_t kMaxScriptBytes = 4u << 20;
  if (name != "-") {
    std::error_code ec;
    if (std::filesystem::is_regular_file(name, ec)) return ReadFileBytes(name);
  }
  std::FILE* in = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
  if (in == nullptr) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0 && bytes.size() <= kMaxScriptBytes) {
    bytes.append(buffer, n);
  }
  const bool failed = std::ferror(in) != 0 || bytes.size() > kMaxScriptBytes;
  if (in != stdin) std::fclose(in);
  if (failed) return std::nullopt;
  return bytes;
}

int RunHeadless(const MainOptions& o) {
  std::optional<std::string> script = ReadKeyScript(o.keysFile);
  if (!script) {
    Write(stderr, "quivora: cannot read the key script " + o.keysFile + "\n");
    return kExitFailure;
  }
  ParsedKeyScript parsed = ParseKeyScript(*script);
  if (parsed.error) {
    return UsageError(o.keysFile + " line " + std::to_string(parsed.error->line) + ": " +
                      parsed.error->message);
  }
  HeadlessSession session(std::move(parsed.steps));
  ConfigureConsole(session.console, o);
  std::string error;
  int status = RunProgram(session.console, o, error);
  if (!error.empty()) {
    Write(stderr, "quivora: " + WithFolderHint(error) + "\n");
    return status;
  }
  int dumpStatus = WriteDump(o.dumpFile, ScreenText(session.console));
  if (dumpStatus == kExitOk && !o.dumpAttrsFile.empty()) {
    dumpStatus = WriteDump(o.dumpAttrsFile, ScreenAttrGrid(session.console).Text());
  }
  return status != kExitOk ? status : dumpStatus;
}

// Standard input, output or error closed by the caller (quivora <&-, >&-)
// is held on /dev/null opened the other way (the input for writing, the
// outputs for reading): nothing the program opens later takes its number,
// so that no pipe or file of its own is read as the input or written as the
// output, and every read or write on it still fails as on the closed one.
void HoldClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (held >= 0 && held != fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

int Main(int argc, char** argv) {
  HoldClosedStandardDescriptors();
  std::vector<std::string> args(argv + 1, argv + argc);
  Environment env{EnvValue("NO_COLOR"),    EnvValue("QUIVORA_ADAPTER"), EnvValue("QUIVORA_PRINTER"),
                  EnvValue("QUIVORA_DIR"), EnvValue("XDG_DATA_HOME"),   EnvValue("HOME"),
                  EnvValue("QUIVORA_BACKEND"), EnvValue("QUIVORA_LINES"),  EnvValue("TERM")};
  MainParse parsed = ParseMainArgs(args, env);
  if (!parsed.error.empty()) return UsageError(parsed.error);
  MainOptions& o = parsed.options;
  const WorkingFolder folder =
      ChooseWorkingFolder(FolderInputs{o.workDir, env.dir, env.dataHome, env.home}, FileSystemProbe());
  o.workDir = folder.path.empty() ? "." : folder.path;
  const bool usesFolder = o.mode == RunMode::Interactive || o.mode == RunMode::Headless ||
                          o.mode == RunMode::Subcommand;
  if (folder.installedData && usesFolder) return Fail(InstalledDataError(folder.path));
  switch (o.mode) {
    case RunMode::Help:
      Write(stdout, MainHelpText());
      return FinishOutput(kExitOk);
    case RunMode::Version:
      Write(stdout, kVersionText);
      return FinishOutput(kExitOk);
    case RunMode::Init:
      return InitFolder(o.initDir);
    case RunMode::Subcommand: {
      CliContext context{o.workDir, o.today.value_or(SystemToday()), {}, ClockSeconds(o), EnvValue("QUIVORA_SOLAR_URL"), {}};
      context.todayAtHome = !o.today;
      if (folder.source == FolderSource::None) context.builtInFile = ShippedFileText;
      // A batch's forecasts go out as they are made, not held to the end.
      context.writeOut = [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); };
      CliResult result = RunCli(o.subcommandArgs, context);
      Write(stdout, result.out);
      Write(stderr, result.err);
      return FinishOutput(result.status);
    }
    case RunMode::Headless:
      break;
    case RunMode::Interactive:
      if (o.window) {
        if (int status = CheckWindow(); status != kExitOk) return status;
      }
      break;
  }
  std::string created;
  if (folder.source == FolderSource::None) {
    if (folder.path.empty()) return Fail(std::string("no working folder: HOME is not set; ") + kFolderHint);
    if (FileSystemProbe().isInstalledData(folder.path)) return Fail(InstalledDataError(folder.path));
    // A home that does not exist is not made up: it is a mistake in HOME.
    std::error_code ec;
    if (folder.path.starts_with(env.home + "/") && !std::filesystem::is_directory(env.home, ec)) {
      return Fail("no working folder: HOME is " + env.home + ", which does not exist; " + kFolderHint);
    }
    if (int status = CreateDataHome(folder.path, created); status != kExitOk) return status;
  }
  const int status = o.mode == RunMode::Headless ? RunHeadless(o)
                     : o.lines                     ? RunInLines(o)
                     : o.window                    ? RunInWindow(o, argv)
                                                   : RunInTerminal(o);
  Write(stderr, created);
  return status;
}

}  // namespace
}  // namespace quivora

int main(int argc, char** argv) { return quivora::Main(argc, argv); }
