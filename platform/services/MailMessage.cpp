/*
 * Builds the Internet message and the mailto: link for an outgoing mail, with the encoders both
 * need. serialize writes the headers first (values through encodeHeaderValue, recipient lists
 * filtered by isValidAddress). It then writes the body from bodyWithWords as quoted-printable text
 * parts (an HTML body next to its plainTextFromHTML form), and puts attachments in base64 under a
 * multipart/mixed boundary. mailtoURL takes the same body as plain text with CRLF line ends and
 * percent-escapes it. When that is too long, it cuts the body at a word's end or a rule and
 * appends a note of what was left out.
 */
#include "platform/services/MailMessage.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include <glib.h>

#include "platform/foundation/StringUtils.h"

namespace {
// Every line the message form writes ends with this pair, as Internet mail requires.
const char* kCRLF = "\r\n";

// Joins only the addresses isValidAddress accepts, so an invalid entry is dropped rather than
// breaking a header; when none is valid the result is empty, and serialize then writes no header
// line at all.
std::string addressList(const std::vector<std::string>& list) {
  std::string out;
  for (const auto& a : list) {
    if (!MailMessage::isValidAddress(a)) continue;
    if (!out.empty()) out += ", ";
    out += a;
  }
  return out;
}

std::string rfc5322Date(double seconds) {
  // Fractions of a second are dropped; the date is written in UTC with fixed English names, so the
  // locale does not change it: 0 seconds gives "Thu, 01 Jan 1970 00:00:00 +0000".
  time_t t = static_cast<time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buf[64];
  snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[tm.tm_wday], tm.tm_mday,
           months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

// The name goes inside a quoted header parameter, so quotes, backslashes, slashes and control
// bytes become '_'; bytes of 0x80 and above pass through, and an empty name becomes "attachment".
std::string safeFileName(const std::string& name) {
  std::string out;
  for (unsigned char c : name)
    out += (c < 0x20 || c == '"' || c == '\\' || c == '/' || c == 0x7f) ? '_' : static_cast<char>(c);
  return out.empty() ? "attachment" : out;
}

// Accepts only letters, digits and "/.+-", never the empty string; callers replace a token or MIME
// type that fails with a fixed default.
bool safeToken(const std::string& s) {
  for (unsigned char c : s)
    if (!(std::isalnum(c) || c == '/' || c == '.' || c == '+' || c == '-')) return false;
  return !s.empty();
}

// An entity it does not know, every numeric one but #39 included, is written back as it came, with
// its "&" and ";".
void decodeEntity(const std::string& name, std::string& out) {
  if (name == "amp") out += '&';
  else if (name == "lt") out += '<';
  else if (name == "gt") out += '>';
  else if (name == "quot") out += '"';
  else if (name == "apos" || name == "#39") out += '\'';
  else if (name == "nbsp") out += ' ';
  else out += "&" + name + ";";
}
}  // namespace

bool MailMessage::isValidAddress(const std::string& a) {
  // Any control byte or DEL rejects the address, since it would end or corrupt the header line.
  for (unsigned char c : a)
    if (c < 0x20 || c == 0x7f) return false;
  // Exactly one "@" with at least one byte on each side: "a@b" passes, while "@b", "a@" and
  // "a@b@c" do not.
  auto at = a.find('@');
  return at != std::string::npos && at > 0 && at + 1 < a.size() && a.find('@', at + 1) == std::string::npos;
}

std::string MailMessage::encodeHeaderValue(const std::string& text) {
  // A value stays as it is only when it is under 900 bytes, all printable ASCII, and has no "=?"
  // that a reader would take for the start of an encoded word.
  bool plain = text.size() < 900;
  for (unsigned char c : text)
    if (c < 0x20 || c >= 0x7f) plain = false;
  if (plain && text.find("=?") == std::string::npos) return text;
  // Encoded words of at most 39 input bytes (64 characters) each, split at character boundaries.
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    // 39 bytes give 52 base64 characters; with "=?UTF-8?B?" and "?=" each encoded word is 64
    // characters long.
    size_t end = std::min(text.size(), i + 39);
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    if (end == i) end = std::min(text.size(), i + 39);
    std::string chunk = text.substr(i, end - i);
    // Line breaks inside the value become spaces, so the value cannot start a new header line.
    for (auto& c : chunk)
      if (c == '\r' || c == '\n') c = ' ';
    // Each word after the first goes on a folded continuation line (CRLF and a space).
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + base64(std::vector<uint8_t>(chunk.begin(), chunk.end())) + "?=";
    i = end;
  }
  return out;
}

std::string MailMessage::base64(const std::vector<uint8_t>& data) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out += table[v >> 18];
    out += table[(v >> 12) & 63];
    out += table[(v >> 6) & 63];
    out += table[v & 63];
  }
  // One byte left gives two characters and "=="; two bytes left give three characters and "=".
  if (i < data.size()) {
    uint32_t v = data[i] << 16;
    if (i + 1 < data.size()) v |= data[i + 1] << 8;
    out += table[v >> 18];
    out += table[(v >> 12) & 63];
    out += i + 1 < data.size() ? table[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string MailMessage::quotedPrintable(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out, line;
  auto flushSoft = [&] {
    out += line + "=\r\n";
    line.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // A CR directly before LF is dropped so the LF below writes the single CRLF; a lone CR is
    // encoded as =0D.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n') {
      // White space before a hard break must be encoded.
      if (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
        char last = line.back();
        line.pop_back();
        line += std::string("=") + hex[last >> 4] + hex[last & 15];
      }
      out += line + kCRLF;
      line.clear();
      continue;
    }
    std::string piece;
    // Printable ASCII other than "=", plus space and tab, passes as it is; every other byte, UTF-8
    // ones included, becomes "=" and two hex digits.
    if ((c >= 33 && c <= 126 && c != '=') || c == ' ' || c == '\t') piece = std::string(1, static_cast<char>(c));
    else piece = std::string("=") + hex[c >> 4] + hex[c & 15];
    // A soft break ("=" and CRLF) keeps each encoded line within 76 characters, and an escape is
    // never split across two lines.
    if (line.size() + piece.size() > 75) flushSoft();
    line += piece;
  }
  // A soft break after trailing white space keeps it from being taken as removable line-end space.
  if (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line += "=\r\n";
  out += line;
  return out;
}

std::string MailMessage::plainTextFromHTML(const std::string& html, std::vector<size_t>* rules) {
  std::string out;
  size_t i = 0;
  std::string pendingHref;
  while (i < html.size()) {
    char c = html[i];
    if (c == '<') {
      // An unclosed "<" ends the text there; everything after it is dropped.
      size_t close = html.find('>', i);
      if (close == std::string::npos) break;
      std::string tag = html.substr(i + 1, close - i - 1);
      std::string name;
      for (char t : tag) {
        if (std::isspace(static_cast<unsigned char>(t)) || t == '>') break;
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(t)));
      }
      // So "<br/>" and "<hr/>" count as "br" and "hr".
      if (!name.empty() && name.back() == '/') name.pop_back();
      if (name == "br" || name == "/p" || name == "/div" || name == "p" || name == "div" || name == "/li" ||
          name == "/tr" || name == "/h1" || name == "/h2" || name == "/h3") {
        // A br always adds a line break; the block tags add one only when the text does not
        // already end in one (an empty text gets one), so "</p><p>" yields a single break.
        if (name == "br" || out.empty() || out.back() != '\n') out += '\n';
      } else if (name == "hr") {
        // The offset recorded is where the rule's leading line break begins in the output.
        if (rules) rules->push_back(out.size());
        out += "\n----\n";
      } else if (name == "a") {
        auto h = tag.find("href=");
        pendingHref.clear();
        // Only a quoted href value is taken; an unquoted one leaves no address to append at
        // "</a>".
        if (h != std::string::npos && h + 5 < tag.size()) {
          char q = tag[h + 5];
          size_t start = h + 6, end = tag.find(q, start);
          if ((q == '\'' || q == '"') && end != std::string::npos) pendingHref = tag.substr(start, end - start);
        }
      } else if (name == "/a" && !pendingHref.empty()) {
        out += " (" + pendingHref + ")";
        pendingHref.clear();
      }
      i = close + 1;
    } else if (c == '&') {
      size_t semi = html.find(';', i);
      // An entity must close within 8 bytes of its "&" ("&amp;" closes at 4); otherwise the "&" is
      // kept as plain text.
      if (semi != std::string::npos && semi - i <= 8) {
        decodeEntity(html.substr(i + 1, semi - i - 1), out);
        i = semi + 1;
      } else {
        out += c;
        ++i;
      }
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// In HTML the words are a paragraph of their own, right to left when they are Arabic.
std::string MailMessage::bodyWithWords() const {
  // Words that are only white space add nothing.
  if (str::trim(words).empty()) return body;
  if (!isHTML) return words + "\n\n" + body;
  // The words are escaped before their line breaks become <br>, so typed markup shows as text.
  return "<div dir=\"auto\">" + str::replaceAll(str::xmlEscape(words), "\n", "<br>") + "</div><br>" + body;
}

std::string MailMessage::serialize(double date, const std::string& tokenIn) const {
  // The token goes into the boundaries and the Message-ID, so anything but a safe token falls back
  // to a fixed one.
  std::string token = safeToken(tokenIn) ? tokenIn : "lumeno";
  std::string m;
  auto header = [&](const std::string& name, const std::string& value) {
    if (!value.empty()) m += name + ": " + value + kCRLF;
  };
  header("From", encodeHeaderValue(from));
  header("To", addressList(toRecipients));
  header("Cc", addressList(ccRecipients));
  header("Bcc", addressList(bccRecipients));
  header("Subject", encodeHeaderValue(subject));
  header("Date", rfc5322Date(date));
  header("Message-ID", "<" + token + "@lumeno.localhost>");
  header("MIME-Version", "1.0");
  header("X-Unsent", "1");

  auto textPart = [&](const std::string& type, const std::string& text) {
    return "Content-Type: " + type + "; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
           quotedPrintable(text) + kCRLF;
  };
  const std::string withWords = bodyWithWords();
  std::string bodyEntity;
  if (isHTML) {
    // Boundaries start with "=_", which quoted-printable and base64 output never contain, so no
    // part can end early.
    std::string alt = "=_alt_" + token;
    bodyEntity = "Content-Type: multipart/alternative; boundary=\"" + alt + "\"\r\n\r\n";
    // The plain alternative comes first and the HTML last, as multipart/alternative puts the
    // preferred form last.
    bodyEntity += "--" + alt + kCRLF + textPart("text/plain", plainTextFromHTML(withWords));
    bodyEntity += "--" + alt + kCRLF + textPart("text/html", withWords);
    bodyEntity += "--" + alt + "--" + kCRLF;
  } else {
    bodyEntity = textPart("text/plain", withWords);
  }
  if (attachments.empty()) {
    m += bodyEntity;
    return m;
  }
  std::string mixed = "=_mix_" + token;
  m += "Content-Type: multipart/mixed; boundary=\"" + mixed + "\"\r\n\r\n";
  m += "--" + mixed + kCRLF + bodyEntity;
  for (const auto& a : attachments) {
    std::string type = safeToken(a.mimeType) ? a.mimeType : "application/octet-stream";
    std::string name = safeFileName(a.fileName);
    m += "--" + mixed + kCRLF;
    m += "Content-Type: " + type + "; name=\"" + name + "\"\r\n";
    m += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    std::string b64 = base64(a.data);
    // Base64 is cut into lines of 76 characters, each ending in CRLF.
    for (size_t i = 0; i < b64.size(); i += 76) m += b64.substr(i, 76) + kCRLF;
  }
  m += "--" + mixed + "--" + kCRLF;
  return m;
}

namespace {
std::string mailtoAddresses(const std::vector<std::string>& list) {
  std::string out;
  for (const auto& address : list) {
    if (!MailMessage::isValidAddress(address)) continue;
    if (!out.empty()) out += ',';
    // The address is escaped as a URL component, then "%40" is turned back into "@" so it still
    // reads as an address; addresses join with bare commas.
    const std::string escaped = str::percentEscapeComponent(address);
    out += str::replaceAll(escaped, "%40", "@");
  }
  return out;
}

// The text with CRLF line ends; the places in `marks` move with it.
std::string withCRLF(const std::string& text, std::vector<size_t>& marks) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Marks must be in ascending order; a mark at a LF moves to the CR inserted before it, and
    // marks at or past the end go to the new end: "a\nb" with marks at 1 and 3 gives "a\r\nb" with
    // marks at 1 and 4.
    for (; next < marks.size() && marks[next] == i; ++next) marks[next] = out.size();
    // An existing CRLF keeps one CR: its CR is skipped and the LF adds it back.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n') out += '\r';
    out += text[i];
  }
  for (; next < marks.size(); ++next) marks[next] = out.size();
  return out;
}

// The length of "\r\n----\r\n", a rule in the text with CRLF line ends.
constexpr size_t kRuleLength = 8;

// Characters as a reader counts them: a line end is one.
size_t characterCount(const std::string& text) {
  size_t count = 0;
  for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p))
    if (*p != '\r') ++count;
  return count;
}

// The longest start of the text whose escaped form is at most `limit` long, ending at a word's
// end; a first word longer than that is cut between two letters (a letter keeps its marks).
std::string fittingStart(const std::string& text, size_t limit) {
  size_t escapedSize = 0, wordEnd = 0, letterEnd = 0;
  for (const char* p = text.c_str(); *p;) {
    const char* next = g_utf8_next_char(p);
    const gunichar c = g_utf8_get_char(p);
    const size_t at = static_cast<size_t>(p - text.c_str());
    // wordEnd is the offset of a space that follows a non-space, so a cut there leaves the space
    // itself out.
    if (g_unichar_isspace(c) && at > 0 && !g_unichar_isspace(g_utf8_get_char(g_utf8_prev_char(p)))) wordEnd = at;
    // letterEnd stays at the start of the last character that is not a combining mark, so a cut
    // there never parts marks from their letter.
    if (!g_unichar_ismark(c)) letterEnd = at;
    escapedSize += str::percentEscapeComponent(std::string_view(p, static_cast<size_t>(next - p))).size();
    // The character that overflows is never kept; with no word end seen yet, the cut falls between
    // letters.
    if (escapedSize > limit) return text.substr(0, wordEnd > 0 ? wordEnd : letterEnd);
    p = next;
  }
  return text;
}
}  // namespace

std::optional<std::string> MailMessage::mailtoURL(size_t maxLength, const CutNote& cutNote, bool wholeSections) const {
  std::string url = "mailto:" + mailtoAddresses(toRecipients);
  char separator = '?';
  // The first parameter follows "?", the rest "&"; empty values add nothing.
  auto add = [&](const char* name, const std::string& value) {
    if (value.empty()) return;
    url += separator + std::string(name) + "=" + value;
    separator = '&';
  };
  add("cc", mailtoAddresses(ccRecipients));
  add("bcc", mailtoAddresses(bccRecipients));
  add("subject", str::percentEscapeComponent(subject));
  std::vector<size_t> rules;
  const std::string source = str::sanitizeUtf8(bodyWithWords());
  // Line breaks in a mailto body go as CRLF; the rule offsets move with the conversion so they
  // point into this text.
  const std::string text = withCRLF(isHTML ? plainTextFromHTML(source, &rules) : source, rules);
  std::string escaped = str::percentEscapeComponent(text);
  // "?body=" has the same length: "mailto:a@b?subject=Hi" is 21 long, so with maxLength 8000 the
  // body gets 7973 bytes of room.
  const size_t overhead = url.size() + 6;  // "&body="
  // With no body, only a link whose other parts alone are too long fails.
  if (escaped.empty() && url.size() > maxLength) return std::nullopt;
  const size_t room = maxLength > overhead ? maxLength - overhead : 0;
  if (escaped.size() > room) {
    const auto noteOf = [&](const Cut& cut) { return str::percentEscapeComponent("\r\n\r\n" + cutNote(cut)); };
    // Room is kept for the note with its largest counts; the counts of the cut are no larger.
    Cut most{characterCount(text), characterCount(text), rules.size(), rules.size()};
    // The note, with its blank line, is escaped too, so this is its length in the link; a note
    // that alone overflows the room leaves no link.
    const size_t noteRoom = noteOf(most).size();
    if (noteRoom > room) return std::nullopt;
    std::string kept = fittingStart(text, room - noteRoom);
    // With one rule or none, the cut stays at the word's end.
    if (wholeSections && rules.size() > 1) {
      // A section is in the link whole or not at all: the cut goes back to the end of the
      // last rule that fits.
      size_t end = 0;
      // With rules at 100 and 300 and 250 bytes kept, only the first ends inside (at 108), so the
      // text is cut to 108; with no rule inside, nothing of the body is kept.
      for (size_t at : rules)
        if (at + kRuleLength <= kept.size()) end = at + kRuleLength;
      kept.resize(end);
    }
    Cut cut = most;
    cut.charactersLeftOut = most.characters - characterCount(kept);
    // A rule counts as left out when it does not end inside the kept text; in the example above,
    // the rule at 300 does not.
    cut.sectionsLeftOut = static_cast<size_t>(
        std::count_if(rules.begin(), rules.end(), [&](size_t at) { return at + kRuleLength > kept.size(); }));
    escaped = str::percentEscapeComponent(kept) + noteOf(cut);
  }
  add("body", escaped);
  return url;
}
