// Making a curve or surface entity from a shape, and reading the shape of one kind back.
#pragma once

#include "corvane/call.h"
#include "corvane/convert.h"

namespace corvane {

// `Handle` is Curve or Surface; `make` reads the caller's form.
template <class Handle, class Make>
SLB_error CreateShape(SLB_tag* entity, const Make& make, const char* call = __builtin_FUNCTION()) {
  return Edit(
      [&](Editor& editor) {
        const Handle shape = make();
        Require(IsValid(shape));
        Answer(entity, editor.MakeGeometry(shape));
      },
      call);
}

// Fails for an entity of any other kind. The reference lasts until the entity is next written.
template <class Shape>
const Shape& ShapeAs(Tag entity) {
  const Shape* shape = nullptr;
  if constexpr (std::is_constructible_v<Curve, Shape>) {
    shape = ReadCurve(entity).As<Shape>();
  } else {
    shape = ReadSurface(entity).As<Shape>();
  }
  Require(shape != nullptr, SLB_ERROR_wrong_class_c);
  return *shape;
}

// `describe` turns the shape into the caller's form.
template <class Shape, class Form, class Describe>
SLB_error AskShape(Tag entity, Form* form, const Describe& describe,
                   const char* call = __builtin_FUNCTION()) {
  return Enquiry(
      [&] {
        const Shape& shape = ShapeAs<Shape>(entity);
        if (form) *form = describe(shape);
      },
      call);
}

}  // namespace corvane
