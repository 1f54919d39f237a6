#include "console/backends/window/picture_fit.h"

#include <algorithm>

namespace quivora {

PictureFit FitPicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight) {
  PictureFit best;
  if (pictureWidth <= 0 || pictureHeight <= 0) return best;
  // Each pair of whole factors that fits is worth its area, less the more its
  // shape strays from 4:3 (the ratio of the shorter to the longer aspect,
  // squared): 640 x 350 in 1280 x 800 shows at 2 x 2, in 1920 x 1080 at 2 x 3.
  double bestScore = -1.0;
  for (int sx = 1; sx * pictureWidth <= windowWidth; ++sx) {
    for (int sy = 1; sy * pictureHeight <= windowHeight; ++sy) {
      const double w = static_cast<double>(sx * pictureWidth);
      const double h = static_cast<double>(sy * pictureHeight);
      const double aspect = w / h;
      const double match = std::min(aspect, 4.0 / 3.0) / std::max(aspect, 4.0 / 3.0);
      const double score = w * h * match * match;
      if (score > bestScore) {
        bestScore = score;
        best.scaleX = sx;
        best.scaleY = sy;
      }
    }
  }
  best.width = best.scaleX * pictureWidth;
  best.height = best.scaleY * pictureHeight;
  best.left = std::max(0, (windowWidth - best.width) / 2);
  best.top = std::max(0, (windowHeight - best.height) / 2);
  return best;
}

void PicturePixelAt(const PictureFit& fit, int pictureWidth, int pictureHeight, int windowX, int windowY,
                    int& x, int& y) {
  x = std::clamp((windowX - fit.left) / fit.scaleX, 0, std::max(0, pictureWidth - 1));
  y = std::clamp((windowY - fit.top) / fit.scaleY, 0, std::max(0, pictureHeight - 1));
}

}  // namespace quivora
