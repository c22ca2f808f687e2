/*
 * Splits at commas, trims each part and drops empty ones: "a, ,b" gives "a" and "b".
 */
#include "platform/services/RecipientList.h"

#include "platform/foundation/StringUtils.h"

std::vector<std::string> recipientList(const std::string& text) {
  std::vector<std::string> out;
  for (const auto& part : str::split(text, ","))
    if (auto t = str::trim(part); !t.empty()) out.push_back(t);
  return out;
}
