// Turning a tree back into text.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "io/xml_dom.h"
#include "io/xml_node_data.h"

namespace ZELMOUNIT017 {
namespace {

class Writer {
 public:
  explicit Writer(bool formatted) : formatted_(formatted) {}

  std::string Write(const XmlNodeData& node) && {
    WriteNode(node, 0);
    return std::move(out_);
  }

 private:
  void BeginLine(int level) {
    if (formatted_) out_.append(level, '\t');
  }

  void EndLine() {
    if (formatted_) out_ += '\n';
  }

  void WriteEscaped(std::string_view text) {
    for (const char c : text) {
      const auto* entity = std::ranges::find(kXmlEntities, c, &XmlEntity::character);
      entity == std::end(kXmlEntities) ? out_ += c : out_ += entity->text;
    }
  }

  void WriteStartTag(const XmlNodeData& node, int level) {
    BeginLine(level);
    out_.append(node.isDeclaration ? "<?" : "<").append(node.name);
    for (const XmlAttribute& attribute : node.attributes) {
      out_.append(" ").append(attribute.name);
      if (!attribute.value) continue;
      out_ += "=\"";
      WriteEscaped(*attribute.value);
      out_ += '"';
    }
    out_ += node.isDeclaration ? "?>" : node.order.empty() ? "/>" : ">";
    EndLine();
  }

  void WriteText(const std::string& text, int level) {
    if (text.empty()) return;
    BeginLine(level);
    WriteEscaped(text);
    EndLine();
  }

  void WriteRawSection(const XmlRawSection& section, int level) {
    BeginLine(level);
    out_.append(section.opening).append(section.content).append(section.closing);
    EndLine();
  }

  void WriteContent(const XmlNodeData& node, int level) {
    auto child = node.children.begin();
    auto text = node.texts.begin();
    auto section = node.rawSections.begin();
    for (const XmlNodeData::Kind kind : node.order) {
      if (kind == XmlNodeData::Kind::kChild) WriteNode(**child++, level);
      if (kind == XmlNodeData::Kind::kText) WriteText(*text++, level);
      if (kind == XmlNodeData::Kind::kRawSection) WriteRawSection(*section++, level);
    }
  }

  void WriteNode(const XmlNodeData& node, int level) {
    if (!node.name.empty()) WriteStartTag(node, level);
    const bool encloses = !node.name.empty() && !node.isDeclaration;
    WriteContent(node, encloses ? level + 1 : level);
    if (!encloses || node.order.empty()) return;
    BeginLine(level);
    out_.append("</").append(node.name).append(">");
    EndLine();
  }

  bool formatted_;
  std::string out_;
};

std::string DeclarationLine(const char* singleByteName) {
  const XmlEncoding encoding = GetParserOptions().encoding;
  const char* name = singleByteName ? singleByteName : "ISO-8859-1";
  if (encoding == XmlEncoding::kUtf8) name = "utf-8";
  if (encoding == XmlEncoding::kShiftJis) name = "SHIFT-JIS";
  return std::string("<?xml version=\"1.0\" encoding=\"") + name + "\"?>\n";
}

}  // namespace

std::string XmlDomNode::CreateXMLString(bool formatted) const {
  if (!data_) return {};
  return Writer(formatted && GetParserOptions().dropWhitespace).Write(*data_);
}

XmlDomError XmlDomNode::WriteToFile(const char* path, const char* encodingName, bool formatted,
                                    bool append) const {
  if (!data_) return XmlDomError::kNone;
  if (!path) return XmlDomError::kCannotCreateFile;
  std::error_code ignored;
  const bool continues = append && std::filesystem::exists(path, ignored);
  std::ofstream file(path, std::ios::binary | (continues ? std::ios::app : std::ios::trunc));
  if (!file) return XmlDomError::kCannotCreateFile;

  if (!continues && GetParserOptions().encoding == XmlEncoding::kUtf8) file << kUtf8Mark;
  const bool declaresItself = IsDeclaration() || GetChildNode(0).IsDeclaration();
  if (!declaresItself) file << (continues ? "\n\n" : DeclarationLine(encodingName));
  file << CreateXMLString(formatted);
  file.close();
  return file ? XmlDomError::kNone : XmlDomError::kCannotWriteFile;
}

}  // namespace ZELMOUNIT017
