#pragma once
// The name of a method, for the calls that take one (Invoke, CancelInvoke, IsInvoking, a
// tween's completion): KORVANE_METHOD_NAME(GameManager::CoutDown) is "CoutDown", and a
// misspelt or renamed method does not compile. The method must still be in its class table
// (class_info.h) to be called; tests/scenes/code_calls_test.cpp checks that of the game's code.
#include <string_view>
#include <type_traits>

namespace korvane {

// What follows the last "::" of the qualified name.
template <class M>
requires std::is_member_function_pointer_v<M>
consteval std::string_view MethodNameOf(M /*method*/, std::string_view qualified) {
  const std::size_t colons = qualified.rfind("::");
  return colons == std::string_view::npos ? qualified : qualified.substr(colons + 2);
}

}  // namespace korvane

// &(Class::Method) would not form a pointer to the member, so the argument stands bare.
#define KORVANE_METHOD_NAME(Class_method) \
  ::korvane::MethodNameOf(&Class_method, #Class_method)  // NOLINT(bugprone-macro-parentheses)
