#include "app/batch_threads.h"

#include <malloc.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace quivora {

std::size_t PartsOf(std::size_t count) {
  constexpr std::size_t kPerThread = 64;  // fewer are done sooner than a thread starts
  constexpr std::size_t kMostThreads = 8;
  return std::max<std::size_t>(1, std::min({static_cast<std::size_t>(std::thread::hardware_concurrency()),
                                             kMostThreads, count / kPerThread}));
}

void ForEachPart(std::size_t count, std::size_t parts,
                 const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
  const auto run = [&](std::size_t part) { work(part, count * part / parts, count * (part + 1) / parts); };
  if (parts == 1) {
    run(0);
    return;
  }
  // One heap for all: a heap of each thread's own would be fresh pages to fault in.
  mallopt(M_ARENA_MAX, 1);
  std::vector<std::jthread> helpers;
  for (std::size_t part = 1; part < parts; ++part) helpers.emplace_back(run, part);
  run(0);
}

}  // namespace quivora
