#pragma once
// The text of the download progress displays: "Downloading <chapter> (<size>)".

#include <string>

#include "platform/ui/UILabel.h"

// "-- kB" for 0, whole kB below 1024 kB, else whole MB.
std::string downloadSizeText(int bytes);
std::string downloadProgressText(int surah, int bytes);
// A display's label shrinks its text to fit its width, down to a size still read with ease; past
// that, showDownloadProgressText's name gives way.
void letDownloadTextFit(UILabel& label);
// The text on a display's label, its chapter name the part that gives way where the label is too
// narrow for the whole text even at its smallest size: the size always shows.
void showDownloadProgressText(UILabel& label, int surah, int bytes);
