// Checks of the model and of the session's own bookkeeping.

#include <algorithm>
#include <ranges>

#include "foundation/tag_manager.h"
#include "model/datums/coordinate_system.h"
#include "model/equivalence/equivalence_class.h"
#include "model/object_checks.h"
#include "model/parts/part.h"
#include "model/references/instance.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner.h"
#include "model/sheet_metal/plate_construction.h"
#include "model/sheet_metal/wrap_cut.h"
#include "model/structures/pattern.h"
#include "session/interaction_state.h"
#include "toolkit/features.h"
#include "toolkit/items.h"
#include "update/section.h"

namespace ZELMOUNIT017 {
namespace {

constexpr int kAnyIdentifier = 0;

// Gathers the items of the wanted kinds, each once and in the order met.
class CheckItemFinder {
 public:
  CheckItemFinder(Interaction& session, const std::vector<CheckItemType>& wanted)
      : session_(session), wanted_(wanted.begin(), wanted.end()) {}

  // False for a tag that names nothing which can be checked or searched.
  bool AddInput(Tag tag);
  // Call it after all inputs have been added: it works on the faces and entities that AddInput
  // gathered.
  void Search();

  const CheckItemSet& GetItems() const { return items_; }
  // Counts tags over all kinds together, as they share one set.
  int GetCount() const { return static_cast<int>(taken_.size()); }

 private:
  bool Wants(CheckItemType type) const { return wanted_.contains(type); }
  bool IsNew(CheckItemType type, Tag tag) {
    // The insertion comes last, so a tag is marked as taken only when its kind is wanted.
    return tag != kNullTag && Wants(type) && taken_.insert(tag).second;
  }
  void Take(CheckItemType type, Tag item) {
    if (IsNew(type, item)) items_.tags[type].push_back(item);
  }
  void Take(CheckItemType type, Object* item) {
    // Objects are told apart by their tags, just like kernel items, and one without a tag is
    // passed over.
    if (IsNew(type, TagOrNull(item))) items_.objects[type].push_back(item);
  }

  void AddBody(const ZELMOBody& body);
  bool AddObject(TaggedEntity* object);
  void IndexWrapCuts();
  void IndexCorners();
  void SearchFace(Tag face);
  void SearchReference(const Reference& reference);

  Interaction& session_;
  const std::set<CheckItemType> wanted_;
  // Faces given singly as well as those of whole bodies.
  std::vector<Tag> faces_;
  std::vector<Tag> entities_;  // Of whole bodies only.
  // Set once any input is a whole body. Only then does Search add the wrap cuts that have no
  // faces.
  bool hasBody_ = false;
  // This map and the next are filled only when their kind is wanted. Otherwise they stay empty,
  // and SearchFace finds nothing in them.
  std::map<Tag, Object*> wrapCutByFace_;
  std::map<Tag, Object*> cornerByFace_;
  std::vector<Object*> wrapCutsWithoutFaces_;
  std::set<Tag> taken_;
  CheckItemSet items_;
};

bool CheckItemFinder::AddInput(Tag tag) {
  const SLBUtils& utils = session_.GetSLBUtils();
  const int version = session_.GetVersion();
  if (utils.IsBody(tag)) {
    AddBody(ZELMOBody(tag));
  } else if (utils.IsFace(tag)) {
    // A single face is searched for plates, connectors, cuts and corners, but not for references,
    // which are looked up for whole bodies only.
    faces_.push_back(tag);
  } else if (ToolkitIsPlate(version, tag)) {
    Take(CheckItemTypePlate, tag);
  } else if (ToolkitIsFeature(version, tag)) {
    // A feature of any other type is refused as input, not skipped.
    if (!ToolkitFeatIsOfType(version, tag, GYX_feat_complex_c)) return false;
    Take(CheckItemTypeConnector, tag);
  } else {
    return AddObject(session_.FindTaggedEntityFromTag(tag));
  }
  return true;
}

void CheckItemFinder::AddBody(const ZELMOBody& body) {
  const int version = session_.GetVersion();
  hasBody_ = true;
  // Faces go into both lists because they are searched twice: by SearchFace for what is built on
  // them, and by way of their references for relations, loops and equivalence classes.
  body.GetFaces(version, &faces_);
  body.GetFaces(version, &entities_);
  body.GetEdges(version, &entities_);
  body.GetVertices(version, &entities_);
  std::vector<Tag> geometries;
  body.GetGeoms(version, geometries);
  entities_.insert(entities_.end(), geometries.begin(), geometries.end());
}

bool CheckItemFinder::AddObject(TaggedEntity* object) {
  static const std::map<ObjectType, CheckItemType> kItemTypes = {
      {ObjectTypeCorner, CheckItemTypeCorner},
      {ObjectTypeWrapCut, CheckItemTypeWrapCut},
      {ObjectTypeRelation, CheckItemTypeRelation},
      {ObjectTypeEquivalenceClass, CheckItemTypeEquivalenceClass},
      {ObjectTypeLoop, CheckItemTypeLoop}};
  // A tag that names no object ends up here as null, and is refused like an object of a kind that
  // has no check.
  if (!object || !kItemTypes.contains(object->GetObjectType())) return false;
  Take(kItemTypes.at(object->GetObjectType()), static_cast<Object*>(object));
  // An object whose kind is not wanted is still valid input. Take leaves it out, and the call
  // succeeds.
  return true;
}

void CheckItemFinder::Search() {
  // Both indexes must stand before the faces are searched, since SearchFace only looks things up
  // in them.
  if (Wants(CheckItemTypeWrapCut)) IndexWrapCuts();
  if (Wants(CheckItemTypeCorner)) IndexCorners();
  for (Tag face : faces_) SearchFace(face);
  for (Tag entity : entities_) {
    if (const Reference* reference = session_.FindInReferenceMap(entity))
      SearchReference(*reference);
  }
  if (!hasBody_) return;
  // Nothing tells which body such a cut was on, and it is certainly at fault.
  for (Object* wrapCut : wrapCutsWithoutFaces_) Take(CheckItemTypeWrapCut, wrapCut);
}

void CheckItemFinder::IndexWrapCuts() {
  for (WrapCut* wrapCut : session_.GetWrapCuts()) {
    std::vector<Tag> faces;
    if (wrapCut->GetCutFaces(faces) == 0) wrapCutsWithoutFaces_.push_back(wrapCut);
    // Turns the relation round, from cut to faces into face to cut, so that the cuts are walked
    // once and not again for each face.
    for (Tag face : faces) wrapCutByFace_[face] = wrapCut;
  }
}

void CheckItemFinder::IndexCorners() {
  for (Corner* corner : session_.GetCorners()) {
    Interaction::TagLists sides[2];
    corner->GetThicknessFaces(sides[0], sides[1]);
    // The first join goes over the two sides and the second over the lists in each, which leaves
    // single faces.
    for (Tag face : sides | std::views::join | std::views::join) cornerByFace_[face] = corner;
  }
}

void CheckItemFinder::SearchFace(Tag face) {
  // Asks whether plates are wanted before it looks for one, to spare the lookup on every face.
  if (Wants(CheckItemTypePlate)) Take(CheckItemTypePlate, session_.FaceGetPlate(face));
  if (Wants(CheckItemTypeConnector)) {
    Take(CheckItemTypeConnector, session_.TopolGetComplexFeature(face));
  }
  if (wrapCutByFace_.contains(face)) Take(CheckItemTypeWrapCut, wrapCutByFace_.at(face));
  if (cornerByFace_.contains(face)) Take(CheckItemTypeCorner, cornerByFace_.at(face));
}

void CheckItemFinder::SearchReference(const Reference& reference) {
  const auto takeRelationsOf = [this](const ReferenceBase& used) {
    for (Relation* relation : used.GetUsers<Relation>()) Take(CheckItemTypeRelation, relation);
  };
  takeRelationsOf(reference);
  for (Loop* loop : reference.GetUsers<Loop>()) {
    // A relation can hold a loop as a whole and not one of its edges. Such relations are found
    // through the loop's own entry, not through the edge's reference.
    if (const auto* whole = session_.FindInRefDefPairMap(loop, nullptr)) takeRelationsOf(*whole);
    Take(CheckItemTypeLoop, loop);
  }
  for (EquivalenceClass* holder : reference.GetUsers<EquivalenceClass>()) {
    Take(CheckItemTypeEquivalenceClass, holder);
  }
}

// Runs the checks of single items, and collects their faults.
struct ItemChecker {
  Interaction& session;
  std::vector<Tag>* tags;
  std::vector<InvalidityType>* faults;
  // Raised by the checks that take it. Those of relations, equivalence classes and loops do not,
  // so after CheckObject the list of faults is the fuller measure.
  int count = 0;

  void CheckPlate(Tag plate) { IsPlateValid(&session, plate, count, tags, faults); }

  void CheckBend(Tag feature) {
    BendConstruction::IsBendCPFSatisfied(
        &session, feature, session.GetFeatureMultipleBodyParameters(feature), &count, tags, faults);
  }

  void CheckPlatesOf(const ZELMOBody& body) {
    std::vector<Tag> plates;
    body.FindPlatesById(session.GetVersion(), kAnyIdentifier, &plates);
    for (Tag plate : plates) CheckPlate(plate);
  }

  void CheckObject(CheckItemType type, Object* object) {
    // The corner's check insists on a result code, but here its faults are reported through the
    // lists.
    ResultType ignored = ResultTypeOk;
    if (type == CheckItemTypeCorner) {
      static_cast<Corner*>(object)->IsSatisfied(ignored, &count, tags, faults);
    } else if (type == CheckItemTypeWrapCut) {
      static_cast<WrapCut*>(object)->IsSatisfied(&session, &count, tags, faults);
    } else if (type == CheckItemTypeRelation) {
      static_cast<Relation*>(object)->IsValidAndSatisfied(tags, faults);
    } else if (type == CheckItemTypeEquivalenceClass) {
      static_cast<EquivalenceClass*>(object)->IsValidAndSatisfied(tags, faults);
    } else if (type == CheckItemTypeLoop) {
      static_cast<Loop*>(object)->CheckItem(tags, faults);
    }
  }
};

// Sessions may share a body.
bool IsRecordOfAnotherSession(Interaction& session, Tag attribute) {
  const Reference* reference = Reference::GetReferenceFromAttribute(&session, attribute);
  std::vector<Interaction*> sessions;
  TagManager::GetThisUnitInteractions(sessions);
  return std::ranges::any_of(sessions, [&](const Interaction* other) {
    // The order matters: the pointer was read from an attribute, and it is followed only after a
    // living session is found to hold it.
    return other != &session && IsHeldAs<Reference>(other, reference) &&
           reference->GetAttTag() == attribute;
  });
}

// Every reference attribute on a seen body must belong to just one reference, and a group must not
// carry two.
std::vector<InvalidityType> FindFaultyKernelRecords(Interaction& session) {
  std::map<Tag, int> carriers;
  for (const Reference* reference : session.GetReferencesInMapOrder()) {
    // Counts how many of this session's references claim each attribute.
    ++carriers[reference->GetAttTag()];
  }
  std::vector<ZELMOBody> bodies;
  session.GetSeenBodies(bodies, {.includeBodiesOfParts = true});

  std::vector<InvalidityType> faults;
  const Tag definition = session.GetReferenceAttDefTag();
  for (const ZELMOBody& body : bodies) {
    std::vector<Tag> attributes;
    body.GetAllAttribs(session.GetVersion(), definition, attributes);
    for (Tag attribute : attributes) {
      // An attribute that no reference claims reads as 0 from the map, and one claimed twice as 2.
      // Both are faults unless another session owns the attribute, and only 1 passes at once.
      if (carriers[attribute] != 1 && !IsRecordOfAnotherSession(session, attribute)) {
        faults.push_back(InvalidityTypeBadAttribute);
      }
    }
  }
  for (const ZELMOBody& body : bodies) {
    std::vector<Tag> groups;
    body.GetGroups(groups);
    for (Tag group : groups) {
      std::vector<Tag> attributes;
      session.GetSLBUtils().EntityGetAttribs(group, definition, attributes);
      // A group adds one fault however many attributes it carries beyond the first.
      if (attributes.size() > 1) faults.push_back(InvalidityTypeBadGroup);
    }
  }
  return faults;
}

}  // namespace

// ---- The session itself ----

bool Interaction::CheckValidity(std::vector<TaggedEntity*>& objects,
                                std::vector<InvalidityType>& reasons) {
  TaggedEntity::CheckValidity(objects, reasons);
  // Each list is taken by value, so the walk does not depend on the session's own list staying as
  // it is.
  const auto checkEach = [&]<typename T>(std::vector<T*> list) {
    for (T* object : list) {
      // Membership is tested before the object is touched. A pointer that the session does not
      // hold is reported as a bad link and never followed.
      if (IsHeldAs<T>(this, object)) {
        object->CheckValidity(objects, reasons);
      } else {
        ReportInvalid(InvalidityTypeBadLink, objects, reasons);
      }
    }
  };
  std::vector<Reference*> references = GetReferencesInMapOrder();
  // Sorts a copy, so that faults are reported in the order of the objects and not in that of the
  // map.
  std::ranges::sort(references, TaggedEntityPtrLessThan());

  checkEach(GetInstances());
  checkEach(references);
  checkEach(GetRelations());
  for (InvalidityType fault : FindFaultyKernelRecords(*this))
    ReportInvalid(fault, objects, reasons);
  checkEach(GetPatterns());
  checkEach(GetSections());
  checkEach(GetCoordinateSystems());
  checkEach(GetParts());
  checkEach(GetBendConstructions());
  checkEach(GetPlateConstructions());
  checkEach(GetContourFlanges());
  checkEach(GetCorners());
  // Looks at the whole list, including anything the caller left in it, so it should be empty on
  // entry.
  return objects.empty();
}

bool Interaction::AreRelationsSatisfied() {
  // True for a session without relations, and stops at the first that is not satisfied.
  return std::ranges::all_of(std::vector(GetRelations()), &Relation::IsGeometricallySatisfied);
}

// ---- Items and bodies ----

int Interaction::FindItemsToCheck(const std::vector<Tag>& tags,
                                  const std::vector<CheckItemType>& wanted, CheckItemSet& items,
                                  ResultType& result) {
  // With nothing wanted, both the items and the result stay as the caller left them.
  if (wanted.empty()) return 0;
  CheckItemFinder finder(*this, wanted);
  for (Tag tag : tags) {
    if (finder.AddInput(tag)) continue;
    // One bad tag fails the whole call before anything is searched, and the items are not changed.
    result = ResultTypeBadInput;
    return 0;
  }
  finder.Search();
  // Replaces the list of every kind that was found, and leaves the caller's lists of other kinds
  // alone.
  for (const auto& [type, found] : finder.GetItems().tags) items.tags[type] = found;
  for (const auto& [type, found] : finder.GetItems().objects) items.objects[type] = found;
  return finder.GetCount();
}

int Interaction::CheckItems(const CheckItemSet& items, std::vector<Tag>& tags,
                            std::vector<InvalidityType>& faults) {
  tags.clear();
  faults.clear();
  ItemChecker checker{*this, &tags, &faults};
  for (const auto& [type, list] : items.tags) {
    for (Tag item : list) {
      if (type == CheckItemTypePlate) checker.CheckPlate(item);
      if (type == CheckItemTypeConnector) checker.CheckBend(item);
    }
  }
  for (const auto& [type, list] : items.objects) {
    for (Object* object : list) checker.CheckObject(type, object);
  }
  // Taken from the list and not from the checker's count, which the checks of relations,
  // equivalence classes and loops do not raise.
  return static_cast<int>(faults.size());
}

int Interaction::CheckForBodyInvalidities(const ZELMOBody& body, std::vector<Tag>* tags,
                                          std::vector<InvalidityType>* faults) {
  ItemChecker checker{*this, tags, faults};
  // A failed body check is noted but does not end the search, so faults of plates and bends are
  // still reported with it.
  if (!body.Check()) {
    AddProblemEntity(&checker.count, tags, faults, body.GetTag(), InvalidityTypeBodyCheckFailed);
  }
  checker.CheckPlatesOf(body);
  std::vector<Tag> bends;
  body.FindFeaturesOfType(GetVersion(), kAnyIdentifier, GYX_feat_complex_c,
                          GetFeatureMultipleBodyParameters(body), bends);
  for (Tag bend : bends) checker.CheckBend(bend);
  return checker.count;
}

// Adds to the lists without clearing them, unlike CheckItems. The return value counts only what
// this call found.
int Interaction::CheckBodyPlates(const ZELMOBody& body, std::vector<Tag>& tags,
                                 std::vector<InvalidityType>& faults) {
  ItemChecker checker{*this, &tags, &faults};
  checker.CheckPlatesOf(body);
  return checker.count;
}

void Interaction::AddProblemEntity(int* count, std::vector<Tag>* tags,
                                   std::vector<InvalidityType>* faults, Tag tag,
                                   InvalidityType fault) {
  // Each output is optional. When both lists are passed they grow together, so that the tag and
  // the fault at one index belong to each other.
  if (count) ++*count;
  if (tags) tags->push_back(tag);
  if (faults) faults->push_back(fault);
}

}  // namespace ZELMOUNIT017
