// Where the desktop program puts things on its 800 x 600 face. The lower dashboard picture
// is copied to y = 301 of the window, so its own coordinates are the window's less that.
// Everything here must agree with the program's painting code, which draws the live values
// (needles, readouts, LED frames, buttons) over these pictures.
#pragma once

namespace skingen::layout {

struct Box {
    int left, top, right, bottom;
    int width() const
    {
        return right - left;
    }
    int height() const
    {
        return bottom - top;
    }
    double centreX() const
    {
        return (left + right) / 2.0;
    }
    double centreY() const
    {
        return (top + bottom) / 2.0;
    }
};

constexpr int kDashboardTop = 301;
constexpr int kDashboardWidth = 800;
constexpr int kDashboardHeight = 299;

constexpr Box inDashboard(Box windowBox)
{
    return Box{windowBox.left, windowBox.top - kDashboardTop, windowBox.right,
               windowBox.bottom - kDashboardTop};
}

// Top strip of the window (light background brush RGB(230,232,237)).
constexpr int kStripRed = 230, kStripGreen = 232, kStripBlue = 237;

// Readouts drawn in yellow on the dashboard.
constexpr Box kLatitudeBox = inDashboard({634, 357, 710, 382});
constexpr Box kLongitudeBox = inDashboard({634, 392, 710, 417});
constexpr Box kDateBox = inDashboard({634, 427, 710, 452});
constexpr Box kTimeBox = inDashboard({634, 461, 710, 486});
// Readouts drawn in black.
constexpr Box kPortNameBox = inDashboard({510, 427, 543, 446});
constexpr Box kBaudRateBox = inDashboard({509, 481, 578, 500});
// The receiver's status line and the time to first fix, under the baud rate.
constexpr Box kReceiverStatusBox = inDashboard({480, 506, 586, 540});
constexpr Box kTtffBox = inDashboard({480, 546, 586, 590});
// Fix type, counts, altitude and dilution of precision, under HW Reset.
constexpr Box kQualityBox = inDashboard({604, 548, 786, 586});
constexpr Box kSpeedNumberBox = inDashboard({113, 466, 169, 489});
constexpr Box kCourseNumberBox = inDashboard({341, 466, 397, 489});

// Lamps: the program copies 20 x 20 LED frames and a 13 x 26 fix lamp onto these places.
constexpr Box kDataLed = inDashboard({486, 358, 506, 378});
constexpr Box kComLed = inDashboard({486, 409, 506, 429});
constexpr Box kThirdLed = inDashboard({486, 459, 506, 479});
constexpr Box kFixLamp = inDashboard({258, 335, 271, 361});
constexpr int kLedSize = 20;
constexpr int kFixLampWidth = 13;
constexpr int kFixLampHeight = 26;

// Gauges: needles of radius 68 turn about these centres.
constexpr double kSpeedCentreX = 140, kSpeedCentreY = 438 - kDashboardTop;
constexpr double kCourseCentreX = 368, kCourseCentreY = 438 - kDashboardTop;
constexpr double kGaugeRadius = 82;
constexpr int kSpeedFullScale = 210;

// Buttons that sit on the dashboard picture (window coordinates).
constexpr Box kSetClockButton = inDashboard({749, 463, 769, 482});
constexpr Box kHwResetButton = inDashboard({637, 512, 665, 540});

// Buttons on the top strip (window coordinates; the strip is a flat colour).
constexpr int kMainButtonWidth = 86, kMainButtonHeight = 24;
constexpr int kCaptionButtonWidth = 22, kCaptionButtonHeight = 24;

// Sky view: the zenith and the squeeze of the tilted disc.
constexpr double kZenithX = 203, kZenithY = 100;
constexpr double kHorizonRadius = 155;
constexpr double kNorthSqueeze = 0.20000000298023224;  // single-precision 0.2, as the program uses
constexpr double kSouthSqueeze = 0.5;
constexpr int kTrackingWidth = 398, kTrackingHeight = 265;
constexpr int kMarkerWidth = 40, kMarkerHeight = 24;

// Signal view: log list and its pause button, bars standing on label boxes.
constexpr int kSignalWidth = 402, kSignalHeight = 265;
constexpr Box kLogList = {9, 21, 9 + 377, 21 + 90};
constexpr Box kPauseButton = {11, 5, 11 + 17, 5 + 16};
constexpr int kBarLabelLefts[12] = {23, 53, 82, 112, 142, 172, 201, 231, 261, 291, 320, 350};
constexpr int kBarLabelTop = 233, kBarLabelBottom = 250, kBarWidth = 24, kBarHeight = 74;
constexpr int kFullBarSnr = 50;

}  // namespace skingen::layout
