// The interactive program: start-up, the main menu loop, Exit.
#pragma once

#include <functional>
#include <string>

#include "console/console.h"

namespace quivora {

struct StartOptions {
  bool monochrome = false;  // "/B", --mono or NO_COLOR
  std::string workDir = ".";
  std::string solarAddress;    // where the space-weather products are fetched from; empty: their publisher
  bool fetchSolarAtStart = false;  // fetch them before the menu appears
  std::function<bool()> stopRequested;  // the program is being ended (a signal): downloads give up
};

// Runs the interactive program on the console until Exit. Returns the process
// exit status: 0 after Exit, 1 when a start-up file is missing or unreadable
// (the message is in error).
int RunInteractive(Console& console, const StartOptions& options, std::string& error);

}  // namespace quivora
