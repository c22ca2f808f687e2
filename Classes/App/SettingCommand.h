#pragma once
// lumeno --set KEY=VALUE: stores one of the settings kept as text that no screen sets (the mail
// program, the review page, the tablet edition's page, the verses' web site, the maker's site,
// the social network's hosts and application id, the recitation mirrors), for the reader's later starts; an empty VALUE removes the stored one, so its
// default applies again. Runs at once each keep their own values.

#include <chrono>
#include <functional>
#include <string>

// Checks KEY=VALUE and sets it in the settings in memory: empty when taken, else what is wrong,
// worded for a message.
std::string setSettingAssignment(const std::string& assignment);
// Saves what was set. Another program holding the settings' lock is waited for at most `wait`,
// `waiting` told once as the wait begins. Empty when saved, else what is wrong.
std::string saveSettingAssignments(std::chrono::seconds wait, const std::function<void(const std::string& folder)>& waiting);
// A reader marks the settings as in use for as long as it runs (where the mark can be made: not
// in a read-only settings folder), so that --set can tell the user it runs. A running reader
// never writes over what --set stores (the settings file takes each process's own changes only),
// but it takes a stored value only at its next start.
void holdSettingsInUse();
bool readerUsesSettings();
