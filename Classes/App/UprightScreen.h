#pragma once
// Screens that stand upright only (on the phone: the tips, the update notice, the post screen,
// About). Presented over a turned interface they turn it upright at once as they appear; when
// they go, the screens beneath turn back with the device.

class UIViewController;

// Turns the interface upright, at once, when `screen` refuses the way it lies now.
void turnUprightIfRefused(UIViewController& screen);
