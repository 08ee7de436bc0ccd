#pragma once
// Calls by name on an object rather than on one behaviour, as animation callbacks and tween
// completions make them: every behaviour of the object that registers the name is called.
#include <string_view>

namespace korvane {

class GameObject;

// Calls `method` on each behaviour of `obj` that registers it, in component order; a call that
// switches the object off ends the round. Returns how many behaviours were called.
int CallOnBehaviours(GameObject& obj, std::string_view method);

}  // namespace korvane
