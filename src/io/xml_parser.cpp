// The XML parser: recursive descent over the text, stopping at the first error.
//
// It scans bytes. That is right for every supported encoding, because no byte inside a longer
// character looks like white space or like XML's punctuation.

#include <charconv>
#include <fstream>

#include "foundation/text.h"
#include "io/xml_dom.h"
#include "io/xml_node_data.h"

namespace ZELMOUNIT017 {
namespace {

// Far beyond any real document, and far below what would overflow the stack.
constexpr int kMaxDepth = 256;

// Values up to this need at most four bytes in UTF-8, which is all that AppendCharacter has lead
// bits for.
constexpr char32_t kLastUnicodeCharacter = 0x10FFFF;

// The views point at literals, so the sections stored in the tree can keep them after the parse.
struct RawSectionKind {
  std::string_view opening;
  std::string_view closing;
};

constexpr std::string_view kDoctype = "<!DOCTYPE";
// Openings match by exact case: <PRE> is kept verbatim, while <pre> is an ordinary element whose
// content is parsed.
constexpr RawSectionKind kRawSectionKinds[] = {{"<![CDATA[", "]]>"},
                                               {kDoctype, ">"},
                                               {"<PRE>", "</PRE>"},
                                               {"<Script>", "</Script>"},
                                               {"<!--", "-->"}};

// The sizes are compared first because a view need not end in a zero byte, and a mere prefix must
// not match.
bool IsSameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && IsEqualNoCaseN(a.data(), b.data(), a.size());
}

// `digits` is what stands between "&#" and ";".
bool AppendCharacterReference(std::string_view digits, std::string& out) {
  const bool isHex = digits.starts_with('x') || digits.starts_with('X');
  // std::from_chars accepts no prefix for base 16. From "x41" it gets "41", which gives 65.
  if (isHex) digits.remove_prefix(1);
  unsigned value = 0;
  const auto [end, error] = std::from_chars(digits.begin(), digits.end(), value, isHex ? 16 : 10);
  // Refuses an empty number, one that overflows, and one with anything left over, such as "4z".
  if (error != std::errc() || end != digits.end() || value > kLastUnicodeCharacter) return false;
  AppendCharacter(value, out);
  return true;
}

// `entity` runs from "&" to ";".
bool AppendEntity(std::string_view entity, std::string& out) {
  if (entity.starts_with("&#")) {
    // Takes off "&#" and ";", three characters in all: "&#65;" has five, which leaves "65".
    return AppendCharacterReference(entity.substr(2, entity.size() - 3), out);
  }
  for (const XmlEntity& known : kXmlEntities) {
    if (!IsSameName(entity, known.text)) continue;
    out += known.character;
    return true;
  }
  return false;
}

std::optional<std::string> UnescapeText(std::string_view text) {
  std::string out;
  // Each turn uses up the text through one ";", and decoded output is not scanned again, so
  // "&amp;lt;" gives "&lt;" and not "<".
  for (std::size_t start; (start = text.find('&')) != text.npos;) {
    const std::size_t end = text.find(';', start);
    out += text.substr(0, start);
    // A bare ampersand, or an unknown name, spoils the whole text rather than being kept as it
    // stands.
    if (end == text.npos || !AppendEntity(text.substr(start, end + 1 - start), out)) {
      return std::nullopt;
    }
    text.remove_prefix(end + 1);
  }
  out += text;
  return out;
}

enum class TokenType {
  kEnd,
  kText,
  kQuotedText,
  kEquals,
  kClose,        // >
  kShortClose,   // />
  kTagStart,     // <
  kEndTagStart,  // </
  kDeclaration,  // <?
  kRawSection,
};

// `text` is a view into the parser's input, and for kQuotedText it includes both quotes. `rawKind`
// is set for kRawSection alone.
struct Token {
  TokenType type;
  std::string_view text;
  const RawSectionKind* rawKind = nullptr;
};

// All methods advance one index_ through text that must outlive the parser; the tree holds copies.
// ParseContent and ParseElement call each other, one level deeper for each element. A false result
// travels up through them and ends the parse, and error_ tells whether that was a failure or just
// the end of the text.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // A nameless node that holds whatever was read.
  XmlDomNode Parse(XmlParseResult& result) {
    XmlDomNode top = XmlDomNode::CreateTopNode({});
    ParseContent(top, 0);
    // Replaces the whole result, so no place from an earlier parse remains.
    result = {.error = error_, .isLoose = isLoose_};
    if (error_ != XmlDomError::kNone) LocateError(result);
    return top;
  }

 private:
  // How the parse of a start tag ends.
  enum class TagEnd { kStopped, kContentFollows, kElementClosed };

  Token Take(TokenType type, std::size_t length) {
    const Token token = {type, text_.substr(index_, length)};
    index_ += length;
    return token;
  }

  Token NextToken() {
    // At the end of the text the search gives npos; clamping it keeps substr within range.
    index_ = std::min(text_.find_first_not_of(kXmlWhitespace, index_), text_.size());
    const std::string_view rest = text_.substr(index_);
    if (rest.empty()) return {TokenType::kEnd};

    if (rest[0] == '<') {
      // These must be tried before the plain tokens, as they all begin with "<" too.
      for (const RawSectionKind& kind : kRawSectionKinds) {
        if (!rest.starts_with(kind.opening)) continue;
        // Leaves index_ at the content, where ParseRawSection begins its search.
        index_ += kind.opening.size();
        return {TokenType::kRawSection, kind.opening, &kind};
      }
      if (rest.starts_with("</")) return Take(TokenType::kEndTagStart, 2);
      if (rest.starts_with("<?")) return Take(TokenType::kDeclaration, 2);
      return Take(TokenType::kTagStart, 1);
    }
    if (rest[0] == '"' || rest[0] == '\'') {
      const char stops[] = {rest[0], '<', '\0'};
      const std::size_t end = rest.find_first_of(stops, 1);
      // A quote that is not closed before the next "<" is not taken as quoted text; it falls
      // through and begins a plain word. A ">" inside the quotes does no harm.
      if (end != rest.npos && rest[end] != '<') return Take(TokenType::kQuotedText, end + 1);
    }
    if (rest.starts_with("/>")) return Take(TokenType::kShortClose, 2);
    if (rest[0] == '=') return Take(TokenType::kEquals, 1);
    if (rest[0] == '>') return Take(TokenType::kClose, 1);

    // Starting at 1 means that a word is never empty, so the parser always moves on, even from a
    // stray quote. A slash ends a word only before ">", so a/b is one word.
    std::size_t length = 1;
    while (length < rest.size() && !EndsPlainText(rest.substr(length))) ++length;
    return Take(TokenType::kText, length);
  }

  static bool EndsPlainText(std::string_view rest) {
    return IsXmlWhitespace(rest[0]) || rest[0] == '<' || rest[0] == '=' || rest[0] == '>' ||
           rest.starts_with("/>");
  }

  // Records the present index_ as the place of the error, and a later call overwrites an earlier
  // one. It returns false so that callers can fail and return in one step.
  bool Fail(XmlDomError error) {
    error_ = error;
    errorIndex_ = index_;
    return false;
  }

  // Only an element can be left open: the top node and a declaration have no end tag.
  bool StopAtEndOfText(const XmlDomNode& node) {
    // False in either case ends the parse, but here no error is set.
    if (node.GetName().empty() || node.IsDeclaration()) return false;
    return Fail(XmlDomError::kMissingEndTag);
  }

  // The question mark before a declaration's ">" clings to the last word.
  static std::string_view WithoutQuestionMark(const XmlDomNode& node, std::string_view word) {
    if (node.IsDeclaration() && word.ends_with('?')) word.remove_suffix(1);
    return word;
  }

  bool ParseAttributeValue(XmlDomNode& node, std::string_view name) {
    const Token token = NextToken();
    if (token.type == TokenType::kEnd) return StopAtEndOfText(node);
    const bool isQuoted = token.type == TokenType::kQuotedText;
    if (!isQuoted && token.type != TokenType::kText) return Fail(XmlDomError::kUnexpectedToken);
    isLoose_ |= !isQuoted;

    const std::string_view text =
        isQuoted ? token.text.substr(1, token.text.size() - 2) : token.text;
    std::optional<std::string> value = UnescapeText(WithoutQuestionMark(node, text));
    if (!value) return Fail(XmlDomError::kBadEntity);
    node.AddAttribute(std::string(name), std::move(value));
    return true;
  }

  void AddAttributeWithoutValue(XmlDomNode& node, std::string_view name) {
    // The name is empty when no word was pending, and also after <?xml version="1.0"?>, where the
    // last word is a lone question mark that has been removed.
    if (name.empty()) return;
    isLoose_ = true;
    node.AddAttribute(std::string(name), std::nullopt);
  }

  TagEnd ParseAttributes(XmlDomNode& node) {
    std::string_view name;  // Read, but not yet known to have a value.
    while (true) {
      const Token token = NextToken();
      if (token.type == TokenType::kText) {
        // A second word shows that the one before it had no value. In <a b c="1">, reading c adds
        // b without a value and holds c back until the equals sign.
        AddAttributeWithoutValue(node, std::exchange(name, token.text));
      } else if (token.type == TokenType::kEquals && !name.empty()) {
        if (!ParseAttributeValue(node, std::exchange(name, {}))) return TagEnd::kStopped;
      } else if (token.type == TokenType::kClose || token.type == TokenType::kShortClose) {
        AddAttributeWithoutValue(node, WithoutQuestionMark(node, name));
        return token.type == TokenType::kClose ? TagEnd::kContentFollows : TagEnd::kElementClosed;
      } else {
        token.type == TokenType::kEnd ? StopAtEndOfText(node) : Fail(XmlDomError::kUnexpectedToken);
        return TagEnd::kStopped;
      }
    }
  }

  bool ParseElement(XmlDomNode& parent, bool isDeclaration, int depth) {
    const Token name = NextToken();
    if (name.type != TokenType::kText) return Fail(XmlDomError::kMissingTagName);
    // Checked before the element is added, and before the recursion that it bounds.
    if (depth > kMaxDepth) return Fail(XmlDomError::kUnexpectedToken);
    // The node joins the tree before its attributes and content are read, so an element left open
    // is still there when a missing end tag is reported.
    XmlDomNode node = parent.AddChild(std::string(name.text), isDeclaration);
    const TagEnd end = ParseAttributes(node);
    return end == TagEnd::kContentFollows ? ParseContent(node, depth)
                                          : end == TagEnd::kElementClosed;
  }

  // An end tag of another name closes this element too, and then its parents until one matches.
  bool ParseEndTag(const XmlDomNode& node) {
    const Token name = NextToken();
    if (name.type != TokenType::kText || NextToken().type != TokenType::kClose) {
      return Fail(XmlDomError::kMalformedEndTag);
    }
    if (!IsSameName(name.text, node.GetName())) {
      // Notes the error but still returns true, so the parse goes on. In <a><b>x</a> the tag
      // closes b, stays pending, and is then matched by a.
      Fail(XmlDomError::kMissingEndTag);
      pendingEndTag_ = name.text;
    }
    return true;
  }

  bool ParseRawSection(XmlDomNode& node, RawSectionKind kind) {
    if (kind.opening == kDoctype) {
      const std::size_t bracket = text_.find_first_of("<>", index_);
      // A "<" before the first ">" means that declarations are nested inside, each with a ">" of
      // its own, so the section must run to "]>". `kind` is a copy, and the table stays unchanged.
      if (bracket != text_.npos && text_[bracket] == '<') kind.closing = "]>";
    }
    const std::size_t end = text_.find(kind.closing, index_);
    // index_ still stands just after the opening, so that is the place reported.
    if (end == text_.npos) return Fail(XmlDomError::kUnclosedRawSection);
    node.AddRawSection(
        {std::string(text_.substr(index_, end - index_)), kind.opening, kind.closing});
    index_ = end + kind.closing.size();
    return true;
  }

  bool AddText(XmlDomNode& node, std::string_view text) {
    // Trimming before unescaping keeps white space that was written as a reference, such as
    // "&#32;".
    if (GetParserOptions().dropWhitespace) text = TrimXmlWhitespace(text);
    if (text.empty()) return true;
    std::optional<std::string> unescaped = UnescapeText(text);
    if (!unescaped) return Fail(XmlDomError::kBadEntity);
    node.AddText(std::move(*unescaped));
    return true;
  }

  // False ends the whole parse: after an error, or at the end of the text.
  bool ParseContent(XmlDomNode& node, int depth) {
    while (pendingEndTag_.empty()) {
      // Text is cut out directly up to the next "<", because NextToken would skip the leading
      // white space that must be kept when dropWhitespace is off.
      const std::size_t start = index_;
      index_ = std::min(text_.find('<', start), text_.size());
      if (index_ == text_.size()) return StopAtEndOfText(node);
      if (!AddText(node, text_.substr(start, index_ - start))) return false;

      const Token token = NextToken();
      if (token.type == TokenType::kEndTagStart) return ParseEndTag(node);
      if (token.type == TokenType::kTagStart && IsAtTopOfText(node)) {
        // Only plain start tags count, so a declaration followed by one element is not loose,
        // while two elements side by side are.
        isLoose_ |= ++topElements_ > 1;
      }
      const bool parsed =
          token.rawKind ? ParseRawSection(node, *token.rawKind)
                        : ParseElement(node, token.type == TokenType::kDeclaration, depth + 1);
      if (!parsed) return false;
    }
    // Getting here means that an end tag is pending. At depth 0 no open element is left for it, so
    // this error replaces the kMissingEndTag noted earlier.
    if (depth == 0) return Fail(XmlDomError::kUnmatchedEndTag);
    // On a match the parent's loop goes on as usual; otherwise the tag stays pending and closes
    // the parent as well.
    if (IsSameName(pendingEndTag_, node.GetName())) pendingEndTag_ = {};
    return true;
  }

  // Declarations hold what follows them, so an element inside one may still stand at the top.
  static bool IsAtTopOfText(XmlDomNode node) {
    while (node.IsDeclaration()) node = node.GetParentNode();
    return !node.IsEmpty() && node.GetName().empty();
  }

  void LocateError(XmlParseResult& result) const {
    result.line = result.column = 1;
    const XmlEncoding encoding = GetParserOptions().encoding;
    for (std::size_t i = 0; i < errorIndex_; i += CharacterLength(text_[i], encoding)) {
      const bool endsLine = text_[i] == '\n';
      result.line += endsLine;
      result.column = endsLine ? 1 : result.column + 1;
    }
  }

  std::string_view text_;
  std::size_t index_ = 0;
  // A view of the end tag's name, empty unless open elements are being closed on its behalf.
  std::string_view pendingEndTag_;
  XmlDomError error_ = XmlDomError::kNone;
  std::size_t errorIndex_ = 0;
  bool isLoose_ = false;
  int topElements_ = 0;
};

// Looks through declarations, since what follows one is its content.
XmlDomNode FindElement(const XmlDomNode& node, std::string_view name) {
  if (IsSameName(node.GetName(), name)) return node;
  for (int i = 0; i < node.GetChildCount(); ++i) {
    const XmlDomNode child = node.GetChildNode(i);
    // Commits to the first child that matches or is a declaration, since a parsed declaration
    // contains all that comes after it. Other children are not searched inside.
    if (IsSameName(child.GetName(), name) || child.IsDeclaration()) return FindElement(child, name);
  }
  return {};
}

XmlDomNode Refuse(XmlDomError error, XmlParseResult& result) {
  // Clears the place and the loose flag along with setting the error.
  result = {error};
  return {};
}

}  // namespace

XmlDomNode XmlDomNode::ParseString(const char* text, const char* wantedName,
                                   XmlParseResult& result) {
  if (!text) return Refuse(XmlDomError::kNoText, result);
  XmlDomNode node = Parser(text).Parse(result);
  // Relies on the order of the enum: kMissingEndTag is the lowest error, and any above it discards
  // the tree.
  if (result.error > XmlDomError::kMissingEndTag) return {};

  if (node.GetChildCount() == 1 && node.GetTextCount() == 0 && node.GetRawSectionCount() == 0) {
    // The top node dies with this assignment, and its destructor clears the child's parent, so the
    // result is a top node itself. With a comment beside the element, the nameless node is
    // returned instead.
    node = node.GetChildNode(0);
  }
  if (!wantedName || !*wantedName) return node;
  node = FindElement(node, wantedName);
  // Not finding the element replaces even a kMissingEndTag in the result; on success that error
  // stays for the caller to see.
  return node.IsEmpty() ? Refuse(XmlDomError::kElementNotFound, result) : node;
}

XmlDomNode XmlDomNode::ParseFile(const char* path, const char* wantedName, XmlParseResult& result) {
  // Binary mode keeps line ends and 16-bit units as they are in the file.
  std::ifstream file(path ? path : "", std::ios::binary);
  if (!file) return Refuse(XmlDomError::kCannotOpenFile, result);
  std::optional<std::string> bytes = ReadDocumentBytes(file);
  if (!bytes) return Refuse(XmlDomError::kDocumentTooLong, result);
  // Also the answer for a file that begins with a zero byte, since reading stops there.
  if (bytes->empty()) return Refuse(XmlDomError::kEmptyFile, result);

  const std::optional<std::string> text = DecodeFileText(std::move(*bytes));
  if (!text) return Refuse(XmlDomError::kBadWideText, result);
  return ParseString(text->c_str(), wantedName, result);
}

}  // namespace ZELMOUNIT017
