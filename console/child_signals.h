// A program this one starts (lp, the PDF writer, the downloader) begins
// with every signal at its default and none blocked: the handlers and the
// mask of a full-screen program are not its own.
#pragma once

#include <signal.h>
#include <spawn.h>

namespace quivora {

// flags: further POSIX_SPAWN_* flags the caller sets up itself.
inline void SpawnWithDefaultSignals(posix_spawnattr_t& attributes, short flags = 0) {
  sigset_t all;
  sigfillset(&all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | flags));
}

}  // namespace quivora
