#pragma once
// Text typed in the reader that its quit could not store where it belongs (a note the database
// refused, a mail whose draft could not be written, a text message, a post the settings could
// not keep): kept in a new file in Documents, never over another, and named in a desktop notice.
// Where Documents cannot take it, the file goes to the reader's state folder
// ($XDG_STATE_HOME/lumeno), the notice naming it and carrying the text as well where it fits;
// where no file can take it, the notice carries the text, and says how much of it is left out
// when it is too long for a notice.

#include <string>
#include <utility>
#include <vector>

// `lost` says what was not stored and why, in the interface language; `fileName` is the name the
// file is given ("Note 2-255.txt"; " (2)" and on are added before its extension while one by
// that name exists). Returns the file's path, or an empty string when none could be written.
std::string keepTextAtQuit(const std::string& lost, const std::string& fileName, const std::string& text);

// A message as a person reads it: a line for each field that holds something (its caption, in the
// interface language, then its value), a blank line, then the text.
std::string messageAsText(const std::vector<std::pair<std::string, std::string>>& fields, const std::string& body);
