#pragma once
// lumeno --set KEY=VALUE: stores one of the settings kept as text that no screen sets (the mail
// program, the review page, the social network's hosts and application id, the recitation
// mirrors), for the reader's later starts; an empty VALUE removes the stored one, so its
// default applies again.

#include <string>

// Empty when stored, else what is wrong, worded for a message.
std::string storeSettingAssignment(const std::string& assignment);
// Whether a reader holds the one-reader lock beside `socketPath` (see SingleInstance): it keeps
// its own copy of the settings and would write it over what --set stores.
bool readerHoldsSettings(const std::string& socketPath);
