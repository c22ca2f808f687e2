#include "platform/services/MailComposeScreen.h"

#include <functional>

#include "platform/foundation/Localization.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/UIColor.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/text/UIFont.h"
#include "platform/ui/ReadingDirection.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/hosting/KeyboardClearance.h"
#include "platform/ui/hosting/UITextField.h"
#include "platform/ui/hosting/UITextView.h"

namespace {
constexpr double kRowHeight = 40;
constexpr double kCaptionWidth = 70;
// Four lines of the words; more scroll inside.
constexpr double kWordsHeight = 88;

// The body the program composed: read only; a click in it is a click for the words above.
class ComposedBody : public UITextView {
 public:
  ComposedBody(CGRect frame, std::function<void()> clicked) : UITextView(frame), clicked_(std::move(clicked)) {
    setEditable(false);
  }

 protected:
  void tapEnded(CGPoint, UITouch*, UIEvent*) override { clicked_(); }

 private:
  std::function<void()> clicked_;
};

// The rows and the body, as tall as the screen: it scrolls only while the keyboard covers a part.
class ComposerForm : public UIScrollView {
 public:
  explicit ComposerForm(CGRect frame) : UIScrollView(frame) { setContentSize(frame.size); }
  void setFrame(CGRect frame) override {
    UIScrollView::setFrame(frame);
    setContentSize(frame.size);
  }
};

enum { kDeleteDraft = 0, kSaveDraft = 1 };
}  // namespace

MailComposeScreen::MailComposeScreen() {
  navigationItem()->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(
      UIBarButtonSystemItemCancel, [this](UIBarButtonItem*) { cancelPressed(); }));
  navigationItem()->setRightBarButtonItem(std::make_shared<UIBarButtonItem>(
      platformLocalizedString("Send"), UIBarButtonItemStyleDone, [this](UIBarButtonItem*) {
        if (owner_) owner_->send();
      }));
}

MailComposeScreen::~MailComposeScreen() = default;

std::shared_ptr<UITextField> MailComposeScreen::addField(const std::string& caption, double y) {
  double width = form_->bounds().size.width;
  auto label = std::make_shared<UILabel>(CGRectMake(8, y, kCaptionWidth - 8, kRowHeight));
  label->setText(platformLocalizedString(caption));
  label->setFont(UIFont::systemFontOfSize(15));
  label->setTextColor(UIColor::grayColor());
  label->setTextAlignment(UITextAlignmentLeading);
  form_->addSubview(label);
  auto field = std::make_shared<UITextField>(CGRectMake(kCaptionWidth, y + 8, width - kCaptionWidth - 8, kRowHeight - 16));
  field->setFont(UIFont::systemFontOfSize(15));
  field->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
  placeForReadingDirection(*label, width);
  placeForReadingDirection(*field, width);
  field->setAutocorrectionType(UITextAutocorrectionTypeNo);
  field->setAutocapitalizationType(UITextAutocapitalizationTypeNone);
  form_->addSubview(field);
  auto rule = std::make_shared<UIView>(CGRectMake(0, y + kRowHeight - 1, width, 1));
  rule->setBackgroundColor(UIColor::lightGrayColor());
  rule->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
  form_->addSubview(rule);
  return field;
}

void MailComposeScreen::viewDidLoad() {
  view()->setBackgroundColor(UIColor::whiteColor());
  form_ = std::make_shared<ComposerForm>(view()->bounds());
  form_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  form_->setShowsHorizontalScrollIndicator(false);
  view()->addSubview(form_);
  keyboardClearance_ = std::make_unique<KeyboardClearance>(*form_);
  toField_ = addField("To:", 0);
  toField_->setKeyboardType(UIKeyboardTypeEmailAddress);
  ccField_ = addField("Cc:", kRowHeight);
  ccField_->setKeyboardType(UIKeyboardTypeEmailAddress);
  subjectField_ = addField("Subject:", 2 * kRowHeight);
  subjectField_->addAction([this](UIControl*, UIEvent*) { showSubjectAsTitle(subjectField_->text()); },
                           UIControlEventEditingChanged);
  CGRect b = form_->bounds();
  double top = 3 * kRowHeight;
  // The words start where the interface reads from, and each paragraph runs as its letters do.
  wordsView_ = std::make_shared<UITextView>(CGRectMake(0, top, b.size.width, kWordsHeight));
  wordsView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
  wordsView_->setFont(UIFont::systemFontOfSize(15));
  wordsView_->setTextAlignment(UITextAlignmentNatural);
  wordsView_->setDelegate(this);
  form_->addSubview(wordsView_);
  const UIEdgeInsets inset = wordsView_->textContainerInset();
  wordsHint_ = std::make_shared<UILabel>(
      CGRectMake(inset.left, inset.top, b.size.width - inset.left - inset.right, 20));
  wordsHint_->setText(platformLocalizedString("Add your own words"));
  wordsHint_->setFont(UIFont::systemFontOfSize(15));
  wordsHint_->setTextColor(UIColor::lightGrayColor());
  wordsHint_->setTextAlignment(UITextAlignmentLeading);
  wordsHint_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
  wordsHint_->setUserInteractionEnabled(false);
  // The caret shows through it.
  wordsHint_->setBackgroundColor(UIColor::clearColor());
  wordsHint_->setOpaque(false);
  wordsView_->addSubview(wordsHint_);
  auto rule = std::make_shared<UIView>(CGRectMake(0, top + kWordsHeight - 1, b.size.width, 1));
  rule->setBackgroundColor(UIColor::lightGrayColor());
  rule->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
  form_->addSubview(rule);
  top += kWordsHeight;
  // A text view, not a label: a long body (a note of a book's length) is laid out as it comes
  // into view and in slices between frames, never whole in one frame.
  bodyView_ = std::make_shared<ComposedBody>(CGRectMake(0, top, b.size.width, b.size.height - top),
                                             [this] { giveWordsTheCaretAtTheirEnd(); });
  bodyView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  bodyView_->setFont(UIFont::systemFontOfSize(15));
  // An Arabic paragraph (a verse) runs from the right as the mail's dir='rtl' asks.
  bodyView_->setTextAlignment(UITextAlignmentNatural);
  form_->addSubview(bodyView_);
  refresh();
}

void MailComposeScreen::refresh() {
  if (!owner_) return;
  const MailMessage& m = owner_->message();
  showSubjectAsTitle(m.subject);
  if (!isViewLoaded()) return;
  toField_->setText(str::join(m.toRecipients, ", "));
  ccField_->setText(str::join(m.ccRecipients, ", "));
  subjectField_->setText(m.subject);
  if (m.words != wordsView_->text()) wordsView_->setText(m.words);
  textViewDidChange(wordsView_.get());
  std::string text = m.isHTML ? MailMessage::plainTextFromHTML(m.body) : m.body;
  if (text != bodyView_->text()) bodyView_->setText(text);
}

void MailComposeScreen::giveWordsTheCaretAtTheirEnd() {
  if (!wordsView_->becomeFirstResponder()) return;
  wordsView_->setSelectedRange(NSRange{static_cast<int>(str::utf16Length(wordsView_->text())), 0});
}

void MailComposeScreen::showSubjectAsTitle(const std::string& subject) {
  setTitle(subject.empty() ? platformLocalizedString("New Message") : subject);
}

// The words take the caret with the keyboard up already (a click in the body after a field):
// they are scrolled above it, as a rising keyboard does.
void MailComposeScreen::textViewDidBeginEditing(UITextView*) {
  if (keyboardClearance_) keyboardClearance_->keepInputInView();
}

void MailComposeScreen::textViewDidChange(UITextView* view) {
  if (view == wordsView_.get()) wordsHint_->setHidden(!view->text().empty());
}

std::string MailComposeScreen::toText() const { return toField_ ? toField_->text() : std::string(); }
std::string MailComposeScreen::ccText() const { return ccField_ ? ccField_->text() : std::string(); }
std::string MailComposeScreen::subjectText() const { return subjectField_ ? subjectField_->text() : std::string(); }
std::string MailComposeScreen::wordsText() const { return wordsView_ ? wordsView_->text() : std::string(); }

void MailComposeScreen::cancelPressed() {
  if (!owner_ || owner_->isFinished()) return;
  cancelSheet_ = std::make_shared<UIActionSheet>("", this, platformLocalizedString("Cancel"),
                                                 platformLocalizedString("Delete Draft"),
                                                 std::vector<std::string>{platformLocalizedString("Save Draft")});
  // On a tablet in a popover at the Cancel button, as the platform's other choices.
  cancelSheet_->showFromBarButtonItem(navigationItem()->leftBarButtonItem().get(), true);
}

void MailComposeScreen::actionSheetClickedButtonAtIndex(UIActionSheet* sheet, int buttonIndex) {
  if (sheet != cancelSheet_.get() || !owner_) return;
  if (buttonIndex == kDeleteDraft) owner_->cancel();
  else if (buttonIndex == kSaveDraft) owner_->saveDraft();
}
