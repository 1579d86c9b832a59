// The snapshot cursor: values as text. Numbers do not depend on the host application's locale.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "foundation/text.h"
#include "foundation/xform.h"
#include "io/snapshot_xml_io.h"
#include "io/xml_dom_cursor.h"
#include "io/xml_node_data.h"

namespace ZELMOUNIT017 {
namespace {

constexpr int kDocumentId = 0;

// The precision counts significant digits. With at most 40 of them, the longest general form, with
// its sign, leading zeros and exponent, fits in the 80 characters.
std::string FormatDouble(double value, int precision) {
  constexpr int kMaxPrecision = 40;
  char text[2 * kMaxPrecision];
  precision = std::min(precision, kMaxPrecision);
  return {text,
          std::to_chars(text, std::end(text), value, std::chars_format::general, precision).ptr};
}

// std::from_chars takes neither leading blanks nor a plus sign, so both are removed first: " +7"
// becomes "7".
std::string_view SkipToNumber(std::string_view text) {
  text = TrimXmlWhitespace(text);
  if (text.starts_with('+')) text.remove_prefix(1);
  return text;
}

// The whole text must be one integer that fits.
std::optional<int> ParseInt(std::string_view text) {
  text = SkipToNumber(text);
  int value = 0;
  const auto [end, error] = std::from_chars(text.begin(), text.end(), value);
  // from_chars stops at the first character that does not belong: "12a" gives 12 with end at the
  // a, so it is refused. Empty text and overflow come back as errors.
  if (error != std::errc() || end != text.end()) return std::nullopt;
  return value;
}

// Takes the finite number at the start of the text off it; none when there is none.
std::optional<double> TakeDouble(std::string_view& text) {
  const std::string_view number = SkipToNumber(text);
  double value = 0.0;
  const auto [end, error] = std::from_chars(number.begin(), number.end(), value);
  // from_chars also accepts inf and nan, which are refused here.
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
  text = {end, number.end()};
  return value;
}

// The whole text must be `count` finite numbers.
bool ParseDoubles(std::string_view text, double* values, int count) {
  for (int i = 0; i < count; ++i) {
    const std::optional<double> value = TakeDouble(text);
    // Without the check for a blank, "1-2" would pass as 1 and -2. A refusal may come after some
    // values are stored, so callers must not use them.
    if (!value || (!text.empty() && !IsXmlWhitespace(text[0]))) return false;
    values[i] = *value;
  }
  return TrimXmlWhitespace(text).empty();
}

// The numbers as the attribute `name`, or as the current element's text; zeros when they are
// absent.
bool DoIONumbers(SnapshotXMLIO& io, const char* name, double* values, int count) {
  std::string text;
  for (int i = 0; io.IsWriting() && i < count; ++i) {
    text.append(i > 0 ? " " : "").append(FormatDouble(values[i], SnapshotXMLIO::kPrecision));
  }
  if (!io.DoIO(name, text)) return false;
  // Blank text leaves the values as the caller set them, so a reader must put its defaults there
  // before the call.
  if (io.IsWriting() || TrimXmlWhitespace(text).empty()) return true;
  if (ParseDoubles(text, values, count)) return true;
  std::fill_n(values, count, 0.0);
  return io.RefuseValue();
}

// Files hold a matrix column by column.
TransformMatrix Transposed(const TransformMatrix& matrix) {
  TransformMatrix transposed;
  // Entry 7, in row 1 and column 3, comes from entry 3 * 4 + 1 = 13. Applying this twice gives the
  // matrix back, so it serves both writing and reading.
  for (int i = 0; i < 16; ++i) transposed[i] = matrix[i % 4 * 4 + i / 4];
  return transposed;
}

// The matrix starts from the transform when reading too, so absent text gives the transform its
// own value back. A refused value returns before the transform is touched.
bool DoIOMatrix(SnapshotXMLIO& io, Xform& transform) {
  TransformMatrix matrix;
  transform.GetTransform(matrix);
  matrix = Transposed(matrix);
  if (!DoIONumbers(io, nullptr, matrix.data(), matrix.size())) return false;
  if (io.IsReading()) transform.SetFromTransform(Transposed(matrix));
  return true;
}

}  // namespace

bool SnapshotXMLIO::DoIO(const char* name, std::string_view text) {
  if (reading_) return false;
  // Empty text adds nothing to the node. A later read finds no value and yields an empty string
  // again.
  if (text.empty()) return true;
  XmlDomNode& node = cursor_->Current();
  name ? node.AddAttribute(name, std::string(text)) : node.AddText(std::string(text));
  return !node.IsEmpty();
}

bool SnapshotXMLIO::DoIO(const char* name, std::string& value) {
  // The cast selects the overload for views; the plain string would select this function again,
  // without end.
  if (!reading_) return DoIO(name, std::string_view(value));
  value.clear();
  const XmlDomNode& node = cursor_->Current();
  if (const char* text = name ? node.GetAttribute(name) : node.GetText()) {
    value = name ? text : TrimXmlWhitespace(text);
  }
  // There is no version 9; files that name it mean version 10.
  if (name && value == "Version_09_00") value = "Version_10_00";
  // The result speaks of the node, not of the value: an absent attribute gives an empty string and
  // can still succeed.
  return !node.IsEmpty();
}

bool SnapshotXMLIO::RefuseValue() {
  SetError(kDocumentId, SnapshotXMLErrorCode::kBadValue);
  return false;
}

bool SnapshotXMLIO::DoIO(const char* name, int& value) {
  std::string text = reading_ ? "" : IntToString(value);
  if (!DoIO(name, text)) return false;
  if (!reading_) return true;
  value = 0;
  if (TrimXmlWhitespace(text).empty()) return true;
  const std::optional<int> read = ParseInt(text);
  if (!read) return RefuseValue();
  value = *read;
  return true;
}

bool SnapshotXMLIO::DoIO(const char* name, double& value, int precision) {
  return DoIO(name, value, 0.0, precision);
}

bool SnapshotXMLIO::DoIO(const char* name, double& value, double defaultValue, int precision) {
  if (!reading_) return DoIO(name, FormatDouble(value, precision));
  std::string text;
  const bool read = DoIO(name, text);
  // Blank text takes the default, but malformed text gives 0.0 and an error. With a default of
  // 1.5, "" reads as 1.5 and "2 3" as 0.
  value = defaultValue;
  if (TrimXmlWhitespace(text).empty()) return read;
  double number = 0.0;
  const bool isNumber = ParseDoubles(text, &number, 1);
  value = isNumber ? number : 0.0;
  return isNumber ? read : RefuseValue();
}

bool SnapshotXMLIO::DoIO(const char* name, bool& value, bool defaultValue) {
  if (!reading_) return DoIO(name, BoolToString(value));
  std::string text;
  const bool read = DoIO(name, text);
  // The default applies only when the read succeeds with empty text; a failed read gives false
  // even if the default is true. Other text, such as "1", gives false without an error.
  value = read && (text.empty() ? defaultValue : IsEqualNoCase(text.c_str(), "true"));
  return read;
}

bool SnapshotXMLIO::DoIO(double* values, int count, const char* name, bool asElement) {
  if (reading_) std::fill_n(values, count, 0.0);
  if (!asElement) return DoIONumbers(*this, name, values, count);
  const XmlElement element(*this, name);
  // A child element that cannot be entered is no failure when reading, since the zeros are already
  // in place. When writing it is one.
  return element ? DoIONumbers(*this, nullptr, values, count) : reading_;
}

bool SnapshotXMLIO::DoIO(Vec& point, const char* name, bool asElement) {
  double coordinates[] = {point.x, point.y, point.z};
  const bool done = DoIO(coordinates, 3, name, asElement);
  point = {coordinates[0], coordinates[1], coordinates[2]};
  return done;
}

bool SnapshotXMLIO::DoIO(Dir& direction, const char* name, bool asElement) {
  Vec vector = direction;
  const bool done = DoIO(vector, name, asElement);
  // A zero vector has no direction, so a missing or refused value becomes the Z axis. The refused
  // one still returns false.
  if (reading_) direction = vector == Vec() ? Dir::ZAxis() : Dir(vector);
  return done;
}

bool SnapshotXMLIO::DoIO(Xform& transform, bool asElement) {
  if (reading_) transform = Xform();
  if (!asElement) return DoIOMatrix(*this, transform);
  const XmlElement element(*this, "Transform");
  return element ? DoIOMatrix(*this, transform) : reading_;
}

bool SnapshotXMLIO::DoIOIDReference(const char* name, int& id) {
  if (!reading_) return DoIO(name, id == 0 ? "null" : "id" + IntToString(id));
  std::string text;
  const bool read = DoIO(name, text);
  id = 0;
  // The number starts at the first digit: "id42" gives 42, while "null" has none and gives 0. Text
  // after the digits, as in "id42x", is refused.
  const std::size_t digit = text.find_first_of("0123456789");
  if (digit == text.npos) return read;
  const std::optional<int> number = ParseInt(std::string_view(text).substr(digit));
  if (!number) return RefuseValue();
  id = *number;
  return read;
}

}  // namespace ZELMOUNIT017
