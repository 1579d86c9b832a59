#pragma once

// The steps of SLBUtils::DebugBodyCompare. They are for diagnosis: a failed enquiry counts as an
// empty answer.

#include <map>
#include <set>
#include <vector>

#include "kernel/zelmo_body.h"

class SLBUtils;

namespace ZELMOUNIT017 {

bool BodiesHaveComparableTypes(ZELMOBody first, ZELMOBody second);

// Compares the geometry that is listed in the two parts, in the order of its identifiers. With
// `matchIdentifiers` those must be equal, and so must the defining data.
bool CompareBodyGeometries(int version, ZELMOBody first, ZELMOBody second, bool matchIdentifiers);

// Compares the bodies and then their construction bodies. The result is Ok when the kernel compared
// them, even if it found differences: those are in `comparison`, which the caller releases.
bool CompareBodies(int version, ZELMOBody first, ZELMOBody second,
                   const SLB_DEBUG_BODY_compare_o_s& options,
                   SLB_DEBUG_BODY_compare_r_s& comparison, ResultType& result);

// One close comparison of two wires, about which the kernel's own says little. It pairs coincident
// vertices, then the edges at them, then the rings.
class BodyCompareContext {
 public:
  // With `compareGeometryData`, curves must have the same definition and not merely coincide.
  // The tolerance is for polylines.
  BodyCompareContext(bool compareGeometryData, int version, const SLBUtils& utils, double tolerance)
      : compareGeometryData_(compareGeometryData),
        version_(version),
        utils_(utils),
        tolerance_(tolerance) {}

  // Appends what it could not pair to `faults`. Call it once.
  bool CompareWireBodies(ZELMOBody first, ZELMOBody second, std::vector<TagPair>* faults);

 private:
  // What is known of one body: for its entities, their partners in the other.
  struct Side {
    std::vector<Tag> vertices;
    std::vector<Tag> edges;
    std::map<Tag, std::set<Tag>> coincidentVertices;
    std::map<Tag, Tag> matchedEdges;

    std::vector<Tag> UnmatchedAmong(std::vector<Tag> candidates) const;
  };

  void GetCoincidentVertices();
  void ListUnmatchedVertices();
  void MatchVerticesAtOnePlace(const std::set<Tag>& firstVertices, std::set<Tag> secondVertices);
  bool MatchEdgesAtVertices(Tag firstVertex, Tag secondVertex);
  void WireCompareMatchRemainingEdges();
  void Match(Tag firstEdge, Tag secondEdge);
  void ReportUnmatchedVertices(const std::set<Tag>& firstVertices,
                               const std::set<Tag>& secondVertices);
  void ReportUnmatchedEdges();

  Tag OtherVertex(Tag edge, Tag vertex) const;
  bool EdgeGeomCoincident(Tag first, Tag second) const;
  bool EdgeGeometryEqual(Tag first, Tag second) const;

  const bool compareGeometryData_;
  const int version_;
  const SLBUtils& utils_;
  const double tolerance_;
  Side first_;
  Side second_;
  std::vector<TagPair> faults_;
};

}  // namespace ZELMOUNIT017
