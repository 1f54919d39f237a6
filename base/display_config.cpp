#include "base/display_config.h"

namespace quivora {

bool AdapterHasColour(int displayCode) { return displayCode == 3 || displayCode == 5 || displayCode == 7; }

DisplayConfig MakeDisplayConfig(int displayCode, bool forceMono, int mousePresent) {
  DisplayConfig config;
  config.displayCode = static_cast<std::int16_t>(forceMono ? 2 : displayCode);
  config.mousePresent = static_cast<std::int16_t>(mousePresent);
  if (AdapterHasColour(config.displayCode)) {
    config.menuBarColor = 48;
    config.frameColor = 49;
    config.itemColor = 48;
    config.disabledItemColor = 52;
    config.highlightColor = 31;
    config.desktopColor = 30;
  } else {
    config.menuBarColor = 112;
    config.frameColor = 112;
    config.itemColor = 112;
    config.disabledItemColor = 112;
    config.highlightColor = 15;
    config.desktopColor = 7;
  }
  return config;
}

}  // namespace quivora
