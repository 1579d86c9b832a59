/*
 * Moves through a document tree by child name and lays out lines while one is being built. The
 * current element goes with a stack of maps, one map per level entered: Enter and Append push one,
 * and Leave, which Close also uses, pops it. Enter, Rewind and DeleteChild share the records in
 * the top map, whose two counts must change together.
 */
#include "io/xml_dom_cursor.h"

#include "foundation/text.h"

namespace ZELMOUNIT017 {
namespace {

// Starts a line in `node`, indented as for a child of `level`.
void StartLine(XmlDomNode& node, const XmlDomNode& level) {
  node.AddText("\n");
  // Two spaces for each ancestor of `level`, so a level with two ancestors gives four.
  for (XmlDomNode up = level.GetParentNode(); !up.IsEmpty(); up = up.GetParentNode()) {
    node.AddText("  ");
  }
}

}  // namespace

bool XmlDomCursor::Enter(const char* name, int index) {
  if (!name) return false;
  Walk& stored = walks_.back()[name];
  // Going on from the last child found keeps a walk by rising indices linear.
  Walk walk = index >= 0 && index < stored.passed ? Walk() : stored;
  XmlDomNode child;
  // With passed 2 and index 3, the first turn finds child 2 and the second child 3. A negative
  // index stops after one turn.
  do {
    child = current_.GetChildNode(name, walk.next);
    if (child.IsEmpty()) return false;
  } while (++walk.passed <= index);

  // Stored only on success, so a failed call keeps the old place, and before emplace_back, which
  // may move the maps and leave `stored` dangling.
  stored = walk;
  current_ = child;
  walks_.emplace_back();
  return true;
}

void XmlDomCursor::Leave() {
  current_ = current_.GetParentNode();
  // The bottom map stays, so walks_.back() is valid even after leaving the root.
  if (walks_.size() > 1) walks_.pop_back();
}

bool XmlDomCursor::Rewind(const char* name) {
  const auto found = walks_.back().find(std::string_view(name ? name : ""));
  if (found == walks_.back().end()) return false;
  Walk& walk = found->second;
  if (walk.next == 0) return true;
  const std::string passedBack(current_.GetChildNode(--walk.next).GetName());
  // The child stepped back over may bear another name, and then it was never counted.
  if (IsEqualNoCase(passedBack.c_str(), name)) --walk.passed;
  return true;
}

bool XmlDomCursor::DeleteChild(const char* name, int index) {
  if (!Enter(name, index)) return false;
  XmlDomNode child = current_;
  Leave();
  // Comes after Leave, which needs the child's link to its parent.
  child.DeleteNodeContent();

  // The later children have moved up, and no walk may skip one for that.
  const int position = walks_.back()[name].next - 1;
  for (auto& [walked, walk] : walks_.back()) {
    if (walk.next <= position) continue;
    --walk.next;
    // If child 2 goes, a walk with next 5 drops to 4. Only walks of the deleted name, in any case
    // of letters, had counted it.
    if (IsEqualNoCase(walked.c_str(), name)) --walk.passed;
  }
  return true;
}

void XmlDomCursor::ClearCurrent() {
  current_.RemoveAll();
  walks_.back().clear();
}

bool XmlDomCursor::Append(XmlDomNode node) {
  if (current_.IsEmpty() || node.GetName().empty()) return false;
  StartLine(current_, current_);
  current_ = current_.AddChildNode(node);
  walks_.emplace_back();
  return true;
}

void XmlDomCursor::Close(bool indentEndTag, bool blankLineAfter) {
  // Read before Leave, which changes the current element.
  const bool hasChildren = current_.GetChildCount() > 0;
  if (indentEndTag && (hasChildren || current_.GetTextCount() > 0)) {
    StartLine(current_, current_.GetParentNode());
  }
  Leave();
  if (blankLineAfter && hasChildren) current_.AddText("\n");
}

}  // namespace ZELMOUNIT017
