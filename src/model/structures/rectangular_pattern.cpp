/*
 * Keeps a grid of occurrences in one flat list, row after row, so the x count is the stride that
 * every conversion between a column and row and an occurrence number uses. Edits resolve the
 * column and row actions first, then rebuild the list from the old numbers, and change the counts
 * last. Directions come from reference geometry and are checked against how neighbouring
 * occurrences really lie; the transforms build on that checked direction. Code that changes a
 * spacing, direction, stagger or spacing behaviour after creation clears the completeness cache
 * first.
 */
#include "model/structures/rectangular_pattern.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <ranges>

#include "foundation/xform.h"
#include "io/comparison.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/structures/pattern_position.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

using OccurrencePair = std::array<int, 2>;

// A count of 0 with spacing 5 gives a count of 1 and spacing 0, while a count of 1 keeps the
// spacing it was given. The direction is kept in both cases.
PatternRun MakeRun(int count, double spacing, Reference* direction) {
  return {std::max(count, 1), count < 1 ? 0.0 : spacing, direction};
}

// Diagonal neighbours at the start of the first or last rows, in order of preference.
std::optional<OccurrencePair> FindCornerDiagonal(const std::vector<int>& full, int columns,
                                                 int rows) {
  // With 4 columns and 3 rows, lastRow is 8 and rowBefore is 4, so the candidates are {1, 4}, {4,
  // 9}, {0, 5} and {5, 8}. The grid needs at least two columns and two rows, or the numbers would
  // not be diagonal neighbours.
  const int lastRow = (rows - 1) * columns;
  const int rowBefore = lastRow - columns;
  const std::optional<OccurrencePair> none;
  // With only two rows, the last two rows are also the first two, and these pairs would merely
  // repeat the others.
  const auto withThirdRow = [&](OccurrencePair pair) { return rows > 2 ? pair : none; };
  const std::optional<OccurrencePair> preferred[] = {
      OccurrencePair{1, columns}, withThirdRow({rowBefore, lastRow + 1}),
      OccurrencePair{0, columns + 1}, withThirdRow({rowBefore + 1, lastRow})};
  const auto isFull = [&full](int each) { return std::ranges::count(full, each) > 0; };
  for (const auto& pair : preferred) {
    if (pair && std::ranges::all_of(*pair, isFull)) return pair;
  }
  return none;
}

// Starts from the first two, and brings in the last one that leaves their row or column.
std::vector<int> SpanBothDirections(const std::vector<int>& full, int columns) {
  // The first two entries are read without a check, so the list must hold at least two. Its
  // numbers must differ, so that two of them share a row or a column but not both.
  const auto sameRow = [columns](int a, int b) { return a / columns == b / columns; };
  const auto sameColumn = [columns](int a, int b) { return a % columns == b % columns; };
  const auto diagonal = [&](int a, int b) { return !sameRow(a, b) && !sameColumn(a, b); };
  const int first = full[0];
  const int second = full[1];
  if (diagonal(first, second)) return {first, second};

  // With 4 columns and {0, 1, 2, 9}, 0 and 1 share a row and 9 lies outside it, diagonal to 0,
  // which gives {0, 9}. Were the last entry 8, it would share column 0 with the first, and the
  // answer would be {8, 1}.
  for (const int other : full | std::views::drop(2) | std::views::reverse) {
    if (sameRow(first, second) ? sameRow(first, other) : sameColumn(first, other)) continue;
    // Off their line, it can share a row or column with only one of the two.
    return diagonal(first, other) ? std::vector{first, other} : std::vector{other, second};
  }
  // All the full occurrences lie in one row or one column, so no pair can span both directions.
  return {};
}

}  // namespace

RectangularPattern* RectangularPattern::Create(Interaction* interaction,
                                               const Members& firstOccurrence, int xCount,
                                               int yCount, double xSpacing, double ySpacing,
                                               Reference* xDirection, Reference* yDirection) {
  auto* pattern = new RectangularPattern(interaction);
  pattern->fields_.x = MakeRun(xCount, xSpacing, xDirection);
  pattern->fields_.y = MakeRun(yCount, ySpacing, yDirection);
  pattern->NotifyCreated();
  pattern->NotifyAdded();
  // The counts are read back from the pattern because MakeRun may have raised them to 1, which
  // guarantees a slot for the first occurrence. The cast comes before the multiplication so that
  // the product is not formed in int.
  pattern->ModifyOccurrences().resize(std::size_t(pattern->GetXCount()) * pattern->GetYCount());
  // A reference that serves both directions is registered twice. RemoveReference matches this by
  // unregistering once for each run that uses it.
  for (Reference* direction : {xDirection, yDirection}) {
    if (direction) direction->AddUsingObject(pattern);
  }
  pattern->SetFirstOccurrence(firstOccurrence);
  return pattern;
}

RectangularPattern* RectangularPattern::CreateInvalid(Interaction* interaction, Damage damage) {
  // A value outside the enumeration creates nothing. The damaged directions are written straight
  // into the fields, without registering the pattern as a user of them.
  if (damage < Damage::kMember || damage > Damage::kYDirection) return nullptr;
  auto* pattern = new RectangularPattern(interaction);
  if (damage == Damage::kXDirection) pattern->fields_.x.direction = pattern->ForeignPointer();
  if (damage == Damage::kYDirection) pattern->fields_.y.direction = pattern->ForeignPointer();
  pattern->MakeInvalid(damage == Damage::kMember);
  return pattern;
}

// ---- Occurrences

int RectangularPattern::GetOccurrenceNum(int x, int y) const {
  // The column has to be checked by itself: in a grid of 4 columns, (4, 0) would come out as 4,
  // the number of (0, 1). Inside the grid, (1, 2) gives 9.
  const bool inGrid = x >= 0 && x < GetXCount() && y >= 0 && y < GetYCount();
  return inGrid ? GetXCount() * y + x : kNoOccurrence;
}

// Inverse of GetOccurrenceNum: with 4 columns, 9 gives x = 1 and y = 2. On false, x and y keep
// their values.
bool RectangularPattern::GetXYFromOccurrenceNum(int occurrence, int& x, int& y) const {
  if (!HasOccurrence(occurrence)) return false;
  x = occurrence % GetXCount();
  y = occurrence / GetXCount();
  return true;
}

int RectangularPattern::GetCornerOccurrences(std::vector<int>& occurrences) const {
  // For 4 columns and 3 rows, lastColumn is 3 and lastRow, the number that starts the last row, is
  // 8, so the corners are 0, 8, 3 and 11. In a single row or column one of the two is 0, and their
  // sum is the far end.
  const int lastColumn = GetXCount() - 1;
  const int lastRow = GetXCount() * (GetYCount() - 1);
  if (GetXCount() == 1 || GetYCount() == 1) {
    occurrences.insert(occurrences.end(), {0, lastRow + lastColumn});
  } else {
    occurrences.insert(occurrences.end(), {0, lastRow, lastColumn, lastRow + lastColumn});
  }
  return static_cast<int>(occurrences.size());
}

void RectangularPattern::GetOccurrencesToFind(std::vector<int>& occurrences) const {
  occurrences.clear();
  switch (GetInteraction()->GetGeometricFindOptions()->GetFindRectangularPatternOccurrencesType()) {
    case FindRectangularPatternOccurrencesTypeAll:
      Pattern::GetOccurrencesToFind(occurrences);
      break;
    case FindRectangularPatternOccurrencesTypeCorners:
      GetCornerOccurrences(occurrences);
      break;
    case FindRectangularPatternOccurrencesTypeCornersAndCentre:
      GetCornerOccurrences(occurrences);
      // Only odd counts both ways leave one occurrence in the middle: 5 columns and 3 rows give
      // (2, 1), which is number 7.
      if (GetXCount() % 2 == 1 && GetYCount() % 2 == 1) {
        occurrences.push_back(GetOccurrenceNum(GetXCount() / 2, GetYCount() / 2));
      }
      break;
    default:
      break;
  }
}

bool RectangularPattern::SetOccurrence(const Members& members, int x, int y) {
  const int occurrence = GetOccurrenceNum(x, y);
  if (!HasOccurrence(occurrence)) return false;
  ReplaceOccurrence(members, occurrence);
  return true;
}

bool RectangularPattern::ApplyEditActions(const EditActions& xActions,
                                          const EditActions& yActions) {
  // Nothing to do counts as success. RemoveReference comes through here with two empty lists when
  // the reference was neither direction.
  if (xActions.empty() && yActions.empty()) return true;
  std::vector<int> columns;
  std::vector<int> rows;
  // Both lists are resolved before the grid is touched, so a failure in either one leaves the
  // pattern unchanged.
  if (!ResolveEditActions(xActions, GetXCount(), columns) ||
      !ResolveEditActions(yActions, GetYCount(), rows)) {
    return false;
  }
  RearrangeGrid(columns, rows);
  // Removing every column or every row leaves no occurrence, and the pattern then destroys itself.
  // A result of true therefore does not mean that the pattern still stands.
  if (GetOccurrenceCount() == 0) Destroy();
  return true;
}

void RectangularPattern::RearrangeGrid(const std::vector<int>& columns,
                                       const std::vector<int>& rows) {
  // Keeping columns 0 and 2 of a grid with 3 columns and 2 rows gives the sources 0, 2, 3 and 5. A
  // new column or row is kNoOccurrence, which lies off the grid and so yields kNoOccurrence for
  // each of its places.
  std::vector<int> sources;
  for (const int row : rows) {
    for (const int column : columns) sources.push_back(GetOccurrenceNum(column, row));
  }
  RearrangeOccurrences(sources);
  // The counts change only now, because GetOccurrenceNum above needs the old ones to number the
  // sources.
  fields_.x.count = static_cast<int>(columns.size());
  fields_.y.count = static_cast<int>(rows.size());
}

void RectangularPattern::RemoveReference(ReferenceBase* reference) {
  Pattern::RemoveReference(reference);
  // Detaches the run if it uses the reference, and returns the actions that reduce it: a count of
  // 4 gives one keep and three removes. A run that does not use it returns an empty list. Writing
  // to the front needs a count of at least 1.
  const auto keepFirstOnly = [&](PatternRun& run) {
    if (run.direction != reference) return EditActions();
    ClearCompletenessCache();
    reference->RemoveUsingObject(this);
    run.direction = nullptr;
    run.spacing = 0.0;
    EditActions actions(run.count, EditFacePatternActionTypeRemove);
    actions.front() = EditFacePatternActionTypeKeep;
    return actions;
  };
  // Both runs are detached before the grid is rearranged, so a reference used for X and Y
  // collapses the pattern to its first occurrence in a single edit.
  const EditActions xActions = keepFirstOnly(fields_.x);
  const EditActions yActions = keepFirstOnly(fields_.y);
  ApplyEditActions(xActions, yActions);
}

// ---- Directions and spacings

void RectangularPattern::AppendDirectionReferences(std::vector<Reference*>& references) const {
  for (Reference* direction : {fields_.x.direction, fields_.y.direction}) {
    if (direction) references.push_back(direction);
  }
}

bool RectangularPattern::GetDirection(const PatternRun& run, Dir& direction) const {
  // Without a reference the caller's direction is left as it was.
  if (!run.direction) return false;
  GetInteraction()->GetSLBUtils().GetGeometryData(run.direction->GetEntityTag(),
                                                  {.direction = &direction});
  if (RunsAgainst(run, direction)) direction = -direction;
  return true;
}

int RectangularPattern::GetReferenceSense(const Reference* direction) const {
  for (const PatternRun* run : {&fields_.x, &fields_.y}) {
    // Null must be ruled out first, since it would match a run that has no direction. When one
    // reference serves both runs, X decides.
    if (!direction || run->direction != direction) continue;
    Dir along;
    GetInteraction()->GetSLBUtils().GetGeometryData(direction->GetEntityTag(),
                                                    {.direction = &along});
    return RunsAgainst(*run, along) ? -1 : 1;
  }
  return 1;
}

bool RectangularPattern::RunsAgainst(const PatternRun& run, const Dir& direction) const {
  // The axis is told by address, so the run must be fields_.x or fields_.y itself; a copy of
  // fields_.x would be treated as Y.
  const bool alongX = &run == &fields_.x;
  const int stride = alongX ? 1 : GetXCount();
  // With 4 columns, X compares 0 with 1, 1 with 2 and 2 with 3 but passes over 3 with 4, while Y
  // compares 0 with 4, 1 with 5 and so on.
  for (int from = 0; from + stride < GetOccurrenceCount(); ++from) {
    const int to = from + stride;
    // Neighbours along X share a row.
    if (alongX && to % GetXCount() == 0) continue;
    Vec start;
    Vec end;
    // The first pair with a shared place settles the answer. With spacing 10, a step of -10 along
    // the direction sums to 0, so the run goes against it; a step of 10 sums to 20 and does not.
    // Zero spacing is ruled out because a step of 0 would then pass as reversed.
    if (!GetSharedPlaceCentres(from, to, start, end)) continue;
    // Only where the turned direction puts the neighbour: members placed by neither keep the
    // line's own direction.
    return !IsLinearZero(run.spacing) &&
           std::abs((end - start).Dot(direction) + run.spacing) < kPatternSenseTolerance;
  }
  // No two neighbours could be compared, so the direction stays as the geometry gives it.
  return false;
}

bool RectangularPattern::SetSpacing(PatternRun& run, double spacing) {
  if (!run.direction) return false;
  ClearCompletenessCache();
  run.spacing = spacing;
  return true;
}

void RectangularPattern::SetSpacingBehaviour(FacePatternSpacingBehaviourType behaviour) {
  // Setting the same behaviour again returns early and keeps the completeness cache.
  if (behaviour == fields_.spacingBehaviour) return;
  ClearCompletenessCache();
  fields_.spacingBehaviour = behaviour;
}

// Any type but StaggerTypeNone makes IsSupportedForSparseSolving answer false.
void RectangularPattern::SetYStaggerType(StaggerType type) {
  ClearCompletenessCache();
  fields_.yStaggerType = type;
}

void RectangularPattern::SetYStaggerDimensionValue(double value) {
  ClearCompletenessCache();
  fields_.yStaggerDimensionValue = value;
}

// ---- Placing

bool RectangularPattern::GetTransformBetweenOccurrences(int from, int to, Xform& transform) const {
  if (!HasOccurrence(from) || !HasOccurrence(to)) return false;
  // A run without a direction adds no movement, whatever its spacing. The direction already has
  // its sense corrected by GetDirection, so the spacing is applied with its own sign.
  const auto along = [this](const PatternRun& run, int steps) {
    Dir direction;
    return GetDirection(run, direction) ? steps * run.spacing * direction : Vec();
  };
  // The result is a translation without rotation. With 4 columns and spacings of 10 and 3, going
  // from 1 to 10 is one column and two rows: 10 along X and 6 along Y. Going back gives negative
  // steps.
  const int columns = GetXCount();
  transform = Xform(Rot(), along(fields_.x, to % columns - from % columns) +
                               along(fields_.y, to / columns - from / columns));
  return true;
}

bool RectangularPattern::GetTransformBetweenOccurrencePaths(const std::vector<int>& from,
                                                            const std::vector<int>& to,
                                                            Xform& transform) const {
  transform = Xform();
  if (from.size() < 2 || to.size() < 2) return false;
  Xform own;
  Xform inChild;
  // The first entry of each path numbers an occurrence here, the second one inside the child
  // pattern. The child is taken from the first member of the starting occurrence alone, and its
  // layout also serves for the occurrence at the other end.
  const Pattern* child = AsPattern(GetMemberAt(from[0], 0));
  if (!child || !GetTransformBetweenOccurrences(from[0], to[0], own) ||
      !child->GetTransformBetweenOccurrences(from[1], to[1], inChild)) {
    return false;
  }
  transform = own * inChild;
  return true;
}

bool RectangularPattern::IsEndPosition(const PatternPosition& position) const {
  // GetCornerOccurrences appends, so the list has to start empty.
  std::vector<int> corners;
  GetCornerOccurrences(corners);
  return std::ranges::count(corners, position.occurrence) > 0;
}

// ---- For configure

void RectangularPattern::SelectReferenceOccurrences(const OccurrenceGroups& groups,
                                                    int maxLiveFaceCount,
                                                    std::vector<int>& occurrences) const {
  // When no suitable list is found, the caller's occurrences are left untouched.
  const std::vector<int>* full = FindFullOccurrences(groups, maxLiveFaceCount);
  if (!full) return;
  if (GetXCount() < 2 || GetYCount() < 2) {
    // A single row or column has no diagonal, so the first two full occurrences serve.
    occurrences = {(*full)[0], (*full)[1]};
  } else if (const auto pair = FindCornerDiagonal(*full, GetXCount(), GetYCount());
             pair && GetRigidOccurrences()) {
    occurrences.assign(pair->begin(), pair->end());
  } else {
    // The choice can differ from the corner pair: with 4 columns and {0, 1, 4, 5} full, the corner
    // rule gives {1, 4} and this one {0, 5}. The result is empty when the full occurrences all lie
    // on one line.
    occurrences = SpanBothDirections(*full, GetXCount());
  }
}

bool RectangularPattern::IsSupportedForSparseSolving(bool firstOccurrenceOnly,
                                                     bool /*spacingEdited*/) const {
  return fields_.yStaggerType == StaggerTypeNone &&
         IsCompleteEnoughForSparseSolving(firstOccurrenceOnly,
                                          CompletenessKind::kFirstColumnPresent);
}

bool RectangularPattern::EvaluateCompleteness(CompletenessKind kind, bool& result) const {
  if (kind != CompletenessKind::kFirstColumnPresent) {
    return Pattern::EvaluateCompleteness(kind, result);
  }
  // One missing occurrence in column 0 makes this false, while gaps in other columns do not count.
  // For 4 columns and 3 rows it looks at 0, 4 and 8.
  result = std::ranges::all_of(std::views::iota(0, GetYCount()), [this](int row) {
    return IsOccurrencePresent(GetOccurrenceNum(0, row));
  });
  return true;
}

// ---- Checks

bool RectangularPattern::CheckValidity(std::vector<TaggedEntity*>& objects,
                                       std::vector<InvalidityType>& reasons) {
  return CheckPatternValidity(ObjectTypeRectangularPattern, objects, reasons);
}

int RectangularPattern::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  const auto* other = dynamic_cast<RectangularPattern*>(entity);
  if (!other) return 1;
  const RectangularPatternFields& a = fields_;
  const RectangularPatternFields& b = other->fields_;
  // The counts come before the occurrences so that only grids of one shape reach
  // CompareOccurrences. Grids of 2 by 6 and 3 by 4 both hold 12 occurrences but already differ
  // here, by -1.
  if (const int order = a.x.count - b.x.count) return order;
  if (const int order = a.y.count - b.y.count) return order;
  if (const int order = CompareDouble(a.x.spacing, b.x.spacing)) return order;
  if (const int order = CompareDouble(a.y.spacing, b.y.spacing)) return order;
  if (const int order = CompareObject(a.x.direction, b.x.direction, mode)) return order;
  if (const int order = CompareObject(a.y.direction, b.y.direction, mode)) return order;
  if (const int order = a.spacingBehaviour - b.spacingBehaviour) return order;
  return CompareOccurrences(*other, mode);
}

}  // namespace ZELMOUNIT017
