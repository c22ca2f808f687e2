#pragma once
// A row of the chapter-information table: caption, value and an optional explanation line.
// Caption and value fill the row; with an explanation they take its first line and the
// explanation, in as many lines as it needs, the rest.

#include <memory>

#include "platform/ui/UILabel.h"
#include "platform/ui/hosting/UITableViewCell.h"

class SurahInfoCell : public UITableViewCell {
public:
    SurahInfoCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    UILabel* lblLeftLabel() const { return lblLeftLabel_.get(); }
    UILabel* lblRightLabel() const { return lblRightLabel_.get(); }
    UILabel* lblExplanation() const { return lblExplanation_.get(); }
    UIView* viewBottomMarker() const { return viewBottomMarker_.get(); }

    void layoutSubviews() override;
    // The height of the caption and value's line (44 unless the table is short of room).
    void setLineHeight(double height);

    // The explanation's font, and its width in a table of the given width.
    static UIFontPtr explanationFont();
    static double explanationWidth(double tableWidth) { return tableWidth - 2 * kExplanationMargin; }

private:
    static constexpr double kExplanationMargin = 25;
    double lineHeight_ = 44;
    std::shared_ptr<UILabel> lblLeftLabel_, lblRightLabel_, lblExplanation_;
    std::shared_ptr<UIView> viewBottomMarker_;
};
