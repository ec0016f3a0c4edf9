// The "PATH AND SHOWER DATA TO:" block of the transmit screen (rows 11 to 17), and the
// present-moment figures it shows.
#pragma once

// For the shower active today (the date windows may replace the selection) and the present
// half hour: radiantAzimuthNowDeg, radiantElevationNowDeg and pathEfficiencyPct. Nothing is
// computed while no shower is selected.
void computePresentMoment();

// Refreshes the block for hisCall and hisLocator: another call than at the last refresh
// drops its locator, period number and sked line; without a locator the call's prefix gives
// the default one, and a prefix with none leaves the screen as it was.
void showPathAndShower();
