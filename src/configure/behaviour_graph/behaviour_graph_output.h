#pragma once

// Writes a behaviour graph as a GML file for graph editors: one record per node and per
// connecting object, and an undirected edge from each object to each node it connects. Labels
// carry each node's entity, depth, search status and mobility; colours and shapes tell the kinds
// of object apart.
//
// Files go to the temporary folder as <prefix>_NNNN.gml, numbered by one counter for the whole
// process, so that the files of one run never overwrite each other.

#include <cstdio>
#include <map>
#include <string>

namespace ZELMOUNIT017 {

class BehaviourGraph;
class BehaviourGraphObject;
class BehaviourNode;

class BehaviourGraphOutput {
 public:
  explicit BehaviourGraphOutput(BehaviourGraph* graph) : graph_(graph) {}
  ~BehaviourGraphOutput();
  BehaviourGraphOutput(const BehaviourGraphOutput&) = delete;
  BehaviourGraphOutput& operator=(const BehaviourGraphOutput&) = delete;

  // Writes one file; when it cannot be opened nothing is written, and the counter still advances.
  void OutputGraph(const std::string& prefix);
  // The full name of the last file written or tried; empty before the first.
  const std::string& GetLastFileName() const { return fileName_; }

 private:
  void WriteNode(BehaviourNode* node);
  void WriteObject(BehaviourGraphObject* object);
  void WriteRecord(const std::string& label, unsigned width, unsigned height, const char* shape,
                   const char* fill, const char* labelColour);

  BehaviourGraph* graph_;  // Not owned.
  int fileIndex_ = 0;
  unsigned nextId_ = 0;
  std::FILE* file_ = nullptr;
  std::map<int, unsigned> nodeIds_;  // GML id by node id, for the edges.
  std::string fileName_;
};

}  // namespace ZELMOUNIT017
