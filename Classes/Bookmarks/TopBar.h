#pragma once
// A screen's own top bar. Once named, its back button names the screen it returns to as a
// navigation bar's back button does: the button takes its caption's width at its place on the
// bar, and where the name would reach the centred title's ink it reads the fallback ("Back").

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

class TopBar : public UIView {
public:
    using UIView::UIView;

    // back and title are subviews of the bar; name is set when it fits beside the title's text,
    // fallback otherwise. The fit is taken again whenever the bar changes its width.
    void nameBackButton(const std::shared_ptr<UIButton>& back, const std::shared_ptr<UILabel>& title,
                        std::string name, std::string fallback);
    void layoutSubviews() override;

    // The pickers' light paper bar across a width: its image, its centred title and the back
    // button at its left running action when tapped, all inside the bar.
    struct Paper;
    static Paper paper(double width, UIResponder* owner, std::function<void()> action);

private:
    std::weak_ptr<UIButton> back_;
    std::weak_ptr<UILabel> title_;
    std::string name_, fallback_;
};

struct TopBar::Paper {
    std::shared_ptr<TopBar> bar;
    std::shared_ptr<UIImageView> image;
    std::shared_ptr<UILabel> title;
    std::shared_ptr<UIButton> back;
};
