// Section clusters, and connectors reached through coordinate systems. A section entity must stay
// on its section's plane and follow the entities that it was cut from; a connector's coordinate
// system ties the connector to its two plates.

#include <vector>

#include "configure/algorithm1/configure_manager.h"
#include "configure/framework/configure_found_data.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "solver/graph/geometry.h"
#include "toolkit/plates.h"
#include "update/section.h"

namespace ZELMOUNIT017 {

namespace {

// A coordinate system of no kind counts as a connector's.
CoordinateSystemKind KindOf(const CoordinateSystem& system) {
  CoordinateSystemKind kind = CoordinateSystemKind::kJoint;
  // The reset matters because GetEntityKind takes the kind by reference, so whatever a failed call
  // may have left there is overwritten.
  if (!system.GetEntityKind(kind)) kind = CoordinateSystemKind::kJoint;
  return kind;
}

}  // namespace

// ---- Connectors and coordinate systems ----

bool ConfigureManager::AddConnectorData(int level, Tag joint, RefDefPairs& expansion,
                                        RefDefPairs& related, bool, Tag fromPlate,
                                        CoordinateSystem* system) {
  // False means that the joint was dealt with before; true means that this call recorded it, even
  // when it has no coordinate system. A joint that is met again adds nothing to the expansion or
  // related lists of the later call.
  if (processedConnectors_.count(joint)) return false;
  Interaction* interaction = GetInteraction();
  // A caller that already holds the system passes it in. The lookup may still give null, and then
  // the record is added without a system and the method ends before the frame and the plates.
  if (!system) system = interaction->FindCoordinateSystem(joint);
  GetFoundData().AddData(
      ConfigureFoundData(ConfigureFoundDataTypeConnector, joint, system, false, level));
  processedConnectors_.insert(joint);
  if (!system) return true;

  // The origin and the X axis are handled alike, and either may be absent without stopping the
  // other.
  for (Reference* frame : {system->GetOrigin(), system->GetXAxis()}) {
    if (!frame) continue;
    const RefDefPair pair = frame->GetRefDefPair();
    ExpandEntityToRefDefPairs(pair, expansion, true);
    AddToRelatedList(pair.entity, pair.instance, related);
  }
  const int version = interaction->GetVersion();
  Tag plates[2] = {kNullTag, kNullTag};
  ToolkitJointAskPlates(version, joint, &plates[0], &plates[1]);
  const bool pure = IsPureCoordinateSystemObjectCheck(system);
  // What happens to a plate depends on the coordinate system. With a pure one the plate is only
  // noted as a candidate for fixing; otherwise its layer faces join the search.
  for (Tag plate : plates) {
    // The plate that the search came from is left out. With plates P1 and P2 and fromPlate P1,
    // only P2 goes on; AddCoordinateSystemData passes kNullTag, so there both plates do.
    if (plate == kNullTag || plate == fromPlate) continue;
    if (pure) {
      // The plate may stay where it is.
      AddPlateToPotentialFixList(plate, level, "AddConnectorData");
      continue;
    }
    std::vector<Tag> first;
    std::vector<Tag> second;
    ToolkitPlateAskLayerFacesBySide(version, plate, &first, &second);
    // From here on `first` holds the faces of both sides, so one loop serves them all.
    first.insert(first.end(), second.begin(), second.end());
    for (Tag face : first) {
      ExpandEntityToRefDefPairs({face, nullptr}, expansion, true);
      AddToRelatedList(face, nullptr, related);
    }
  }
  return true;
}

// Finds the systems through the seed's own reference, so a seed without one brings in nothing, and
// neither does a fixed seed. One seed may lead to several connectors; AddConnectorData drops those
// already processed.
void ConfigureManager::AddCoordinateSystemData(int level, const RefDefPair& seed,
                                               RefDefPairs& expansion, RefDefPairs& related,
                                               bool includeFoundObjects) {
  if (fixedReferenceCache_.IsFixed(seed)) return;
  ReferenceBase* reference = FindOnlyReference(seed);
  if (!reference) return;
  std::vector<CoordinateSystem*> systems;
  reference->GetCoordinateSystems(systems);
  for (CoordinateSystem* system : systems) {
    switch (KindOf(*system)) {
      case CoordinateSystemKind::kJoint:
        // The system is passed along with its joint, which spares AddConnectorData the lookup.
        AddConnectorData(level, system->GetCoordinateSystemEntity(), expansion, related,
                         includeFoundObjects, kNullTag, system);
        break;
      case CoordinateSystemKind::kRigidFeature:
        // Unlike the connector case, this hands on the seed and not the coordinate system.
        AddProceduralFeatureData(level, seed, expansion, related, includeFoundObjects, nullptr);
        break;
      default:
        break;
    }
  }
}

// ---- Section clusters ----

bool ConfigureManager::PassesSectionPurityGate(Tag entity, bool includeFoundObjects) {
  // An entity that is not pure passes at once. A pure one passes only as an initial seed or, if it
  // is a face, as an offset of one. A pure edge that is no initial seed is therefore refused,
  // while a pure face offset from a seed face is let through.
  if (!IsPureZELMOEntity(entity, includeFoundObjects, nullptr, true, kNullTag, false, false)) {
    return true;
  }
  if (IsInitialSeedEntity(entity)) return true;
  return GetInteraction()->GetSLBUtils().IsFace(entity) &&
         IsInitialSeedOrOffsetOfInitialSeed(entity, false, true);
}

// Chooses one of three routes by the seed's kind: a face is treated as the source of section
// entities, an edge, vertex or point as a section entity itself, and a plane as the plane of
// sections. Seeds of other kinds add nothing.
void ConfigureManager::AddSectionClusterData(int level, const RefDefPair& seed,
                                             RefDefPairs& expansion, RefDefPairs& related,
                                             bool includeFoundObjects) {
  if (fixedReferenceCache_.IsFixed(seed)) return;
  // The pair is entered before the later tests, so one that fails them is not tried again while it
  // stays in the set. AddSectionEntityCluster fills the same set, so a section entity recorded
  // there is not handled a second time when it comes back as a seed.
  if (!sectionPairs_.insert(seed).second) return;
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  if (utils.IsFace(seed.entity)) {
    for (Section* section : interaction->GetSections()) {
      Instance* cut = nullptr;
      Instance* sectionInstance = nullptr;
      std::vector<Tag> entities;
      // Fills the cut instance, the section's instance and the entities together; an empty list
      // means that this section has nothing from the face.
      section->CollectSectionEntities(seed, cut, sectionInstance, entities);
      if (entities.empty()) continue;
      AddSectionClustersOfSourceFace(level, seed, section, cut, sectionInstance, entities,
                                     expansion, related, includeFoundObjects);
    }
    // A face needs no reference of its own here, and the purity gate is applied to each of its
    // section entities instead.
    return;
  }
  ReferenceBase* reference = FindOnlyReference(seed);
  if (!reference || !PassesSectionPurityGate(seed.entity, includeFoundObjects)) return;
  const EntityClass entityClass = utils.GetEntityClass(seed.entity);
  if (utils.IsEdge(seed.entity) || utils.IsVertex(seed.entity) ||
      entityClass == EntityClass::kPoint) {
    for (Section* section : interaction->GetSections()) {
      if (!section->DoesReferToSections(reference->GetRefDefPair())) continue;
      AddSectionClusterOfSectionEntity(level, reference, section, expansion, related);
      // The search stops at the first section that refers to the entity, so one seed gives at most
      // one cluster on this route.
      break;
    }
  } else if (entityClass == EntityClass::kPlane) {
    std::vector<Section*> sections;
    reference->GetSections(sections);
    if (!sections.empty()) {
      AddSectionClustersOfPlane(level, reference, sections, expansion, related,
                                includeFoundObjects);
    }
  }
}

// Returns true only if the entity was met for the first time, has a reference and passes the gate.
// Callers use this to decide whether the section plane or the seed is to be related.
bool ConfigureManager::AddSectionEntityCluster(int level, Section* section, Instance* cut,
                                               Instance* sectionInstance, Tag entity,
                                               const RefDefPair* seed, RefDefPairs& expansion,
                                               RefDefPairs& related, bool includeFoundObjects) {
  const RefDefPair pair{entity, sectionInstance};
  bool passed = false;
  if (sectionPairs_.insert(pair).second) {
    ReferenceBase* reference = FindOnlyReference(pair);
    if (reference && PassesSectionPurityGate(entity, includeFoundObjects)) {
      passed = true;
      AddSectionCluster(level, SectionClusterData(section, cut, reference->GetEntityTag()));
      AddToRelatedList(entity, sectionInstance, related);
      std::vector<Tag> sources;
      section->GetSourceEntities(cut, entity, sources);
      for (Tag source : sources) {
        const RefDefPair sourcePair{source, cut};
        // The seed is where the search came from, so it is not expanded again, but it is still
        // related. If E is cut from F1 and F2 and the seed is F1, the expansion gets F2 and then
        // E, while the related list gets E, F1 and F2.
        if (!seed || !(sourcePair == *seed)) ExpandEntityToRefDefPairs(sourcePair, expansion, true);
        AddToRelatedList(source, cut, related);
      }
    }
  }
  // This stands outside the tests on purpose of the result: the section entity is expanded even if
  // it was met before or refused by the gate.
  ExpandEntityToRefDefPairs(pair, expansion, true);
  return passed;
}

void ConfigureManager::AddSectionCluster(int level, const SectionClusterData& cluster) {
  // Different routes can build an equal cluster, and the set keeps it from being recorded twice.
  if (!sectionClusters_.insert(cluster).second) return;
  GetFoundData().AddData(
      ConfigureFoundData(ConfigureFoundDataTypeSectionCluster, cluster, false, level));
}

void ConfigureManager::AddSectionClustersOfSourceFace(int level, const RefDefPair& seed,
                                                      Section* section, Instance* cut,
                                                      Instance* sectionInstance,
                                                      const std::vector<Tag>& sectionEntities,
                                                      RefDefPairs& expansion, RefDefPairs& related,
                                                      bool includeFoundObjects) {
  bool anyPassed = false;
  for (Tag entity : sectionEntities) {
    // The compound assignment has no short circuit, so every entity is processed even after one
    // has passed. Rewriting it with || and the call on the right would skip the rest.
    anyPassed |= AddSectionEntityCluster(level, section, cut, sectionInstance, entity, &seed,
                                         expansion, related, includeFoundObjects);
  }
  if (!anyPassed) return;
  RelateSectionPlane(section, expansion, related);
  Interaction* interaction = GetInteraction();
  std::vector<Tag> unders;
  // The order of the tests counts: the unders are asked for only when the seed's surface class is
  // supported. A seed without unders ends here, with its clusters and the plane already added.
  if (!Geometry::HasSupportedSurfaceClass(seed.entity) ||
      !interaction->EntityGetBlendUnders(seed.entity, unders) || unders.empty()) {
    return;
  }
  // AddSectionEntityCluster left the seed out of the expansion, so a blend seed is added here
  // together with its unders, which share its instance.
  ExpandEntityToRefDefPairs(seed, expansion, true);
  AddToRelatedList(seed.entity, seed.instance, related);
  for (Tag under : unders) {
    ExpandEntityToRefDefPairs({under, seed.instance}, expansion, true);
    AddToRelatedList(under, seed.instance, related);
  }
}

void ConfigureManager::AddSectionClustersOfPlane(int level, ReferenceBase* seed,
                                                 const std::vector<Section*>& sections,
                                                 RefDefPairs& expansion, RefDefPairs& related,
                                                 bool includeFoundObjects) {
  bool anyPassed = false;
  for (Section* section : sections) {
    TaggedSet<Instance> cuts;
    section->GetCutInstances(cuts);
    for (Instance* cut : cuts) {
      Instance* sectionInstance = nullptr;
      std::vector<Tag> entities;
      section->GetSectionEntitiesOfCutInstance(cut, sectionInstance, entities);
      for (Tag entity : entities) {
        // With a null seed no source is left out, so each source of a newly passed entity is
        // expanded.
        anyPassed |= AddSectionEntityCluster(level, section, cut, sectionInstance, entity, nullptr,
                                             expansion, related, includeFoundObjects);
      }
    }
  }
  // The plane is the seed itself, so it is only related and not expanded, and only if some section
  // entity passed.
  if (!anyPassed) return;
  const RefDefPair pair = seed->GetRefDefPair();
  AddToRelatedList(pair.entity, pair.instance, related);
}

// Relies on AddSectionClusterData having checked the seed's reference, purity gate and section,
// and so records the cluster without testing them again.
void ConfigureManager::AddSectionClusterOfSectionEntity(int level, ReferenceBase* seed,
                                                        Section* section, RefDefPairs& expansion,
                                                        RefDefPairs& related) {
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  const RefDefPair pair = seed->GetRefDefPair();
  // A section entity with an instance finds its cut through that instance; one without has to be
  // looked up by its own tag.
  Instance* cut =
      pair.instance ? section->GetCutInstance(pair.instance) : section->GetCutInstance(pair.entity);
  if (utils.IsEdge(pair.entity)) {
    std::vector<Tag> vertices;
    utils.GetEdgeVertices(pair.entity, vertices);
    for (Tag vertex : vertices) {
      // End vertices are expanded without an instance and do not enter the related list.
      if (vertex != kNullTag) ExpandEntityToRefDefPairs({vertex, nullptr}, expansion, true);
    }
  }
  AddSectionCluster(level, SectionClusterData(section, cut, pair.entity));
  std::vector<Tag> sources;
  section->GetSourceEntities(cut, pair.entity, sources);
  Interaction* interaction = GetInteraction();
  for (Tag source : sources) {
    ExpandEntityToRefDefPairs({source, cut}, expansion, true);
    AddToRelatedList(source, cut, related);
    if (!Geometry::HasSupportedSurfaceClass(source)) continue;
    // Declared inside the loop, so that the unders of one source cannot carry over to the next.
    std::vector<Tag> unders;
    interaction->EntityGetBlendUnders(source, unders);
    for (Tag under : unders) {
      ExpandEntityToRefDefPairs({under, cut}, expansion, true);
      AddToRelatedList(under, cut, related);
    }
  }
  RelateSectionPlane(section, expansion, related);
  AddToRelatedList(pair.entity, pair.instance, related);
}

// The plane goes into both lists, which ties the section entities to it; a section without a plane
// adds nothing.
void ConfigureManager::RelateSectionPlane(Section* section, RefDefPairs& expansion,
                                          RefDefPairs& related) {
  Reference* plane = section->GetSectionPlane();
  if (!plane) return;
  const RefDefPair pair = plane->GetRefDefPair();
  ExpandEntityToRefDefPairs(pair, expansion, true);
  AddToRelatedList(pair.entity, pair.instance, related);
}

}  // namespace ZELMOUNIT017
