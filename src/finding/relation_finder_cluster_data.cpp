#include "finding/relation_finder_cluster_data.h"

namespace ZELMOUNIT017 {

RelationFinderClusterData::~RelationFinderClusterData() {
  for (RelationFinderCluster* cluster : clusters_) delete cluster;
  for (RelationFinderClusterRelation* relation : relations_) delete relation;
}

}  // namespace ZELMOUNIT017
