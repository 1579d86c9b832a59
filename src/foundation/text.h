#pragma once

// Comparing, formatting and splitting byte strings.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct Dir;
struct Vec;
struct Xform;

namespace ZELMOUNIT017 {

// A null string equals nothing, not even another. Case means ASCII case.
bool IsEqual(const char* a, const char* b);
bool IsEqualNoCase(const char* a, const char* b);
bool IsEqualNoCaseN(const char* a, const char* b, std::size_t count);

// As printf, cut to 2047 characters; a format that fails gives the text written before the
// failure. The first form replaces `out` and returns it.
[[gnu::format(printf, 2, 3)]] std::string& FormatString(std::string& out, const char* format, ...);
[[gnu::format(printf, 1, 2)]] std::string FormatString(const char* format, ...);

std::string IntToString(int value);
std::string DoubleToString(double value);  // Six significant digits.
std::string BoolToString(bool value);

// The folder keeps its separator and the extension its dot. The separator is the last slash, or
// else the last backslash; a path without either gives three EMPTY parts, not a name.
void SplitPath(std::string_view path, std::string* folder, std::string* name,
               std::string* extension);

// Appends the pieces between delimiters and returns the new size of `pieces`. An empty text or an
// empty delimiter gives no pieces.
int SplitString(std::string_view text, std::string_view delimiter, std::vector<std::string>& pieces,
                bool keepEmpty = false);

// Such as "<1, 2, 3>" for the brackets "<>" and a comma.
void JoinInts(std::string& out, const std::vector<int>& values, std::string_view brackets,
              char separator);

// The 4x4 matrix, column by column.
void XformToString(const Xform& transform, std::string& out);

// Append the coordinates at full precision, after the transform if there is one.
std::string& FormatPositionText(std::string& out, const Vec& point, const Xform* transform);
std::string& FormatDirectionText(std::string& out, const Dir& direction, const Xform* transform);

}  // namespace ZELMOUNIT017
