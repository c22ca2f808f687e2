/*
 * Reads and writes the desktop clipboard as UTF-8 text through SDL; once X11WindowLoss reports the
 * display lost, both calls give up at once, and a failed write is logged.
 */
#include "platform/backends/sdl/SDLClipboard.h"

#include <SDL.h>

#include "platform/backends/sdl/X11WindowLoss.h"
#include "platform/foundation/Log.h"

bool SDLClipboard::setText(const std::string& utf8) {
  if (X11WindowLoss::displayLost()) return false;
  if (SDL_SetClipboardText(utf8.c_str()) != 0) {
    NSLog("Clipboard: %s", SDL_GetError());
    return false;
  }
  return true;
}

std::optional<std::string> SDLClipboard::text() const {
  if (X11WindowLoss::displayLost() || !SDL_HasClipboardText()) return std::nullopt;
  // SDL owns the returned buffer, so it is copied into s before SDL_free releases it.
  char* raw = SDL_GetClipboardText();
  if (!raw) return std::nullopt;
  std::string s(raw);
  SDL_free(raw);
  return s;
}
