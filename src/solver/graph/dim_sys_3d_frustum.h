#pragma once

// The callbacks through which the solver library reads the constraint graph. What each must answer
// is in "pexol/frustum.h", whose names they keep. They hold no state: a `node` or a `bond` is the
// Node that was added, and `system` the DimSys. All geometry is answered in model space.

#include "foundation/timer.h"
#include "pexol/dimension_system_manager.h"
#include "pexol/system_manager.h"

namespace ZELMOUNIT017 {

class DimSys3DFrustum {
 public:
  static void Register(PEXOL160000::PEXOL_QZH_dimension_system_manager& dimensions,
                       PEXOL160000::PEXOL_ZOB_system_manager& relationships);

  // Each sets the entries that the engine answers, and leaves the others.
  static void Fill(PEXOL160000::PEXOL_GLR3_frustum_functions& table);
  static void Fill(PEXOL160000::PEXOL_QZH_frustum_functions& table);
  static void Fill(PEXOL160000::PEXOL_ZQW_frustum_functions& table);
  static void Fill(PEXOL160000::PEXOL_ZOB_frustum_functions& table);

 private:
  static void FillEvaluators(PEXOL160000::PEXOL_GLR3_frustum_functions& table);
};

template <auto Callback>
struct TimedCallback;

template <typename Result, typename... Arguments, Result (*Callback)(Arguments...)>
struct TimedCallback<Callback> {
  static Result Call(Arguments... arguments) {
    struct Scope {
      ~Scope() { timer.AddElapsedToCallbackTime(); }
      Timer timer;
    } scope;
    return Callback(arguments...);
  }
};

// The same callback, with its time added to the process's callback time, which is kept apart from
// the solver's own. Not for those that may run others, which would count twice.
template <auto Callback>
inline constexpr auto kTimed = &TimedCallback<Callback>::Call;

}  // namespace ZELMOUNIT017
