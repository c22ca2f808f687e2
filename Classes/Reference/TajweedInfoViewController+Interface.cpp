// The interface "Tajweed": the top bar with its back button over a scroll view of six rule
// sections, each holding its name, gloss, explanation, example caption, verse and listen button.
#include "Classes/Reference/TajweedInfoViewController.h"

#include <algorithm>
#include <cmath>

#include "Classes/Bookmarks/TabScreenLayout.h"
#include "platform/text/UIFont.h"

namespace {

constexpr double kHeaderHeight = 56;    // name and gloss
constexpr double kExampleHeight = 136;  // caption, verse and button under the explanation
// The verse canvas starts 28 points below the top of the example block, and 64 is the least height
// fitExampleVerses gives it.
constexpr double kCanvasTop = 28, kCanvasHeight = 64;  // the verse canvas within those

// Flexible width, so each label stretches with its section.
std::shared_ptr<UILabel> clearLabel(CGRect frame, const char* font, double size, UIColorPtr color) {
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(UIFont::fontWithName(font, size));
    label->setTextColor(std::move(color));
    label->setBackgroundColor(UIColor::clearColor());
    label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    label->setTextAlignment(UITextAlignmentLeading);
    return label;
}

// One section at the height of the English interface; loading resizes it for the language.
void buildSection(TajweedInfoViewController& c, int i, double width) {
    // Built at the English height; viewDidLoad later sets the language's height, and the
    // flexible-height children follow.
    const double h = TajweedInfoViewController::rules()[i].heightEnglish;
    const auto ink = UIColor::colorWithRed(0.33, 0.24, 0.10, 1);
    auto section = std::make_shared<UIView>(CGRectMake(0, 0, width, h));
    section->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    c.viewInfo[i] = section;

    // Inset 8 points at each side, 4 at the top and 6 at the bottom (h − 10).
    c.bordered[i] = std::make_shared<BorderedView>(CGRectMake(8, 4, width - 16, h - 10));
    c.bordered[i]->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    c.bordered[i]->setBackgroundColor(UIColor::clearColor());
    section->addSubview(c.bordered[i]);

    c.lblTop[i] = clearLabel(CGRectMake(16, 6, width - 32, 26), "Helvetica-Bold", 20, ink);
    section->addSubview(c.lblTop[i]);
    c.lblTrans[i] = clearLabel(CGRectMake(16, 30, width - 32, 22), "Helvetica", 15,
                               UIColor::colorWithRed(136 / 255.0, 95 / 255.0, 13 / 255.0, 1));
    section->addSubview(c.lblTrans[i]);

    // Fills the space between the 56-point header and the 136-point example block. For example, an
    // English section 258 high gives 258 − 56 − 136 = 66.
    c.web[i] = std::make_shared<UIWebView>(CGRectMake(14, kHeaderHeight, width - 28, h - kHeaderHeight - kExampleHeight));
    c.web[i]->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    c.web[i]->setBackgroundColor(UIColor::clearColor());
    c.web[i]->setOpaque(false);
    // The explanations hold no links: a drag on one scrolls the page.
    c.web[i]->setUserInteractionEnabled(false);
    section->addSubview(c.web[i]);

    // The example block is pinned to the section's bottom by a flexible top margin, so it stays at
    // the foot when the section grows.
    const double exampleTop = h - kExampleHeight;
    c.lblExample[i] = std::make_shared<UILabelLined>(CGRectMake(16, exampleTop + 4, width - 32, 20));
    c.lblExample[i]->setFont(UIFont::fontWithName("Helvetica-Bold", 13));
    c.lblExample[i]->setTextColor(ink);
    c.lblExample[i]->setTextAlignment(UITextAlignmentLeading);
    c.lblExample[i]->setBackgroundColor(UIColor::clearColor());
    c.lblExample[i]->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    c.lblExample[i]->setClipsToBounds(true);
    section->addSubview(c.lblExample[i]);

    c.img[i] = std::make_shared<VerseCanvas>(CGRectMake(12, exampleTop + kCanvasTop, width - 24, kCanvasHeight));
    c.img[i]->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    c.img[i]->setBackgroundColor(UIColor::clearColor());
    c.img[i]->setOpaque(false);
    section->addSubview(c.img[i]);

    // Centred and 200 wide; floor keeps the origin whole, so a width of 320 gives x = 60.
    c.btnListen[i] = std::make_shared<UIButton>(CGRectMake(std::floor((width - 200) / 2), exampleTop + 96, 200, 32));
    c.btnListen[i]->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin |
                                        UIViewAutoresizingFlexibleTopMargin);
    c.btnListen[i]->setFont(UIFont::fontWithName("Helvetica-Bold", 14));
    c.btnListen[i]->setTitleColor(UIColor::colorWithRed(126 / 255.0, 107 / 255.0, 69 / 255.0, 1), UIControlStateNormal);
    c.btnListen[i]->setBackgroundImage(UIImage::imageNamed("taj-example.png"), UIControlStateNormal);
    // The handler passes its own button, so listenPressed can find the button's row. It holds c by
    // reference.
    UIButton* button = c.btnListen[i].get();
    c.btnListen[i]->addTarget(&c, [&c, button](UIControl*, UIEvent*) { c.listenPressed(button); },
                              UIControlEventTouchUpInside);
    section->addSubview(c.btnListen[i]);
}

std::shared_ptr<UIView> buildTajweedView(TajweedInfoViewController& c) {
    TabScreenLayout layout = TabScreenLayout::make(80);
    c.imgBG = layout.background;
    c.viewTopBar = layout.topBar;
    c.imgTopBar = layout.topBarImage;
    c.lblTopTitle = layout.title;
    c.btnBack = layout.addBackButton(&c, [&c] { c.btnBackPressed(); });

    const double top = TabScreenLayout::kTopBarHeight;
    // Sits under the top bar and fills the rest of the screen.
    c.viewScroll = std::make_shared<UIScrollView>(CGRectMake(0, top, layout.width, layout.height - top));
    c.viewScroll->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // Sections are only built here; viewDidLoad places them and adds them to the scroll view.
    for (int i = 0; i < TajweedInfoViewController::kRuleCount; ++i) buildSection(c, i, layout.width);
    layout.root->addSubview(c.viewScroll);
    // Added after the scroll view, so the top bar lies above it.
    layout.root->addSubview(c.viewTopBar);
    return layout.root;
}

}  // namespace

// Fits each example canvas to its verse. The canvas keeps its bottom edge and grows upward, moving
// the caption up and shrinking the explanation. For example, a 258-point section whose verse needs
// 90 gives exampleTop = 258 − 136 − 26 = 96, an explanation 40 high, and a canvas ending at 96 +
// 28 + 90 = 214, the same end as before.
void TajweedInfoViewController::fitExampleVerses() {
    // There is nothing to measure until viewDidLoad has made the font loader.
    if (!fontLoader_) return;
    for (int i = 0; i < kRuleCount; ++i) {
        if (!viewInfo[i] || !web[i] || !lblExample[i] || !img[i]) continue;
        const Rule& rule = rules()[i];
        // operator[] adds an empty entry for a rule without data; empty bytes measure 0, which
        // gives the minimum height.
        const std::vector<uint8_t>& bytes = dictVerseData_[rule.number];
        const CGRect canvas = img[i]->frame();
        const int lines = bytes.empty() ? 0
                                        : fontLoader_->getHeightOfVerseImage(
                                              rule.verse, isLastVerse(rule), bytes, 0, static_cast<int>(bytes.size()) - 1,
                                              static_cast<int>(canvas.size.width - 8), false);
        const double canvasHeight = std::max<double>(kCanvasHeight, lines);
        const double exampleTop = viewInfo[i]->bounds().size.height - kExampleHeight - (canvasHeight - kCanvasHeight);
        CGRect r = web[i]->frame();
        web[i]->setFrame(CGRectMake(r.origin.x, kHeaderHeight, r.size.width, exampleTop - kHeaderHeight));
        r = lblExample[i]->frame();
        lblExample[i]->setFrame(CGRectMake(r.origin.x, exampleTop + 4, r.size.width, r.size.height));
        img[i]->setFrame(CGRectMake(canvas.origin.x, exampleTop + kCanvasTop, canvas.size.width, canvasHeight));
        img[i]->setNeedsDisplay();
    }
}

void TajweedInfoViewController::registerInterface() {
    // Registration happens once; later pages return here.
    if (UIViewController::hasInterface("Tajweed")) return;
    UIViewController::registerInterface("Tajweed", [](UIViewController& owner) -> std::shared_ptr<UIView> {
        auto* page = dynamic_cast<TajweedInfoViewController*>(&owner);
        return page ? buildTajweedView(*page) : nullptr;
    });
}
