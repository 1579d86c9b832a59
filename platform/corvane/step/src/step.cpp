#include "corvane/step.h"

// Open CASCADE was built to turn a fault into a jump to the innermost handler of this macro.
#define OCC_CONVERT_SIGNALS

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Message.hxx>
#include <OSD.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_ErrorHandler.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <csignal>
#include <memory>
#include <optional>

#include "bridge/importer.h"
#include "corvane/call.h"
#include "corvane/geom/body_shape.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace corvane {
namespace {

using namespace bridge;

// Open CASCADE reads and writes in these, whatever units a file declares.
constexpr Units kMillimetres{1000};

// Keeps Open CASCADE's progress reports off the standard output.
class Silence {
 public:
  Silence() { std::swap(printers_, Message::DefaultMessenger()->ChangePrinters()); }
  ~Silence() { std::swap(printers_, Message::DefaultMessenger()->ChangePrinters()); }
  Silence(const Silence&) = delete;
  Silence& operator=(const Silence&) = delete;

 private:
  Message_SequenceOfPrinters printers_;
};

// The first STEP reader or writer of a process sets up Open CASCADE's STEP controller: it records
// the controller and its editors and declares the translation settings, in statics that last
// until the process ends and that no call frees. They are set up here, once, before either is
// made; under the address sanitizer with the leak check looking away, since those few dozen
// objects are the same however many files are read, and are no leak of ours.
void SetUpStepTranslation() {
  [[maybe_unused]] static const bool setUp = [] {
#ifdef __SANITIZE_ADDRESS__
    const __lsan::ScopedDisabler notOurs;
#endif
    return STEPControl_Controller::Init();
  }();
}

// While it lives, a fault (a bad address, a bad instruction, a floating-point trap) raises one of
// Open CASCADE's failures at the innermost OCC_CATCH_SIGNALS, where it can be caught like any
// other. Its STEP translator is known to fault on malformed files. Every signal's handler is put
// back as it was when the scope ends, so that the rest of the process sees no change.
class FaultsAsFailures {
 public:
  FaultsAsFailures() {
    for (int signal = 1; signal < kSignalCount; ++signal) {
      sigaction(signal, nullptr, &previous_[signal]);
    }
    OSD::SetSignal(OSD_SignalMode_Set, /*theFloatingSignal=*/false);
  }
  ~FaultsAsFailures() {
    for (int signal = 1; signal < kSignalCount; ++signal) {
      if (signal != SIGKILL && signal != SIGSTOP) sigaction(signal, &previous_[signal], nullptr);
    }
  }
  FaultsAsFailures(const FaultsAsFailures&) = delete;
  FaultsAsFailures& operator=(const FaultsAsFailures&) = delete;

 private:
  static constexpr int kSignalCount = 32;  // The classic signals; the real-time ones are not set.
  std::array<struct sigaction, kSignalCount> previous_{};
};

bool IsFinite(const TopoDS_Shape& shape) {
  Bnd_Box box;
  BRepBndLib::Add(shape, box, /*useTriangulation=*/false);
  if (box.IsVoid()) return false;
  double bounds[6];
  box.Get(bounds[0], bounds[1], bounds[2], bounds[3], bounds[4], bounds[5]);
  return std::ranges::all_of(bounds, [](double bound) { return std::isfinite(bound); });
}

struct Translation {
  std::optional<std::vector<TopoDS_Shape>> solids;  // None when the file cannot be read.
  bool faulted = false;
};

Translation TranslateSolids(STEPControl_Reader& reader, const std::filesystem::path& file) {
  const FaultsAsFailures faults;
  try {
    OCC_CATCH_SIGNALS
    // A file from which nothing at all can be made is damaged, whatever the translator says.
    if (reader.ReadFile(file.c_str()) != IFSelect_RetDone || reader.TransferRoots() == 0 ||
        reader.OneShape().IsNull()) {
      return {};
    }
    std::vector<TopoDS_Shape> solids;
    for (TopExp_Explorer it(reader.OneShape(), TopAbs_SOLID); it.More(); it.Next()) {
      if (!IsFinite(it.Current())) return {};
      solids.push_back(it.Current());
    }
    return {.solids = std::move(solids)};
  } catch (const Standard_Failure&) {
    return {.faulted = true};
  }
}

std::optional<std::vector<TopoDS_Shape>> SolidsIn(const std::filesystem::path& file) {
  SetUpStepTranslation();
  const Silence silence;
  auto reader = std::make_unique<STEPControl_Reader>();
  Translation translation;
  {
#ifdef __SANITIZE_ADDRESS__
    // A fault leaves behind what the frames it jumped over had made, which is Open CASCADE's.
    const __lsan::ScopedDisabler notOurs;
#endif
    translation = TranslateSolids(*reader, file);
  }
  // A fault may have left the reader's model half made, so it is not trusted to be freed.
  if (translation.faulted) static_cast<void>(reader.release());
  return translation.solids;
}

// Empty when the bodies have been made.
std::string MakeBodies(const std::filesystem::path& file, Editor& editor, Tags& bodies) {
  const std::optional<std::vector<TopoDS_Shape>> solids = SolidsIn(file);
  if (!solids) return "it cannot be read as a STEP file";
  if (solids->empty()) return "it holds no solid";
  for (const TopoDS_Shape& solid : *solids) {
    const Tag body = bodies.emplace_back(editor.MakeBody(SLB_BODY_type_solid_c));
    ApplyBrep(editor, body, Import(solid, kMillimetres));
    if (const auto faults = CheckBody(body, {.max_faults = 1}); !faults.empty()) {
      const auto& [x, y, z] = faults[0].position;
      std::ostringstream refusal;
      refusal << "solid " << bodies.size()
              << " fails the body check: " << SLB_check_state_name(faults[0].state) << " at (" << x
              << ", " << y << ", " << z << ')';
      return refusal.str();
    }
  }
  return {};
}

bool HasExtrusions(const TopoDS_Shape& shape) {
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
    if (BRepAdaptor_Surface(TopoDS::Face(it.Current())).GetType() == GeomAbs_SurfaceOfExtrusion) {
      return true;
    }
  }
  return false;
}

// Open CASCADE can measure a side swept from a spline well off: on one real part by half a percent
// of the area that its own edge's length times the height gives. As the B-surface that it exactly
// is, the side is measured right.
double VolumeOf(const TopoDS_Shape& shape, const Units& units, double accuracy = 1e-9) {
  GProp_GProps measures;
  BRepGProp::VolumeProperties(
      HasExtrusions(shape) ? BRepBuilderAPI_NurbsConvert(shape).Shape() : shape, measures,
      accuracy);
  return measures.Mass() / std::pow(units.scale, 3);
}

bool IsValid(const TopoDS_Shape& shape) { return BRepCheck_Analyzer(shape).IsValid(); }

struct Exported {
  TopoDS_Shape shape;
  bool valid = false;
};

// Open CASCADE's check can take against a seam, which is no fault of the body's: it is then moved.
Exported ExportBody(Tag body, const Units& units) {
  const std::vector<TrimmedFace> faces = ShapesOfFaces({&body, 1});
  Exported exported;
  for (int attempt = 0; attempt < kAttempts && !exported.valid; ++attempt) {
    exported.shape = Exporter(faces, units, attempt).ShapeOf(body);
    exported.valid = IsValid(exported.shape);
  }
  return exported;
}

void RequireFaces(Tag body) {
  const SLB_BODY_type type = BodyTypeOf(body);
  Require(type == SLB_BODY_type_solid_c || type == SLB_BODY_type_sheet_c,
          SLB_ERROR_wrong_body_type_c);
}

// STEP files are named .step or .stp, in either case or a mix of them.
bool IsStepName(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  std::ranges::transform(extension, extension.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".step" || extension == ".stp";
}

}  // namespace

std::vector<std::filesystem::path> StepFilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && IsStepName(entry.path())) files.push_back(entry.path());
  }
  std::ranges::sort(files);
  return files;
}

StepContents ReadStep(const std::filesystem::path& file) {
  StepContents contents;
  const SLB_error error = Edit([&](Editor& editor) {
    contents.refusal = Guarded([&] { return MakeBodies(file, editor, contents.bodies); });
    Require(contents.refusal.empty(), SLB_ERROR_file_corrupt_c);
  });
  if (error == SLB_ERROR_none_c) return contents;
  if (!contents.refusal.empty()) return {.refusal = contents.refusal};
  return {.refusal =
              "it cannot be read: converting it failed with kernel error " + std::to_string(error)};
}

SLB_error WriteStep(SLB_tags bodies, const std::filesystem::path& file) {
  const auto write = [&] {
    SetUpStepTranslation();
    const Silence silence;
    STEPControl_Writer writer;
    for (Tag body : bodies) {
      const TopoDS_Shape shape = ExportBody(body, kMillimetres).shape;
      IFSelect_ReturnStatus transferred = IFSelect_RetVoid;
      {
#ifdef __SANITIZE_ADDRESS__
        // The first transfer of a process makes the translator's default placement, which it
        // keeps for good, the same however many bodies are written: no leak of ours.
        const __lsan::ScopedDisabler notOurs;
#endif
        transferred = writer.Transfer(shape, STEPControl_AsIs);
      }
      Require(transferred == IFSelect_RetDone, SLB_ERROR_operation_failed_c);
    }
    Require(writer.Write(file.c_str()) == IFSelect_RetDone, SLB_ERROR_file_access_c);
  };
  return Enquiry([&] {
    Require(!bodies.empty());
    std::ranges::for_each(bodies, RequireFaces);
    Guarded(write);
  });
}

StepFaceKinds FaceKindsInStep(const std::filesystem::path& file) {
  StepFaceKinds kinds;
  const auto count = [&] {
    for (const TopoDS_Shape& solid : SolidsIn(file).value_or(std::vector<TopoDS_Shape>{})) {
      for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next()) {
        const GeomAbs_SurfaceType kind = BRepAdaptor_Surface(TopoDS::Face(it.Current())).GetType();
        ++(kind == GeomAbs_Plane      ? kinds.planes
           : kind == GeomAbs_Cylinder ? kinds.cylinders
                                      : kinds.others);
      }
    }
  };
  Enquiry([&] { Guarded(count); });
  return kinds;
}

SecondOpinion AskOpenCascade(SLB_tag body, double accuracy) {
  SecondOpinion opinion;
  Enquiry([&] {
    RequireFaces(body);
    const Units units = Units::For(BoundsOfTopology(body));
    opinion = Guarded([&] {
      const auto [shape, valid] = ExportBody(body, units);
      return SecondOpinion{valid, VolumeOf(shape, units, accuracy)};
    });
  });
  return opinion;
}

SecondOpinion AskOpenCascade(const std::filesystem::path& file) {
  SecondOpinion whole;
  const auto judge = [&] {
    const std::vector<TopoDS_Shape> solids = SolidsIn(file).value_or(std::vector<TopoDS_Shape>{});
    SecondOpinion sum{.valid = !solids.empty()};
    for (const TopoDS_Shape& solid : solids) {
      sum = {sum.valid && IsValid(solid), sum.volume + VolumeOf(solid, kMillimetres)};
    }
    return sum;
  };
  Enquiry([&] { whole = Guarded(judge); });
  return whole;
}

}  // namespace corvane
