// The snapshot cursor: values as text. Numbers do not depend on the host application's locale.

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>

#include "foundation/text.h"
#include "foundation/xform.h"
#include "io/snapshot_xml_io.h"
#include "io/xml_dom_cursor.h"
#include "io/xml_node_data.h"

namespace ZELMOUNIT017 {
namespace {

std::string FormatDouble(double value, int precision) {
  constexpr int kMaxPrecision = 40;
  char text[2 * kMaxPrecision];
  precision = std::min(precision, kMaxPrecision);
  return {text,
          std::to_chars(text, std::end(text), value, std::chars_format::general, precision).ptr};
}

std::string_view SkipToNumber(std::string_view text) {
  text = TrimXmlWhitespace(text);
  if (text.starts_with('+')) text.remove_prefix(1);
  return text;
}

// The integer at the start of the text, or the nearest that fits; 0 when there is none.
int ParseInt(std::string_view text) {
  text = SkipToNumber(text);
  int value = 0;
  if (std::from_chars(text.begin(), text.end(), value).ec == std::errc::result_out_of_range) {
    return text.starts_with('-') ? INT_MIN : INT_MAX;
  }
  return value;
}

// Takes the number at the start of the text off it. Without a finite one: 0, and nothing is taken.
double TakeDouble(std::string_view& text) {
  const std::string_view number = SkipToNumber(text);
  double value = 0.0;
  const auto [end, error] = std::from_chars(number.begin(), number.end(), value);
  if (error != std::errc() || !std::isfinite(value)) return 0.0;
  text = {end, number.end()};
  return value;
}

double ParseDouble(std::string_view text) { return TakeDouble(text); }

// The numbers as the attribute `name`, or as the current element's text.
bool DoIONumbers(SnapshotXMLIO& io, const char* name, double* values, int count) {
  std::string text;
  for (int i = 0; io.IsWriting() && i < count; ++i) {
    text.append(i > 0 ? " " : "").append(FormatDouble(values[i], SnapshotXMLIO::kPrecision));
  }
  if (!io.DoIO(name, text)) return false;
  std::string_view rest = text;
  for (int i = 0; io.IsReading() && i < count; ++i) values[i] = TakeDouble(rest);
  return true;
}

// Files hold a matrix column by column.
TransformMatrix Transposed(const TransformMatrix& matrix) {
  TransformMatrix transposed;
  for (int i = 0; i < 16; ++i) transposed[i] = matrix[i % 4 * 4 + i / 4];
  return transposed;
}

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
  if (text.empty()) return true;
  XmlDomNode& node = cursor_->Current();
  name ? node.AddAttribute(name, std::string(text)) : node.AddText(std::string(text));
  return !node.IsEmpty();
}

bool SnapshotXMLIO::DoIO(const char* name, std::string& value) {
  if (!reading_) return DoIO(name, std::string_view(value));
  value.clear();
  const XmlDomNode& node = cursor_->Current();
  if (const char* text = name ? node.GetAttribute(name) : node.GetText()) {
    value = name ? text : TrimXmlWhitespace(text);
  }
  // There is no version 9; files that name it mean version 10.
  if (name && value == "Version_09_00") value = "Version_10_00";
  return !node.IsEmpty();
}

bool SnapshotXMLIO::DoIO(const char* name, int& value) {
  std::string text = reading_ ? "" : IntToString(value);
  if (!DoIO(name, text)) return false;
  if (reading_) value = ParseInt(text);
  return true;
}

bool SnapshotXMLIO::DoIO(const char* name, double& value, int precision) {
  return DoIO(name, value, 0.0, precision);
}

bool SnapshotXMLIO::DoIO(const char* name, double& value, double defaultValue, int precision) {
  if (!reading_) return DoIO(name, FormatDouble(value, precision));
  std::string text;
  const bool read = DoIO(name, text);
  value = text.empty() ? defaultValue : ParseDouble(text);
  return read;
}

bool SnapshotXMLIO::DoIO(const char* name, bool& value, bool defaultValue) {
  if (!reading_) return DoIO(name, BoolToString(value));
  std::string text;
  const bool read = DoIO(name, text);
  value = read && (text.empty() ? defaultValue : IsEqualNoCase(text.c_str(), "true"));
  return read;
}

bool SnapshotXMLIO::DoIO(double* values, int count, const char* name, bool asElement) {
  if (reading_) std::fill_n(values, count, 0.0);
  if (!asElement) return DoIONumbers(*this, name, values, count);
  const XmlElement element(*this, name);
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
  const std::size_t digit = text.find_first_of("0123456789");
  id = digit == text.npos ? 0 : ParseInt(std::string_view(text).substr(digit));
  return read;
}

}  // namespace ZELMOUNIT017
