#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "io/xml_dom.h"

namespace ZELMOUNIT017 {

// A place in a document. For a reader it remembers, at each level, how far the children of each
// name have been walked. For a writer it adds the line feeds and indentation as texts, since the
// document is written just as it stands.
class XmlDomCursor {
 public:
  explicit XmlDomCursor(XmlDomNode root) : root_(root), current_(root), walks_(1) {}

  const XmlDomNode& Root() const { return root_; }
  XmlDomNode& Current() { return current_; }

  // Enters the child of that name with that index among them, or the next for a negative index.
  bool Enter(const char* name, int index);
  void Leave();
  bool Rewind(const char* name);
  bool DeleteChild(const char* name, int index);
  void ClearCurrent();

  // Hangs the node under the current element, on a line of its own, and enters it.
  bool Append(XmlDomNode node);
  void Close(bool indentEndTag, bool blankLineAfter);

 private:
  struct Walk {
    int next = 0;    // The index of the child at which the search goes on.
    int passed = 0;  // How many children of the name lie before it.
  };

  XmlDomNode root_;
  XmlDomNode current_;
  std::vector<std::map<std::string, Walk, std::less<>>> walks_;
};

}  // namespace ZELMOUNIT017
