// The GML form of a behaviour graph: the header, one record per node and per connecting object,
// and the undirected edges from each object to its nodes.

#include "configure/behaviour_graph/behaviour_graph_output.h"

#include <algorithm>
#include <vector>

#include "configure/behaviour_graph/behaviour_graph.h"
#include "foundation/environment.h"
#include "foundation/kernel_entity_text.h"
#include "foundation/text.h"
#include "model/references/instance.h"

namespace ZELMOUNIT017 {
namespace {

using ObjectType = BehaviourGraphObject::BehaviourGraphObjectType;

// Shared by every output object of the process, so that the files of one run never collide.
int gNextFileIndex = 1;

// Writes the graph as GML text in a single pass. OutputGraph opens the file, sends the nodes
// through WriteNode and then the other objects through WriteObject; both end in WriteRecord, which
// hands out the GML ids. The order matters, because WriteNode fills nodeIds_ and WriteObject reads
// it to point its edges at records already written. The three write methods share file_ and
// nextId_ and need the file open, so they are usable only from within OutputGraph. Box sizes are
// estimated from the label text.
constexpr unsigned kNodeHeight = 64;
constexpr unsigned kCharacterWidth = 9;
// A node label has four lines, and four lines of 16 make the fixed node height of 64; a fifth line
// in WriteNode would need a larger kNodeHeight.
constexpr unsigned kLineHeight = 16;

// The struct holds bare pointers and copies no text, so what it points to must outlive it; LookOf
// fills it with string literals, which do.
struct ObjectLook {
  const char* fill;
  const char* shape;
  const char* labelColour = "#000000";
  unsigned extraWidth = 0;
  unsigned extraHeight = 0;
};

// A kind without a case of its own gets the white default look, so a new enumerator is still
// drawn.
ObjectLook LookOf(ObjectType type) {
  switch (type) {
    case BehaviourGraphObject::BehaviourGraphObjectTypeRelation:
      return {"#EE1212", "trapezoid"};
    case BehaviourGraphObject::BehaviourGraphObjectTypeInstance:
      return {"#12DD12", "ellipse"};
    case BehaviourGraphObject::BehaviourGraphObjectTypeTopological:
      // The only kind that asks for extra size: a label that measures 36 by 32 is drawn in a box
      // of 66 by 52.
      return {"#F0F000", "diamond", "#000000", 30, 20};
    case BehaviourGraphObject::BehaviourGraphObjectTypeBlend:
      return {"#00FFFF", "hexagon"};
    case BehaviourGraphObject::BehaviourGraphObjectTypeOffsetCluster:
      return {"#00FF00", "roundrectangle"};
    case BehaviourGraphObject::BehaviourGraphObjectTypeRule:
      return {"#8E9ACE", "parallelogram"};
    case BehaviourGraphObject::BehaviourGraphObjectTypeConnector:
      return {"#0000FF", "roundrectangle", "#999999"};
    case BehaviourGraphObject::BehaviourGraphObjectTypePlate:
      return {"#FFCCFF", "roundrectangle"};
    case BehaviourGraphObject::BehaviourGraphObjectTypePattern:
      return {"#FF7F27", "roundrectangle"};
    case BehaviourGraphObject::BehaviourGraphObjectTypeSectionCluster:
      return {"#49E5FF", "roundrectangle"};
    case BehaviourGraphObject::BehaviourGraphObjectTypeEC:
      return {"#FFAEC9", "roundrectangle"};
    case BehaviourGraphObject::BehaviourGraphObjectTypeRPF:
      return {"#FFC90E", "hexagon"};
    case BehaviourGraphObject::BehaviourGraphObjectTypeRPFCsys:
      return {"#4E0AFA", "hexagon"};
    case BehaviourGraphObject::BehaviourGraphObjectTypeRelationMostNormal:
      return {"#28D75C", "trapezoid"};
    case BehaviourGraphObject::BehaviourGraphObjectTypeMirror:
      return {"#F3C30E", "hexagon"};
    case BehaviourGraphObject::BehaviourGraphObjectTypeSlotdog:
      return {"#FF00FF", "roundRectangle"};
    default:
      return {"#FFFFFF", "roundRectangle"};
  }
}

// A label is a quoted GML string, so a quote inside it (an application's relation text, say)
// must not end it.
std::string QuotedSafe(const std::string& text) {
  std::string safe;
  for (const char c : text) {
    if (c == '"') {
      safe += "&quot;";
    } else {
      safe += c;
    }
  }
  return safe;
}

}  // namespace

BehaviourGraphOutput::~BehaviourGraphOutput() {
  // OutputGraph closes the file itself and clears the pointer, so this acts only when writing was
  // left midway, for instance by an exception.
  if (file_) std::fclose(file_);
}

void BehaviourGraphOutput::OutputGraph(const std::string& prefix) {
  fileIndex_ = gNextFileIndex++;
  // Ids and the node map start afresh with each file, so one output object can write several files
  // in turn; an entry kept from the last file would give an edge a wrong target.
  nextId_ = 1;
  nodeIds_.clear();
  // Prefix "run" with index 7 gives run_0007.gml; an index above 9999 simply takes more digits.
  fileName_ = GetTempFilePath(FormatString("%s%04d.gml", (prefix + "_").c_str(), fileIndex_));
  file_ = std::fopen(fileName_.c_str(), "w");
  if (!file_) return;

  std::fputs("graph [\n", file_);
  std::fputs("\thierarchic  1\n", file_);
  std::fputs("\tlabel   \"\"\n", file_);
  std::fputs("\tdirected    1\n", file_);
  std::vector<BehaviourNode*> nodes;
  graph_->GetAllNodes(nodes);
  for (BehaviourNode* node : nodes) WriteNode(node);
  std::vector<BehaviourGraphObject*> objects;
  graph_->GetAllObjects(objects);
  for (BehaviourGraphObject* object : objects) {
    // The object list can hold the nodes too; they already have their records, and a second one
    // would carry a new id without edges.
    if (object->GetObjectType() != BehaviourGraphObject::BehaviourGraphObjectTypeNode)
      WriteObject(object);
  }
  std::fputs("]\n", file_);
  std::fclose(file_);
  // Cleared so that the destructor does not close the same file twice.
  file_ = nullptr;
}

void BehaviourGraphOutput::WriteNode(BehaviourNode* node) {
  const RefDefPair& pair = node->GetOwningRefDefPair();
  const KernelEntityDescription entity = DescribeKernelEntity(pair.entity);
  // The two forms differ in their argument lists as well as their text: only letter "C" adds the
  // geometry name, so format and arguments must be changed together.
  std::string line1 =
      entity.letter == "C"
          ? FormatString("(Node %i) %s/%s(%d)[%d]", node->GetId(), entity.letter.c_str(),
                         entity.geometryName.c_str(), pair.entity, entity.identifier)
          : FormatString("(Node %i) %s(%d)[%d]", node->GetId(), entity.letter.c_str(), pair.entity,
                         entity.identifier);
  line1 +=
      FormatString(" I %u\n", static_cast<unsigned>(pair.instance ? pair.instance->GetTag() : 0));
  std::string status;
  BehaviourGraphObject::BFSStatusToString(node->GetBFSStatus(), status);
  const std::string line2 = FormatString("Depth: %i (%s %i)\n", node->GetMinDepthFromSeed(),
                                         status.c_str(), node->DebugGetBFSExpansionOrder());
  // Set beforehand because IsConfigured leaves it alone when there is no solver; the node then
  // reads "Not Configured". The same holds for able below.
  bool configured = false;
  graph_->IsConfigured(pair, configured);
  // Both texts are padded to 14 characters, and the two mobility texts to 12, so the box width
  // does not depend on the answer.
  const std::string line3 = std::string(configured ? "  Configured  " : "Not Configured") + "\n";
  bool able = false;
  graph_->IsAbleToMove(node, able);
  const std::string line4 = able ? "  MayMove   " : " WillNotMove";

  const std::size_t longest = std::max({line1.size(), line2.size(), line3.size(), line4.size()});
  // The third line alone has 15 characters with its line break, so the subtraction cannot wrap
  // below zero, and the width is at least 13 * 9 = 117.
  const unsigned width = static_cast<unsigned>(longest - 2) * kCharacterWidth;
  const char* fill = "#A3A3A3";
  const char* labelColour = "#000000";
  // Depth 0 is tested first, so a seed keeps its own colours even after it was expanded; nodes
  // neither seeded nor expanded stay grey.
  if (node->GetMinDepthFromSeed() == 0) {
    fill = "#6644FF";
    labelColour = "#FFFFFF";
  } else if (node->GetBFSStatus() == BehaviourGraphObject::BFSNodeStatusExpandedOwningObjects) {
    fill = entity.letter == "C" ? "#CCFFF8" : "#CCCCFF";
  }
  // Must come before WriteRecord, which writes this id and then advances nextId_.
  nodeIds_[node->GetId()] = nextId_;
  WriteRecord(line1 + line2 + line3 + line4, width, kNodeHeight, "rectangle", fill, labelColour);
}

void BehaviourGraphOutput::WriteObject(BehaviourGraphObject* object) {
  std::string label;
  object->DebugGetString(label);
  // The size comes from the label itself: "ab\nabcd" has 2 lines and a longest line of 4, hence 36
  // by 32 before any extra. An empty label counts as one line of width 0.
  unsigned lines = 1;
  std::size_t longest = 0;
  std::size_t current = 0;
  for (const char c : label) {
    if (c == '\n') {
      ++lines;
      current = 0;
    } else {
      longest = std::max(longest, ++current);
    }
  }
  const ObjectLook look = LookOf(object->GetObjectType());
  // Kept before WriteRecord advances nextId_, since the edges below need this object's id as their
  // source.
  const unsigned id = nextId_;
  WriteRecord(label, look.extraWidth + kCharacterWidth * static_cast<unsigned>(longest),
              kLineHeight * lines + look.extraHeight, look.shape, look.fill, look.labelColour);

  std::vector<BehaviourNode*> nodes;
  object->DebugGetAllConnectedNodes(nodes);
  for (const BehaviourNode* node : nodes) {
    const auto target = node ? nodeIds_.find(node->GetId()) : nodeIds_.end();
    if (target == nodeIds_.end()) continue;  // Not a node of the graph.
    std::fprintf(file_, "    edge [ source %u target %u label \"%s\"\n", id, target->second, "");
    std::fputs("           graphics [ fill \"#000000\"\n", file_);
    std::fputs("                      targetArrow \"none\"\n", file_);
    std::fputs("                      sourceArrow \"none\"\n", file_);
    std::fputs("                    ]\n", file_);
    std::fputs("         ]\n", file_);
  }
}

void BehaviourGraphOutput::WriteRecord(const std::string& label, unsigned width, unsigned height,
                                       const char* shape, const char* fill,
                                       const char* labelColour) {
  std::fputs("    node [\n", file_);
  std::fprintf(file_, "        id %u\n", nextId_++);
  // Quotes are replaced only here, after the callers measured the text, so the longer replacement
  // does not widen the box.
  std::fprintf(file_, "        label \"%s\"\n", QuotedSafe(label).c_str());
  std::fputs("        graphics [\n", file_);
  std::fprintf(file_, "            w %u.0000\n", width);
  std::fprintf(file_, "            h %u.0000\n", height);
  std::fprintf(file_, "            type \"%s\"\n", shape);
  std::fprintf(file_, "            outline \"%s\"\n", "#000000");
  std::fprintf(file_, "            fill \"%s\"\n", fill);
  std::fputs("        ]\n", file_);
  std::fputs("        LabelGraphics [\n", file_);
  std::fprintf(file_, "            color \"%s\"\n", labelColour);
  std::fputs("        ]\n", file_);
  std::fputs("    ]\n", file_);
}

}  // namespace ZELMOUNIT017
