#pragma once
// A download notice (ready, failed, set-up failed) shown as an action sheet: it tells rather
// than offers choices, so keys act on it as on any alert: Return clicks its default button
// (its one other button, else "OK"), Escape its cancel button.

#include <string>
#include <vector>

#include "platform/ui/hosting/UIActionSheet.h"

class DownloadNoticeSheet : public UIActionSheet {
public:
    using UIActionSheet::UIActionSheet;
    int defaultButtonIndex() const override { return UIDialogView::defaultButtonIndex(); }
};
