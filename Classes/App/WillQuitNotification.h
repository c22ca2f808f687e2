#pragma once
// Posted as the program ends, whatever ends it (the window closed, a signal, a script's quit),
// while the databases and the settings are still open: screens holding what the user typed or
// where they stood keep it now.
inline constexpr const char* kWillQuitNotification = "LumenoWillQuit";
