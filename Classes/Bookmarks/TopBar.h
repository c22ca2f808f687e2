#pragma once
// A screen's own top bar, drawn by the screen rather than by a navigation controller.

#include <functional>
#include <memory>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

class TopBar : public UIView {
public:
    using UIView::UIView;

    // The pickers' light paper bar across a width: its image, its centred title and the back
    // button at its left running action when tapped, all inside the bar.
    struct Paper;
    static Paper paper(double width, UIResponder* owner, std::function<void()> action);
};

struct TopBar::Paper {
    std::shared_ptr<TopBar> bar;
    std::shared_ptr<UIImageView> image;
    std::shared_ptr<UILabel> title;
    std::shared_ptr<UIButton> back;
};
