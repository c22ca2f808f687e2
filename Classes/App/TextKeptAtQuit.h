#pragma once
// Text typed in the reader that its quit could not store where it belongs (a note the database
// refused): kept in a new file in Documents, never over another, and named in a desktop notice;
// where no file can take it (Documents full), the notice carries the text itself.

#include <string>

// `lost` says what was not stored and why, in the interface language; `fileName` is the name the
// file is given ("Note 2-255.txt"; " (2)" and on are added before its extension while one by
// that name exists). Returns the file's path, or an empty string when none could be written.
std::string keepTextAtQuit(const std::string& lost, const std::string& fileName, const std::string& text);
