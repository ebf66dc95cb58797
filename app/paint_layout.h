// Where everything of "PaintScene" goes, in reference pixels of its interface (1280 x 720 on
// landscape screens, 700 x 1120 on portrait ones; see UiScale with portraitLayout):
//
//   landscape                          portrait
//   +------------------------------+   +----------------+
//   | top bar: history, sizes, ... |   | top bar        |
//   +----+-------+-----------------+   +----------------+
//   |tool| panel |                 |   |     board      |
//   |col.|       |      board      |   +----------------+
//   |    |       |                 |   |   tool row     |
//   +----+-------+-----------------+   |   size row     |
//                                      |   panel        |
//                                      +----------------+
// The board takes what the controls leave, keeping the picture's aspect ratio.
#pragma once

#include "platform/math.h"

namespace app::paint_layout {

inline constexpr float kMargin = 12;
inline constexpr float kBar = 88;  // the top bar's height
inline constexpr float kBarButton = 64;
inline constexpr float kTool = 64;  // tool buttons
inline constexpr float kToolPitch = 72;
inline constexpr float kStrip = 80;  // the tool column's width (the tool row's height)
inline constexpr int kTools = 8;
inline constexpr float kItem = 56;  // swatches, brush sizes, stickers, patterns
inline constexpr float kItemPitch = 64;
inline constexpr float kPad = 12;  // inside panels
inline constexpr int kPanelColumnsLandscape = 2;
inline constexpr int kPanelColumnsPortrait = 8;
inline constexpr float kIndicator = 64;
inline constexpr int kBrushSizes = 6;
// The size row: the colour indicator, then the brush sizes.
inline constexpr float kSizeRowWidth = 8 + kIndicator + 20 + kBrushSizes * kItemPitch - 8 + 8;
inline constexpr float kSizeRowHeight = 72;
inline constexpr float kDotSmallest = 10, kDotLargest = 36;  // the brush-size dots, evenly between
inline constexpr float kStripLength = 8 + kTools * kToolPitch - 8 + 8;
inline constexpr float kPanelWidthLandscape = 2 * kPad + kPanelColumnsLandscape * kItemPitch - 8;
inline constexpr float kRowGap = 12;
// Portrait: the tool row, the size row and a two-row panel beneath the board.
inline constexpr float kPortraitPanelHeight = 2 * kPad + 2 * kItemPitch - 8;
inline constexpr float kPortraitRows = kStrip + kRowGap + kSizeRowHeight + kRowGap + kPortraitPanelHeight;
inline constexpr float kBoardGap = 16;
inline constexpr float kPortraitSide =
    4;  // between the board and the screen's sides, portrait  // between the board and the rows beneath it

inline bool Portrait(int screenW, int screenH) { return screenW < screenH; }

// Size of a panel showing `count` items in `columns` columns.
platform::Vec2 PanelSize(int count, int columns);

// The rectangle the board may use, in screen pixels.
platform::Rect BoardArea(int screenW, int screenH);

}  // namespace app::paint_layout
