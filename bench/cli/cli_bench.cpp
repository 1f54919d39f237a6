// Whole runs of the command line, as a script pays for them. The commands of
// one benchmark are run in turn within each iteration (interleaved), so that
// the machine's load falls on all of them alike; the counters give each
// command's time and its ratio to the floor.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A working folder made by the program itself, once.
const std::string& WorkFolder() {
  static const std::string dir = [] {
    std::string pattern = (fs::temp_directory_path() / "quivora-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    const std::string folder = pattern + "/work";
    const std::string command = std::string(QUIVORA_PROGRAM) + " --init " + folder + " >/dev/null";
    if (std::system(command.c_str()) != 0) std::abort();
    return folder;
  }();
  return dir;
}

// Runs the command to the end in the work folder, output to /dev/null; its
// wall time, and its peak resident memory in KB in peakKb when given.
double RunSeconds(const std::vector<std::string>& command, long* peakKb = nullptr) {
  std::vector<std::string> words = command;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, WorkFolder().c_str());
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (peakKb != nullptr) *peakKb = std::max(*peakKb, usage.ru_maxrss);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return std::chrono::duration<double>(end - start).count();
}

struct Timed {
  std::string name;
  std::vector<std::string> command;
  double seconds = 0.0;
  long peakKb = 0;
};

void RunInterleaved(benchmark::State& state, std::vector<Timed> commands) {
  for (auto _ : state) {
    for (Timed& c : commands) c.seconds += RunSeconds(c.command, &c.peakKb);
  }
  const double runs = static_cast<double>(state.iterations());
  for (const Timed& c : commands) {
    state.counters[c.name + "_ms"] = c.seconds / runs * 1e3;
    if (&c != &commands.front()) state.counters[c.name + "_per_" + commands.front().name] = c.seconds / commands.front().seconds;
  }
}

// A csv forecast to one call sign against `true` and a static program.
void BM_CsvRunAgainstTrue(benchmark::State& state) {
  RunInterleaved(state, {{"true", {"/bin/true"}},
                         {"hello", {HELLO_PROGRAM}},
                         {"csv", {QUIVORA_PROGRAM, "forecast", "--to", "DL1ABC", "--format", "csv"}},
                         {"json", {QUIVORA_PROGRAM, "forecast", "--to", "DL1ABC", "--format", "json"}}});
}
BENCHMARK(BM_CsvRunAgainstTrue)->Unit(benchmark::kMillisecond)->Iterations(200);

// The whole database in one run against one target.
void BM_AllTargetsAgainstOne(benchmark::State& state) {
  RunInterleaved(state, {{"one", {QUIVORA_PROGRAM, "forecast", "--to", "DL1ABC", "--format", "csv"}},
                         {"all", {QUIVORA_PROGRAM, "forecast", "--all", "--format", "csv"}}});
}
BENCHMARK(BM_AllTargetsAgainstOne)->Unit(benchmark::kMillisecond)->Iterations(50);

// The whole database against one target in every format, each pair
// interleaved with the others; the budgets: within 5x in grid and table, 8x
// in json, json's peak memory at most 16 MB.
void BM_AllTargetsEveryFormat(benchmark::State& state) {
  std::vector<Timed> commands;
  for (const char* format : {"csv", "grid", "table", "json"}) {
    commands.push_back({std::string(format) + "_one", {QUIVORA_PROGRAM, "forecast", "--to", "DL1ABC", "--format", format}});
    commands.push_back({std::string(format) + "_all", {QUIVORA_PROGRAM, "forecast", "--all", "--format", format}});
  }
  for (auto _ : state) {
    for (Timed& c : commands) c.seconds += RunSeconds(c.command, &c.peakKb);
  }
  for (std::size_t i = 0; i + 1 < commands.size(); i += 2) {
    const std::string format = commands[i].name.substr(0, commands[i].name.find('_'));
    state.counters[format + "_all_per_one"] = commands[i + 1].seconds / commands[i].seconds;
    state.counters[format + "_all_peak_MB"] = static_cast<double>(commands[i + 1].peakKb) / 1024.0;
  }
}
BENCHMARK(BM_AllTargetsEveryFormat)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
