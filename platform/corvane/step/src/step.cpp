#include "corvane/step.h"

// Open CASCADE was built to turn a fault into a jump to the innermost handler of this macro.
#define OCC_CONVERT_SIGNALS

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_Edge.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Vertex.hxx>
#include <BRepGProp.hxx>
#include <BRepGProp_Domain.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepGProp_Vinert.hxx>
#include <BRepGProp_VinertGK.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Message.hxx>
#include <OSD.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_ErrorHandler.hxx>
#include <StepBasic_ConversionBasedUnitAndPlaneAngleUnit.hxx>
#include <StepBasic_MeasureWithUnit.hxx>
#include <StepData_StepModel.hxx>
#include <StepGeom_BSplineCurve.hxx>
#include <StepGeom_CartesianPoint.hxx>
#include <StepGeom_ConicalSurface.hxx>
#include <StepGeom_CylindricalSurface.hxx>
#include <StepGeom_Pcurve.hxx>
#include <StepGeom_Polyline.hxx>
#include <StepGeom_SphericalSurface.hxx>
#include <StepGeom_SurfaceOfRevolution.hxx>
#include <StepGeom_ToroidalSurface.hxx>
#include <StepGeom_TrimmedCurve.hxx>
#include <StepRepr_DefinitionalRepresentation.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "bridge/importer.h"
#include "corvane/call.h"
#include "corvane/geom/body_shape.h"
#include "corvane/model.h"
#include "geom/numerics.h"
#include "tight_ends.h"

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
//
// A file whose entities refer to themselves, round a ring, sends the translator down without end
// until the thread's stack runs out. The handler of the fault that follows could not run on that
// stack, and the process would die; so the faults that running out raises are handled on a stack
// of their own, from which the handler jumps back as from any other fault.
class FaultsAsFailures {
 public:
  FaultsAsFailures() : handlerStack_(kHandlerStackSize) {
    for (int signal = 1; signal < kSignalCount; ++signal) {
      sigaction(signal, nullptr, &previous_[signal]);
    }
    OSD::SetSignal(OSD_SignalMode_Set, /*theFloatingSignal=*/false);
    const stack_t own{
        .ss_sp = handlerStack_.data(), .ss_flags = 0, .ss_size = handlerStack_.size()};
    sigaltstack(&own, &previousStack_);
    for (int signal : {SIGSEGV, SIGBUS}) {
      struct sigaction handling {};
      sigaction(signal, nullptr, &handling);
      handling.sa_flags |= SA_ONSTACK;
      sigaction(signal, &handling, nullptr);
    }
  }
  ~FaultsAsFailures() {
    for (int signal = 1; signal < kSignalCount; ++signal) {
      if (signal != SIGKILL && signal != SIGSTOP) sigaction(signal, &previous_[signal], nullptr);
    }
    sigaltstack(&previousStack_, nullptr);
  }
  FaultsAsFailures(const FaultsAsFailures&) = delete;
  FaultsAsFailures& operator=(const FaultsAsFailures&) = delete;

 private:
  static constexpr int kSignalCount = 32;  // The classic signals; the real-time ones are not set.
  // Room for the handler, which makes a failure and jumps, also under the address sanitizer.
  static constexpr size_t kHandlerStackSize = 256 * 1024;
  std::array<struct sigaction, kSignalCount> previous_{};
  std::vector<char> handlerStack_;
  stack_t previousStack_{};
};

bool IsFinite(const TopoDS_Shape& shape) {
  Bnd_Box box;
  BRepBndLib::Add(shape, box, /*useTriangulation=*/false);
  if (box.IsVoid()) return false;
  double bounds[6];
  box.Get(bounds[0], bounds[1], bounds[2], bounds[3], bounds[4], bounds[5]);
  return std::ranges::all_of(bounds, [](double bound) { return std::isfinite(bound); });
}

// ---- What the file itself shows ----

// The position just past the quote that closes the string opened at `open`; a quote doubled is one
// inside it.
size_t AfterString(std::string_view text, size_t open) {
  for (size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] != '\'') continue;
    if (i + 1 < text.size() && text[i + 1] == '\'') {
      ++i;
    } else {
      return i + 1;
    }
  }
  return text.size();
}

// Where a statement defines an instance, and the instance's number without leading zeros.
struct Definition {
  size_t at = 0;
  std::string number;
};

// How the quotes of a text are taken in looking for definitions.
enum class Quotes {
  kAsStrings,  // As the format has them: a '#' or a ';' inside a string counts for nothing.
  kAsText,     // As if there were none, which is how the translator may read a damaged file.
};

// The definitions that open statements of the text, in its order: a name and an equals sign with
// nothing before them since the last ';' but blanks and comments.
std::vector<Definition> DefinitionsIn(std::string_view text, Quotes quotes) {
  constexpr std::string_view kDigits = "0123456789", kBlanks = " \t\r\n";
  std::vector<Definition> definitions;
  bool atStatement = true;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (text.substr(i, 2) == "/*") {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 2;
    } else if (c == '\'' && quotes == Quotes::kAsStrings) {
      i = AfterString(text, i);
      atStatement = false;
    } else if (kBlanks.find(c) != std::string_view::npos) {
      ++i;
    } else if (c == '#' && atStatement) {
      const size_t end = std::min(text.find_first_not_of(kDigits, i + 1), text.size());
      const size_t equals = text.find_first_not_of(kBlanks, end);
      if (end > i + 1 && equals != std::string_view::npos && text[equals] == '=') {
        std::string_view number = text.substr(i + 1, end - i - 1);
        number.remove_prefix(std::min(number.find_first_not_of('0'), number.size() - 1));
        definitions.push_back({i, std::string(number)});
      }
      i = end;
      atStatement = false;
    } else {
      atStatement = c == ';';
      ++i;
    }
  }
  return definitions;
}

// Why the translator must not be given the file; empty when nothing shows. A valid file defines
// each instance once. Where one is defined twice, the translator resolves references from memory
// that it never set, and may then run on without end. A damaged file may be read by the
// translator with its quotes out of step, so that statements inside strings count: a name defined
// twice either way is refused. A valid file holds no definition inside a string.
std::string DamageIn(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(stream), {}};
  std::vector<Definition> definitions = DefinitionsIn(text, Quotes::kAsStrings);
  std::ranges::move(DefinitionsIn(text, Quotes::kAsText), std::back_inserter(definitions));
  // One definition found both ways is one.
  std::ranges::sort(definitions, {}, &Definition::at);
  const auto [first, last] = std::ranges::unique(definitions, {}, &Definition::at);
  definitions.erase(first, last);
  std::ranges::sort(definitions, [](const Definition& a, const Definition& b) {
    return a.number.size() != b.number.size() ? a.number.size() < b.number.size()
                                              : a.number < b.number;
  });
  const auto twice = std::ranges::adjacent_find(definitions, {}, &Definition::number);
  return twice == definitions.end() ? std::string() : "#" + twice->number + " is defined twice";
}

// ---- What the translator would be slow to see ----

// The most times that a curve in a surface's parameters may go round a surface that closes round.
// Where such a curve's ends are not at its edge's vertices, the translator's search for the
// vertices on it grows with the square of its turns: ten thousand take it seconds, and a hundred
// thousand, as only a damaged file has, minutes. A thread of a thousand turns still reads.
constexpr int kMostTurns = 1000;

// Radians in the file's unit of plane angle. A file may name several: the smallest is taken, so
// that a curve is never thought to go round more often than it does.
double RadiansPerUnitOfAngle(const StepData_StepModel& model) {
  double radians = 1;
  for (int i = 1; i <= model.NbEntities(); ++i) {
    const auto unit =
        Handle(StepBasic_ConversionBasedUnitAndPlaneAngleUnit)::DownCast(model.Value(i));
    if (unit.IsNull() || unit->ConversionFactor().IsNull()) continue;
    const double factor = std::abs(unit->ConversionFactor()->ValueComponent());
    if (factor > 0 && std::isfinite(factor)) radians = std::min(radians, factor);
  }
  return radians;
}

// The parameters, u as 0 and v as 1, in which the surface closes round, once a full turn.
std::vector<int> ParametersThatCloseRound(const StepGeom_Surface& surface) {
  if (surface.IsKind(STANDARD_TYPE(StepGeom_ToroidalSurface))) return {0, 1};
  const bool round = surface.IsKind(STANDARD_TYPE(StepGeom_CylindricalSurface)) ||
                     surface.IsKind(STANDARD_TYPE(StepGeom_ConicalSurface)) ||
                     surface.IsKind(STANDARD_TYPE(StepGeom_SphericalSurface)) ||
                     surface.IsKind(STANDARD_TYPE(StepGeom_SurfaceOfRevolution));
  return round ? std::vector<int>{0} : std::vector<int>{};
}

// The points that bound a curve in a surface's parameters, where they are its own: the control
// points of a spline or the corners of a polyline, also under a trim. None for a curve whose
// extent its edge sets, as a line's.
std::vector<Handle(StepGeom_CartesianPoint)> PointsOf(Handle(StepGeom_Curve) curve) {
  if (const auto trimmed = Handle(StepGeom_TrimmedCurve)::DownCast(curve); !trimmed.IsNull()) {
    curve = trimmed->BasisCurve();
  }
  std::vector<Handle(StepGeom_CartesianPoint)> points;
  if (const auto spline = Handle(StepGeom_BSplineCurve)::DownCast(curve);
      !spline.IsNull() && !spline->ControlPointsList().IsNull()) {
    for (int i = 1; i <= spline->NbControlPointsList(); ++i) {
      points.push_back(spline->ControlPointsListValue(i));
    }
  } else if (const auto polyline = Handle(StepGeom_Polyline)::DownCast(curve);
             !polyline.IsNull() && !polyline->Points().IsNull()) {
    for (int i = 1; i <= polyline->NbPoints(); ++i) points.push_back(polyline->PointsValue(i));
  }
  return points;
}

// How many turns the curve spans in the parameter, in radians.
double TurnsOf(const std::vector<Handle(StepGeom_CartesianPoint)>& points, int parameter,
               double radiansPerUnit) {
  double low = kInfinity, high = -kInfinity;
  for (const Handle(StepGeom_CartesianPoint) & point : points) {
    if (point.IsNull() || point->NbCoordinates() <= parameter) continue;
    const double value = point->CoordinatesValue(parameter + 1);
    low = std::min(low, value);
    high = std::max(high, value);
  }
  return low < high ? (high - low) * radiansPerUnit / (2 * std::numbers::pi) : 0;
}

// The first curve in a surface's parameters that goes round the surface too often to be sound
// (above), as its instance's name; empty when there is none.
std::string CurveThatGoesRoundTooOften(const StepData_StepModel& model) {
  const double radiansPerUnit = RadiansPerUnitOfAngle(model);
  for (int i = 1; i <= model.NbEntities(); ++i) {
    const auto pcurve = Handle(StepGeom_Pcurve)::DownCast(model.Value(i));
    if (pcurve.IsNull() || pcurve->BasisSurface().IsNull() || pcurve->ReferenceToCurve().IsNull() ||
        pcurve->ReferenceToCurve()->Items().IsNull()) {
      continue;
    }
    const std::vector<int> parameters = ParametersThatCloseRound(*pcurve->BasisSurface());
    const Handle(StepRepr_DefinitionalRepresentation) representation = pcurve->ReferenceToCurve();
    for (int item = 1; item <= representation->NbItems(); ++item) {
      const auto curve = Handle(StepGeom_Curve)::DownCast(representation->ItemsValue(item));
      if (curve.IsNull()) continue;
      const auto points = PointsOf(curve);
      for (const int parameter : parameters) {
        if (TurnsOf(points, parameter, radiansPerUnit) > kMostTurns) {
          return "#" + std::to_string(model.IdentLabel(curve)) +
                 " goes round its surface more than " + std::to_string(kMostTurns) + " times";
        }
      }
    }
  }
  return {};
}

// ---- Translation ----

struct Translation {
  std::optional<std::vector<TopoDS_Shape>> solids;  // None when the file cannot be read.
  std::string damage;                               // Why not, where the file itself shows it.
  bool faulted = false;
};

Translation TranslateSolids(STEPControl_Reader& reader, const std::filesystem::path& file) {
  const FaultsAsFailures faults;
  try {
    OCC_CATCH_SIGNALS
    // A file from which nothing at all can be made is damaged, whatever the translator says.
    if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) return {};
    if (std::string damage = CurveThatGoesRoundTooOften(*reader.StepModel()); !damage.empty()) {
      return {.damage = std::move(damage)};
    }
    if (reader.TransferRoots() == 0 || reader.OneShape().IsNull()) return {};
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

Translation SolidsIn(const std::filesystem::path& file) {
  if (std::string damage = DamageIn(file); !damage.empty()) return {.damage = std::move(damage)};
  SetUpStepTranslation();
  const Silence silence;
  std::unique_ptr<STEPControl_Reader> reader;
  Translation translation;
  {
#ifdef __SANITIZE_ADDRESS__
    // A fault leaves behind what the frames it jumped over had made, which is Open CASCADE's, and
    // the reader, which is then let go.
    const __lsan::ScopedDisabler notOurs;
#endif
    reader = std::make_unique<STEPControl_Reader>();
    translation = TranslateSolids(*reader, file);
  }
  // A fault may have left the reader's model half made, so it is not trusted to be freed.
  if (translation.faulted) static_cast<void>(reader.release());
  return translation;
}

// Whether Open CASCADE's check passes the body, and its measure gives the body our volume to the
// share that the checks of an edit ask of every body.
bool AgreesWithOpenCascade(Tag body);

// The loosest edge or vertex of the body, and how loose it is; none when all are within the body's
// bound. The translator heals a file whose edges miss their vertices by growing tolerances, and the
// body check takes whatever they cover: a vertex moved onto the next corner of a block gives edges
// good only to the length of the block's edge. A valid solid may be loose so, and opens, where Open
// CASCADE's check and measure of it agree with ours; a change of a face at such an edge is refused.
std::optional<std::pair<Tag, double>> LoosestOf(Tag body) {
  const double bound = LoosenessBound(body);
  std::optional<std::pair<Tag, double>> loosest;
  for (const SLB_class members : {SLB_CLASS_edge, SLB_CLASS_vertex}) {
    for (const Tag member : MembersOf(body, members)) {
      const double tolerance = ToleranceOf(member);
      if (tolerance > bound && (!loosest || tolerance > loosest->second)) {
        loosest = {member, tolerance};
      }
    }
  }
  return loosest;
}

// Empty when the bodies have been made.
std::string MakeBodies(const std::filesystem::path& file, Editor& editor, Tags& bodies) {
  const Translation translation = SolidsIn(file);
  if (!translation.solids) {
    const std::string why = translation.damage.empty() ? "" : ": " + translation.damage;
    return "it cannot be read as a STEP file" + why;
  }
  if (translation.solids->empty()) return "it holds no solid";
  for (const TopoDS_Shape& solid : *translation.solids) {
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
    const auto loosest = LoosestOf(body);
    if (loosest && !AgreesWithOpenCascade(body)) {
      std::ostringstream refusal;
      refusal << "solid " << bodies.size() << " is too loose to be sound: an "
              << (ClassOf(loosest->first) == SLB_CLASS_edge ? "edge" : "vertex")
              << " is only good to " << loosest->second
              << ", more than a hundredth of the solid's size, and Open CASCADE's check of it "
                 "fails or measures another volume";
      return refusal.str();
    }
  }
  return {};
}

bool HasFacesOn(const TopoDS_Shape& shape, GeomAbs_SurfaceType type) {
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
    if (BRepAdaptor_Surface(TopoDS::Face(it.Current())).GetType() == type) return true;
  }
  return false;
}

bool HasExtrusions(const TopoDS_Shape& shape) {
  return HasFacesOn(shape, GeomAbs_SurfaceOfExtrusion);
}

// Open CASCADE's plain measure refines until two rounds agree. On an offset that bends sharply, as
// one does near the point that its spline closes to, two rounds can agree far from the true figure:
// by parts in 1e4 of the face's share, one way or the other as the accuracy asked for varies,
// though its points and tangents there are ours to 1e-11. Its Gauss-Kronrod measure, which
// estimates its error as it goes, keeps to the accuracy there.
bool HasOffsets(const TopoDS_Shape& shape) { return HasFacesOn(shape, GeomAbs_OffsetSurface); }

// Open CASCADE can measure a side swept from a spline well off: on one real part by half a percent
// of the area that its own edge's length times the height gives. As the B-surface that it exactly
// is, the side is measured right.
// Of a shape that Open CASCADE read from a file, whole, from the place that it picks itself: the
// opinion of one of our bodies is measured face by face instead.
double VolumeOf(const TopoDS_Shape& shape, const Units& units, double accuracy = 1e-9) {
  const TopoDS_Shape measured =
      HasExtrusions(shape) ? BRepBuilderAPI_NurbsConvert(shape).Shape() : shape;
  GProp_GProps measures;
  if (HasOffsets(measured)) {
    BRepGProp::VolumePropertiesGK(measured, measures, accuracy);
  } else {
    BRepGProp::VolumeProperties(measured, measures, accuracy);
  }
  return measures.Mass() / std::pow(units.scale, 3);
}

bool IsValid(const TopoDS_Shape& shape) { return BRepCheck_Analyzer(shape).IsValid(); }

struct Exported {
  std::optional<Exporter> exporter;
  TopoDS_Shape shape;
  bool valid = false;
};

// Open CASCADE's check can take against a seam, which is no fault of the body's: it is then moved.
// `judge` gives the shape to keep, and says whether it is valid.
template <typename Judge>
Exported ExportFaces(const std::vector<TrimmedFace>& faces, const Units& units, Judge&& judge,
                     ExportMemo* memo = nullptr) {
  Exported exported;
  for (int attempt = 0; attempt < kAttempts && !exported.valid; ++attempt) {
    const Exporter& exporter = exported.exporter.emplace(faces, units, attempt, memo);
    exported.valid = judge(exporter, exported.shape);
  }
  return exported;
}

Exported ExportBody(Tag body, const Units& units, ExportMemo* memo = nullptr) {
  return ExportFaces(
      ShapesOfFaces({&body, 1}), units,
      [&](const Exporter& exporter, TopoDS_Shape& shape) {
        shape = exporter.ShapeOf(body);
        return IsValid(shape);
      },
      memo);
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

// ---- Opinions of a changing body ----

// Open CASCADE's plain measure also falls short on a face bounded by a curve in its parameters of
// some thousands of spans, as the fit of an edge along a wave can be: a plane ending on a bicubic
// that waves ten times in 20 units, its edge laid in 1e4 spans, made the volume of the block 8e-5
// short, the same at every accuracy asked for. Up to about a thousand spans it kept to 1e-9, as its
// Gauss-Kronrod measure does there too.
constexpr int kManySpans = 2000;

bool HasLongSplineBoundary(const TopoDS_Face& face) {
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    if (BRep_Tool::Degenerated(edge)) continue;
    const BRepAdaptor_Curve2d flat(edge, face);
    if (flat.GetType() == GeomAbs_BSplineCurve && flat.NbKnots() > kManySpans) return true;
  }
  return false;
}

// Open CASCADE's plain measure can fall well short on a rational B-surface whose weights make its
// parameters run unevenly: by 4e-4 of the share of a face of a real part, the same way at every
// accuracy asked for, where its Gauss-Kronrod measure agrees with ours to 1e-8. Its Gauss-Kronrod
// measure, though, can take seconds over a rational face bounded by curves of some hundreds of
// spans, and then still not reach the accuracy asked for: 10 s for each of 46 such faces of one
// real part, at 1e-7.
bool HasRationalSplines(const TopoDS_Shape& shape) {
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
    const BRepAdaptor_Surface surface(TopoDS::Face(it.Current()), /*restriction=*/false);
    if (surface.GetType() == GeomAbs_BSplineSurface &&
        (surface.IsURational() || surface.IsVRational())) {
      return true;
    }
  }
  return false;
}

// A face is bounded by its edges' curves in its parameters, each of which may run off the edge's
// own curve by as much as the edge's tolerance: the faces that share an edge then end apart, and
// the cones over them from one apex leave out, or count twice, a sliver that grows with the
// distance to the apex. The cone over the strip ruled from where each curve in the parameters
// puts the boundary to the edge's own curve closes that gap, so that the shares of a closed shell
// add up to the same volume from any apex. With L that point of the boundary and C the edge's
// point at the same parameter, the cone over the strip is (C - apex) . ((C - L) x C') / 3, as
// thin as the strip is. Degenerate edges have no curve to reach.
double ShareOfStrips(const TopoDS_Face& face, const gp_Pnt& apex) {
  constexpr int kPieces = 16;
  const BRepAdaptor_Surface surface(face);
  double strips = 0;
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    if (BRep_Tool::Degenerated(edge) || !BRep_Tool::IsGeometric(edge)) continue;
    const BRepAdaptor_Curve own(edge);
    const BRepAdaptor_Curve2d flat(edge, face);
    const Interval range{own.FirstParameter(), own.LastParameter()};
    const Interval flatRange{flat.FirstParameter(), flat.LastParameter()};
    if (!(range.Length() > 0) || !(flatRange.Length() > 0)) continue;
    const auto sliver = [&](double t) {
      gp_Pnt point;
      gp_Vec tangent;
      own.D1(t, point, tangent);
      const gp_Pnt2d uv = flat.Value(flatRange.At((t - range.low) / range.Length()));
      const gp_Vec across(surface.Value(uv.X(), uv.Y()), point);
      return gp_Vec(apex, point).Dot(across.Crossed(tangent)) / 3;
    };
    double share = 0;
    for (int i = 0; i < kPieces; ++i) {
      share += Integrate(sliver, range.At(double(i) / kPieces), range.At(double(i + 1) / kPieces));
    }
    strips += edge.Orientation() == TopAbs_REVERSED ? -share : share;
  }
  return strips;
}

// Each span cut in two by a knot at its middle: the same curve.
Handle(Geom2d_Curve) WithSpansHalved(const Handle(Geom2d_Curve) & curve) {
  const auto spline = Handle(Geom2d_BSplineCurve)::DownCast(curve);
  if (!spline) return curve;
  const auto halved = Handle(Geom2d_BSplineCurve)::DownCast(spline->Copy());
  for (int k = 1; k < spline->NbKnots(); ++k) {
    halved->InsertKnot((spline->Knot(k) + spline->Knot(k + 1)) / 2, 1, 0);
  }
  return Handle(Geom2d_Curve)(halved);
}

// A copy of a face on a B-surface, with every span of its surface, and of each of its edges'
// curves in its parameters that is a B-spline, cut in two: the same face in twice the pieces
// each way, on which a quadrature that is good enough gives the same figure.
TopoDS_Face WithSpansHalved(const TopoDS_Face& face) {
  const TopoDS_Face copy = TopoDS::Face(BRepBuilderAPI_Copy(face).Shape());
  TopLoc_Location location;
  const auto spline = Handle(Geom_BSplineSurface)::DownCast(BRep_Tool::Surface(copy, location));
  if (!spline) return copy;
  const auto halved = Handle(Geom_BSplineSurface)::DownCast(spline->Copy());
  for (int k = 1; k < spline->NbUKnots(); ++k) {
    halved->InsertUKnot((spline->UKnot(k) + spline->UKnot(k + 1)) / 2, 1, 0);
  }
  for (int k = 1; k < spline->NbVKnots(); ++k) {
    halved->InsertVKnot((spline->VKnot(k) + spline->VKnot(k + 1)) / 2, 1, 0);
  }
  // Each edge's curves, one for each side of a seam, taken before the face has another surface.
  struct Bound {
    TopoDS_Edge edge;
    Handle(Geom2d_Curve) forward, reversed;
    double first = 0, last = 0;
  };
  std::vector<Bound> bounds;
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(copy, TopAbs_EDGE, edges);
  for (int i = 1; i <= edges.Extent(); ++i) {
    Bound& bound = bounds.emplace_back(Bound{.edge = TopoDS::Edge(edges(i))});
    const TopoDS_Edge forward = TopoDS::Edge(bound.edge.Oriented(TopAbs_FORWARD));
    bound.forward =
        WithSpansHalved(BRep_Tool::CurveOnSurface(forward, copy, bound.first, bound.last));
    if (BRep_Tool::IsClosed(bound.edge, copy)) {
      const TopoDS_Edge reversed = TopoDS::Edge(bound.edge.Oriented(TopAbs_REVERSED));
      bound.reversed =
          WithSpansHalved(BRep_Tool::CurveOnSurface(reversed, copy, bound.first, bound.last));
    }
  }
  BRep_Builder builder;
  builder.UpdateFace(copy, halved, location, BRep_Tool::Tolerance(copy));
  for (const Bound& bound : bounds) {
    const double tolerance = BRep_Tool::Tolerance(bound.edge);
    if (bound.reversed) {
      builder.UpdateEdge(bound.edge, bound.forward, bound.reversed, copy, tolerance);
    } else {
      builder.UpdateEdge(bound.edge, bound.forward, copy, tolerance);
    }
    builder.Range(bound.edge, copy, bound.first, bound.last);
  }
  return copy;
}

// Open CASCADE's measures of the cone from `apex` to a face, in its units.
double GaussKronrodCone(const TopoDS_Face& face, const gp_Pnt& apex, double accuracy) {
  BRepGProp_Face surface(face);
  BRepGProp_Domain domain(face);
  return (TopoDS_Iterator(face).More() ? BRepGProp_VinertGK(surface, domain, apex, accuracy)
                                       : BRepGProp_VinertGK(surface, apex, accuracy))
      .Mass();
}

double PlainCone(const TopoDS_Face& face, const gp_Pnt& apex, double accuracy) {
  BRepGProp_Face surface(face);
  BRepGProp_Vinert cone;
  cone.SetLocation(apex);
  if (TopoDS_Iterator(face).More()) {
    BRepGProp_Domain domain(face);
    cone.Perform(surface, domain, accuracy);
  } else {
    cone.Perform(surface, accuracy);
  }
  return cone.Mass();
}

// On a rational B-surface the plain measure is taken again with every span cut in two. Where it
// falls short, as where the weights run unevenly, the second figure makes up most of what the
// first lacked: 8.1 of 8.4 on a real face whose share is 3,366. Where the two agree to the
// accuracy, the second stands: on every rational face of the real parts it was then within 7e-8
// of the share of the Gauss-Kronrod figure at 1e-9. Where they do not, Gauss-Kronrod is taken.
double RationalCone(const TopoDS_Face& face, const gp_Pnt& apex, double accuracy) {
  const double plain = PlainCone(face, apex, accuracy);
  const double halved = PlainCone(WithSpansHalved(face), apex, accuracy);
  if (std::abs(halved - plain) <= accuracy * std::abs(halved)) return halved;
  return GaussKronrodCone(face, apex, accuracy);
}

// The face's share of the volume of a closed shell it is in: of the cone from `apex` to the face,
// in our units. Open CASCADE would measure a face alone from the middle of its own box, and the
// shares of faces measured from different places do not add up.
double ShareOfVolume(const TopoDS_Face& face, const gp_Pnt& apex, const Units& units,
                     double accuracy) {
  const TopoDS_Face measured =
      HasExtrusions(face) ? TopoDS::Face(BRepBuilderAPI_NurbsConvert(face).Shape()) : face;
  const double strips = ShareOfStrips(face, apex);
  double cone = 0;
  if (HasOffsets(measured) || HasLongSplineBoundary(measured)) {
    cone = GaussKronrodCone(measured, apex, accuracy);
  } else if (HasRationalSplines(measured)) {
    cone = RationalCone(measured, apex, accuracy);
  } else {
    cone = PlainCone(measured, apex, accuracy);
  }
  return (cone + strips) / std::pow(units.scale, 3);
}

double ShareOfPieces(const Exporter& exporter, Tag face, const Vec3& apex, double accuracy) {
  double volume = 0;
  for (const TopoDS_Face& piece : exporter.FacesOf(face)) {
    volume += ShareOfVolume(piece, exporter.GetUnits().Out(apex), exporter.GetUnits(), accuracy);
  }
  return volume;
}

// Measured as `AskOpenCascade` measures it.
bool AgreesWithOpenCascade(Tag body) {
  constexpr double kVolumeShare = 1e-5;
  const Box3 bounds = BoundsOfTopology(body);
  const Exported exported = ExportBody(body, Units::For(bounds));
  if (!exported.valid) return false;
  double theirs = 0;
  for (Tag face : FacesOf(body)) {
    theirs += ShareOfPieces(*exported.exporter, face, bounds.Centre(), 1e-9);
  }
  const double ours = VolumeOfBody(body, bounds.Centre());
  return std::abs(theirs - ours) <= kVolumeShare * std::abs(ours);
}

// Those of the body's regions of material.
int CountSolidShells(Tag body) {
  int shells = 0;
  for (Tag region : MembersOf(body, SLB_CLASS_region)) {
    if (GetRegion(region).solid) shells += static_cast<int>(ShellsOf(region).size());
  }
  return shells;
}

// The faces around `faces`, each with only its loops that share an edge or a vertex with them:
// all that the edges and vertices of `faces` are judged against.
std::vector<TrimmedFace> ContextOf(Tag body, std::span<const TrimmedFace> faces) {
  std::set<Tag> inner, bounding, around;
  const auto bound = [&](Tag entity) {
    if (entity == SLB_null_tag || !bounding.insert(entity).second) return;
    std::ranges::copy(corvane::FacesOf(entity), std::inserter(around, around.end()));
  };
  for (const TrimmedFace& face : faces) {
    inner.insert(face.Id());
    for (const TrimLoop& loop : face.Loops()) {
      bound(loop.vertex);
      for (const Trim& trim : loop.trims) {
        bound(trim.edge);
        bound(trim.startVertex);
      }
    }
  }
  const auto touches = [&](const TrimLoop& loop) {
    return bounding.contains(loop.vertex) || std::ranges::any_of(loop.trims, [&](const Trim& t) {
             return bounding.contains(t.edge) || bounding.contains(t.startVertex);
           });
  };
  std::vector<TrimmedFace> context;
  for (Tag face : around) {
    if (inner.contains(face) || BodyOf(face) != body) continue;
    const TrimmedFace whole = ShapeOfFace(face);
    std::vector<TrimLoop> loops;
    std::ranges::copy_if(whole.Loops(), std::back_inserter(loops), touches);
    context.emplace_back(whole.GetSurface(), whole.Sense(), std::move(loops), face);
  }
  return context;
}

// ---- Faces of many holes ----

// From this many holes on, a face is measured a hole at a time.
constexpr int kHolesMeasuredApart = 4;

// The face's holes, and its other loops.
struct Holes {
  std::vector<TrimLoop> holes;
  std::vector<TrimLoop> rest;
};

Holes HolesOf(const TrimmedFace& face) {
  Holes split;
  for (int i = 0; i < std::ssize(face.Loops()); ++i) {
    (face.KindOfLoop(i) == LoopKind::kInner ? split.holes : split.rest).push_back(face.Loops()[i]);
  }
  return split;
}

TrimmedFace WithLoops(const TrimmedFace& face, std::vector<TrimLoop> loops) {
  return TrimmedFace(face.GetSurface(), face.Sense(), std::move(loops), face.Id());
}

Box3 BoundsOf(const TrimLoop& loop) {
  Box3 box = loop.trims.empty() ? Box3::Around(loop.point) : Box3{};
  for (const Trim& trim : loop.trims) box.Add(trim.arc.Bounds());
  return box.Inflated(kLinearTolerance);
}

// The share of a face that goes out alone, or of some of its loops as a face.
double ShareOfFace(const TrimmedFace& face, const Units& units, const Vec3& apex, double accuracy,
                   ExportMemo& memo) {
  return ShareOfPieces(Exporter({&face, 1}, units, 0, &memo), face.Id(), apex, accuracy);
}

using AncestorMap = TopTools_IndexedDataMapOfShapeListOfShape;

// True when the check has found no fault in the shape alone, nor in any context it was given.
bool HasNoFault(BRepCheck_Result& result) {
  const auto clear = [](const BRepCheck_ListOfStatus& statuses) {
    return std::ranges::all_of(statuses, [](BRepCheck_Status s) { return s == BRepCheck_NoError; });
  };
  if (!clear(result.Status())) return false;
  for (result.InitContextIterator(); result.MoreShapeInContext(); result.NextShapeInContext()) {
    if (!clear(result.StatusOnShape())) return false;
  }
  return true;
}

// Checks the edges and vertices of `inner`, each against every edge and face that has it in
// `all`, as a check of the whole body does.
template <typename Result, typename Cast>
bool AreSoundIn(const TopoDS_Shape& inner, TopAbs_ShapeEnum type, const AncestorMap& edges,
                const AncestorMap& faces, Cast&& cast) {
  TopTools_IndexedMapOfShape members;
  TopExp::MapShapes(inner, type, members);
  for (int i = 1; i <= members.Extent(); ++i) {
    const TopoDS_Shape& member = members(i);
    Handle(Result) result = new Result(cast(member));
    for (const AncestorMap* ancestors : {&edges, &faces}) {
      if (const TopTools_ListOfShape* found = ancestors->Seek(member)) {
        for (const TopoDS_Shape& context : *found) result->InContext(context);
      }
    }
    if (!HasNoFault(*result)) return false;
  }
  return true;
}

// True when each edge of `inner` is used twice among the faces of `all`, once each way, as in a
// closed shell whose faces agree on their side.
bool AreSewn(const TopoDS_Shape& inner, const TopoDS_Shape& all) {
  NCollection_IndexedDataMap<TopoDS_Shape, std::array<int, 2>, TopTools_ShapeMapHasher> uses;
  for (TopExp_Explorer face(all, TopAbs_FACE); face.More(); face.Next()) {
    for (TopExp_Explorer edge(face.Current(), TopAbs_EDGE); edge.More(); edge.Next()) {
      const int way = edge.Current().Orientation() == TopAbs_FORWARD ? 0 : 1;
      ++uses(uses.Add(edge.Current(), {0, 0}))[way];
    }
  }
  for (TopExp_Explorer edge(inner, TopAbs_EDGE); edge.More(); edge.Next()) {
    if (!BRep_Tool::Degenerated(TopoDS::Edge(edge.Current())) &&
        uses.FindFromKey(edge.Current()) != std::array{1, 1}) {
      return false;
    }
  }
  return true;
}

TopoDS_Compound CompoundOf(const Exporter& exporter, std::span<const TrimmedFace> faces) {
  TopoDS_Compound compound;
  BRep_Builder().MakeCompound(compound);
  for (const TrimmedFace& face : faces) {
    for (const TopoDS_Face& piece : exporter.FacesOf(face.Id())) {
      BRep_Builder().Add(compound, piece);
    }
  }
  return compound;
}

// Open CASCADE's check of the first `count` of `faces` as in the whole body, the rest being the
// context that `ContextOf` gives them.
bool IsValidAmong(const Exporter& exporter, std::span<const TrimmedFace> faces, size_t count) {
  const TopoDS_Compound inner = CompoundOf(exporter, faces.first(count));
  const TopoDS_Compound all = CompoundOf(exporter, faces);
  AncestorMap vertexEdges, vertexFaces, edgeFaces;
  TopExp::MapShapesAndAncestors(all, TopAbs_VERTEX, TopAbs_EDGE, vertexEdges);
  TopExp::MapShapesAndAncestors(all, TopAbs_VERTEX, TopAbs_FACE, vertexFaces);
  TopExp::MapShapesAndAncestors(all, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
  const AncestorMap none;
  return IsValid(inner) && AreSewn(inner, all) &&
         AreSoundIn<BRepCheck_Edge>(inner, TopAbs_EDGE, none, edgeFaces,
                                    [](const TopoDS_Shape& edge) { return TopoDS::Edge(edge); }) &&
         AreSoundIn<BRepCheck_Vertex>(inner, TopAbs_VERTEX, vertexEdges, vertexFaces,
                                      [](const TopoDS_Shape& v) { return TopoDS::Vertex(v); });
}

}  // namespace

OpinionOfChanges::OpinionOfChanges(Tag body, double accuracy)
    : body_(body), accuracy_(accuracy), memo_(std::make_unique<ExportMemo>()) {}

OpinionOfChanges::~OpinionOfChanges() = default;

void OpinionOfChanges::Follow() {
  Enquiry([&] {
    if (const std::optional<Tags> changed = FacesChangedSince(body_, cursor_)) {
      changed_.insert(changed->begin(), changed->end());
    } else {
      lost_ = true;
    }
  });
}

namespace {

// The units of the last opinion stand while the body is, in them, from half to 64 times as large as
// in the units that it would be given afresh, which make it some hundred units across. Fresh units
// are the nearest power of two, and a body whose size lies near the middle between two would
// otherwise flip from one to the other with edits of a tenth of a millimetre, and be judged whole
// each time: as a keyboard case of 1,085 faces was, for 30 s an edit. An edit may also stretch the
// box far and briefly: a drag of 0.1 mm of a facet between two faces nearly level with it drew a
// spike out of that case that made its box eight times as large, and then the edit and its undo
// each had the whole case judged again, for 9 s. Our tolerances go out in the units, so that in
// larger ones Open CASCADE's own fixed precision lies further below them, and a body 64 times as
// large, some 8,000 units across, still has digits to spare below that precision; in smaller units
// the precision comes nearer our tolerances.
constexpr int kGrowthInUnits = 6;  // In powers of two.
constexpr int kShrinkingInUnits = 1;

bool UnitsStand(double known, double fresh) {
  if (known <= 0) return false;
  const double ratio = std::log2(known / fresh);
  return ratio <= kGrowthInUnits && ratio >= -kShrinkingInUnits;
}

}  // namespace

// The shares are not trusted again until an opinion has come to its end.
SecondOpinion OpinionOfChanges::Ask() {
  SecondOpinion opinion;
  Follow();
  const double known = std::exchange(scale_, 0);
  facesMeasured_ = 0;
  Enquiry([&] {
    RequireFaces(body_);
    const double fresh = Units::For(BoundsOfTopology(body_)).scale;
    const bool wholeNeeded = lost_ || !UnitsStand(known, fresh) || CountSolidShells(body_) != 1;
    const Tags changed(changed_.begin(), changed_.end());
    opinion = Guarded([&] { return wholeNeeded ? Whole() : AroundFaces(changed, known); });
  });
  changed_.clear();
  lost_ = false;
  return opinion;
}

// Makes the earlier measure of a face that has gone back to it the last one.
bool OpinionOfChanges::Recall(Tag face) {
  const TrimmedFace shape = ShapeOfFace(face);
  const auto last = measured_.find(face);
  if (last != measured_.end() && AreSame(last->second.shape, shape)) return true;
  const auto earlier = earlier_.find(face);
  if (earlier == earlier_.end() || !AreSame(earlier->second.shape, shape)) return false;
  if (last == measured_.end()) {
    measured_.insert(earlier_.extract(earlier));
  } else {
    std::swap(last->second, earlier->second);
  }
  return true;
}

struct OpinionOfChanges::Plan {
  std::optional<TrimmedFace> checked;  // What goes out to be checked: the face, or some of it.
  std::vector<int> holesKept;          // Those whose shares stand.
  bool restKept = false;               // Whether the share of the other loops stands.
  bool apart = false;                  // Whether its holes are measured apart.
};

namespace {

// The edges and vertices of a loop.
std::set<int> BoundaryOf(const TrimLoop& loop) {
  std::set<int> boundary;
  if (loop.vertex != 0) boundary.insert(loop.vertex);
  for (const Trim& trim : loop.trims) {
    boundary.insert({trim.edge, trim.startVertex, trim.endVertex});
  }
  boundary.erase(0);
  return boundary;
}

}  // namespace

// A face measured apart before, on the same surface, goes out with its loops that are not holes,
// the holes that changed, the holes near any trim that changed, and the holes that share an edge
// or a vertex with another face that changed, which is judged against them; one of many holes is
// measured apart. `bounding` counts, for each edge and vertex, the faces that changed that it
// bounds.
OpinionOfChanges::Plan OpinionOfChanges::PlanFor(Tag face,
                                                 const std::map<int, int>& bounding) const {
  const TrimmedFace shape = ShapeOfFace(face);
  const Holes now = HolesOf(shape);
  Plan plan{.checked = shape, .apart = std::ssize(now.holes) >= kHolesMeasuredApart};
  const auto known = measured_.find(face);
  if (!plan.apart || known == measured_.end() || known->second.holes.empty()) return plan;
  const TrimmedFace& before = known->second.shape;
  if (!(before.GetSurface() == shape.GetSurface()) || before.Sense() != shape.Sense()) return plan;
  const Holes then = HolesOf(before);
  const auto sameLoop = [](const TrimLoop& a, const TrimLoop& b) { return AreSame(a, b); };
  plan.restKept = std::ranges::equal(then.rest, now.rest, sameLoop);
  // Where the face changed: the boxes of the trims, and of the loops without trims, that are new.
  std::vector<Box3> changes;
  const auto noteChanges = [&](const TrimLoop& loop, const std::vector<TrimLoop>& was) {
    if (loop.trims.empty()) {
      if (std::ranges::none_of(was, [&](const TrimLoop& w) { return sameLoop(w, loop); })) {
        changes.push_back(BoundsOf(loop));
      }
      return;
    }
    for (const Trim& trim : loop.trims) {
      const bool same = std::ranges::any_of(was, [&](const TrimLoop& w) {
        return std::ranges::any_of(w.trims, [&](const Trim& t) { return AreSame(t, trim); });
      });
      if (!same) changes.push_back(trim.arc.Bounds().Inflated(kLinearTolerance));
    }
  };
  if (!plan.restKept) {
    for (const TrimLoop& loop : now.rest) noteChanges(loop, then.rest);
  }
  std::vector<TrimLoop> loops = now.rest, kept;
  for (const TrimLoop& hole : now.holes) {
    if (std::ranges::any_of(then.holes, [&](const TrimLoop& h) { return sameLoop(h, hole); })) {
      kept.push_back(hole);
    } else {
      loops.push_back(hole);
      noteChanges(hole, {});
    }
  }
  // The hole bounds this face, which changed; another face that did as well shares its entity.
  const auto sharesWithAnother = [&](const TrimLoop& hole) {
    return std::ranges::any_of(BoundaryOf(hole), [&](int entity) {
      const auto found = bounding.find(entity);
      return found != bounding.end() && found->second > 1;
    });
  };
  for (const TrimLoop& hole : kept) {
    plan.holesKept.push_back(hole.id);
    const Box3 box = BoundsOf(hole);
    if (std::ranges::any_of(changes, [&](const Box3& change) { return change.Overlaps(box); }) ||
        sharesWithAnother(hole)) {
      loops.push_back(hole);
    }
  }
  plan.checked = WithLoops(shape, std::move(loops));
  return plan;
}

// Sets the units only when the body is valid, so that an invalid one is taken whole again. The
// apex stays where the first opinion placed it.
SecondOpinion OpinionOfChanges::Whole() {
  const Box3 bounds = BoundsOfTopology(body_);
  const Units units = Units::For(bounds);
  if (!std::exchange(placed_, true)) apex_ = bounds.Centre();
  measured_.clear();
  earlier_.clear();
  const Exported exported = ExportBody(body_, units, memo_.get());
  const Tags faces = FacesOf(body_);
  for (Tag face : faces) Measure(face, Plan{}, *exported.exporter);
  facesMeasured_ = std::ssize(faces);
  scale_ = exported.valid ? units.scale : 0;
  return {.valid = exported.valid, .volume = Sum()};
}

SecondOpinion OpinionOfChanges::AroundFaces(const Tags& faces, double scale) {
  Tags changed;
  for (Tag face : faces) {
    if (!IsLive(face) || BodyOf(face) != body_) {
      measured_.erase(face);
      earlier_.erase(face);
    } else if (!Recall(face)) {
      changed.push_back(face);
    }
  }
  // Faces differ widely in what they cost: a drag of a large face of a keyboard case changed 573
  // of its 1,085 faces, and these alone took 0.4 s, where the whole took 13.5 s, most of it on the
  // rational faces that the drag left as they were. So only a body all of whose faces changed is
  // judged whole here.
  if (std::ssize(changed) >= CountMembers(body_, SLB_CLASS_face)) return Whole();
  std::map<int, int> bounding;
  for (Tag face : changed) {
    std::set<int> boundary;
    for (const TrimLoop& loop : ShapeOfFace(face).Loops()) boundary.merge(BoundaryOf(loop));
    for (int entity : boundary) ++bounding[entity];
  }
  std::vector<Plan> plans;
  std::vector<TrimmedFace> shapes;
  for (Tag face : changed) shapes.push_back(*plans.emplace_back(PlanFor(face, bounding)).checked);
  std::ranges::move(ContextOf(body_, shapes), std::back_inserter(shapes));
  const Exported exported = ExportFaces(
      shapes, {scale},
      [&](const Exporter& exporter, TopoDS_Shape&) {
        return IsValidAmong(exporter, shapes, changed.size());
      },
      memo_.get());
  if (!exported.valid) return Whole();
  for (size_t i = 0; i < changed.size(); ++i) Measure(changed[i], plans[i], *exported.exporter);
  facesMeasured_ = std::ssize(changed);
  scale_ = scale;
  return {.valid = true, .volume = Sum()};
}

// `exported` holds the face whole unless the plan kept some of its holes.
void OpinionOfChanges::Measure(Tag face, const Plan& plan, const Exporter& exported) {
  const Units& units = exported.GetUnits();
  Measured measured{.shape = ShapeOfFace(face)};
  const Holes split = HolesOf(measured.shape);
  if (std::ssize(split.holes) < kHolesMeasuredApart) {
    measured.rest = ShareOfPieces(exported, face, apex_, accuracy_);
  } else {
    const Measured* before =
        plan.holesKept.empty() && !plan.restKept ? nullptr : &measured_.at(face);
    measured.rest = plan.restKept ? before->rest
                                  : ShareOfFace(WithLoops(measured.shape, split.rest), units, apex_,
                                                accuracy_, *memo_);
    for (const TrimLoop& hole : split.holes) {
      const bool kept = std::ranges::count(plan.holesKept, hole.id) > 0;
      measured.holes[hole.id] =
          kept ? before->holes.at(hole.id)
               : ShareOfFace(WithLoops(measured.shape, {hole}), units, apex_, accuracy_, *memo_);
    }
  }
  if (const auto last = measured_.find(face); last != measured_.end()) {
    earlier_.insert_or_assign(face, std::exchange(last->second, std::move(measured)));
  } else {
    measured_.emplace(face, std::move(measured));
  }
}

double OpinionOfChanges::Sum() const {
  double volume = 0;
  for (const auto& [face, measured] : measured_) {
    volume += measured.rest;
    for (const auto& [hole, share] : measured.holes) volume += share;
  }
  return volume;
}

std::vector<std::filesystem::path> StepFilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && IsStepName(entry.path())) files.push_back(entry.path());
  }
  std::ranges::sort(files);
  return files;
}

std::string StepFileName(const std::filesystem::path& file, const std::filesystem::path& folder) {
  return file.lexically_relative(folder).string();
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
      // The file keeps none of the tolerances that hold the shape together in process.
      TightenEnds(shape);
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
    for (const TopoDS_Shape& solid : SolidsIn(file).solids.value_or(std::vector<TopoDS_Shape>{})) {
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

// Measured face by face from the middle of the body's box, each face as an opinion of changes
// measures its share. Measured whole, any offset face would have every face measured the way that
// offsets need, and that measure can be well off elsewhere: on a real part's cone, by 6e-5 of its
// share at the size the body went out at, though right at others.
SecondOpinion AskOpenCascade(SLB_tag body, double accuracy) {
  SecondOpinion opinion;
  Enquiry([&] {
    RequireFaces(body);
    const Box3 bounds = BoundsOfTopology(body);
    const Units units = Units::For(bounds);
    opinion = Guarded([&] {
      const Exported exported = ExportBody(body, units);
      double volume = 0;
      for (Tag face : FacesOf(body)) {
        volume += ShareOfPieces(*exported.exporter, face, bounds.Centre(), accuracy);
      }
      return SecondOpinion{exported.valid, volume};
    });
  });
  return opinion;
}

namespace {

// `measure` gives the volume of one solid, in cubic metres.
template <typename Measure>
FileOpinion AskOpenCascadeOf(const std::filesystem::path& file, Measure&& measure) {
  FileOpinion opinion;
  const auto judge = [&] {
    const std::vector<TopoDS_Shape> solids =
        SolidsIn(file).solids.value_or(std::vector<TopoDS_Shape>{});
    FileOpinion sum;
    sum.valid = !solids.empty();
    sum.solids = static_cast<int>(solids.size());
    for (const TopoDS_Shape& solid : solids) {
      sum.valid = sum.valid && IsValid(solid);
      sum.volume += measure(solid);
    }
    return sum;
  };
  Enquiry([&] { opinion = Guarded(judge); });
  return opinion;
}

}  // namespace

FileOpinion AskOpenCascade(const std::filesystem::path& file, double accuracy) {
  return AskOpenCascadeOf(
      file, [&](const TopoDS_Shape& solid) { return VolumeOf(solid, kMillimetres, accuracy); });
}

FileOpinion AskOpenCascade(const std::filesystem::path& file, const Vec3& apex, double accuracy) {
  return AskOpenCascadeOf(file, [&](const TopoDS_Shape& solid) {
    double volume = 0;
    for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next()) {
      volume +=
          ShareOfVolume(TopoDS::Face(it.Current()), kMillimetres.Out(apex), kMillimetres, accuracy);
    }
    return volume;
  });
}

}  // namespace corvane
