#pragma once
// Web addresses the program offers (its review page, a verse's page on a web site) are
// settings: the user default named `key`, else the environment variable `env`.

#include <string>

// A web page's address: http or https, with a host, no spaces or control characters.
bool isWebPage(const std::string& address);
// The set address when it is a web page (http or https, with a host, no spaces or control
// characters); empty when none is set or it is anything else (javascript:, file:, data:...).
std::string webAddressSetting(const std::string& key, const char* env);
