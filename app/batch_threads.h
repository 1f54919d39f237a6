// A batch of forecasts shared out among threads: a whole-database run is
// worth the threads, a handful of targets is done sooner without them.
#pragma once

#include <cstddef>
#include <functional>

namespace quivora {

// The count of parts a batch of count targets is shared out in: several when
// there are enough to pay for starting threads (a whole-database run).
std::size_t PartsOf(std::size_t count);

// Runs work(part, first, end) for `parts` consecutive ranges of 0 .. count - 1,
// the first here and the others on threads of their own; returns when all are done.
void ForEachPart(std::size_t count, std::size_t parts,
                 const std::function<void(std::size_t, std::size_t, std::size_t)>& work);

}  // namespace quivora
