/*
 * Turns values into text and takes text apart. The printf-style functions share one fixed-size
 * buffer routine, on which the writers of doubles and coordinates build. Some functions replace
 * their output and others append to it, so check which before reusing a string.
 */
#include "foundation/text.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/xform.h"

namespace ZELMOUNIT017 {
namespace {

constexpr std::size_t kFormatBufferSize = 2048;
constexpr std::size_t kMaxPathPartLength = 1023;

std::string FormatList(const char* format, std::va_list arguments) {
  // Zeroed, so that a format that fails at once gives an empty string.
  char buffer[kFormatBufferSize] = {};
  // A failure, such as a character that cannot be encoded, leaves what was written before it.
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  buffer[sizeof buffer - 1] = '\0';
  return buffer;
}

void SetPathPart(std::string* part, std::string_view text) {
  if (part) *part = text.substr(0, kMaxPathPartLength);
}

bool Moves(const Xform* transform) { return transform && !transform->IsIdentity(); }

}  // namespace

bool IsEqual(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

bool IsEqualNoCase(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

// A count of 0 makes any two strings equal, unless one is null.
bool IsEqualNoCaseN(const char* a, const char* b, std::size_t count) {
  return a && b && strncasecmp(a, b, count) == 0;
}

std::string& FormatString(std::string& out, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  // The text is complete before `out` is assigned, so an argument may point into `out` itself.
  out = FormatList(format, arguments);
  va_end(arguments);
  return out;
}

std::string FormatString(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::string text = FormatList(format, arguments);
  va_end(arguments);
  return text;
}

std::string IntToString(int value) { return std::to_string(value); }

// 1234567.0 becomes "1.23457e+06", so the text does not always give the value back.
std::string DoubleToString(double value) { return FormatString("%g", value); }

std::string BoolToString(bool value) { return value ? "true" : "false"; }

// "a/b.c/d.tar.gz" gives "a/b.c/", "d.tar" and ".gz". Null outputs are skipped, and longer parts
// are cut to 1023 bytes.
void SplitPath(std::string_view path, std::string* folder, std::string* name,
               std::string* extension) {
  std::size_t separator = path.rfind('/');
  // Backslashes count only when there is no slash at all: "a/b\c" has the folder "a/" and the name
  // "b\c".
  if (separator == path.npos) separator = path.rfind('\\');

  // A copy, because an output may be the string that `path` views.
  const std::string whole(separator == path.npos ? "" : path);
  const std::size_t nameStart = separator == path.npos ? 0 : separator + 1;
  const std::string_view file = std::string_view(whole).substr(nameStart);
  // Without a dot this is the end of the file name, which leaves the extension empty.
  const std::size_t dot = std::min(file.rfind('.'), file.size());
  SetPathPart(folder, std::string_view(whole).substr(0, nameStart));
  SetPathPart(name, file.substr(0, dot));
  SetPathPart(extension, file.substr(dot));
}

int SplitString(std::string_view text, std::string_view delimiter, std::vector<std::string>& pieces,
                bool keepEmpty) {
  if (!text.empty() && !delimiter.empty()) {
    // The bound is inclusive so that a trailing delimiter yields a last empty piece. With
    // keepEmpty, "a,,b," gives "a", "", "b" and ""; without it, "a" and "b".
    for (std::size_t start = 0; start <= text.size();) {
      const std::size_t end = std::min(text.find(delimiter, start), text.size());
      if (keepEmpty || end > start) pieces.emplace_back(text.substr(start, end - start));
      start = end + delimiter.size();
    }
  }
  return static_cast<int>(pieces.size());
}

void JoinInts(std::string& out, const std::vector<int>& values, std::string_view brackets,
              char separator) {
  // substr also accepts empty brackets. With "[]" and a semicolon, 4 and 5 give "[4; 5]"; no
  // values give "[]".
  out = brackets.substr(0, 1);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += {separator, ' '};
    out += IntToString(values[i]);
  }
  if (brackets.size() > 1) out += brackets[1];
}

void XformToString(const Xform& transform, std::string& out) {
  TransformMatrix matrix;
  transform.GetTransform(matrix);
  out.clear();
  for (int column = 0; column < 4; ++column) {
    // Writes elements 0, 4, 8, 12, then 1, 5, 9, 13 and so on, with two spaces after each group of
    // four.
    for (int row = 0; row < 4; ++row) out += DoubleToString(matrix[4 * row + column]) + ' ';
    out += ' ';
  }
}

std::string& FormatPositionText(std::string& out, const Vec& point, const Xform* transform) {
  const Vec p = Moves(transform) ? transform->TransformedPoint(point) : point;
  // The gap before z is five spaces here but four in FormatDirectionText.
  return out += FormatString("%.16g    %.16g     %.16g", p.x, p.y, p.z);
}

std::string& FormatDirectionText(std::string& out, const Dir& direction, const Xform* transform) {
  const Dir d = Moves(transform) ? transform->TransformDirection(direction) : direction;
  return out += FormatString("%.16g    %.16g    %.16g", d.x, d.y, d.z);
}

}  // namespace ZELMOUNIT017
