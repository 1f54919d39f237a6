// The title screen drawn once at start-up; it stays as the menu's backdrop.
#pragma once

#include "console/console.h"

namespace quivora {

void DrawAboutScreen(Console& console);

// The maker's notice line written on row 24 (80 characters).
extern const char kNoticeLine[];
// The notice line in words, without the full screen's keys.
extern const char kNoticeWords[];

}  // namespace quivora
