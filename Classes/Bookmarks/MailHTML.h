#pragma once
// Pieces of the HTML mail bodies the program writes.

#include <string>

// Text for an HTML body: & < > " ' as entities and line breaks as <br>.
std::string mailHTMLText(const std::string& text);
// The closing "via Lumeno", a link to the program's page when one is set (the user default
// "ReviewPageURL" or LUMENO_REVIEW_URL), plain words otherwise.
std::string mailStoreLink();
