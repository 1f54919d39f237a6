// Where the PC's picture goes in a window: each picture pixel becomes a block
// of whole window pixels (sharp, all alike), as large as the window allows and
// as near the monitor's 4:3 shape as whole numbers come; the rest is black.
// Pure arithmetic, shared by the window back end and its tests.
#pragma once

namespace quivora {

struct PictureFit {
  int scaleX = 1;  // window pixels per picture pixel, across
  int scaleY = 1;  // and down
  int left = 0;    // the picture's top-left corner in the window
  int top = 0;
  int width = 0;   // its size in window pixels
  int height = 0;
};

// The fit of a picture into a window. A window smaller than the picture
// shows it at its own size from the top left, cut off.
PictureFit FitPicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight);

// The picture pixel under a window pixel, held to the picture's edges.
void PicturePixelAt(const PictureFit& fit, int pictureWidth, int pictureHeight, int windowX, int windowY,
                    int& x, int& y);

}  // namespace quivora
