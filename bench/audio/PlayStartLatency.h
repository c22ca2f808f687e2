#pragma once
// How soon the reading screen's Play is heard through a real sound server: a private PulseAudio
// whose null sink's monitor is listened to, beside paplay of the same clip through the same
// server in the same run.

#include <functional>
#include <string>

class LumenoSDKAppDelegate;
class SurahViewController;

struct PlayStartLatency {
    double playMs = 0;     // Play on the reader's output, opened as the reader started
    double openingMs = 0;  // Play that opens the output itself
    double paplayMs = 0;   // paplay of the clip, from its start, beside the reader's output
    // Until the clip's head is heard at its own level (through the reader's fade-in): Play of
    // the clip installed as the default reciter's continuous audio, and paplay of it.
    double audibleMs = 0;       // at the chapter's top, which sounds at once
    double fadedAudibleMs = 0;  // at its first verse, which fades in
    double paplayAudibleMs = 0;
};

// Median figures over a few rounds; false with `why` when the server or a player failed.
// `open` shows the chapter on the screen with its first verse selected.
bool measurePlayStartLatency(LumenoSDKAppDelegate& app, SurahViewController& screen,
                             const std::function<void(int surah)>& open, PlayStartLatency* out, std::string* why);
