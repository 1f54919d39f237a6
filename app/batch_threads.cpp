#include "app/batch_threads.h"

#include <algorithm>
#include <barrier>
#include <thread>
#include <vector>

namespace quivora {

std::size_t PartsOf(std::size_t count) {
  constexpr std::size_t kPerThread = 64;  // fewer are done sooner than a thread starts
  constexpr std::size_t kMostThreads = 8;
  return std::max<std::size_t>(1, std::min({static_cast<std::size_t>(std::thread::hardware_concurrency()),
                                             kMostThreads, count / kPerThread}));
}

void ForEachBlock(std::size_t count, std::size_t parts, std::size_t blockSize,
                  const std::function<void(std::size_t part, std::size_t first, std::size_t end)>& work,
                  const std::function<bool()>& written) {
  const std::size_t blocks = (count + blockSize - 1) / blockSize;
  // The part's share of the block: blocks and parts as even as whole items allow.
  const auto share = [&](std::size_t block, std::size_t part) {
    const std::size_t from = count * block / blocks;
    const std::size_t size = count * (block + 1) / blocks - from;
    work(part, from + size * part / parts, from + size * (part + 1) / parts);
  };
  // The helpers work a block while this thread works its own share; this
  // thread then writes the block, and the helpers go on to the next.
  std::barrier computed(static_cast<std::ptrdiff_t>(parts));
  std::barrier released(static_cast<std::ptrdiff_t>(parts));
  bool stop = false;
  std::vector<std::jthread> helpers;
  for (std::size_t part = 1; part < parts; ++part) {
    helpers.emplace_back([&, part] {
      for (std::size_t block = 0; block < blocks; ++block) {
        share(block, part);
        computed.arrive_and_wait();
        released.arrive_and_wait();
        if (stop) return;
      }
    });
  }
  for (std::size_t block = 0; block < blocks; ++block) {
    share(block, 0);
    computed.arrive_and_wait();
    stop = !written();
    released.arrive_and_wait();
    if (stop) return;
  }
}

}  // namespace quivora
