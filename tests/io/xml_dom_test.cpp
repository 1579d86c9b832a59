/*
 * Checks the XML parser from text to node tree and back, its file reading and encoding detection,
 * and the Base64 coder. Parse stores its outcome in the fixture's `result`, which the next Parse
 * overwrites, so checks have to follow their own call. Parser options are shared by the whole
 * process and are therefore reset before each XmlDomTest.
 */
#include "io/xml_dom.h"

#include <gtest/gtest.h>

#include <random>

#include "io/base64_coder.h"
#include "support/scratch.h"

namespace ZELMOUNIT017 {
namespace {

using namespace std::string_literals;
using enum XmlDomError;

class XmlDomTest : public testing::Test {
 protected:
  void SetUp() override { SetParserOptions({}); }

  // Without a wanted name any root will do; with one, a text that lacks it gives kElementNotFound
  // and an empty node.
  XmlDomNode Parse(const std::string& text, const char* wanted = nullptr) {
    return XmlDomNode::ParseString(text.c_str(), wanted, result);
  }

  XmlParseResult result;
};

TEST_F(XmlDomTest, WritesBackWhatItRead) {
  // A null second entry means that the text comes back unchanged. Otherwise it is normalised:
  // blanks around text go, values get double quotes, and character references become UTF-8, as
  // &#321; is U+0141.
  const std::pair<const char*, const char*> cases[] = {
      {R"(<a b c="1"/>)", nullptr},
      {"<a>x<b/>y<!----><![CDATA[a<b]]></a>", nullptr},
      {R"(<!DOCTYPE r [ <!ENTITY x "y"> ]><!DOCTYPE r><r/>)", nullptr},
      {R"(<?xml version="1.0"?><r/>)", nullptr},
      {"<A>  it's  </a>", "<A>it&apos;s</A>"},
      {"< a b = 'x>\"' c=d/>", R"(<a b="x&gt;&quot;" c="d"/>)"},
      {"<a>&AMP;&#65;&#x41;</a>", "<a>&amp;AA</a>"},
      {"<a>&#321;&#x20AC;&#x1F600;</a>", "<a>\u0141\u20AC\U0001F600</a>"},
  };
  for (const auto& [text, written] : cases) {
    EXPECT_EQ(Parse(text).CreateXMLString(), written ? written : text);
    EXPECT_EQ(result.error, kNone) << text;
  }
}

TEST_F(XmlDomTest, NamesEachFault) {
  std::string deep;
  // Nesting this deep has to end in an error, not in an exhausted stack.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  const std::pair<std::string, XmlDomError> cases[] = {
      {"<a><b></a>", kMissingEndTag},       {"<a b=", kMissingEndTag},
      {"<a><></a>", kMissingTagName},       {"<a></a", kMalformedEndTag},
      {"<a></b>", kUnmatchedEndTag},        {"<a><!-- </a>", kUnclosedRawSection},
      {"<a b=\"x<y\"/>", kUnexpectedToken}, {deep, kUnexpectedToken},
      {"<b/>", kElementNotFound},           {"<a>&foo;</a>", kBadEntity},
      {"<a b='&#65'/>", kBadEntity},        {"<a>&#x110000;</a>", kBadEntity}};
  for (const auto& [text, error] : cases) {
    // A missing end tag is the one fault here that still yields a tree; the others give an empty
    // node.
    EXPECT_EQ(Parse(text, "a").IsEmpty(), error != kMissingEndTag) << text.substr(0, 20);
    EXPECT_EQ(result.error, error) << text.substr(0, 20);
  }

  Parse("<a>\n\u20AC<>");
  EXPECT_EQ(result.line, 2);
  EXPECT_EQ(result.column, 4);
}

// The parser takes these; a reader that wants well-formed XML is told so.
TEST_F(XmlDomTest, TellsWhatXmlItselfWouldRefuse) {
  const std::pair<const char*, bool> cases[] = {
      {R"(<?xml version="1.0"?><r a="1"><s b='2'/></r>)", false},
      {"<!-- c --><r/>\n", false},
      {"<r a=1/>", true},
      {"<r a/>", true},
      {"<r/><r/>", true},
      {R"(<?xml version="1.0"?><r/><?xml version="1.0"?><r/>)", true},
  };
  for (const auto& [text, isLoose] : cases) {
    // Loose text is still parsed, and isLoose alone reports it: an unquoted value, an attribute
    // without a value, or a second root.
    EXPECT_FALSE(Parse(text, "r").IsEmpty()) << text;
    EXPECT_EQ(result.isLoose, isLoose) << text;
  }
}

TEST_F(XmlDomTest, SurvivesDamagedText) {
  const std::string sound = R"(<?x v="1"?><!--c--><r a='&lt;' b><s>t&#x41;</s><![CDATA[d]]></r>)";
  // The fixed seed makes every run damage the text in the same way, so a failure can be repeated.
  std::mt19937 random(1);
  for (int round = 0; round < 3000; ++round) {
    std::string text = sound;
    // The 12 choices are the characters of markup, a plain x and \xE2, which begins a three-byte
    // UTF-8 sequence and here lacks the rest.
    for (int i = 0; i < 3; ++i) text[random() % text.size()] = "<>/&;?\"'= \xE2x"[random() % 12];
    // Odd rounds keep the full length; even ones cut the text anywhere, even down to nothing.
    text.resize(round % 2 ? text.size() : random() % text.size());
    const bool refused = Parse(text, "r").IsEmpty();
    // Depends on the order of the enumerators: kNone and kMissingEndTag, which leave a tree, have
    // to come before those that refuse the text.
    ASSERT_EQ(refused, result.error > kMissingEndTag) << text;
  }
}

TEST_F(XmlDomTest, KeepsDocumentOrderThroughEdits) {
  XmlDomNode root = Parse("<r>1<a/>2<b><c/></b></r>");
  root.AddText("0", 0);
  // GetChildNode counts elements only, while the insert position counts texts too. With 0, 1,
  // <a/>, 2, <b> as content, <c/> moves out of <b> to position 2, before <a/>. DeleteText(2) then
  // counts texts only and removes "2".
  root.AddChildNode(root.GetChildNode(1).GetChildNode(0), 2);
  root.DeleteText(2);
  EXPECT_EQ(root.CreateXMLString(), "<r>01<c/><a/><b/></r>");
  root.GetChildNode(1).DeleteNodeContent();
  EXPECT_EQ(root.CreateXMLString(true), "<r>\n\t0\n\t1\n\t<c/>\n\t<b/>\n</r>\n");

  const XmlDomNode orphan = root.GetChildNode(0);
  // A handle keeps its own node alive but not the parent, so <c/> outlives the tree and has no
  // parent any more.
  root = {};
  EXPECT_TRUE(orphan.GetParentNode().IsEmpty());
}

TEST_F(XmlDomTest, ReadsAndAppendsFiles) {
  const ScratchFile file("dom.xml");
  const auto read = [&] { return XmlDomNode::ParseFile(file.Path(), "r", result); };
  read();
  EXPECT_EQ(result.error, kCannotOpenFile);

  const XmlDomNode node = XmlDomNode::CreateTopNode("r");
  // The second write appends: byte order mark and declaration appear once, and a blank line
  // separates the two roots.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(node.WriteToFile(file.Path(), nullptr, false, true), kNone);
  EXPECT_EQ(file.Read(), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r/>\n\n<r/>");
  EXPECT_EQ(read().GetName(), "r");

  // Little-endian UTF-16 with its mark; the text AC 20 is U+20AC and comes back as UTF-8. The s
  // suffix keeps the zero bytes, at which a plain literal would end.
  file.Write("\xFF\xFE<\0r\0>\0\xAC\x20<\0/\0r\0>\0"s);
  EXPECT_STREQ(read().GetText(), "\u20AC");
  file.Write("");
  read();
  EXPECT_EQ(result.error, kEmptyFile);

  // Reading stops at the first byte that no document holds, wherever the file would end.
  file.Write("<r>x</r>\0<s/>"s);
  EXPECT_STREQ(read().GetText(), "x");
  file.Write("\xFF\xFE<\0r\0/\0>\0\0\0<\0s\0"s);
  EXPECT_EQ(read().GetName(), "r");
  // Both devices deliver zero bytes without end, so the read finishes only because it stops at the
  // first one.
  for (const char* endless : {"/dev/zero", "/dev/full"}) {
    XmlDomNode::ParseFile(endless, "r", result);
    EXPECT_EQ(result.error, kEmptyFile) << endless;
  }
}

TEST_F(XmlDomTest, DetectsEncodings) {
  using enum XmlEncoding;
  // A UTF-8 sequence cut off by the end still counts as UTF-8, but \xE9 before a blank does not.
  // If the text declares UTF-8 and then contradicts it, the answer is kUndecided.
  const std::pair<const char*, XmlEncoding> cases[] = {
      {"<short/>", kUndecided},
      {"<nothing>is declared here \xE2\x82", kUtf8},
      {"<nothing>is d\xE9 clared here</nothing>", kSingleByte},
      {"<?xml encoding = 'Shift-JIS'?>", kShiftJis},
      {"<?xml encoding=\"ISO-8859-1\"?>", kSingleByte},
      {"<?xml encoding=\"UTF-8\"?> \xE9 ", kUndecided}};
  for (const auto& [text, encoding] : cases) EXPECT_EQ(DetectTextEncoding(text, true), encoding);
}

TEST_F(XmlDomTest, AnEncodingItDoesNotKnowLeavesThePresentOne) {
  using enum XmlEncoding;
  ASSERT_TRUE(SetParserOptions({.encoding = kShiftJis}));
  for (const XmlEncoding unknown : {kUndecided, static_cast<XmlEncoding>(54)}) {
    // The return value covers the encoding alone: it is kept at kShiftJis, yet dropWhitespace from
    // the same call takes effect.
    EXPECT_FALSE(SetParserOptions({.encoding = unknown, .dropWhitespace = false}));
    EXPECT_EQ(GetParserOptions().encoding, kShiftJis);
    EXPECT_FALSE(GetParserOptions().dropWhitespace);
  }
}

TEST(Base64, CodesBytesOfEveryLength) {
  EXPECT_EQ(Base64Coder::Encode("foob", false), "Zm9vYg==");
  // 54 bytes make 54 / 3 * 4 = 72 characters, one full line, and six set bits are written as '/'.
  EXPECT_EQ(Base64Coder::Encode(std::string(54, '\xFF'), true), std::string(72, '/') + "\n");
  std::string bytes;
  // The step adds a byte and counts it, so lengths 0 to 255 cover each remainder by 3, and
  // decoding has to skip the line breaks.
  for (int length = 0; length < 256; bytes += static_cast<char>(255 - length++)) {
    ASSERT_EQ(Base64Coder::Decode(Base64Coder::Encode(bytes, true)), bytes);
  }
}

TEST(Base64, RefusesDamagedText) {
  // Six characters are not a multiple of four, and in "Y===" a single character carries only 6
  // bits, too few for a byte.
  const std::pair<const char*, XmlDomError> cases[] = {{"Zm9vYg", kBase64BadLength},
                                                       {"Zm9*", kBase64IllegalCharacter},
                                                       {"Zm9vY===", kBase64Truncated}};
  XmlDomError error;
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(Base64Coder::Decode(text, &error), "");
    EXPECT_EQ(error, expected) << text;
  }
  char small[2];
  // "Zm9v" decodes to three bytes, one more than fits.
  EXPECT_FALSE(Base64Coder::DecodeInto("Zm9v", small, &error));
  EXPECT_EQ(error, kBase64BufferTooSmall);
}

}  // namespace
}  // namespace ZELMOUNIT017
