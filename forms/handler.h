// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace forms {

// Binds a window's member function as an event handler, the way a layout names its handlers.
template <class Form, class... Args>
std::function<void(Args...)> Handler(Form* form, void (Form::*method)(Args...)) {
  return [form, method](Args... args) { (form->*method)(std::forward<Args>(args)...); };
}

}  // namespace forms
