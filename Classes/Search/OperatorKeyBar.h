#pragma once
// The bar of operator keys the search screen shows above the keyboard: four keys of equal
// width with even gaps, spread over whatever width the bar is given (portrait or landscape).

#include <array>
#include <memory>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIView.h"

class OperatorKeyBar : public UIView {
public:
    static constexpr double kHeight = 44;

    explicit OperatorKeyBar(CGRect frame);
    // The keys from left to right: quote, asterisk, minus, OR.
    const std::array<std::shared_ptr<UIButton>, 4>& keys() const { return keys_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<UIImageView> background_;
    std::array<std::shared_ptr<UIButton>, 4> keys_;
};
