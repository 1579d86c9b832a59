#pragma once

namespace ZELMOUNIT017 {

class GeometricFinder;

// Drives the finding of relationships from seeds, for configure and for the API.
class RelationshipFinder {
 public:
  GeometricFinder* GetGeometricFinder() const;  // May be null.
};

}  // namespace ZELMOUNIT017
