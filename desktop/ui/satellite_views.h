// The sky view (TrackingView) and the signal bars (SignalView), drawn from the satellite
// table of DashboardState through an off-screen buffer, and the sky view's satellite tips.
#pragma once

#include <windows.h>

void paintTrackingView(HDC dc);
// The satellites shown are old (by the readouts' rule, kStaleAfterMs): the views
// draw them grey instead of in their used / tracked / no-signal colours.
bool satelliteViewsStale();
void paintSignalView(HDC dc);

// Brings the sky view's satellite tips in line with the satellite table: one tip over
// each marker, none for a satellite that left. Called when the table changes, never
// from a paint.
void updateSatelliteToolTips();
