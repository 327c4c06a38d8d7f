// The sky view (TrackingView) and the signal bars (SignalView), drawn from the satellite
// table of DashboardState straight onto the view's DC.
#pragma once

#include <windows.h>

void paintTrackingView(HDC dc);
void paintSignalView(HDC dc);
