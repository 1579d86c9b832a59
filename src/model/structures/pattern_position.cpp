/*
 * Finds what a position in a pattern stands for: its entities, its kind of place, its transform
 * and the position it follows. The two numbers of a position mean different things in a plain
 * pattern and in a parent pattern, so NumberingOf first picks the meaning from the pattern's
 * behaviour, and the queries branch on that. For a parent pattern the position is rewritten as one
 * in the child, and the same query is asked again there. Negative markers in place of a number
 * name a direction, and have to be sorted out before a number is used to count. Nothing is cached,
 * so answers follow the pattern's present state.
 */
#include "model/structures/pattern_position.h"

#include <map>
#include <tuple>

#include "foundation/text.h"
#include "foundation/xform.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/rectangular_pattern.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

constexpr int kWhole = PatternPosition::kWholeOccurrence;

// What the two numbers of a position mean in its pattern.
enum class Numbering { kMembers, kLeavesOfChildren, kOccurrencesOfChild, kWholeChild, kNothing };

// The behaviour matters only for a parent pattern. A parent that is AllRigid, or changes its
// spacing at some other level, gives kNothing, and its positions then yield no entities and no
// transform, apart from its own directions.
Numbering NumberingOf(const Pattern& pattern) {
  if (!pattern.IsParentPattern()) return Numbering::kMembers;
  const auto [type, level] = pattern.GetStructureObjectBehaviour();
  if (type == StructureObjectBehaviourTypeChangeLeafShape) return Numbering::kLeavesOfChildren;
  if (type != StructureObjectBehaviourTypeChangeSpacing) return Numbering::kNothing;
  if (level == kChildSpacingLevel) return Numbering::kOccurrencesOfChild;
  return level == kParentSpacingLevel ? Numbering::kWholeChild : Numbering::kNothing;
}

// An occurrence that runs through all the children, taken apart.
struct LeafPlace {
  // The null child stands for a place that could not be worked out, and callers rely on it, since
  // inParent is then 0 and looks like the first child.
  Pattern* child = nullptr;
  int inParent = 0;
  int inChild = 0;
};

LeafPlace LeafPlaceOf(const PatternPosition& position) {
  const int count = position.GetChildPatternOccurrenceCount();
  // Covers both a missing child, counted as -1, and an empty one, which would mean a division by
  // zero. A null pattern also ends here.
  if (count < 1) return {};
  // One count, from the first child that is present, serves for all the children. With 4
  // occurrences in each, occurrence 9 is occurrence 1 of the child at 2.
  const int inParent = position.occurrence / count;
  return {position.pattern->GetChildPatternAt(inParent), inParent, position.occurrence % count};
}

// 0 unless the pattern is rectangular.
int RowLengthOf(const Pattern* pattern) {
  // The cast of a null pattern is null, so 0 also covers a position without a pattern.
  const auto* grid = dynamic_cast<const RectangularPattern*>(pattern);
  return grid ? grid->GetXCount() : 0;
}

// A marker other than kXAxis is taken as the y-axis, so callers pass only the two axis markers. A
// circular pattern has only its axis, under kXAxis, and yields null for the other.
Reference* DirectionOf(const Pattern* pattern, int marker) {
  const bool isX = marker == PatternPosition::kXAxis;
  if (const auto* grid = dynamic_cast<const RectangularPattern*>(pattern)) {
    return isX ? grid->GetXDirectionReference() : grid->GetYDirectionReference();
  }
  const auto* ring = dynamic_cast<const CircularPattern*>(pattern);
  return ring && isX ? ring->GetAxisReference() : nullptr;
}

Tag VertexOf(Tag edge, VertexIdentifier identifier) {
  std::vector<Tag> vertices;
  SLBUtils().GetEdgeVertices(edge, vertices);
  const std::size_t index = identifier == VertexIdentifier::kFirstVertex ? 0 : 1;
  // An edge may have fewer than two vertices, for example when it is closed; the end that is
  // lacking gives the null tag.
  return index < vertices.size() ? vertices[index] : kNullTag;
}

void AppendMemberEntities(const PatternPosition& position, std::vector<Tag>& entities,
                          bool includeIgnored) {
  // For a whole occurrence, members that are not references are left out, and includeIgnored
  // decides whether the list is filtered. For a single member that flag plays no part.
  if (position.faceIndex == kWhole) {
    Pattern::Members members;
    position.pattern->GetOccurrence(position.occurrence, members, /*filtered=*/!includeIgnored);
    for (Object* member : members) {
      if (AsReference(member)) entities.push_back(EntityOfMember(member));
    }
    return;
  }
  const Tag entity =
      EntityOfMember(position.pattern->GetMemberAt(position.occurrence, position.faceIndex));
  // The kernel is asked for a vertex only when there is an edge; a missing member keeps its null
  // tag.
  const bool namesVertex = entity != kNullTag && position.HasVertexIdentifier();
  entities.push_back(namesVertex ? VertexOf(entity, position.vertexIdentifier) : entity);
}

// For a position that stands for the whole child: the child's filtered faces, followed by its
// directions in that occurrence.
void AppendChildEntities(const Pattern& parent, int occurrence, std::vector<Tag>& entities) {
  if (const Pattern* child = parent.GetChildPatternAt(occurrence))
    child->GetFilteredFaces(entities);
  std::vector<Reference*> directions;
  parent.AppendChildDirectionReferencesAt(occurrence, directions);
  for (const Reference* direction : directions) entities.push_back(direction->GetEntityTag());
}

bool IsEndOf(Pattern* pattern, int occurrence) {
  return pattern && pattern->IsEndPosition({pattern, occurrence, kWhole});
}

}  // namespace

// ---- Making

PatternPosition::PatternPosition(Pattern* pattern, int occurrence, int faceIndex)
    : pattern(pattern), occurrence(occurrence), faceIndex(faceIndex) {
  // Rigid occurrences move as one, so positions on different members of one occurrence become
  // equal keys. The `this->` is needed because the parameter of the same name would otherwise take
  // the value.
  if (GetRigidOccurrences()) this->faceIndex = kWholeOccurrence;
}

PatternPosition::PatternPosition(Pattern* owner, Tag vertex) {
  std::vector<Tag> edges;
  SLBUtils().VertexGetOrientedEdges(vertex, edges);
  std::set<int> occurrences;
  // Ordered by face index, so the first entry is the lowest. Edges with indices 5 and 2 in the
  // same occurrence give a position named by 2.
  std::map<int, Tag> edgeByFaceIndex;
  for (const Tag edge : edges) {
    int index = Pattern::kNoFaceIndex;
    const int holder = owner->FindOccurrenceFromTag(edge, &index, /*includeIgnored=*/false);
    if (holder == Pattern::kNoOccurrence) continue;
    occurrences.insert(holder);
    edgeByFaceIndex[index] = edge;
  }
  // Leaves the position empty, with its default values, when no occurrence or more than one has an
  // edge here. Past this line the map has at least one entry, so begin() can be read.
  if (occurrences.size() != 1) return;

  using enum VertexIdentifier;
  const auto [index, edge] = *edgeByFaceIndex.begin();
  pattern = owner;
  occurrence = *occurrences.begin();
  // Set directly and not through the other constructor, so the index is kept even when the
  // occurrences are rigid.
  faceIndex = index;
  vertexIdentifier = VertexOf(edge, kFirstVertex) == vertex ? kFirstVertex : kSecondVertex;
}

PatternPosition PatternPosition::MakeVertexPatternPosition(Pattern* pattern, int occurrence,
                                                           int faceIndex, VertexIdentifier vertex) {
  // With rigid occurrences the constructor drops the face index, and HasVertexIdentifier is then
  // false although the identifier is set.
  PatternPosition position(pattern, occurrence, faceIndex);
  position.vertexIdentifier = vertex;
  return position;
}

PatternPosition PatternPosition::MakeAxisPosition(Tag entity, Pattern* pattern) {
  // The marker takes the place of the occurrence. For an entity that is not a direction it is
  // kNotAnAxis, and IsAxisOccurrence is false.
  return {pattern, GetAxisMarker(entity, pattern), kWholeOccurrence};
}

PatternPosition PatternPosition::MakeAxisFacePosition(Tag entity, Pattern* axisPattern,
                                                      int occurrence, Pattern* pattern) {
  // The marker is looked up in the child, but the position belongs to the parent: the occurrence
  // says which child, the face index which of its directions.
  return {pattern, occurrence, GetAxisMarker(entity, axisPattern)};
}

int PatternPosition::GetAxisMarker(Tag entity, const Pattern* pattern) {
  // The y-axis is tried first, so it wins when both directions name the same entity.
  for (const int marker : {kYAxis, kXAxis}) {
    const Reference* direction = DirectionOf(pattern, marker);
    if (direction && direction->GetEntityTag() == entity) return marker;
  }
  return kNotAnAxis;
}

PatternPosition PatternPosition::WithFirstOccurrence() const {
  // Changes a copy, so the face index and the vertex stay as they are.
  PatternPosition first = *this;
  first.occurrence = 0;
  return first;
}

// ---- What kind of place it is

bool PatternPosition::IsFacePosition() const {
  // The markers and the value for a whole occurrence are all negative, so this test shuts them out
  // together.
  return occurrence >= 0 && faceIndex >= 0 && vertexIdentifier == VertexIdentifier::kNoVertex;
}

bool PatternPosition::HasVertexIdentifier() const {
  return occurrence >= 0 && faceIndex >= 0 && vertexIdentifier != VertexIdentifier::kNoVertex;
}

bool PatternPosition::IsRowStart() const {
  const int rowLength = RowLengthOf(pattern);
  // The first test also keeps the remainder from dividing by zero when the pattern is not
  // rectangular.
  return rowLength > 0 && occurrence % rowLength == 0;
}

bool PatternPosition::IsAtEnd() const {
  if (!pattern || IsAxisOccurrence()) return false;
  switch (NumberingOf(*pattern)) {
    case Numbering::kLeavesOfChildren: {
      const LeafPlace leaf = LeafPlaceOf(*this);
      // Only the first child can hold an end here, and the child itself says whether its
      // occurrence is one. An unknown place has a null child and is no end.
      return leaf.inParent == 0 && IsEndOf(leaf.child, leaf.inChild);
    }
    case Numbering::kOccurrencesOfChild:
      // The face index is an occurrence of the child in this numbering. kNotAnAxis is accepted in
      // occurrence 0 without asking the child.
      return occurrence == 0 &&
             (faceIndex == kNotAnAxis || IsEndOf(pattern->GetChildPatternAt(0), faceIndex));
    default:
      return pattern->IsEndPosition(*this);
  }
}

bool PatternPosition::GetRigidOccurrences() const {
  return pattern && pattern->GetRigidOccurrences();
}

int PatternPosition::GetChildPatternOccurrenceCount() const {
  const Pattern* child = pattern ? pattern->GetFirstNonMissingChildPattern() : nullptr;
  return child ? child->GetOccurrenceCount() : kUnset;
}

// ---- What stands there

void PatternPosition::GetEntitiesOfPosition(const PatternPosition& position,
                                            std::vector<Tag>& entities, bool includeIgnored) {
  const Pattern* pattern = position.pattern;
  if (!pattern) return;
  // Must come before the numbering: an axis marker is negative and names no occurrence.
  if (position.IsAxisOccurrence()) {
    entities.push_back(EntityOfMember(DirectionOf(pattern, position.occurrence)));
    return;
  }
  switch (NumberingOf(*pattern)) {
    case Numbering::kMembers:
      return AppendMemberEntities(position, entities, includeIgnored);
    case Numbering::kLeavesOfChildren: {
      const LeafPlace leaf = LeafPlaceOf(position);
      // The face index and vertex pass unchanged, as they already belong to the child. If the
      // child is missing, the inner call returns at its null test and adds nothing.
      return GetEntitiesOfPosition(
          MakeVertexPatternPosition(leaf.child, leaf.inChild, position.faceIndex,
                                    position.vertexIdentifier),
          entities, includeIgnored);
    }
    case Numbering::kOccurrencesOfChild:
      // The face index becomes the occurrence in the child. An axis marker made by
      // MakeAxisFacePosition therefore arrives as an axis occurrence, and yields the child's
      // direction.
      return GetEntitiesOfPosition(
          {pattern->GetChildPatternAt(position.occurrence), position.faceIndex, kWholeOccurrence},
          entities, includeIgnored);
    case Numbering::kWholeChild:
      return AppendChildEntities(*pattern, position.occurrence, entities);
    case Numbering::kNothing:
      return;
  }
}

bool PatternPosition::GetFEV(Tag& entity) const {
  std::vector<Tag> entities;
  GetEntitiesOfPosition(*this, entities, /*includeIgnored=*/true);
  // A whole occurrence with several members fails here, and `entity` is left alone. A single
  // missing member is entered as the null tag and so still counts as one.
  if (entities.size() != 1) return false;
  entity = entities.front();
  return true;
}

bool PatternPosition::IsVertex(Tag& vertex) const {
  return vertexIdentifier != VertexIdentifier::kNoVertex && GetFEV(vertex);
}

// ---- Related places

std::vector<int> PatternPosition::GetOtherOccurrencesInRow() const {
  std::vector<int> others;
  const int rowLength = RowLengthOf(pattern);
  // Starts at 1 to pass over the start of the row. With rows of 4, occurrence 6 gives 5, 6 and 7,
  // so the occurrence itself is in the list. In other patterns the row length is 0 and the list is
  // empty.
  for (int x = 1; x < rowLength; ++x) others.push_back(occurrence - occurrence % rowLength + x);
  return others;
}

bool PatternPosition::GetMasterPosition(PatternPosition& master) const {
  if (IsFirstOccurrence()) return false;
  master = WithFirstOccurrence();
  const int rowLength = RowLengthOf(pattern);
  // With rigid rows of 4, occurrence 6 follows 4, while 4 starts its row and follows 0. Occurrence
  // 3 lies in the first row and follows 0 as well.
  if (rowLength > 0 && occurrence > rowLength && GetRigidOccurrences() && !IsRowStart()) {
    master.occurrence = occurrence - occurrence % rowLength;
  }
  return true;
}

bool PatternPosition::GetTransformFrom(int from, Xform& transform) const {
  const Numbering numbering = pattern ? NumberingOf(*pattern) : Numbering::kNothing;
  if (numbering == Numbering::kNothing) return false;
  if (numbering != Numbering::kLeavesOfChildren) {
    return pattern->GetTransformBetweenOccurrences(from, occurrence, transform);
  }
  const LeafPlace leaf = LeafPlaceOf(*this);
  Xform inParent;
  Xform inChild;
  // `from` counts the parent's occurrences, while the position's own number runs through the
  // leaves. With 4 in each child, going from 0 to leaf 9 joins the parent's step from 0 to 2 with
  // the child's step from 0 to 1.
  if (!leaf.child || !pattern->GetTransformBetweenOccurrences(from, leaf.inParent, inParent) ||
      !leaf.child->GetTransformBetweenOccurrences(0, leaf.inChild, inChild)) {
    return false;
  }
  transform = inChild * inParent;
  return true;
}

void PatternPosition::AddDirectionPositions(
    std::set<PatternPosition, PatternPositionLessThan>& positions) const {
  std::vector<Reference*> directions;
  if (pattern) pattern->AppendDirectionReferences(directions);
  for (const Reference* direction : directions) {
    // Two directions on the same entity get the same marker, so the set holds them once.
    positions.insert(MakeAxisPosition(direction->GetEntityTag(), pattern));
  }
}

bool PatternPosition::GetSingleParentPatternOfChild(const Pattern* child, Pattern** parent) {
  // Several parents count as none, because it would be unclear which is meant. The result is then
  // null, as it is for a parent that is not a pattern.
  const auto& parents = child->GetStructureObjectParents();
  *parent = parents.size() == 1 ? AsPattern(parents.front()) : nullptr;
  return *parent != nullptr;
}

// ---- Texts

std::string PatternPosition::ToString() const {
  const char* role = pattern->IsParentPattern() ? "Parent" : "Pattern";
  // Being a child outweighs being a parent, so a pattern in the middle of a hierarchy is shown as
  // "Child".
  if (!pattern->GetStructureObjectParents().empty()) role = "Child";
  const char* axis = occurrence == kXAxis ? " (x-axis)" : occurrence == kYAxis ? " (y-axis)" : "";
  return FormatString("[%s=%i[id=%i], %i, %i%s]", role, pattern->GetTag(), pattern->GetId(),
                      occurrence, faceIndex, axis);
}

std::string PatternPosition::PatternBehaviourToString() const {
  const auto [type, level] = pattern->GetStructureObjectBehaviour();
  switch (type) {
    case StructureObjectBehaviourTypeAllRigid:
      return "AllRigid";
    case StructureObjectBehaviourTypeChangeLeafShape:
      return "ChangeLeafShape";
    case StructureObjectBehaviourTypeChangeSpacing:
      return "ChangeSpacing," + std::to_string(level);
    default:
      return "Unknown";
  }
}

bool PatternPosition::GetStringOfOccurrenceAndFaceIndexOfEntityInPattern(Pattern* pattern,
                                                                         Tag entity,
                                                                         std::string& text) {
  if (!pattern) return false;
  int faceIndex = kWholeOccurrence;
  const int occurrence =
      pattern->FindOccurrenceFromTag(entity, &faceIndex, /*includeIgnored=*/false);
  if (occurrence == Pattern::kNoOccurrence) return false;
  // Goes through the constructor, so for rigid occurrences the text shows -1 and not the face
  // index that was found.
  text = PatternPosition(pattern, occurrence, faceIndex).ToString();
  return true;
}

// ---- Test support

bool PatternPosition::TestGetFaceIndexOfEntityInPattern(const Pattern* pattern, Tag entity,
                                                        int& faceIndex) {
  return pattern && pattern->FindOccurrenceFromTag(entity, &faceIndex, /*includeIgnored=*/false) !=
                        Pattern::kNoOccurrence;
}

bool PatternPosition::TestGetOccurrenceIndexOfEntityInPattern(const Pattern* pattern, Tag entity,
                                                              int& occurrence) {
  if (!pattern) return false;
  occurrence = pattern->FindOccurrenceFromTag(entity, nullptr, /*includeIgnored=*/false);
  return occurrence != Pattern::kNoOccurrence;
}

bool PatternPosition::TestGetPatternOfEntity(const Interaction* interaction, Tag entity,
                                             Pattern** pattern) {
  std::vector<Pattern*> patterns;
  if (const Reference* reference = interaction->FindInReferenceMap(entity)) {
    reference->GetFilteredFacePatterns(patterns);
  }
  // An entity without a reference, or one in several patterns, leaves `*pattern` unchanged.
  if (patterns.size() == 1) *pattern = patterns.front();
  return patterns.size() == 1;
}

bool PatternPositionLessThan::operator()(const PatternPosition& a, const PatternPosition& b) const {
  // Comparing through the tags and not the addresses keeps the order of a set the same from run to
  // run when the tags are the same.
  if (a.pattern != b.pattern) return TaggedEntityPtrLessThan()(a.pattern, b.pattern);
  // All the fields take part, as in operator==. A field left out here would make a set drop
  // positions that differ only in that field.
  return std::tie(a.occurrence, a.faceIndex, a.vertexIdentifier) <
         std::tie(b.occurrence, b.faceIndex, b.vertexIdentifier);
}

}  // namespace ZELMOUNIT017
