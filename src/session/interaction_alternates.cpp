// Moving a session onto the bodies that the application has put in place of its own.

#include <algorithm>
#include <functional>

#include "foundation/tag_manager.h"
#include "model/datums/coordinate_system.h"
#include "model/parts/part.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/corner.h"
#include "model/sheet_metal/plate_construction.h"
#include "model/sheet_metal/wrap_cut.h"
#include "session/interaction_state.h"
#include "update/alternates.h"
#include "update/section.h"
#include "zelmo/journal_replay.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using Alternates = std::map<ZELMOBody, ZELMOBody>;

// Swaps the bodies of parts, instances and the session. Each Part is swapped once.
class BodySwapper {
 public:
  explicit BodySwapper(Interaction& session) : session_(session) {}

  void SwapInstance(Instance* instance) {
    const ZELMOPart handle = instance->GetZELMOPart();
    const Alternates alternates = FindAlternates(handle);
    if (alternates.empty()) return;
    // A section swaps the instances that it cuts.
    if (!session_.IsTheInstanceSectioned(instance)) {
      if (Part* part = handle.GetPart()) {
        part->SwapToAlternate(alternates);
      } else {
        instance->ReplaceBody(alternates.begin()->second);
      }
    }
    ChangeSeenBodies(alternates);
  }

  void SwapSeenBody(const ZELMOBody& body) {
    const ZELMOPart handle(&session_, body, /*bodyIsParent=*/true);
    const Alternates alternates = FindAlternates(handle);
    if (alternates.empty()) return;
    if (Part* part = handle.GetPart()) part->SwapToAlternate(alternates);
    ChangeSeenBodies(alternates);
  }

 private:
  Alternates FindAlternates(const ZELMOPart& handle) {
    Alternates alternates;
    if (handle.GetPart() && !handled_.insert(handle.GetPart()).second) return alternates;
    for (const ZELMOBody& body : handle.GetParentBodies()) {
      const ZELMOBody alternate = AlternateOf(body);
      if (alternate.IsNotNull()) alternates[body] = alternate;
    }
    return alternates;
  }

  void ChangeSeenBodies(const Alternates& alternates) {
    for (const auto& [body, alternate] : alternates) session_.RemoveSeenBody(body);
    for (const auto& [body, alternate] : alternates) session_.BodyProcessInput(alternate);
  }

  Interaction& session_;
  TaggedSet<Part> handled_;
};

// Swapping one object may destroy another.
template <typename T>
void SwapEach(const Interaction& session, std::vector<T*> objects) {
  for (T* object : objects) {
    if (session.CheckIsValidObject(object)) object->SwapToAlternate();
  }
}

template <typename T, typename Predicate>
std::vector<T*> Those(std::vector<T*> objects, Predicate predicate) {
  std::erase_if(objects, std::not_fn(predicate));
  return objects;
}

std::vector<Reference*> ReferencesInTagOrder(const Interaction& session) {
  TaggedSet<Reference> references;
  session.GetAllReferences(references);
  return {references.begin(), references.end()};
}

void SwapObjects(Interaction& session) {
  SwapEach(session, session.GetSections());
  SwapEach(session, Those(session.GetCoordinateSystems(), [](const CoordinateSystem* system) {
             return AlternateOf(GetOwningBody(system->GetCoordinateSystemEntity())).IsNotNull();
           }));
  SwapEach(session, session.GetBendConstructions());
  SwapEach(session, session.GetPlateConstructions());
  SwapEach(session, session.GetCorners());
  SwapEach(session, session.GetWrapCuts());
  SwapEach(session, Those(session.GetTagManager()->GetTaggedEntities(), [](TaggedEntity* object) {
             return object->GetObjectType() == ObjectTypeSectionGenerateGeometryOptions ||
                    object->GetObjectType() == ObjectTypeSectionAddGeometryOptions;
           }));
  SwapEach(session, Those(ReferencesInTagOrder(session), [](const Reference* reference) {
             return !reference->DoesReferToSections();
           }));
}

// Of the references that have come to name the same thing, the oldest stays.
void DestroyDuplicateReferences(Interaction& session) {
  std::vector<Reference*> references = session.GetReferencesInMapOrder();
  std::ranges::stable_sort(references, {}, &Reference::GetId);
  std::set<RefDefPair> named;
  std::vector<TaggedEntity*> duplicates;
  for (Reference* reference : references) {
    if (!named.insert(reference->GetRefDefPair()).second) duplicates.push_back(reference);
  }
  session.DestroyObjects(duplicates);
}

// A replayed journal loads each alternate itself, and only the last of a series stays in use.
void DeleteReplacedBodies(Interaction& session) {
  std::set<Tag> replaced;
  for (const auto& [body, alternates] :
       ZELMO::JournalReplay::GetBodyToAllAleternateBodyInLoadOrderMap()) {
    if (alternates.empty()) continue;
    replaced.insert(body);
    replaced.insert(alternates.begin(), alternates.end() - 1);
  }
  for (Tag tag : replaced) {
    ZELMOBody body(tag);
    session.RemoveSeenBody(body);
    if (body.IsBody()) body.Delete(session.GetVersion());
  }
}

}  // namespace

void Interaction::SwapToAlternate() {
  if (!ZELMO::StaticData::GetGetAlternateBodyCallback()) return;

  // Taken first, so that no body is swapped a second time for the alternate of its alternate.
  const SharedSet<ZELMOBody> seenBodies = state_->undo.seenBodies;
  BodySwapper swapper(*this);
  for (Instance* instance : std::vector(GetInstances())) swapper.SwapInstance(instance);
  for (const ZELMOBody& body : seenBodies) {
    if (IsSeenBody(body)) swapper.SwapSeenBody(body);
  }

  SwapObjects(*this);
  DestroyDuplicateReferences(*this);
  DeleteReplacedBodies(*this);
  DestroyAll(*this, Those(ReferencesInTagOrder(*this), std::mem_fn(&Reference::GetIsDangling)));
}

}  // namespace ZELMOUNIT017
