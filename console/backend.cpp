/*
 * Gives back ends that don't override them a real clock and real pauses.
 */
#include "console/backend.h"

#include <chrono>
#include <thread>

namespace quivora {

std::int64_t Backend::NowMs() {
  using namespace std::chrono;
  // The epoch is arbitrary, so only differences mean anything.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Backend::SleepMs(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace quivora
