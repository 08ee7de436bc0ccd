#pragma once
// Calls by name on an object rather than on one behaviour, as animation callbacks and tween
// completions make them: every behaviour of the object that registers the name is called.
// A call by name that reaches no method is reported in one place, so that the game's tests
// fail on it, and a built scene is checked for names its content gives that reach nothing.
#include <functional>
#include <string_view>

namespace korvane {

class GameObject;
class World;

// Calls `method` on each behaviour of `obj` that registers it, in component order; a call that
// switches the object on or off ends the round. An object that is off is called as it is, as
// timed calls are: an archer put back in its pool still puts away the arrow it fired. Returns
// how many behaviours were called.
int CallOnBehaviours(GameObject& obj, std::string_view method);

// Whether some behaviour of `obj` registers `method`.
bool AnyBehaviourRegisters(const GameObject& obj, std::string_view method);

// Writes `line` to the log and hands it to the handler, when one is set (none by default).
void ReportMissedCall(std::string_view line);
void SetMissedCallHandler(std::function<void(std::string_view)> handler);

// Throws ContentError for the first name a built scene's content calls that reaches no method:
// an animation event of a clip an animator's state plays (on the animator's object), or a
// button's binding (on its target).
void CheckCallsByName(const World& world);

}  // namespace korvane
