// A batch of forecasts shared out among threads: a whole-database run is
// worth the threads, a handful of targets is done sooner without them.
#pragma once

#include <cstddef>
#include <functional>

namespace quivora {

// The count of parts a batch of count targets is shared out in: several when
// there are enough to pay for starting threads (a whole-database run).
std::size_t PartsOf(std::size_t count);

// Works 0 .. count - 1 in blocks of about blockSize: each block shared out in
// `parts` consecutive ranges, work(part, first, end), the first part on this
// thread and the others on threads that live for the whole run (each
// allocating from a heap of its own, the C library's arenas, so that no
// allocation waits for another thread's). Once a block is done, written()
// runs on this thread before the next block is begun; it returns false to
// stop there. So a batch of any length holds one block's results at most.
void ForEachBlock(std::size_t count, std::size_t parts, std::size_t blockSize,
                  const std::function<void(std::size_t part, std::size_t first, std::size_t end)>& work,
                  const std::function<bool()>& written);

}  // namespace quivora
