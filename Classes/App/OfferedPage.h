#pragma once
// A web page the program offers (the review page, the tablet edition's page), handed to the
// desktop's opener: `opened` runs once something took it; where nothing did, an alert over `over`
// (the key window once that view is gone) gives the page's address.

#include <functional>
#include <string>

class UIView;

void openOfferedPage(const std::string& page, UIView* over, std::function<void()> opened = nullptr);
