// Whole runs of the command line, as a script pays for them. The commands of
// one benchmark are run in turn within each iteration (interleaved), so that
// the machine's load falls on all of them alike; the counters give each
// command's time and its ratio to the floor.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Runs the command to the end in the work folder, output to /dev/null; its wall time.
double RunSeconds(const std::vector<std::string>& command) {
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
  waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return std::chrono::duration<double>(end - start).count();
}

struct Timed {
  std::string name;
  std::vector<std::string> command;
  double seconds = 0.0;
};

void RunInterleaved(benchmark::State& state, std::vector<Timed> commands) {
  for (auto _ : state) {
    for (Timed& c : commands) c.seconds += RunSeconds(c.command);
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

}  // namespace

BENCHMARK_MAIN();
