#pragma once

// What the parts of the XML document model share among themselves.

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/xml_dom.h"

namespace ZELMOUNIT017 {

struct XmlAttribute {
  std::string name;
  std::optional<std::string> value;
};

struct XmlNodeData : std::enable_shared_from_this<XmlNodeData> {
  enum class Kind : char { kChild, kText, kRawSection };

  ~XmlNodeData();

  std::string name;  // Empty only for the node that holds a parsed text's outermost items.
  bool isDeclaration = false;
  XmlNodeData* parent = nullptr;
  std::vector<XmlAttribute> attributes;
  std::vector<std::shared_ptr<XmlNodeData>> children;
  std::vector<std::string> texts;  // Unescaped.
  std::vector<XmlRawSection> rawSections;
  std::vector<Kind> order;  // How the three lists above interleave in the document.
};

struct XmlEntity {
  std::string_view text;
  char character;
};

inline constexpr XmlEntity kXmlEntities[] = {
    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};

inline constexpr std::string_view kXmlWhitespace = " \t\r\n";
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

inline bool IsXmlWhitespace(char c) { return kXmlWhitespace.find(c) != kXmlWhitespace.npos; }

std::string_view TrimXmlWhitespace(std::string_view text);

// The number of bytes of the character that begins with `lead`.
int CharacterLength(unsigned char lead, XmlEncoding encoding);

// Appends a Unicode character in the process's encoding: under any but UTF-8, its low byte.
void AppendCharacter(char32_t character, std::string& text);

// The bytes of a document file, a block at a time, up to the first that no document holds: a zero
// byte, or in 16-bit text a zero character. A file that never ends, or a device, stops there; no
// length is taken from the file. Nothing when it goes on past the longest document that is read.
std::optional<std::string> ReadDocumentBytes(std::istream& file);

// A file's bytes as text in the process's encoding, without any byte-order mark. Nothing when they
// are broken 16-bit text.
std::optional<std::string> DecodeFileText(std::string bytes);

}  // namespace ZELMOUNIT017
