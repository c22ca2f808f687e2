#pragma once
// The text of a recitation mirror's host as the settings keep it: HOST or HOST:PORT (a name or
// an IPv4 address), without a scheme or a path; the reader puts "http://" before it and the
// archive's path after it.

#include <string>

// Empty when text is such a host, else what is wrong with it, worded for a message.
std::string mirrorHostProblem(const std::string& text);
