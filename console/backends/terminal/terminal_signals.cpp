#include "console/backends/terminal/terminal_signals.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace quivora {

namespace {

// Every signal whose default action ends the program is caught, so that none
// leaves the terminal in raw mode on the alternate screen: those a user or the
// system sends to stop the program end it calmly at the next poll; the others
// restore the terminal at once and take their default action. The stopping
// ones do not restart an interrupted call: a call blocked on a printer or a
// stalled terminal returns, so the program can see the flag and end.
constexpr std::array<int, 11> kTerminateSignals = {SIGTERM, SIGHUP,   SIGQUIT, SIGINT,
                                                   SIGUSR1, SIGUSR2,  SIGALRM, SIGVTALRM,
                                                   SIGPROF, SIGXCPU,  SIGXFSZ};
constexpr std::array<int, 8> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE,  SIGILL,
                                              SIGABRT, SIGPIPE, SIGTRAP, SIGSYS};
constexpr std::size_t kResetCapacity = 512;

// The one copy of what the handlers need (see the header for why it is static).
struct HandlerState {
  bool installed = false;
  int inFd = -1;
  int outFd = -1;
  int wakeFd = -1;
  termios saved{};
  char reset[kResetCapacity] = {};
  volatile std::sig_atomic_t resetLength = 0;
  volatile std::sig_atomic_t terminate = 0;
  volatile std::sig_atomic_t terminatingSignal = 0;
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t continued = 0;
  struct sigaction previous[NSIG] = {};
};
HandlerState state;

void Wake() {
  if (state.wakeFd < 0) return;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(state.wakeFd, &byte, 1);
}

void RestoreFromHandler() {
  const std::sig_atomic_t length = state.resetLength;
  if (length > 0) {
    [[maybe_unused]] const ssize_t n = write(state.outFd, state.reset, static_cast<std::size_t>(length));
  }
  tcsetattr(state.inFd, TCSANOW, &state.saved);
}

void OnTerminate(int sig) {
  state.terminatingSignal = sig;
  state.terminate = 1;
  Wake();
}

void OnResize(int) {
  state.resized = 1;
  Wake();
}

void OnContinue(int) {
  state.continued = 1;
  Wake();
}

void OnStop(int) {
  const int savedErrno = errno;
  RestoreFromHandler();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &dfl, &ours);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  sigaction(SIGTSTP, &ours, nullptr);
  state.continued = 1;
  Wake();
  errno = savedErrno;
}

void OnCrash(int sig) {
  RestoreFromHandler();
  // SA_RESETHAND put the default action back; SA_NODEFER lets it act now.
  raise(sig);
}

void Install(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, &state.previous[sig]);
}

}  // namespace

bool InstallTerminalSignals(int inFd, int outFd, const termios& saved, int wakeFd) {
  if (state.installed) return false;
  state.inFd = inFd;
  state.outFd = outFd;
  state.wakeFd = wakeFd;
  state.saved = saved;
  state.resetLength = 0;
  state.terminate = 0;
  state.resized = 0;
  state.continued = 0;
  for (int sig : kTerminateSignals) Install(sig, OnTerminate, 0);
  for (int sig : kCrashSignals) Install(sig, OnCrash, SA_RESETHAND | SA_NODEFER);
  Install(SIGWINCH, OnResize, SA_RESTART);
  Install(SIGCONT, OnContinue, SA_RESTART);
  Install(SIGTSTP, OnStop, SA_RESTART);
  state.installed = true;
  return true;
}

void SetTerminalResetBytes(std::string_view bytes) {
  const std::size_t length = bytes.size() < kResetCapacity ? bytes.size() : kResetCapacity;
  state.resetLength = 0;  // a handler running meanwhile writes nothing half-made
  std::memcpy(state.reset, bytes.data(), length);
  state.resetLength = static_cast<std::sig_atomic_t>(length);
}

void RemoveTerminalSignals() {
  if (!state.installed) return;
  for (int sig : kTerminateSignals) sigaction(sig, &state.previous[sig], nullptr);
  for (int sig : kCrashSignals) sigaction(sig, &state.previous[sig], nullptr);
  for (int sig : {SIGWINCH, SIGCONT, SIGTSTP}) sigaction(sig, &state.previous[sig], nullptr);
  state.resetLength = 0;
  state.wakeFd = -1;
  state.installed = false;
}

void SuspendProcess() {
  if (state.installed) raise(SIGTSTP);
}

int TerminatingSignal() { return state.terminatingSignal; }

bool TerminationPending() { return state.terminate != 0; }

bool TakeSignalFlag(SignalFlag flag) {
  volatile std::sig_atomic_t* slot = flag == SignalFlag::Terminate ? &state.terminate
                                     : flag == SignalFlag::Resized ? &state.resized
                                                                   : &state.continued;
  if (*slot == 0) return false;
  *slot = 0;
  return true;
}

}  // namespace quivora
