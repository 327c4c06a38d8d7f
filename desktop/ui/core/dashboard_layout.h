// Fixed areas of the 800 x 600 main window and its child views, in client pixels.
// Each main-window area is also what is invalidated when its value changes.
#pragma once

struct PixelRect {
    int left;
    int top;
    int right;
    int bottom;
};

constexpr int kMainWidth = 800;
constexpr int kMainHeight = 600;

constexpr PixelRect kTopStripRect{0, 0, 800, 36};
constexpr PixelRect kVersionRect{258, 8, 344, 32};
// Latitude first, as maps and people write a position.
constexpr PixelRect kLatitudeRect{634, 357, 710, 382};
constexpr PixelRect kLongitudeRect{634, 392, 710, 417};
constexpr PixelRect kDateRect{634, 427, 710, 452};
constexpr PixelRect kTimeRect{634, 461, 710, 486};
// Beside the time: "UTC" or "local".
constexpr PixelRect kTimeZoneRect{711, 461, 748, 486};
// Beside the date: "PC" while the receiver has sent no date and the PC's stands in.
constexpr PixelRect kDateSourceRect{711, 427, 748, 452};
constexpr PixelRect kPortNameRect{510, 427, 543, 446};
constexpr PixelRect kBaudRateRect{509, 481, 578, 500};
constexpr PixelRect kFixIndicatorRect{258, 335, 270, 360};
constexpr PixelRect kDataLedRect{486, 358, 506, 378};
constexpr PixelRect kComLedRect{486, 409, 506, 429};
constexpr PixelRect kThirdLedRect{486, 459, 506, 479};
constexpr PixelRect kSpeedGaugeRect{58, 356, 222, 520};
constexpr PixelRect kCourseGaugeRect{286, 356, 450, 520};
constexpr PixelRect kSpeedNumberRect{113, 466, 169, 489};
constexpr PixelRect kCourseNumberRect{341, 466, 397, 489};
constexpr PixelRect kSpeedHubRect{133, 431, 147, 445};
constexpr PixelRect kCourseHubRect{361, 431, 375, 445};
// Where a click opens the port dialog (each lamp's label and readout) or switches the
// time between local and UTC (the date, the time and its zone label).
constexpr PixelRect kPortReadoutArea{508, 400, 588, 450};
constexpr PixelRect kBaudReadoutArea{508, 452, 588, 502};
constexpr PixelRect kTimeReadoutArea{634, 427, 748, 486};
// Under the baud rate: what the receiver is doing, and the time to first fix.
constexpr PixelRect kReceiverStatusRect{480, 506, 586, 540};
constexpr PixelRect kTtffRect{480, 546, 586, 590};  // two lines: "Cold start: first fix ..."
// Under HW Reset: fix type, satellites used / in view, altitude; dilution of precision.
constexpr PixelRect kFixLineRect{604, 548, 786, 566};
constexpr PixelRect kDopLineRect{604, 568, 786, 586};

// Where the artwork goes.
constexpr int kTitleX = 10, kTitleY = 3, kTitleWidth = 248, kTitleHeight = 32;
constexpr int kLowerArtY = 301, kLowerArtHeight = 299;
constexpr int kLedSize = 20;
constexpr int kFixIndicatorX = 258, kFixIndicatorY = 335, kFixIndicatorWidth = 13,
              kFixIndicatorHeight = 26;

// Child views.
constexpr PixelRect kTrackingViewPlace{0, 35, 398, 265};  // left, top, width, height
constexpr PixelRect kSignalViewPlace{399, 35, 402, 265};
constexpr PixelRect kSentenceLogPlace{9, 21, 377, 90};
constexpr PixelRect kPauseButtonPlace{11, 5, 17, 16};
constexpr int kSkyMarkerWidth = 40, kSkyMarkerHeight = 24;

// The newest lines the sentence log keeps; older ones are dropped so a long session does
// not grow the list without bound.
constexpr int kSentenceLogLimit = 1000;
