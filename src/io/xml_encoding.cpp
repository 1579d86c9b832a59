// The process-wide options of the XML model, and its handling of character encodings.

#include <algorithm>
#include <istream>

#include "foundation/text.h"
#include "io/xml_dom.h"
#include "io/xml_node_data.h"

namespace ZELMOUNIT017 {
namespace {

constexpr std::string_view kWideMark = "\xFF\xFE";
constexpr std::size_t kMinBytesToDetect = 25;
constexpr std::size_t kDeclarationLength = 200;
// Far beyond any snapshot or journal.
constexpr std::size_t kMaxDocumentBytes = std::size_t{1} << 30;
constexpr std::size_t kReadBlockBytes = std::size_t{1} << 16;

XmlParserOptions parserOptions;

bool IsWideText(std::string_view bytes) {
  // With detection off, the mark is treated as ordinary bytes throughout this code.
  return parserOptions.detectWideText && bytes.starts_with(kWideMark);
}

// The bytes may be the beginning of a file, so a last character that is cut short is no fault.
bool IsUtf8(std::string_view bytes) {
  // The continuation bytes still to come. A lead byte E2 sets it to 2, and an ASCII byte before
  // both have arrived fails the test.
  int owed = 0;
  for (const unsigned char byte : bytes) {
    if (owed > 0 && (byte & 0xC0) != 0x80) return false;
    owed = owed > 0 ? owed - 1 : CharacterLength(byte, XmlEncoding::kUtf8) - 1;
  }
  return true;
}

// What follows the opening quote of an encoding attribute.
std::optional<std::string> DeclaredEncoding(std::string_view text) {
  constexpr std::string_view kKey = "encoding";
  const std::size_t key = text.find(kKey);
  if (key == text.npos) return std::nullopt;
  text = TrimXmlWhitespace(text.substr(key + kKey.size()));
  if (!text.starts_with('=')) return std::nullopt;
  text = TrimXmlWhitespace(text.substr(1));
  if (!text.starts_with('"') && !text.starts_with('\'')) return std::nullopt;
  // The closing quote and what follows stay in the result, for instance utf-8"?>, so callers must
  // compare only the beginning.
  return std::string(text.substr(1));
}

// Little-endian UTF-16.
std::optional<std::string> ConvertWideText(std::string_view bytes) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  const auto unitAt = [&](std::size_t i) -> char32_t {
    // The casts stop bytes from 0x80 up from being sign-extended. The bytes 3D D8 give 0xD83D.
    return static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
  };
  const auto isSurrogate = [](char32_t unit, char32_t first) { return (unit & 0xFC00) == first; };

  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    char32_t character = unitAt(i);
    // A low surrogate is valid only after a high one, and the branch below consumes those.
    if (isSurrogate(character, 0xDC00)) return std::nullopt;
    if (isSurrogate(character, 0xD800)) {
      i += 2;
      if (i == bytes.size() || !isSurrogate(unitAt(i), 0xDC00)) return std::nullopt;
      // Each half carries ten bits. D83D and DE00 give 0x3D << 10 | 0x200, which is 0xF600, and
      // adding 0x10000 makes 0x1F600.
      character = 0x10000 + ((character & 0x3FF) << 10 | (unitAt(i) & 0x3FF));
    }
    // Without this test AppendCharacter would keep just the low byte and turn the character into
    // an unrelated one.
    const bool fits = parserOptions.encoding == XmlEncoding::kUtf8 || character <= 0xFF;
    AppendCharacter(fits ? character : '?', text);
  }
  return text;
}

// Where the first zero byte, or zero character of 16-bit text, at or after `from` stands.
std::size_t FindEndOfText(std::string_view bytes, std::size_t from) {
  if (!IsWideText(bytes)) return bytes.find('\0', from);
  // An odd `from` steps back to the start of its unit, and the search begins past the mark. Going
  // by whole units matters: 41 00 00 42 holds two zero bytes side by side but no zero character.
  for (std::size_t i = std::max(from - from % 2, kWideMark.size()); i + 1 < bytes.size(); i += 2) {
    if (bytes[i] == '\0' && bytes[i + 1] == '\0') return i;
  }
  return bytes.npos;
}

}  // namespace

std::optional<std::string> ReadDocumentBytes(std::istream& file) {
  std::string bytes;
  while (file && bytes.size() <= kMaxDocumentBytes) {
    const std::size_t checked = bytes.size();
    bytes.resize(checked + kReadBlockBytes);
    file.read(bytes.data() + checked, kReadBlockBytes);
    // Cuts off the part of the block that a short last read did not fill.
    bytes.resize(checked + static_cast<std::size_t>(file.gcount()));
    // A wide character may straddle two blocks.
    const std::size_t end = FindEndOfText(bytes, checked == 0 ? 0 : checked - 1);
    if (end != bytes.npos) return bytes.substr(0, end);
  }
  // The loop ends either at the end of the file or past the limit, and the size tells which.
  if (bytes.size() > kMaxDocumentBytes) return std::nullopt;
  return bytes;
}

bool SetParserOptions(const XmlParserOptions& options) {
  const XmlEncoding previous = parserOptions.encoding;
  // Takes the flags at once; a bad encoding is put back below.
  parserOptions = options;
  const auto value = static_cast<int>(options.encoding);
  if (value >= static_cast<int>(XmlEncoding::kUtf8) &&
      value <= static_cast<int>(XmlEncoding::kShiftJis)) {
    return true;
  }
  parserOptions.encoding = previous;
  return false;
}

const XmlParserOptions& GetParserOptions() { return parserOptions; }

XmlEncoding DetectTextEncoding(std::string_view bytes, bool readDeclaration) {
  if (bytes.size() < kMinBytesToDetect || IsWideText(bytes)) return XmlEncoding::kUndecided;
  if (bytes.starts_with(kUtf8Mark)) return XmlEncoding::kUtf8;

  const bool isUtf8 = IsUtf8(bytes);
  const auto declared =
      readDeclaration ? DeclaredEncoding(bytes.substr(0, kDeclarationLength)) : std::nullopt;
  // Without a declaration the bytes alone decide, and pure ASCII counts as UTF-8.
  if (!declared) return isUtf8 ? XmlEncoding::kUtf8 : XmlEncoding::kSingleByte;

  const auto declares = [&](std::string_view name) {
    return IsEqualNoCaseN(declared->c_str(), name.data(), name.size());
  };
  if (declares("utf-8") || declares("utf8")) {
    // A declaration that the bytes contradict settles nothing.
    return isUtf8 ? XmlEncoding::kUtf8 : XmlEncoding::kUndecided;
  }
  const bool isShiftJis = declares("shiftjis") || declares("shift-jis") || declares("sjis");
  // Any other declared name means single-byte text, even if the bytes would pass as UTF-8.
  return isShiftJis ? XmlEncoding::kShiftJis : XmlEncoding::kSingleByte;
}

std::string_view TrimXmlWhitespace(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kXmlWhitespace);
  if (first == text.npos) return {};
  // The second search cannot fail, because a character other than white space has been found. In "
  // ab " first is 2 and the last is 3, so the length is 2.
  return text.substr(first, text.find_last_not_of(kXmlWhitespace) + 1 - first);
}

// The result is at least 1, even for a byte that cannot begin a character, so a loop that steps by
// it always moves on.
int CharacterLength(unsigned char lead, XmlEncoding encoding) {
  const auto within = [lead](int low, int high) { return lead >= low && lead <= high; };
  if (encoding == XmlEncoding::kShiftJis) return within(0x81, 0x9F) || within(0xE0, 0xEF) ? 2 : 1;
  if (encoding != XmlEncoding::kUtf8) return 1;
  if (within(0xC2, 0xDF)) return 2;
  if (within(0xE0, 0xEF)) return 3;
  return within(0xF0, 0xF4) ? 4 : 1;
}

void AppendCharacter(char32_t character, std::string& text) {
  if (character < 0x80 || parserOptions.encoding != XmlEncoding::kUtf8) {
    text += static_cast<char>(character);
    return;
  }
  constexpr unsigned kLeadBits[] = {0, 0xC0, 0xE0, 0xF0};
  const int following = character < 0x800 ? 1 : character < 0x10000 ? 2 : 3;
  // For U+20AC two bytes follow: 0xE0 | 0x20AC >> 12 gives E2, and the loop adds 82 and AC, six
  // bits at a time from the top.
  text += static_cast<char>(kLeadBits[following] | character >> 6 * following);
  for (int i = following - 1; i >= 0; --i) {
    text += static_cast<char>(0x80 | (character >> 6 * i & 0x3F));
  }
}

std::optional<std::string> DecodeFileText(std::string bytes) {
  // The mark is dropped here because the conversion would otherwise turn it into a character of
  // the text.
  if (IsWideText(bytes)) return ConvertWideText(std::string_view(bytes).substr(kWideMark.size()));
  if (bytes.starts_with(kUtf8Mark)) bytes.erase(0, kUtf8Mark.size());
  return bytes;
}

}  // namespace ZELMOUNIT017
