#pragma once
// An outgoing mail and its Internet message form: headers, a UTF-8 body in quoted-printable
// (an HTML body goes with a plain-text alternative), attachments in base64, CRLF line ends.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct MailAttachment {
  std::vector<uint8_t> data;
  std::string mimeType;
  std::string fileName;
};

class MailMessage {
 public:
  std::string from = "Lumeno <lumeno@localhost>";
  std::vector<std::string> toRecipients;
  std::vector<std::string> ccRecipients;
  std::vector<std::string> bccRecipients;
  std::string subject;
  std::string body;
  bool isHTML = false;
  // The sender's own words (plain text), put above the body.
  std::string words;
  std::vector<MailAttachment> attachments;

  // The body with the sender's words above it, in the body's kind (HTML or text).
  std::string bodyWithWords() const;
  // The message; `date` in seconds since 1970, `token` (letters and digits) makes the
  // boundaries and the Message-ID unique.
  std::string serialize(double date, const std::string& token) const;
  // What a cut link leaves out of the body's text: its characters (a line end counts one), and
  // the sections that end at a rule (<hr>), as the entries of a list do.
  struct Cut {
    size_t charactersLeftOut = 0, characters = 0;
    size_t sectionsLeftOut = 0, sections = 0;
  };
  using CutNote = std::function<std::string(const Cut&)>;
  // A mailto: link (RFC 6068) with the valid recipients, the subject and the body as text, at
  // most maxLength long: a body that does not fit is cut at a word's end (with wholeSections,
  // after the last section that fits whole) and ends with the note cutNote writes of what was
  // left out. None when the rest of the link leaves no room for the body or that note.
  std::optional<std::string> mailtoURL(size_t maxLength, const CutNote& cutNote, bool wholeSections = false) const;
  // The longest link desktop mail programs take whole: a running claws-mail reads 8 KB of
  // the link another start hands it, and drops the rest.
  static constexpr size_t kMaxMailtoLength = 8000;

  // A recipient that is safe to put in a header: no line breaks or control characters, one
  // "@" with text on both sides.
  static bool isValidAddress(const std::string& address);
  // Readable text of an HTML body: tags dropped, line breaks kept, entities decoded, links
  // followed by their address, a rule as a line of "----" (where each begins goes to `rules`).
  static std::string plainTextFromHTML(const std::string& html, std::vector<size_t>* rules = nullptr);
  static std::string quotedPrintable(const std::string& text);
  static std::string base64(const std::vector<uint8_t>& data);
  // A header value: as is when plain printable ASCII, else an RFC 2047 encoded word.
  static std::string encodeHeaderValue(const std::string& text);
};
