#pragma once
// Recipients as a composer's field holds them: separated by commas, spaces around each left out.

#include <string>
#include <vector>

std::vector<std::string> recipientList(const std::string& text);
