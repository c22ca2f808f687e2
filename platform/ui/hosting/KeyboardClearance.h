#pragma once
// Keeps what a scroll view holds clear of the on-screen keyboard. While the keyboard is up, the
// scroll view's content ends above it (a bottom inset as tall as the part the keyboard covers),
// so the wheel and a drag reach all of it, and the input holding the caret, when inside, is
// scrolled into the part left uncovered and kept there as it is typed in. When the keyboard goes
// down, the inset goes.

class UIScrollView;

class KeyboardClearance {
public:
    // The scroll view is unretained: it outlives this (both belong to one screen).
    explicit KeyboardClearance(UIScrollView& scrollView);
    ~KeyboardClearance();
    KeyboardClearance(const KeyboardClearance&) = delete;
    KeyboardClearance& operator=(const KeyboardClearance&) = delete;

    // Scrolls the input holding the caret, when it is inside the scroll view and the keyboard is
    // up, into the uncovered part: whole when it fits there, else at its caret. For a caret given
    // to an input with the keyboard already up; the keyboard's rising and typing do it themselves.
    void keepInputInView();

private:
    void keyboardShows();
    // The bottom inset made as tall as the part of the scroll view the keyboard covers now.
    void measureCovered();
    void setCovered(double height);
    UIScrollView& scrollView_;
    double covered_ = 0;  // the bottom inset added for the keyboard
};
