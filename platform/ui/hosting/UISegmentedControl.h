#pragma once
// A row of segments (titles or images); a tap selects one and sends value-changed.
// A momentary control does not keep the selection.

#include <string>
#include <vector>

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/hosting/UIHostingTypes.h"

inline constexpr int UISegmentedControlNoSegment = -1;

class UISegmentedControl : public UIControl {
public:
    explicit UISegmentedControl(const std::vector<std::string>& titles = {});
    int numberOfSegments() const { return static_cast<int>(segments_.size()); }
    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool on) { momentary_ = on; }
    UISegmentedControlStyle segmentedControlStyle() const { return style_; }
    void setSegmentedControlStyle(UISegmentedControlStyle s);
    const UIColorPtr& tintColor() const { return tint_; }
    void setTintColor(UIColorPtr c);
    std::string titleForSegmentAtIndex(int index) const;
    void setTitle(const std::string& title, int segment);
    void setImage(UIImagePtr image, int segment);
    void insertSegmentWithTitle(const std::string& title, int index, bool animated = false);
    void removeSegmentAtIndex(int index, bool animated = false);
    void removeAllSegments();
    void setEnabled(bool enabled, int segment);
    bool isEnabledForSegmentAtIndex(int segment) const;
    using UIControl::setEnabled;
    int segmentAt(CGPoint p) const;
    // Segments as wide as their titles (the spare room shared out evenly) rather than of one width.
    bool apportionsSegmentWidthsByContent() const { return byContent_; }
    void setApportionsSegmentWidthsByContent(bool on);
    // Room for a segment's title, and the font it is drawn in: the style's, made smaller (down
    // to 9 points, then cut) when the title is wider than that room.
    double titleWidthForSegmentAtIndex(int index) const;
    UIFontPtr titleFontForSegmentAtIndex(int index) const;
    // The width at which every title is drawn whole at the style's size; the height as it is.
    CGSize sizeThatFits(CGSize size) const override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void drawRect(CGRect rect) override;

private:
    struct Segment {
        std::string title;
        UIImagePtr image;
        bool enabled = true;
    };
    // Each segment's width, from the left, together the bounds' width less the outline.
    std::vector<double> segmentWidths() const;
    // A segment's title or image at the style's size, with its margins.
    double naturalWidth(const Segment& segment) const;
    std::vector<Segment> segments_;
    bool byContent_ = false;
    int selected_ = UISegmentedControlNoSegment;
    int pressed_ = -1;
    bool momentary_ = false;
    UISegmentedControlStyle style_ = UISegmentedControlStylePlain;
    UIColorPtr tint_;
};
