// Runs the built program as a user would: arguments, an environment, a
// working folder; captures standard output, standard error and exit status.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace quivora::test {

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

inline std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteWhole(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string BinaryPath() {
  const char* path = std::getenv("QUIVORA_BINARY");
  return path != nullptr ? path : "";
}

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quivora-cli-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) != nullptr ? pattern : "";
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs the program in cwd with args. Standard input is /dev/null. extraEnv
// entries ("NAME=value") are added to the test's environment; names listed in
// unsetEnv are removed from it.
// stdoutPath, when given, receives standard output instead (result.out stays empty).
inline RunResult RunQuivora(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                            const std::vector<std::string>& extraEnv = {},
                            const std::vector<std::string>& unsetEnv = {"NO_COLOR", "QUIVORA_ADAPTER", "QUIVORA_DIR", "XDG_DATA_HOME",
                                                                        "QUIVORA_PRINTER"},
                            const std::filesystem::path& stdoutPath = {}) {
  RunResult result;
  TempDir capture;
  std::filesystem::path outPath = stdoutPath.empty() ? capture.path() / "out" : stdoutPath;
  std::filesystem::path errPath = capture.path() / "err";
  std::string binary = BinaryPath();

  std::vector<std::string> argStore{binary};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStore;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    bool drop = false;
    for (const std::string& name : unsetEnv) drop = drop || entry.rfind(name + "=", 0) == 0;
    if (!drop) envStore.push_back(entry);
  }
  envStore.insert(envStore.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp;
  for (std::string& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = 0;
  int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    result.err = "could not start " + binary;
    return result;
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  if (stdoutPath.empty()) result.out = ReadWhole(outPath);
  result.err = ReadWhole(errPath);
  return result;
}

// The program with its standard output going to a file or device (such as /dev/full).
inline RunResult RunQuivoraTo(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                              const std::filesystem::path& stdoutPath) {
  return RunQuivora(args, cwd, {}, {"NO_COLOR", "QUIVORA_ADAPTER", "QUIVORA_DIR", "XDG_DATA_HOME", "QUIVORA_PRINTER"},
                    stdoutPath);
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace quivora::test
