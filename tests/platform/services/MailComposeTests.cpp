/*
 * Tests the mail and text-message composers from end to end. A sent mail is written as a MIME file
 * in the Outbox and then handed to the desktop, either as a mailto: link opened through the URL
 * opener or through the command named by LUMENO_MAIL_COMMAND, and the delegate gets one result.
 * Local helpers parse the written file (headers, multipart parts, quoted-printable bodies, Base64
 * header words) and split mailto: links, so each check reads what a receiving mail program would
 * read. The fixture clears the Outbox and the command variable and installs the desktop opener
 * before each test. Two tests run only when real desktop tools are installed.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>
#include <iterator>
#include <map>

#include "platform/foundation/Format.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/services/MFMessageComposeViewController.h"
#include "platform/services/Outbox.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/UIApplication.h"
#include "platform/foundation/StringUtils.h"
#include "tests/platform/services/ServicesTestSupport.h"
#include "tests/support/StandInDesktopProgram.h"

namespace {

// A small reader of Internet messages, enough to check what a mail program would see.
struct Entity {
  std::map<std::string, std::string> headers;  // lower-case names, folded lines joined
  std::string body;
};

// Splits at the first CR LF CR LF: what comes before is the header block and what comes after is
// the body, which stays empty when there is no blank line. Each header line is cut at its first
// colon. A line starting with a space or tab is appended, leading whitespace included, to the last
// named header. Lines without a colon are skipped, and a repeated header name keeps only its last
// value.
Entity parseEntity(const std::string& text) {
  Entity e;
  size_t split = text.find("\r\n\r\n");
  std::string head = text.substr(0, split);
  e.body = split == std::string::npos ? "" : text.substr(split + 4);
  std::string name;
  size_t pos = 0;
  while (pos < head.size()) {
    size_t end = head.find("\r\n", pos);
    if (end == std::string::npos) end = head.size();
    std::string line = head.substr(pos, end - pos);
    // Steps past the CR LF; for the last line end equals head.size(), so pos goes past the end and
    // the loop stops.
    pos = end + 2;
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      e.headers[name] += line;
      continue;
    }
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    name = line.substr(0, colon);
    for (auto& c : name) c = static_cast<char>(tolower(c));
    std::string value = line.substr(colon + 1);
    // Spaces after the colon are dropped, so "To:  a" is stored as "a".
    e.headers[name] = value.substr(value.find_first_not_of(' '));
  }
  return e;
}

// Returns the quoted value of key="..." in a header, e.g. boundary="xyz" gives xyz; an empty
// string comes back when the key is absent or its value is not quoted.
std::string param(const std::string& header, const std::string& key) {
  auto at = header.find(key + "=\"");
  if (at == std::string::npos) return {};
  at += key.size() + 2;
  return header.substr(at, header.find('"', at) - at);
}

// Each part lies between a "--boundary" CR LF delimiter and the next CR LF "--boundary", and that
// CR LF belongs to the delimiter rather than to the part. The loop stops when no further opening
// delimiter follows. The closing "--boundary--" is checked on its own, so a message without it
// still returns its parts but fails the test.
std::vector<Entity> parts(const Entity& multipart) {
  std::string boundary = "--" + param(multipart.headers.at("content-type"), "boundary");
  std::vector<Entity> out;
  size_t at = multipart.body.find(boundary + "\r\n");
  while (at != std::string::npos) {
    size_t start = at + boundary.size() + 2;
    size_t next = multipart.body.find("\r\n" + boundary, start);
    if (next == std::string::npos) break;
    out.push_back(parseEntity(multipart.body.substr(start, next - start)));
    // Searches from the start of the delimiter just found; the closing delimiter is followed by
    // "--", not CR LF, so it ends the loop.
    at = multipart.body.find(boundary + "\r\n", next + 2);
  }
  EXPECT_NE(multipart.body.find(boundary + "--"), std::string::npos) << "closing boundary";
  return out;
}

// An "=" followed by CR LF is a soft line break and is removed along with it. Any other "=" reads
// the next two characters as a hex byte, e.g. "=3D" gives "=". All other characters are copied
// unchanged.
std::string decodeQuotedPrintable(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '=' && i + 2 < s.size() && s[i + 1] == '\r' && s[i + 2] == '\n') {
      i += 2;
    } else if (s[i] == '=' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Each character's index in the table is a 6-bit value shifted into an accumulator, and whenever 8
// or more bits are held the top 8 become one byte. Characters not in the table, such as "="
// padding or line ends, are skipped. With four table characters, 24 bits yield three bytes; with
// three, 18 bits yield two bytes and 2 leftover bits are dropped.
std::string decodeBase64(const std::string& s) {
  std::string table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  int bits = 0, value = 0;
  for (char c : s) {
    auto k = table.find(c);
    if (k == std::string::npos) continue;
    value = (value << 6) | static_cast<int>(k);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xff);
    }
  }
  return out;
}

// Decodes the "=?UTF-8?B?...?=" words of a header value.
std::string decodeHeader(const std::string& v) {
  std::string out;
  size_t pos = 0;
  // Text outside encoded words is copied as is. Spaces right after an encoded word are skipped, so
  // adjacent encoded words join without a space between them.
  while (pos < v.size()) {
    size_t start = v.find("=?UTF-8?B?", pos);
    if (start == std::string::npos) {
      out += v.substr(pos);
      break;
    }
    // 10 is the length of "=?UTF-8?B?"; only this exact upper-case, B-encoded UTF-8 form is
    // decoded.
    size_t end = v.find("?=", start + 10);
    out += decodeBase64(v.substr(start + 10, end - start - 10));
    pos = end + 2;
    while (pos < v.size() && v[pos] == ' ') ++pos;
  }
  return out;
}

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Records every result in call order, so tests can check that exactly one was delivered; the error
// is copied only when one is passed.
struct MailResult : MFMailComposeViewControllerDelegate {
  std::vector<MFMailComposeResult> results;
  NSError error;
  void mailComposeController(MFMailComposeViewController&, MFMailComposeResult r, const NSError* e) override {
    results.push_back(r);
    if (e) error = *e;
  }
};

// Until the hand-over of a sent mail is settled (its answers come from other threads).
void settle(MFMailComposeViewController& mail) {
  // Runs the main run loop until isSending() turns false, with 20 as runUntil's bound, and fails
  // the test if the bound is reached first.
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return !mail.isSending(); }, 20)) << "the hand-over did not settle";
}

// Links opened by the application go to the desktop, as the program sets it up.
void useDesktopOpener() {
  // Resets the shared opener before routing the application's open and can-open calls to it.
  URLOpener::shared().resetForTesting();
  UIApplication::sharedApplication().setURLHandlers([](const std::string& url) { return URLOpener::shared().openURL(url); },
                                                    [](const std::string& url) { return URLOpener::shared().canOpenURL(url); });
}

// The parts of a mailto: link, decoded.
std::map<std::string, std::string> mailtoFields(const std::string& url) {
  // Puts the percent-decoded path after "mailto:" under "to" and adds one entry per name=value
  // pair of the query. When decoding gives no value, a placeholder is stored instead, so the
  // comparison fails rather than matching. A pair without "=" or a repeated name fails the test.
  std::map<std::string, std::string> fields;
  EXPECT_EQ(url.rfind("mailto:", 0), 0u) << url;
  const size_t query = url.find('?');
  // 7 is the length of "mailto:"; without a query, the whole rest of the link is the address list.
  fields["to"] = str::percentUnescape(url.substr(7, query == std::string::npos ? std::string::npos : query - 7)).value_or("?");
  if (query == std::string::npos) return fields;
  for (const auto& pair : str::split(url.substr(query + 1), "&")) {
    const size_t eq = pair.find('=');
    EXPECT_NE(eq, std::string::npos) << pair;
    if (eq == std::string::npos) continue;
    EXPECT_EQ(fields.count(pair.substr(0, eq)), 0u) << "repeated " << pair;
    fields[pair.substr(0, eq)] = str::percentUnescape(pair.substr(eq + 1)).value_or("<not UTF-8>");
  }
  return fields;
}

// The desktop has a handler of mailto: links unless a test says otherwise.
class MailComposeTest : public ::testing::Test {
 protected:
  // Tests read its calls after sending: each launch records argv and whether it was waited for,
  // and count tallies launches of one program.
  FakeDesktop desktop;
  // Every test starts with an empty Outbox and no mail command set, so links go through the
  // desktop opener, and with a mailto: handler in place. The removal's error is ignored because
  // the folder may not exist yet.
  void SetUp() override {
    std::string ignored;
    (void)NSFileManager::defaultManager().removeItemAtPath(Outbox::folder(), &ignored);
    unsetenv("LUMENO_MAIL_COMMAND");
    useDesktopOpener();
    ASSERT_TRUE(setDesktopHandler("mailto", "mail-program.desktop"));
  }
  // Clears the application's handlers and the opener again, so later tests, including those
  // outside this fixture, start without a handler.
  void TearDown() override {
    unsetenv("LUMENO_MAIL_COMMAND");
    UIApplication::sharedApplication().setURLHandlers(nullptr, nullptr);
    URLOpener::shared().resetForTesting();
  }
};

// The body has bold tags, a right-to-left block, escaped entities, a space before a bare LF, a
// line much longer than 76 characters and a link. One mail thus exercises tag stripping, entity
// decoding, LF to CR LF conversion and soft line breaks.
const std::string kBody =
    "<b>Surah 1. Al-Fatiha, Verse 1</b>:<br><br><div dir='rtl'>بِسْمِ اللَّهِ الرَّحْمَٰنِ الرَّحِيمِ</div>"
    "<br><br>Note: 2 &lt; 3 &amp; a=b, trailing space \nnext line with a very long run of text that is certainly "
    "longer than seventy-six characters so that soft line breaks are needed<br><a href='https://example.test/app'>via "
    "Lumeno</a><br><br>";

TEST_F(MailComposeTest, SentMailIsAParseableMimeFileWithItsHtmlBody) {
  MFMailComposeViewController mail;
  MailResult result;
  mail.setMailComposeDelegate(&result);
  // The subject and the second recipient each carry a CR LF followed by a Bcc line; the checks
  // below expect no Bcc header.
  mail.setSubject("Sharing: Al-Fātiḥa\r\nBcc: victim@localhost");
  mail.setToRecipients({"friend@localhost", "evil@localhost\r\nBcc: more@localhost"});
  mail.setMessageBody(kBody, true);
  ASSERT_TRUE(MFMailComposeViewController::canSendMail());
  mail.send();
  settle(mail);
  ASSERT_EQ(result.results, (std::vector<MFMailComposeResult>{MFMailComposeResultSent}));
  ASSERT_EQ(mail.writtenPath().rfind(Outbox::folder() + "/", 0), 0u);

  std::string raw = readFile(mail.writtenPath());
  Entity message = parseEntity(raw);
  EXPECT_EQ(message.headers["mime-version"], "1.0");
  // The recipient containing a line break is left out entirely, not cut at the break.
  EXPECT_EQ(message.headers["to"], "friend@localhost");
  EXPECT_EQ(message.headers.count("bcc"), 0u);
  // The subject's CR LF comes back as two spaces, so it cannot start a header line of its own.
  EXPECT_EQ(decodeHeader(message.headers["subject"]), "Sharing: Al-Fātiḥa  Bcc: victim@localhost");
  ASSERT_EQ(message.headers["content-type"].rfind("multipart/alternative;", 0), 0u);

  auto alternatives = parts(message);
  ASSERT_EQ(alternatives.size(), 2u);
  EXPECT_EQ(alternatives[0].headers["content-type"], "text/plain; charset=UTF-8");
  EXPECT_EQ(alternatives[1].headers["content-type"], "text/html; charset=UTF-8");
  EXPECT_EQ(alternatives[1].headers["content-transfer-encoding"], "quoted-printable");
  std::string html = decodeQuotedPrintable(alternatives[1].body);
  std::string expected;
  // The HTML part must decode to the body exactly, except that each bare LF is written as CR LF.
  for (char c : kBody) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(html, expected);
  std::string text = decodeQuotedPrintable(alternatives[0].body);
  EXPECT_NE(text.find("2 < 3 & a=b"), std::string::npos);
  EXPECT_NE(text.find("via Lumeno (https://example.test/app)"), std::string::npos);
  EXPECT_EQ(text.find("<b>"), std::string::npos);
  // Every line of the file fits the line limit of Internet mail.
  size_t start = 0;
  // Walks every CR LF-terminated line of the raw file; the 78-byte limit does not count the CR LF
  // itself.
  for (size_t end; (end = raw.find("\r\n", start)) != std::string::npos; start = end + 2)
    EXPECT_LE(end - start, 78u) << raw.substr(start, end - start);

  mail.send();  // finished already: no second result
  EXPECT_EQ(result.results.size(), 1u);
}

TEST_F(MailComposeTest, DesktopMailProgramGetsRecipientsSubjectAndTextThroughAMailtoLink) {
  MailResult result;
  MFMailComposeViewController mail;
  mail.setMailComposeDelegate(&result);
  mail.setSubject("Sharing: Al-Fātiḥa & more?");
  // The address starting with "-" stays in the link, while the one containing a line break is
  // dropped.
  mail.setToRecipients({"friend@localhost", "-x@localhost", "bad\nBcc: x@localhost"});
  mail.setCcRecipients({"copy@localhost"});
  mail.setMessageBody(kBody, true);
  mail.send();
  settle(mail);
  ASSERT_EQ(result.results, (std::vector<MFMailComposeResult>{MFMailComposeResultSent}));
  ASSERT_EQ(desktop.count("xdg-open"), 1u);
  const auto& launch = desktop.calls.back();
  ASSERT_EQ(launch.argv.size(), 2u);
  // The link is the single argument of xdg-open, which is started without waiting for it to exit.
  EXPECT_FALSE(launch.waited);
  auto fields = mailtoFields(launch.argv[1]);
  EXPECT_EQ(fields["to"], "friend@localhost,-x@localhost");
  EXPECT_EQ(fields["cc"], "copy@localhost");
  EXPECT_EQ(fields["subject"], "Sharing: Al-Fātiḥa & more?");
  EXPECT_EQ(fields.count("bcc"), 0u);
  // The body as text with the mail's line ends; the HTML stays in the Outbox.
  EXPECT_EQ(fields["body"].rfind("Surah 1. Al-Fatiha, Verse 1:\r\n\r\nبِسْمِ اللَّهِ", 0), 0u) << fields["body"];
  EXPECT_NE(fields["body"].find("2 < 3 & a=b"), std::string::npos);
  EXPECT_EQ(fields["body"].find("<b>"), std::string::npos);
  EXPECT_NE(readFile(mail.writtenPath()).find("text/html"), std::string::npos);
}

TEST_F(MailComposeTest, ABodyTooLongForALinkIsCutAtAWordsEndAndSaysWhereTheWholeIs) {
  MailMessage message;
  message.toRecipients = {"friend@localhost"};
  // Vowelled Arabic words: a cut between a letter and its marks, or inside a word, shows here.
  const std::string word = "ٱلرَّحْمَٰنِ";
  std::string arabic;
  for (int i = 0; i < 2000; ++i) arabic += word + " ";
  message.body = arabic;
  const auto fixedNote = [](const std::string& text) { return [text](const MailMessage::Cut&) { return text; }; };
  // Thirty consecutive limits shift the cut across many byte offsets, so a cut inside a word or
  // inside a letter's marks would show for at least one of them.
  for (size_t limit = 300; limit < 330; ++limit) {
    SCOPED_TRACE(limit);
    const std::string url = message.mailtoURL(limit, fixedNote("[...] /outbox/1.eml")).value();
    EXPECT_LE(url.size(), limit);
    auto fields = mailtoFields(url);
    ASSERT_TRUE(str::hasSuffix(fields["body"], "\r\n\r\n[...] /outbox/1.eml")) << fields["body"];
    // 23 is 4 bytes of CR LF CR LF plus the 19-byte note "[...] /outbox/1.eml".
    const std::string kept = fields["body"].substr(0, fields["body"].size() - 23);
    ASSERT_GT(kept.size(), 0u);
    // The kept text must be a prefix of the body and end with a whole word, so the space before
    // the note is dropped too.
    EXPECT_EQ(arabic.rfind(kept, 0), 0u);
    EXPECT_TRUE(str::hasSuffix(kept, word)) << "cut inside a word: " << kept;
  }
  // One word longer than the room: cut between letters, each letter with its marks.
  std::string longWord;
  for (int i = 0; i < 200; ++i) longWord += "بِّ";
  message.body = longWord;
  const auto kept = mailtoFields(message.mailtoURL(300, fixedNote("note")).value())["body"];
  ASSERT_TRUE(str::hasSuffix(kept, "\r\n\r\nnote"));
  // 8 strips CR LF CR LF and "note"; what remains must end with a complete group of letter and
  // marks.
  EXPECT_TRUE(str::hasSuffix(kept.substr(0, kept.size() - 8), "بِّ"));
  message.body = "short";
  // At the opener's maximum URL length, the short body passes uncut and no note is added.
  EXPECT_EQ(mailtoFields(message.mailtoURL(URLOpener::kMaxURLLength, fixedNote("note")).value())["body"], "short");
}

// The note of a cut link counts what it leaves out: the characters of the text (a line end is
// one), however many the note's own figures take.
TEST_F(MailComposeTest, ACutLinksNoteCountsTheCharactersLeftOut) {
  MailMessage message;
  std::string text;
  for (int i = 0; i < 400; ++i) text += "ٱلرَّحْمَٰنِ mercy\r\n";
  message.body = text;
  // g_utf8_strlen counts CR and LF as two code points, so subtracting one per line (400 in all)
  // counts each line end as one character.
  const size_t total = static_cast<size_t>(g_utf8_strlen(text.c_str(), -1)) - 400;  // "\r\n" is one
  // Three limits cut the body at different points, the last being MailMessage's own maximum.
  for (size_t limit : {size_t(500), size_t(2000), MailMessage::kMaxMailtoLength}) {
    SCOPED_TRACE(limit);
    std::optional<MailMessage::Cut> told;
    const std::string url = message.mailtoURL(limit, [&told](const MailMessage::Cut& cut) {
      told = cut;
      return stringWithFormat("[...] %i of %i characters are left out here", cut.charactersLeftOut, cut.characters);
    }).value();
    EXPECT_LE(url.size(), limit);
    ASSERT_TRUE(told.has_value());
    const std::string body = mailtoFields(url)["body"];
    const size_t noteAt = body.rfind("\r\n\r\n[...] ");
    ASSERT_NE(noteAt, std::string::npos) << body;
    const std::string kept = body.substr(0, noteAt);
    ASSERT_EQ(text.rfind(kept, 0), 0u);
    size_t keptCharacters = static_cast<size_t>(g_utf8_strlen(kept.c_str(), -1));
    // Every CR in the kept prefix starts a CR LF, so subtracting one per CR counts line ends the
    // same way as total.
    keptCharacters -= static_cast<size_t>(std::count(kept.begin(), kept.end(), '\r'));
    EXPECT_EQ(told->characters, total);
    EXPECT_EQ(told->charactersLeftOut, total - keptCharacters);
    EXPECT_EQ(body.substr(noteAt + 4), stringWithFormat("[...] %i of %i characters are left out here",
                                                         total - keptCharacters, total));
    EXPECT_EQ(told->sections, 0u);
  }
}

// A running claws-mail keeps the first 8,178 bytes of a link another start hands it (measured
// with its composer's saved draft) and drops the rest: a long mail's link stays within that,
// cut at a word's end, with the note saying how much is left out and where the whole message is.
TEST_F(MailComposeTest, ALongMailIsHandedOverInALinkARunningMailProgramTakesWhole) {
  MailResult result;
  MFMailComposeViewController mail;
  mail.setMailComposeDelegate(&result);
  mail.setToRecipients({"friend@localhost"});
  mail.setSubject("48 results");
  std::string body;
  for (int verse = 1; verse <= 48; ++verse)
    body += "Surah 2, Verse " + std::to_string(verse) + ":\nذَٰلِكَ ٱلْكِتَٰبُ لَا رَيْبَ فِيهِ هُدًى لِّلْمُتَّقِينَ\n"
            "This is the Book about which there is no doubt, a guidance for those conscious of Allah.\n\n";
  mail.setMessageBody(body, false);
  mail.send();
  settle(mail);
  ASSERT_EQ(desktop.count("xdg-open"), 1u);
  const std::string link = desktop.calls.back().argv[1];
  // 8178 is the byte count given in the comment above; the lower bound of 7000 checks that the cut
  // does not waste most of the room.
  EXPECT_LE(link.size(), 8178u);
  EXPECT_GT(link.size(), 7000u) << "the room is used";
  const std::string kept = mailtoFields(link)["body"];
  const size_t noteAt = kept.rfind("\r\n\r\n[...] ");
  ASSERT_NE(noteAt, std::string::npos) << kept;
  const std::string text = str::replaceAll(body, "\n", "\r\n");
  const std::string start = kept.substr(0, noteAt);
  EXPECT_EQ(text.rfind(start, 0), 0u);
  // In the full text, the byte right after the kept prefix must be a space or the CR of a line
  // end, so the cut fell between words.
  EXPECT_TRUE(text[start.size()] == ' ' || text[start.size()] == '\r') << "cut inside a word: " << start;
  // Characters as the reader counts them: a line end is one.
  const auto characters = [](const std::string& t) {
    // The result is signed so that differences of two counts can be formatted directly.
    return static_cast<long>(g_utf8_strlen(t.c_str(), -1)) - std::count(t.begin(), t.end(), '\r');
  };
  // The note ends with the written file's path between U+2066 and U+2069 (left-to-right isolate
  // and its closing mark), so the path keeps its own direction next to right-to-left text.
  EXPECT_EQ(kept.substr(noteAt + 4),
            stringWithFormat("[...] %i of %i characters are left out here; the whole message is in \u2066%@\u2069",
                             characters(text) - characters(start), characters(text), mail.writtenPath()));
}

TEST_F(MailComposeTest, MailClientGetsTheFile) {
  // %f is replaced by the written file's path, and the command is split into separate arguments,
  // as the expected argv shows.
  setenv("LUMENO_MAIL_COMMAND", "mailer --compose %f", 1);
  MailResult ok;
  MFMailComposeViewController first;
  first.setMailComposeDelegate(&ok);
  first.setMessageBody("hello", false);
  first.send();
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(ok.results, (std::vector<MFMailComposeResult>{MFMailComposeResultSent}));
  ASSERT_EQ(desktop.count("mailer"), 1u);
  EXPECT_EQ(desktop.calls.back().argv, (std::vector<std::string>{"mailer", "--compose", first.writtenPath()}));
}

TEST_F(MailComposeTest, CancelAndSaveEndTheComposition) {
  MailResult r;
  MFMailComposeViewController cancelled, draft;
  for (auto* m : {&cancelled, &draft}) {
    m->setMailComposeDelegate(&r);
    m->setMessageBody("<p>x</p>", true);
  }
  // The shared delegate receives Cancelled and then Saved in call order, and only saveDraft writes
  // a file, into the drafts folder.
  cancelled.cancel();
  draft.saveDraft();
  EXPECT_EQ(draft.writtenPath().rfind(Outbox::draftsFolder() + "/", 0), 0u);
  EXPECT_EQ(r.results, (std::vector<MFMailComposeResult>{MFMailComposeResultCancelled, MFMailComposeResultSaved}));
}

TEST_F(MailComposeTest, TextMessageLandsAsTextFile) {
  struct : MFMessageComposeViewControllerDelegate {
    std::vector<MessageComposeResult> results;
    void messageComposeViewController(MFMessageComposeViewController&, MessageComposeResult r) override {
      results.push_back(r);
    }
  } d;
  MFMessageComposeViewController sms, dropped;
  sms.setMessageComposeDelegate(&d);
  dropped.setMessageComposeDelegate(&d);
  sms.setBody("Surah 2, Verse 255:\n\nاللَّهُ لَا إِلَٰهَ إِلَّا هُوَ");
  sms.send();
  RunLoop::main().runUntilIdle();
  // Cancelling writes no file, so dropped's path stays empty.
  dropped.cancel();
  EXPECT_EQ(d.results, (std::vector<MessageComposeResult>{MessageComposeResultSent, MessageComposeResultCancelled}));
  // The text file holds a "To: " line with no recipients, a blank line, then the body with one
  // trailing LF; unlike mail, line ends stay LF.
  EXPECT_EQ(readFile(sms.writtenPath()), "To: \n\nSurah 2, Verse 255:\n\nاللَّهُ لَا إِلَٰهَ إِلَّا هُوَ\n");
  EXPECT_TRUE(dropped.writtenPath().empty());
}

// A mail program of the test's own, made the handler of mailto: links in the sandbox's home as
// a user's desktop would have it; the desktop's own programs (xdg-mime, xdg-open) find it.
TEST(DesktopMailProgramTest, SendStartsTheDesktopsMailProgramWithTheMessage) {
  if (!StandInDesktopProgram::available()) GTEST_SKIP() << "the desktop's opener (xdg-utils) is not installed";
  unsetenv("LUMENO_MAIL_COMMAND");
  useDesktopOpener();
  StandInDesktopProgram program("stand-in-mail", {"mailto"});
  MailResult result;
  MFMailComposeViewController mail;
  mail.setMailComposeDelegate(&result);
  mail.setSubject("Surah 2, Verse 255 — آية الكرسي");
  mail.setToRecipients({"friend@localhost", "other@localhost"});
  mail.setCcRecipients({"copy@localhost"});
  mail.setMessageBody("<b>Verse</b>:<br><div dir='rtl'>اللَّهُ لَا إِلَٰهَ إِلَّا هُوَ</div>Allah - there is no deity", true);
  mail.send();
  settle(mail);
  ASSERT_EQ(result.results, (std::vector<MFMailComposeResult>{MFMailComposeResultSent}));
  auto link = program.receivedLink();
  ASSERT_TRUE(link.has_value()) << "the mail program was not started";
  auto fields = mailtoFields(*link);
  EXPECT_EQ(fields["to"], "friend@localhost,other@localhost");
  EXPECT_EQ(fields["cc"], "copy@localhost");
  EXPECT_EQ(fields["subject"], "Surah 2, Verse 255 — آية الكرسي");
  EXPECT_NE(fields["body"].find("اللَّهُ لَا إِلَٰهَ إِلَّا هُوَ"), std::string::npos) << fields["body"];
  EXPECT_NE(fields["body"].find("Allah - there is no deity"), std::string::npos);
  EXPECT_EQ(fields["body"].find("<div"), std::string::npos);
  // Restores handlers itself, since this test runs without the fixture's TearDown.
  UIApplication::sharedApplication().setURLHandlers(nullptr, nullptr);
  URLOpener::shared().resetForTesting();
}

// A real claws-mail in an X display of its own, already running or started by the link: its
// composer receives the whole link a long mail is handed over in, the note at its end included.
TEST(ClawsMailTest, TheComposerReceivesTheWholeOfALongMailsLink) {
  for (const char* tool : {"claws-mail", "Xvfb", "xdotool"})
    if (!DesktopCommand::exists(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
  MailMessage message;
  message.toRecipients = {"friend@localhost"};
  message.subject = "Search results";
  for (int i = 0; i < 3000; ++i) message.body += "mercy" + std::to_string(i) + " ";
  // Built at the maximum length with a fixed note, so the body is cut and the expected word list
  // ends with the note's path.
  const std::string link =
      message.mailtoURL(MailMessage::kMaxMailtoLength, [](const MailMessage::Cut&) { return "[...] /outbox/1.eml"; })
          .value();
  auto words = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
  };
  const std::vector<std::string> sent = words(mailtoFields(link)["body"]);
  ASSERT_EQ(sent.back(), "/outbox/1.eml");
  const std::string work = std::getenv("LUMENO_TEMP_DIR");
  // The link is written to a file, and that file's path is passed to the compose script.
  std::ofstream(work + "/link") << link;
  // Covers both ways of handing over: to an already running mail program and to one started by the
  // link.
  for (const char* mode : {"running", "fresh"}) {
    SCOPED_TRACE(mode);
    const std::string folder = work + "/claws-" + mode;
    // Each argument is single-quoted for the shell; all output goes to claws.log, which is shown
    // if the script fails.
    const std::string command = std::string("'") + LUMENO_CLAWS_COMPOSE + "' " + mode + " '" + work + "/link' '" +
                                folder + "' > '" + work + "/claws.log' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(work + "/claws.log");
    const std::string draft = readFile(folder + "/draft");
    // The draft's body follows the first blank line; comparing whitespace-separated words keeps
    // line breaks in the saved draft from affecting the result.
    const size_t body = draft.find("\n\n");
    ASSERT_NE(body, std::string::npos) << draft;
    EXPECT_EQ(words(draft.substr(body)), sent);
  }
}

}  // namespace
