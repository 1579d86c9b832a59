/*
 * Turns bytes into Base64 text and back. Encode works through groups of three bytes, while both
 * decoders share DecodeText, which reads one character at a time and reports the first error it
 * meets.
 */
#include "io/base64_coder.h"

#include <algorithm>
#include <array>

#include "io/xml_node_data.h"

namespace ZELMOUNIT017 {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kFill = '=';
// 54 bytes are 18 whole groups, or 72 characters, so a line never ends inside a group.
constexpr std::size_t kBytesPerLine = 54;

constexpr signed char kNotADigit = -1;
// Indexed by the character as an unsigned byte, so all 256 values have an entry.
constexpr auto kDigitValues = [] {
  std::array<signed char, 256> values = {};
  values.fill(kNotADigit);
  for (signed char value = 0; const char digit : kAlphabet) values[digit] = value++;
  return values;
}();

// One to three bytes make four characters.
void EncodeGroup(std::string_view bytes, std::string& text) {
  unsigned bits = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bits |= static_cast<unsigned char>(bytes[i]) << (16 - 8 * i);
  }
  for (std::size_t i = 0; i < 4; ++i) {
    // n bytes fill n + 1 digits and the rest is padding. The single byte "M" (77) gives the digits
    // 19 and 16, then two fills: "TQ==".
    text += i <= bytes.size() ? kAlphabet[bits >> (18 - 6 * i) & 0x3F] : kFill;
  }
}

XmlDomError DecodeText(std::string_view text, std::string& bytes) {
  unsigned bits = 0;
  std::size_t digits = 0;
  std::size_t fills = 0;
  for (const char c : text) {
    const int value = kDigitValues[static_cast<unsigned char>(c)];
    if (value != kNotADigit) {
      if (fills > 0) return XmlDomError::kBase64Truncated;
      // Never cleared: old bits run off the top, and the cast to char below keeps only the lowest
      // eight.
      bits = bits << 6 | value;
      // Each digit of a group but the first completes a byte.
      const std::size_t place = digits++ % 4;
      if (place > 0) bytes += static_cast<char>(bits >> (6 - 2 * place));
    } else if (c == kFill) {
      ++fills;
    } else if (!IsXmlWhitespace(c)) {
      return XmlDomError::kBase64IllegalCharacter;
    }
  }
  // A lone digit holds six bits, too few for a byte.
  if (digits % 4 == 1) return XmlDomError::kBase64Truncated;
  // Padding is required, so "TQ" without its fills is a bad length.
  return (digits + fills) % 4 == 0 ? XmlDomError::kNone : XmlDomError::kBase64BadLength;
}

}  // namespace

std::string Base64Coder::Encode(std::string_view bytes, bool lineBreaks) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4 + bytes.size() / kBytesPerLine + 1);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    EncodeGroup(bytes.substr(i, 3), text);
    // Text that ends exactly on a full line also gets its line feed.
    if (lineBreaks && (i + 3) % kBytesPerLine == 0) text += '\n';
  }
  return text;
}

std::string Base64Coder::Decode(std::string_view text, XmlDomError* error) {
  std::string bytes;
  const XmlDomError outcome = DecodeText(text, bytes);
  if (error) *error = outcome;
  // DecodeText may have added bytes before it failed.
  if (outcome != XmlDomError::kNone) bytes.clear();
  return bytes;
}

bool Base64Coder::DecodeInto(std::string_view text, std::span<char> buffer, XmlDomError* error) {
  // Decoding into a string first leaves the caller's buffer untouched on failure.
  std::string bytes;
  XmlDomError outcome = DecodeText(text, bytes);
  if (outcome == XmlDomError::kNone && bytes.size() > buffer.size()) {
    outcome = XmlDomError::kBase64BufferTooSmall;
  }
  if (error) *error = outcome;
  if (outcome != XmlDomError::kNone) return false;
  std::ranges::copy(bytes, buffer.begin());
  return true;
}

}  // namespace ZELMOUNIT017
