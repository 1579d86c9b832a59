// Building and searching the tree.

#include "io/xml_dom.h"

#include <algorithm>

#include "foundation/text.h"
#include "io/xml_node_data.h"

namespace ZELMOUNIT017 {
namespace {

using Kind = XmlNodeData::Kind;

// std::ssize is signed, so a negative index fails the test instead of wrapping round to a large
// number.
template <typename T>
bool HasIndex(const std::vector<T>& items, int index) {
  return index >= 0 && index < std::ssize(items);
}

// Keeps `order` and the list of one kind in step: both grow by one in either branch. A position
// outside `order`, such as kAppend or one equal to its size, means the end.
template <typename T>
void InsertItem(std::vector<Kind>& order, Kind kind, std::vector<T>& items, T item, int position) {
  if (!HasIndex(order, position)) {
    order.push_back(kind);
    items.push_back(std::move(item));
    return;
  }
  const auto place = order.begin() + position;
  // The number of entries of this kind before the place is the index in the kind's own list. With
  // the order child, text, child and position 2, a new text goes to texts[1]. The count must come
  // before order.insert, which invalidates `place`.
  items.insert(items.begin() + std::count(order.begin(), place, kind), std::move(item));
  order.insert(place, kind);
}

// The index must exist in `items`, since erasing at end() is undefined; callers check or look it
// up first. The countdown touches entries of the kind alone: for text 1 in text, child, text it
// passes the first text, ignores the child and stops at position 2.
template <typename T>
void EraseItem(std::vector<Kind>& order, Kind kind, std::vector<T>& items, int index) {
  int earlier = index;
  order.erase(std::ranges::find_if(order, [&](Kind k) { return k == kind && earlier-- == 0; }));
  items.erase(items.begin() + index);
}

// The caller must hold the node, or it dies here.
void DetachFromParent(const std::shared_ptr<XmlNodeData>& node) {
  XmlNodeData* parent = std::exchange(node->parent, nullptr);
  if (!parent) return;
  const auto index = std::ranges::find(parent->children, node) - parent->children.begin();
  EraseItem(parent->order, Kind::kChild, parent->children, static_cast<int>(index));
}

}  // namespace

// A child may outlive its parent through another handle. Clearing its plain pointer makes it a top
// node; otherwise GetParentNode would follow a dangling address.
XmlNodeData::~XmlNodeData() {
  for (const auto& child : children) child->parent = nullptr;
}

XmlDomNode XmlDomNode::CreateTopNode(std::string name, bool isDeclaration) {
  auto data = std::make_shared<XmlNodeData>();
  data->name = std::move(name);
  data->isDeclaration = isDeclaration;
  return XmlDomNode(std::move(data));
}

std::string_view XmlDomNode::GetName() const { return data_ ? data_->name : std::string_view(); }

bool XmlDomNode::IsDeclaration() const { return data_ && data_->isDeclaration; }

XmlDomNode XmlDomNode::GetParentNode() const {
  return data_ && data_->parent ? XmlDomNode(data_->parent->shared_from_this()) : XmlDomNode();
}

XmlDomNode XmlDomNode::AddChild(std::string name, bool isDeclaration, int position) {
  // Only the parser's top node may be nameless, and the parser recognises it by that.
  if (name.empty()) return {};
  return AddChildNode(CreateTopNode(std::move(name), isDeclaration), position);
}

XmlDomNode XmlDomNode::AddChildNode(XmlDomNode node, int position) {
  if (!data_ || !node.data_) return {};
  // Detaching comes first, so when a node moves within the same parent, `position` counts the
  // order without it. The by-value handle keeps the node alive meanwhile.
  DetachFromParent(node.data_);
  node.data_->parent = data_.get();
  InsertItem(data_->order, Kind::kChild, data_->children, node.data_, position);
  return node;
}

int XmlDomNode::GetChildCount() const { return data_ ? std::ssize(data_->children) : 0; }

int XmlDomNode::GetChildCount(const char* name) const {
  if (!data_) return 0;
  return std::ranges::count_if(
      data_->children, [&](const auto& child) { return IsEqualNoCase(child->name.c_str(), name); });
}

XmlDomNode XmlDomNode::GetChildNode(int index) const {
  return data_ && HasIndex(data_->children, index) ? XmlDomNode(data_->children[index])
                                                   : XmlDomNode();
}

XmlDomNode XmlDomNode::GetChildNode(const char* name, int& start) const {
  for (int i = std::max(start, 0); i < GetChildCount(); ++i) {
    if (!IsEqualNoCase(data_->children[i]->name.c_str(), name)) continue;
    // Set only on success, so a failed search leaves `start` as it was.
    start = i + 1;
    return XmlDomNode(data_->children[i]);
  }
  return {};
}

void XmlDomNode::AddText(std::string text, int position) {
  if (data_) InsertItem(data_->order, Kind::kText, data_->texts, std::move(text), position);
}

int XmlDomNode::GetTextCount() const { return data_ ? std::ssize(data_->texts) : 0; }

const char* XmlDomNode::GetText(int index) const {
  return data_ && HasIndex(data_->texts, index) ? data_->texts[index].c_str() : nullptr;
}

void XmlDomNode::DeleteText(int index) {
  // GetText gives null for an empty handle or a bad index, which guards EraseItem. An empty text
  // still gives a pointer and can be deleted.
  if (GetText(index)) EraseItem(data_->order, Kind::kText, data_->texts, index);
}

void XmlDomNode::AddRawSection(XmlRawSection section, int position) {
  if (!data_) return;
  InsertItem(data_->order, Kind::kRawSection, data_->rawSections, std::move(section), position);
}

int XmlDomNode::GetRawSectionCount() const { return data_ ? std::ssize(data_->rawSections) : 0; }

void XmlDomNode::AddAttribute(std::string name, std::optional<std::string> value) {
  if (data_ && !name.empty()) data_->attributes.push_back({std::move(name), std::move(value)});
}

int XmlDomNode::GetAttributeCount() const { return data_ ? std::ssize(data_->attributes) : 0; }

const char* XmlDomNode::GetAttribute(const char* name, int* start) const {
  for (int i = start ? std::max(*start, 0) : 0; i < GetAttributeCount(); ++i) {
    const XmlAttribute& attribute = data_->attributes[i];
    if (!IsEqualNoCase(attribute.name.c_str(), name)) continue;
    if (start) *start = i + 1;
    // Null here looks the same as not found, but `start` has moved on, so a caller that passes it
    // can tell the two apart.
    return attribute.value ? attribute.value->c_str() : nullptr;
  }
  return nullptr;
}

void XmlDomNode::DeleteAttribute(int index) {
  if (data_ && HasIndex(data_->attributes, index)) {
    data_->attributes.erase(data_->attributes.begin() + index);
  }
}

void XmlDomNode::DeleteNodeContent() {
  // Other handles to the node still see it whole, now as a top node.
  if (data_) DetachFromParent(data_);
  data_.reset();
}

void XmlDomNode::RemoveAll() {
  if (!data_) return;
  // A child held elsewhere would otherwise name a parent that no longer lists it, and a later
  // DetachFromParent would not find it there.
  for (const auto& child : data_->children) child->parent = nullptr;
  data_->children.clear();
  data_->texts.clear();
  data_->rawSections.clear();
  data_->order.clear();
  data_->attributes.clear();
}

}  // namespace ZELMOUNIT017
