#pragma once
// Screen metrics for hand-laid-out pages: status bar, header bar, screen size and the
// height bands by which layouts made for the 480-point screen grow on taller phones.
// Nothing is cached: every call asks the platform again. Lengths are points (float).

// Height of the status bar's frame.
float statusBarHeight();
// 45 below system version 7, else 65 (the top 20 points lie under the status bar).
float headerBarHeight();
// Where header content starts: 0 below system version 7, else 20.
float headerBarTopOffset();
float screenHeight();
float screenWidth();
float applicationFrameHeight();
// True when the screen is strictly more than 500 points high.
bool isTallScreen();
// 88 on a screen that is not tall, else 0.
float smallScreenHeightDeficit();
// A height designed for the 480-point screen grown by the screen's band:
// below 500 unchanged, below 600 +88, below 700 +187, else +256.
float heightAdaptedToScreen(float height);
// The dial keypad's height: 225 below 600 points, 264 below 700, else 270.
float dialPadHeight();

// The leading integer of the system version text ("6.1.3" gives 6; no digits give 0).
int systemMajorVersion();
