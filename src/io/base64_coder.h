#pragma once

#include <span>
#include <string>
#include <string_view>

#include "io/xml_dom.h"

namespace ZELMOUNIT017 {

// Binary data as XML text, in the standard Base64 alphabet. Bytes are held in strings.
class Base64Coder {
 public:
  Base64Coder() = delete;

  // With line breaks, a line feed follows every 72 characters.
  static std::string Encode(std::string_view bytes, bool lineBreaks);

  // White space is ignored. Gives nothing when the text is not valid.
  static std::string Decode(std::string_view text, XmlDomError* error = nullptr);

  // The same, into the caller's buffer, which must be large enough.
  static bool DecodeInto(std::string_view text, std::span<char> buffer,
                         XmlDomError* error = nullptr);
};

}  // namespace ZELMOUNIT017
