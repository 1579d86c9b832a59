/*
 * Turns a run of values into the bytes of a part file and back. The writer appends each value to
 * one string and feeds its bits to a running checksum, which Finish stores as the last value
 * before it gives the string away. The reader eats its view from the front, feeds its own checksum
 * with what it has parsed, and compares the two in Finish. Nothing in the bytes tells the type of
 * a value, so the reader must be asked for the same types in the same order, with Finish last.
 */
#include "files/value_stream.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

#include "corvane/model.h"

namespace corvane {
namespace {

constexpr std::string_view kTextSignature = "CORVANE-PART-TEXT";
constexpr std::string_view kBinarySignature = "CORVANE-PART-BINARY";
constexpr std::string_view kSpace = " \t\r\n";
constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr char kStringMark = '\'';
constexpr char kEscape = '%';

bool IsTextFormat(SLB_part_format format) {
  Require(format == SLB_part_format_text_c || format == SLB_part_format_binary_c);
  return format == SLB_part_format_text_c;
}

// White space, the quote and the escape sign are not among these, so a written string is a single
// word and an escape sign in it is unambiguous. Comparing ranges keeps the answer independent of
// the locale.
bool StandsForItself(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '/' || c == '.' || c == '-';
}

void RequireSound(bool condition) { Require(condition, SLB_ERROR_file_corrupt_c); }

template <typename Number, typename... Base>
Number Parse(std::string_view word, Base... base) {
  Number value{};
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base...);
  // The number must fill the whole word: an empty word, 12x, or 3000000000 for an int all fail.
  RequireSound(error == std::errc() && end == word.data() + word.size());
  return value;
}

std::string Unescape(std::string_view word) {
  RequireSound(word.starts_with(kStringMark));
  std::string text;
  for (std::size_t i = 1; i < word.size(); ++i) {
    if (word[i] != kEscape) {
      text += word[i];
      continue;
    }
    // Both hex digits must be there. In a word of three characters that ends in %4, i is 1 and i +
    // 2 is 3, so it fails.
    RequireSound(i + 2 < word.size());
    text += static_cast<char>(Parse<unsigned char>(word.substr(i + 1, 2), 16));
    i += 2;
  }
  return text;
}

// Text holds printable characters and the spaces between values, nothing else.
bool IsTextByte(char c) {
  return (c >= ' ' && c <= '~') || kSpace.find(c) != std::string_view::npos;
}

std::size_t AgreeingLength(std::string_view bytes, std::string_view signature) {
  const std::size_t length = std::min(bytes.size(), signature.size());
  return std::ranges::mismatch(bytes.substr(0, length), signature.substr(0, length)).in1 -
         bytes.begin();
}

}  // namespace

std::size_t PartFilePrefixLength(std::string_view bytes, std::size_t checked) {
  const std::size_t binary = AgreeingLength(bytes, kBinarySignature);
  // The signatures share their first 13 characters, so a short block may agree with both. Bytes
  // that agree with the binary one as far as they go all pass, since anything may follow it.
  // CORVANE-PART-X agrees with each for 13 of its 14 characters and yields 13.
  if (binary == std::min(bytes.size(), kBinarySignature.size())) return bytes.size();
  const std::size_t text = AgreeingLength(bytes, kTextSignature);
  if (text < std::min(bytes.size(), kTextSignature.size())) return std::max(binary, text);
  // The scan resumes after the bytes already checked, but not inside the signature. It needs
  // `checked` to be no more than the size of `bytes`.
  const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(std::max(checked, text));
  return std::find_if_not(from, bytes.end(), IsTextByte) - bytes.begin();
}

void Checksum::Add(std::uint64_t value) {
  constexpr std::uint64_t kPrime = 0x100000001b3;
  for (std::size_t i = 0; i < sizeof value; ++i)
    hash_ = (hash_ ^ ((value >> 8 * i) & 0xff)) * kPrime;
}

void Checksum::Add(std::string_view bytes) {
  // The length goes in first, so that "ab" followed by "c" does not add the same values as "a"
  // followed by "bc".
  Add(bytes.size());
  for (unsigned char byte : bytes) Add(byte);
}

// --- Writing ---

ValueWriter::ValueWriter(SLB_part_format format)
    : isText_(IsTextFormat(format)), bytes_(isText_ ? kTextSignature : kBinarySignature) {
  // The signature ends in a space as text values do: TakeWord needs it to find the end, and
  // EndLine overwrites it.
  if (isText_) bytes_ += ' ';
}

void ValueWriter::PutBytes(std::uint64_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) bytes_ += static_cast<char>(value >> 8 * i);
}

template <typename Number>
void ValueWriter::PutNumber(Number value) {
  char digits[32];
  bytes_.append(digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr);
  bytes_ += ' ';
}

void ValueWriter::Value(int value) {
  // Going through 32 unsigned bits keeps the sign from spreading when the checksum widens the
  // value to 64; the reader does the same.
  const auto bits = static_cast<std::uint32_t>(value);
  checksum_.Add(bits);
  isText_ ? PutNumber(value) : PutBytes(bits, sizeof bits);
}

void ValueWriter::Value(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  checksum_.Add(bits);
  isText_ ? PutNumber(value) : PutBytes(bits, sizeof bits);
}

void ValueWriter::Value(const std::string& value) {
  checksum_.Add(value);
  if (!isText_) {
    PutBytes(value.size(), sizeof(std::uint32_t));
    bytes_ += value;
    return;
  }
  bytes_ += kStringMark;
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (StandsForItself(c)) {
      bytes_ += c;
    } else {
      // A space becomes %20. The division and remainder use the unsigned byte, since a negative
      // char would index outside the digits.
      bytes_ += {kEscape, kHexDigits[byte / 16], kHexDigits[byte % 16]};
    }
  }
  bytes_ += ' ';
}

void ValueWriter::Count(std::size_t count) {
  Require(count <= std::numeric_limits<int>::max(), SLB_ERROR_unsupported_c);
  Value(static_cast<int>(count));
}

void ValueWriter::EndLine() {
  if (isText_) bytes_.back() = '\n';
}

std::string ValueWriter::Finish() {
  // The checksum is taken before Value adds this very number to it. The reader's Finish keeps the
  // same order.
  Value(checksum_.Value());
  EndLine();
  return std::move(bytes_);
}

// --- Reading ---

ValueReader::ValueReader(std::string_view bytes, SLB_part_format format)
    : isText_(IsTextFormat(format)), rest_(bytes) {
  Require(!bytes.starts_with(isText_ ? kBinarySignature : kTextSignature),
          SLB_ERROR_file_mismatch_c);
  RequireSound(isText_ ? TakeWord() == kTextSignature
                       : Take(kBinarySignature.size()) == kBinarySignature);
}

// The other reading methods advance only through here, so this one check bounds them all. The view
// returned points into the caller's bytes.
std::string_view ValueReader::Take(std::size_t size) {
  RequireSound(size <= rest_.size());
  const std::string_view taken = rest_.substr(0, size);
  rest_.remove_prefix(size);
  return taken;
}

std::uint64_t ValueReader::TakeBytes(std::size_t size) {
  const std::string_view bytes = Take(size);
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    value |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << 8 * i;
  }
  return value;
}

// At the end of the input the search gives npos, which min turns into the length that is left.
// TakeWord then returns an empty word, which the parsers refuse.
void ValueReader::SkipSpace() { Take(std::min(rest_.find_first_not_of(kSpace), rest_.size())); }

std::string_view ValueReader::TakeWord() {
  SkipSpace();
  return Take(std::min(rest_.find_first_of(kSpace), rest_.size()));
}

void ValueReader::Value(int& value) {
  value = isText_ ? Parse<int>(TakeWord()) : static_cast<int>(TakeBytes(sizeof(std::uint32_t)));
  checksum_.Add(static_cast<std::uint32_t>(value));
}

void ValueReader::Value(double& value) {
  value = isText_ ? Parse<double>(TakeWord()) : std::bit_cast<double>(TakeBytes(sizeof value));
  // Text can spell inf or nan and from_chars accepts both, while binary can hold their bits.
  RequireSound(std::isfinite(value));
  checksum_.Add(std::bit_cast<std::uint64_t>(value));
}

void ValueReader::Value(std::string& value) {
  value = isText_ ? Unescape(TakeWord()) : std::string(Take(TakeBytes(sizeof(std::uint32_t))));
  checksum_.Add(value);
}

void ValueReader::Count(std::size_t& count) {
  int value = 0;
  Value(value);
  // A true count passes this test because an element takes at least one byte in either encoding.
  RequireSound(value >= 0 && static_cast<std::size_t>(value) <= rest_.size());
  count = static_cast<std::size_t>(value);
}

void ValueReader::Finish() {
  const int expected = checksum_.Value();
  int stored = 0;
  Value(stored);
  if (isText_) SkipSpace();
  RequireSound(stored == expected && rest_.empty());
}

}  // namespace corvane
