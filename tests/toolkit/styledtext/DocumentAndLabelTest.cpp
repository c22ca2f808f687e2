// The styled-text document (layout on demand, tree edits, images found by URL) and the label
// (insets, tapping links, copying).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/graphics/CGContext.h"
#include "platform/services/UIPasteboard.h"
#include "platform/services/URLOpener.h"
#include "platform/text/StringDrawing.h"
#include "platform/text/TextSystem.h"
#include "tests/platform/graphics/Pixels.h"
#include "tests/platform/ui/UITestSupport.h"
#include "tests/toolkit/styledtext/TreeDump.h"
#include "toolkit/style/TTDefaultStyleSheet.h"
#include "toolkit/styledtext/TTStyledTextLabel.h"

namespace {

// Exercises the styled-text document and its label through their public calls. A counting delegate
// stands in for a view that needs redrawing. The document tests build text from XHTML and check
// that frames appear only after a width is set. They also check that setting the same width keeps
// the frame chain, while a new width or font marks it stale, and that edits and lookups reshape
// the node chain. The label tests drive touches through the UI test backend with a URL scheme
// handler that records opened links, and each test that registers one resets the opener at its
// end.
struct CountingDelegate : TTStyledTextDelegate {
    int redraws = 0;
    void styledTextNeedsDisplay(TTStyledText*) override { ++redraws; }
};

TEST(StyledTextDocumentTest, LaysOutOnDemandAndAgainOnlyWhenWidthOrFontChange) {
    // Empty markup parses to nothing. A one-word text's height is the rounded-up height that
    // string drawing gives for the style sheet's font in an unbounded box.
    EXPECT_FALSE(TTStyledText::textFromXHTML(""));
    auto plain = TTStyledText::textFromXHTML("plain");
    ASSERT_TRUE(plain);
    const UIFontPtr font = TTStyleSheet::globalStyleSheet()->font();
    EXPECT_EQ(plain->height(), std::ceil(sizeWithFont("plain", *font, CGSizeMake(1e6, 1e6)).height));

    auto text = TTStyledText::textFromXHTML("<b>one</b> two three");
    // The bold element is the root node, so the plain words after it are its next sibling.
    const TTStyledNode* plainPart = text->rootNode()->nextSibling().get();
    EXPECT_FALSE(text->getFrameForNode(plainPart));  // no layout yet
    text->setWidth(100);
    EXPECT_TRUE(text->needsLayout());
    // Reading the root frame lays the text out, which is why the lookup before the width was set
    // found no frame. The plain part's frame is the one after the first frame.
    const TTStyledFrame* frames = text->rootFrame().get();
    EXPECT_EQ(text->getFrameForNode(plainPart), frames->nextFrame().get());
    EXPECT_FALSE(text->getFrameForNode(text->rootNode().get()));  // bold without a style has no box
    // Setting the width the text already has keeps the old frames, so the root frame is the same
    // object.
    text->setWidth(100);
    EXPECT_EQ(text->rootFrame().get(), frames);
    // A new width, and likewise a new font, marks the text for another layout.
    text->setWidth(200);
    EXPECT_TRUE(text->needsLayout());
    EXPECT_GT(text->height(), 0);
    text->setFont(UIFont::systemFontOfSize(30));
    EXPECT_TRUE(text->needsLayout());
}

TEST(StyledTextDocumentTest, EditsTheTopLevelChain) {
    auto text = TTStyledText::textFromXHTML("a<b>b</b>c");
    // Index 1 puts X after the first top-level node and before the bold element.
    text->insertChild(std::make_shared<TTStyledTextNode>("X"), 1);
    EXPECT_EQ(dumpTree(text->rootNode().get()), "[a][X]b([b])[c]");
    // Index 0 puts a node first. An index past the end, here 99, appends, and addText appends too.
    text->insertChild(std::make_shared<TTStyledTextNode>("0"), 0);
    text->insertChild(std::make_shared<TTStyledTextNode>("end"), 99);
    text->addText("!");
    EXPECT_EQ(text->rootNode()->outerText(), "0aXbcend!");
    // The bold node is written as a div in the outer HTML, while the outer text stays flat.
    EXPECT_EQ(text->rootNode()->outerHTML(), "0aX<div>b</div>cend!");
    auto spans = TTStyledText::textFromXHTML("<div><span class=\"k\">in</span></div><span class=\"k\">out</span>");
    // The class lookup returns the first match in document order, here the span nested in the div.
    // It returns nothing for a class no node has.
    EXPECT_EQ(spans->getElementByClassName("k")->outerText(), "in");
    EXPECT_FALSE(spans->getElementByClassName("none"));
}

TEST(StyledNodeTest, ChildrenAreAppendedReplacedAndRemoved) {
    TTStyledElement parent;
    auto chain = std::make_shared<TTStyledTextNode>("1", std::make_shared<TTStyledTextNode>("2"));
    // A node given to addChild brings its sibling chain, so both 1 and 2 become children and
    // addText puts 3 after them.
    parent.addChild(chain);
    parent.addText("3");
    EXPECT_EQ(dumpTree(parent.firstChild().get()), "[1][2][3]");
    EXPECT_EQ(parent.lastChild()->outerText(), "3");
    // The appended node gets this element as its parent.
    EXPECT_EQ(parent.lastChild()->parentNode(), &parent);
    // Replacing a child with null removes it from the chain.
    parent.replaceChild(parent.firstChild().get(), nullptr);
    EXPECT_EQ(dumpTree(parent.firstChild().get()), "[2][3]");
    // The bold node takes the old last child's place and becomes the new last child.
    parent.replaceChild(parent.lastChild(), std::make_shared<TTStyledBoldNode>("B"));
    EXPECT_EQ(dumpTree(parent.firstChild().get()), "[2]b([B])");
    EXPECT_EQ(parent.lastChild()->outerText(), "B");
    TTStyledTextNode stranger("s");
    // replaceChild ignores a node that is not a child of this parent, so the chain still reads 2B.
    parent.replaceChild(&stranger, nullptr);
    EXPECT_EQ(parent.firstChild()->outerText(), "2B");
    TTStyledElement empty;
    // An empty element has no text and serialises as a self-closed div.
    EXPECT_EQ(empty.outerText(), "");
    EXPECT_EQ(empty.outerHTML(), "<div/>");
}

TEST(StyledNodeTest, LinksOpenTheirURLAndOnlyThen) {
    std::vector<std::string> opened;
    // The handler records each URL of the test scheme and reports it handled, so nothing leaves
    // the process.
    URLOpener::shared().registerSchemeHandler("lumenotest", [&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // A link with an empty URL opens nothing. A link and a button with a URL each open it once.
    TTStyledLinkNode("t", "", nullptr).performDefaultAction();
    TTStyledLinkNode("t", "lumenotest://a", nullptr).performDefaultAction();
    TTStyledButtonNode("t", "lumenotest://b", nullptr).performDefaultAction();
    EXPECT_EQ(opened, (std::vector<std::string>{"lumenotest://a", "lumenotest://b"}));
    // The opener is shared across tests, so the registered handler is dropped here.
    URLOpener::shared().resetForTesting();
}

TEST(StyledTextDocumentTest, ImagesAtHandAreAppliedWhenADelegateIsSet) {
    // The text system takes its fonts from the real bundle once per process: it starts before
    // the bundle folder is pointed elsewhere, so later cases lay text out in the same fonts.
    (void)TextSystem::shared();
    // The picture is written under the test output folder, which the environment variable then
    // names as the bundle folder.
    const std::filesystem::path bundle = std::filesystem::path(testOutputDir()) / "doc-bundle";
    std::filesystem::create_directories(bundle);
    setenv("LUMENO_BUNDLE_DIR", bundle.c_str(), 1);
    auto canvas = makeContext(6, 4);
    canvas->setRGBFillColor(0, 0, 1, 1);
    canvas->fillRect(CGRectMake(0, 0, 6, 4));
    ASSERT_TRUE(UIImageWritePNGToFile(*canvas->makeImage(), (bundle / "pic.png").string()));

    // At layout the first image's file does not exist yet and the second URL climbs out of the
    // bundle, so both are listed as invalid.
    auto text = TTStyledText::textFromXHTML("<img src=\"bundle://later.png\"/>and<img src=\"bundle://../pic.png\"/>");
    text->setWidth(100);
    ASSERT_TRUE(text->rootFrame());
    ASSERT_EQ(text->invalidImages()->size(), 2u);
    // Once the copy makes the first picture exist, setting a delegate applies it and asks that
    // delegate for exactly one redraw.
    std::filesystem::copy_file(bundle / "pic.png", bundle / "later.png", std::filesystem::copy_options::overwrite_existing);
    CountingDelegate delegate;
    text->setDelegate(&delegate);
    EXPECT_EQ(delegate.redraws, 1);
    // The first frame is the first image, and its pixel width of 6 shows it now holds the 6-by-4
    // picture.
    auto* image = dynamic_cast<TTStyledImageFrame*>(text->rootFrame().get());
    ASSERT_TRUE(image && image->imageNode()->image());
    EXPECT_EQ(image->imageNode()->image()->pixelWidth(), 6);
    // A URL that leaves the bundle finds nothing there.
    auto* outside = dynamic_cast<TTStyledImageFrame*>(image->nextFrame()->nextFrame().get());
    ASSERT_TRUE(outside);
    EXPECT_FALSE(outside->imageNode()->image());
    // The delegate is a local, so it is cleared from the text before it goes out of scope.
    text->setDelegate(nullptr);
}

class StyledTextLabelTest : public UITest {};

TEST_F(StyledTextLabelTest, InsetsNarrowTheLayoutAndGrowTheFittingSize) {
    auto label = addView<TTStyledTextLabel>(*window, CGRectMake(0, 0, 100, 50));
    // With a 5-point inset on every side, the text lays out 90 wide in the 100-wide label. The
    // fitting size keeps the label's width and adds 5 + 5 = 10 to the text height.
    label->setContentInset(UIEdgeInsetsMake(5, 5, 5, 5));
    label->setHtml("some words that wrap over lines");
    const CGSize fit = label->sizeThatFits(CGSizeMake(0, 0));
    EXPECT_EQ(label->text()->width(), 90);
    EXPECT_EQ(fit, CGSizeMake(100, label->text()->height() + 10));
    const auto text = label->text();
    // Setting the same text again leaves the label's text pointer unchanged.
    label->setText(text);  // the same text again changes nothing
    EXPECT_EQ(label->text(), text);
}

TEST_F(StyledTextLabelTest, TappingALinkHighlightsEveryPieceAndOpensItOnRelease) {
    std::vector<std::string> opened;
    URLOpener::shared().registerSchemeHandler("lumenotest", [&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto label = addView<TTStyledTextLabel>(*window, CGRectMake(10, 40, 120, 200));
    label->setHtml("a <a href=\"lumenotest://x\">link broken over two lines</a> and <span class=\"yellowBox\">box</span>");
    label->layoutIfNeeded();
    // The link's first inline frame follows the leading plain-text frame. It continues into a
    // second inline frame, on the next line.
    auto* piece = dynamic_cast<TTStyledInlineFrame*>(label->text()->rootFrame()->nextFrame().get());
    ASSERT_TRUE(piece);
    ASSERT_TRUE(piece->inlineNextFrame());
    // The link style with state 0 is its normal look, and state 1 its pressed look.
    const TTStylePtr normal = TTStyleSheet::globalStyleSheet()->styleWithSelector("linkText:", 0);
    const TTStylePtr pressed = TTStyleSheet::globalStyleSheet()->styleWithSelector("linkText:", 1);

    // The label's origin (10, 40) is added to the frame's position, plus 3 to land inside the
    // first piece. Touching down highlights the frame and gives both pieces the pressed style, but
    // opens nothing.
    backend.touchDown(1, CGPointMake(10 + piece->x() + 3, 40 + piece->y() + 3));
    backend.runUntilIdle();
    EXPECT_EQ(label->highlightedFrame(), piece);
    EXPECT_EQ(piece->style(), pressed);
    EXPECT_EQ(piece->inlineNextFrame()->style(), pressed);
    EXPECT_TRUE(opened.empty());
    // Lifting the finger at the same spot opens the URL once, clears the highlight and puts the
    // normal style back on both pieces.
    backend.touchUp(1, CGPointMake(10 + piece->x() + 3, 40 + piece->y() + 3));
    backend.runUntilIdle();
    EXPECT_EQ(opened, std::vector<std::string>{"lumenotest://x"});
    EXPECT_FALSE(label->highlightedNode());
    EXPECT_EQ(piece->style(), normal);
    EXPECT_EQ(piece->inlineNextFrame()->style(), normal);

    // Plain text and a span whose style takes no state highlight nothing.
    backend.tap(CGPointMake(10 + 2, 40 + 3));
    EXPECT_FALSE(label->highlightedNode());
    URLOpener::shared().resetForTesting();
}

TEST_F(StyledTextLabelTest, CopiesThePlainTextAndDrawsInItsTextColour) {
    auto label = addView<TTStyledTextLabel>(*window, CGRectMake(0, 0, 100, 30));
    label->setHtml("<b>a</b> b");
    label->copy();
    EXPECT_EQ(UIPasteboard::generalPasteboard().valueForPasteboardType(kUTTypeUTF8PlainText), "a b");

    label->setHtml("<b>HHHH</b>");
    // Without a background colour, only the glyphs put ink on the cleared canvas.
    label->setBackgroundColor(nullptr);
    auto canvas = makeContext(100, 30);
    // The helper draws the label into a cleared canvas and finds the box inkBox reports at
    // threshold 128. It returns the pixel at that box's centre, or an empty colour when nothing
    // was drawn.
    auto ink = [&](UIColorPtr color, bool highlighted) {
        label->setTextColor(color);
        label->setHighlighted(highlighted);
        canvas->clearRect(CGRectMake(0, 0, 100, 30));
        UIGraphicsPushContext(canvas.get());
        label->drawRect(label->bounds());
        UIGraphicsPopContext();
        const PixelBox box = inkBox(canvas->targetSurface(), 128);
        return box.empty() ? Rgba{} : pixelOf(*canvas, (box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2);
    };
    const Rgba red = ink(UIColor::redColor(), false);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 60);
    // Highlighted, the same red text colour draws with a high green channel instead.
    const Rgba white = ink(UIColor::redColor(), true);
    EXPECT_GT(white.g, 200);
}

}  // namespace
