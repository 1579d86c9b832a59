#pragma once

// A small XML document model with a tolerant parser and a writer. Strings are bytes in the
// process-wide encoding, names are matched without regard to case, and nothing throws.
// Everything else in the engine uses it through SnapshotXMLIO.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ZELMOUNIT017 {

// The numbers appear in messages.
enum class XmlDomError {
  kNone = 0,
  kMissingEndTag = 1,  // The one error with which a parse still gives a node.
  kEmptyFile = 2,
  kMissingTagName = 4,
  kMalformedEndTag = 5,
  kUnmatchedEndTag = 7,
  kUnclosedRawSection = 8,
  kUnexpectedToken = 9,  // Also elements nested too deeply.
  kNoText = 11,
  kCannotOpenFile = 12,
  kElementNotFound = 13,
  kBadEntity = 14,
  kBadWideText = 15,
  kCannotCreateFile = 16,
  kCannotWriteFile = 17,
  kBase64BadLength = 18,
  kBase64IllegalCharacter = 19,
  kBase64Truncated = 20,
  kBase64BufferTooSmall = 21,
  kDocumentTooLong = 22,  // The file goes on past the longest document that is read.
};

struct XmlParseResult {
  XmlDomError error = XmlDomError::kNone;
  int line = 0;  // Counted from 1, in characters; 0 when the error has no place.
  int column = 0;
  // Something was read that XML itself does not allow, and that no writer of this model writes: an
  // attribute value without quotes, an attribute without a value, or a second element at the top
  // of the text. The parser takes it; a reader that wants a well-formed document refuses it.
  bool isLoose = false;
};

enum class XmlEncoding { kUndecided = 0, kUtf8 = 1, kSingleByte = 2, kShiftJis = 3 };

struct XmlParserOptions {
  XmlEncoding encoding = XmlEncoding::kUtf8;
  bool detectWideText = true;  // Convert files that begin with the mark of 16-bit text.
  bool dropWhitespace = true;  // Trim texts when reading, and allow indentation when writing.
};

// For the whole process. An encoding that is none of the three leaves the present one, and answers
// false; the two flags are taken in any case.
bool SetParserOptions(const XmlParserOptions& options);
const XmlParserOptions& GetParserOptions();

// A guess from the first bytes of a file, and optionally from the encoding that they declare.
XmlEncoding DetectTextEncoding(std::string_view bytes, bool readDeclaration);

// Content that is kept verbatim between its delimiters, such as a comment.
struct XmlRawSection {
  std::string content;
  std::string_view opening = "<![CDATA[";
  std::string_view closing = "]]>";
};

struct XmlNodeData;

// A shared handle to an element. A failed look-up gives the empty handle, on which every enquiry
// answers nothing and every change does nothing. A node keeps its children alive, not its parent.
//
// A declaration (<?name ...?>) has no end tag, so all that follows it is its content.
class XmlDomNode {
 public:
  // An order position counts children, texts and raw sections together; this one is the end.
  static constexpr int kAppend = -1;

  XmlDomNode() = default;
  static XmlDomNode CreateTopNode(std::string name, bool isDeclaration = false);

  bool IsEmpty() const { return !data_; }
  std::string_view GetName() const;
  bool IsDeclaration() const;
  XmlDomNode GetParentNode() const;

  XmlDomNode AddChild(std::string name, bool isDeclaration = false, int position = kAppend);
  // Takes the node away from any other parent.
  XmlDomNode AddChildNode(XmlDomNode node, int position = kAppend);
  int GetChildCount() const;
  int GetChildCount(const char* name) const;
  XmlDomNode GetChildNode(int index) const;
  // The first child of that name from index `start` on; `start` then becomes the index after it.
  XmlDomNode GetChildNode(const char* name, int& start) const;

  void AddText(std::string text, int position = kAppend);
  int GetTextCount() const;
  const char* GetText(int index = 0) const;
  void DeleteText(int index);

  void AddRawSection(XmlRawSection section, int position = kAppend);
  int GetRawSectionCount() const;

  // Several attributes may share a name, and an attribute may lack a value.
  void AddAttribute(std::string name, std::optional<std::string> value);
  int GetAttributeCount() const;
  // The value of the first of that name, searching as GetChildNode does; null without one.
  const char* GetAttribute(const char* name, int* start = nullptr) const;
  void DeleteAttribute(int index);

  // Takes the node out of its document and empties this handle.
  void DeleteNodeContent();
  // Removes every child, text, raw section and attribute.
  void RemoveAll();

  // With a `wantedName`, that element: the outermost one, or one of its children.
  static XmlDomNode ParseString(const char* text, const char* wantedName, XmlParseResult& result);
  static XmlDomNode ParseFile(const char* path, const char* wantedName, XmlParseResult& result);

  // Formatting indents by tabs, but only while the options drop white space.
  std::string CreateXMLString(bool formatted = false) const;
  // A new file begins with a declaration. `encodingName` is used for single-byte text only.
  XmlDomError WriteToFile(const char* path, const char* encodingName, bool formatted,
                          bool append) const;

 private:
  explicit XmlDomNode(std::shared_ptr<XmlNodeData> data) : data_(std::move(data)) {}

  std::shared_ptr<XmlNodeData> data_;
};

}  // namespace ZELMOUNIT017
