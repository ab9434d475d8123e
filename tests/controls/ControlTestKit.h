// Small helpers of the condition-control tests: a plain form and controls placed on it.
#pragma once

#include <string>
#include <type_traits>

#include "platform/ui/Forms.h"

namespace kv::test {

// A plain form named name, owned by the application.
inline TForm* MakeForm(const std::string& name) {
    TForm* form = NewObject<TForm>(&Application(), true);
    form->SetName(name);
    return form;
}

// A control of class C owned by the form, named and placed on parent at the given bounds.
template <class C>
C* Place(TCustomForm& form, TWinControl& parent, const std::string& name, TRect bounds) {
    C* control = NewObject<C>(&form);
    control->SetName(name);
    control->SetParent(&parent);
    control->SetBoundsRect(bounds);
    return control;
}

}  // namespace kv::test
