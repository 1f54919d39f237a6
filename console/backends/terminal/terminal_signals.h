// Process-wide signal handling for the terminal back end. Signal handlers can
// reach only static storage, so the state they need (the terminal's saved
// settings and the precomputed bytes that undo every mode) lives here, owned
// by at most one back end at a time.
//
// Termination signals (TERM, HUP, QUIT, INT) only set a flag; WINCH and CONT
// set flags too. SIGTSTP restores the terminal, stops, and flags a return.
// Crash signals restore the terminal and re-raise with the default action.
#pragma once

#include <string_view>

#include <termios.h>

namespace quivora {

enum class SignalFlag { Terminate, Resized, Continued };

// Takes ownership of the process's handlers. wakeFd is written one byte on
// every flagged signal so a poll() wakes. False if another owner holds them.
bool InstallTerminalSignals(int inFd, int outFd, const termios& saved, int wakeFd);

// The bytes that undo every mode now in force (written by the handlers).
void SetTerminalResetBytes(std::string_view bytes);

// Put back the handlers that were there before Install.
void RemoveTerminalSignals();

// Ctrl+C and Ctrl+Z reach the program as keys (raw input); Ctrl+Z stops it
// as the terminal's suspend character would: the terminal restored, the
// process stopped, and on SIGCONT the Continued flag set.
void SuspendProcess();

// Reads and clears a flag.
bool TakeSignalFlag(SignalFlag flag);

// True while a termination signal waits to be taken (the flag stays set).
bool TerminationPending();

// The signal that last asked the program to stop (0 when none did).
int TerminatingSignal();

}  // namespace quivora
