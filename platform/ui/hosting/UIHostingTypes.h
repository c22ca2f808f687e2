/*
 * The numbered option sets that controllers, bars, tables, text fields and segmented controls
 * take, and a plain range of UTF-16 code units. Every enumeration has an explicit int or unsigned
 * base and explicit values, so a number a caller passes converts directly to the matching option,
 * and values can be stored or compared as plain integers.
 */
#pragma once
// Value types and constants of controllers, bars, tables, controls and text input.
// Numeric values follow the handheld platform's, since callers pass the numbers.

enum UITableViewStyle : int { UITableViewStylePlain = 0, UITableViewStyleGrouped = 1 };

// The cell styles run from 0 to 3 without gaps, so any int in that range is a valid style.
enum UITableViewCellStyle : int {
    UITableViewCellStyleDefault = 0,
    UITableViewCellStyleValue1 = 1,
    UITableViewCellStyleValue2 = 2,
    UITableViewCellStyleSubtitle = 3,
};

enum UITableViewCellAccessoryType : int {
    UITableViewCellAccessoryNone = 0,
    UITableViewCellAccessoryDisclosureIndicator = 1,
    UITableViewCellAccessoryDetailDisclosureButton = 2,
    UITableViewCellAccessoryCheckmark = 3,
};

enum UITableViewCellSelectionStyle : int {
    UITableViewCellSelectionStyleNone = 0,
    UITableViewCellSelectionStyleBlue = 1,
    UITableViewCellSelectionStyleGray = 2,
};

// None is 0, so a zero-initialised editing style offers neither delete nor insert.
enum UITableViewCellEditingStyle : int {
    UITableViewCellEditingStyleNone = 0,
    UITableViewCellEditingStyleDelete = 1,
    UITableViewCellEditingStyleInsert = 2,
};

enum UITableViewCellSeparatorStyle : int {
    UITableViewCellSeparatorStyleNone = 0,
    UITableViewCellSeparatorStyleSingleLine = 1,
    UITableViewCellSeparatorStyleSingleLineEtched = 2,
};

// None is 0 and Top, Middle and Bottom follow in screen order from 1 to 3.
enum UITableViewScrollPosition : int {
    UITableViewScrollPositionNone = 0,
    UITableViewScrollPositionTop = 1,
    UITableViewScrollPositionMiddle = 2,
    UITableViewScrollPositionBottom = 3,
};

// Fade is 0 and None is 5, so a zero-initialised value means a fade, not the absence of animation.
enum UITableViewRowAnimation : int {
    UITableViewRowAnimationFade = 0,
    UITableViewRowAnimationRight = 1,
    UITableViewRowAnimationLeft = 2,
    UITableViewRowAnimationTop = 3,
    UITableViewRowAnimationBottom = 4,
    UITableViewRowAnimationNone = 5,
    UITableViewRowAnimationMiddle = 6,
};

// Black and BlackOpaque share the value 1, so they are one option under two names, and a switch
// over this type can list only one of them.
enum UIBarStyle : int {
    UIBarStyleDefault = 0,
    UIBarStyleBlack = 1,
    UIBarStyleBlackOpaque = 1,
    UIBarStyleBlackTranslucent = 2,
};

enum UIBarButtonItemStyle : int {
    UIBarButtonItemStylePlain = 0,
    UIBarButtonItemStyleBordered = 1,
    UIBarButtonItemStyleDone = 2,
};

enum UIBarButtonSystemItem : int {
    UIBarButtonSystemItemDone = 0,
    UIBarButtonSystemItemCancel = 1,
    UIBarButtonSystemItemEdit = 2,
    UIBarButtonSystemItemSave = 3,
    UIBarButtonSystemItemAdd = 4,
    UIBarButtonSystemItemFlexibleSpace = 5,
    UIBarButtonSystemItemFixedSpace = 6,
    UIBarButtonSystemItemCompose = 7,
    UIBarButtonSystemItemReply = 8,
    UIBarButtonSystemItemAction = 9,
    UIBarButtonSystemItemOrganize = 10,
    UIBarButtonSystemItemBookmarks = 11,
    UIBarButtonSystemItemSearch = 12,
    UIBarButtonSystemItemRefresh = 13,
    UIBarButtonSystemItemStop = 14,
    UIBarButtonSystemItemCamera = 15,
    UIBarButtonSystemItemTrash = 16,
    UIBarButtonSystemItemPlay = 17,
    UIBarButtonSystemItemPause = 18,
    UIBarButtonSystemItemRewind = 19,
    UIBarButtonSystemItemFastForward = 20,
};

// Automatic is -1, below every other value, and the values are not listed in numeric order:
// BlackOpaque is 1 and BlackTranslucent is 2.
enum UIActionSheetStyle : int {
    UIActionSheetStyleAutomatic = -1,
    UIActionSheetStyleDefault = 0,
    UIActionSheetStyleBlackTranslucent = 2,
    UIActionSheetStyleBlackOpaque = 1,
};

// Bit mask of the sides a popover's arrow may take.
enum UIPopoverArrowDirection : unsigned {
    // Each direction is its own bit, so sides combine with |; Any is 0xF, the four bits Up, Down,
    // Left and Right together (1+2+4+8).
    UIPopoverArrowDirectionUp = 1u << 0,
    UIPopoverArrowDirectionDown = 1u << 1,
    UIPopoverArrowDirectionLeft = 1u << 2,
    UIPopoverArrowDirectionRight = 1u << 3,
    UIPopoverArrowDirectionAny = 0xFu,
    // Unknown sets every bit of the unsigned base, so a mask test against any single direction
    // also succeeds for it; it can only be told apart from the real directions by comparing for
    // equality.
    UIPopoverArrowDirectionUnknown = 0xFFFFFFFFu,
};

enum UIModalTransitionStyle : int {
    UIModalTransitionStyleCoverVertical = 0,
    UIModalTransitionStyleFlipHorizontal = 1,
    UIModalTransitionStyleCrossDissolve = 2,
    UIModalTransitionStylePartialCurl = 3,
};

// A presented controller covers the whole screen, or stands as a sheet over the dimmed screen
// that leaves the one under it in view.
enum UIModalPresentationStyle : int {
    // Only the values 0 and 2 are defined here; no option has the value 1.
    UIModalPresentationFullScreen = 0,
    UIModalPresentationFormSheet = 2,
};

enum UIScrollViewIndicatorStyle : int {
    UIScrollViewIndicatorStyleDefault = 0,
    UIScrollViewIndicatorStyleBlack = 1,
    UIScrollViewIndicatorStyleWhite = 2,
};

// The keyboard panel shows its digit and punctuation keys for NumberPad, NumbersAndPunctuation and
// PhonePad, and letters for every other type.
enum UIKeyboardType : int {
    UIKeyboardTypeDefault = 0,
    UIKeyboardTypeASCIICapable = 1,
    UIKeyboardTypeNumbersAndPunctuation = 2,
    UIKeyboardTypeURL = 3,
    UIKeyboardTypeNumberPad = 4,
    UIKeyboardTypePhonePad = 5,
    UIKeyboardTypeNamePhonePad = 6,
    UIKeyboardTypeEmailAddress = 7,
};

enum UIKeyboardAppearance : int { UIKeyboardAppearanceDefault = 0, UIKeyboardAppearanceAlert = 1 };

// Default (0) keeps the panel's return key plain; every other type colours it. The panel gives
// Google and Search the same title.
enum UIReturnKeyType : int {
    UIReturnKeyDefault = 0,
    UIReturnKeyGo = 1,
    UIReturnKeyGoogle = 2,
    UIReturnKeyJoin = 3,
    UIReturnKeyNext = 4,
    UIReturnKeyRoute = 5,
    UIReturnKeySearch = 6,
    UIReturnKeySend = 7,
    UIReturnKeyYahoo = 8,
    UIReturnKeyDone = 9,
    UIReturnKeyEmergencyCall = 10,
};

enum UITextAutocapitalizationType : int {
    UITextAutocapitalizationTypeNone = 0,
    UITextAutocapitalizationTypeWords = 1,
    UITextAutocapitalizationTypeSentences = 2,
    UITextAutocapitalizationTypeAllCharacters = 3,
};

enum UITextAutocorrectionType : int {
    UITextAutocorrectionTypeDefault = 0,
    UITextAutocorrectionTypeNo = 1,
    UITextAutocorrectionTypeYes = 2,
};

enum UITextFieldViewMode : int {
    UITextFieldViewModeNever = 0,
    UITextFieldViewModeWhileEditing = 1,
    UITextFieldViewModeUnlessEditing = 2,
    UITextFieldViewModeAlways = 3,
};

enum UITextBorderStyle : int {
    UITextBorderStyleNone = 0,
    UITextBorderStyleLine = 1,
    UITextBorderStyleBezel = 2,
    UITextBorderStyleRoundedRect = 3,
};

enum UISegmentedControlStyle : int {
    UISegmentedControlStylePlain = 0,
    UISegmentedControlStyleBordered = 1,
    UISegmentedControlStyleBar = 2,
};

// A range of UTF-16 code units, as text input delegates receive it.
struct NSRange {
    // The index of the first code unit; with length 0 the range is empty and marks a position.
    int location = 0;
    int length = 0;
    // The defaulted equality compares both fields, so two empty ranges at different locations are
    // not equal.
    friend bool operator==(const NSRange&, const NSRange&) = default;
};
