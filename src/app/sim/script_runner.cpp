/*
 * Runs a scenario script against a game without a window, one line at a time, and prints the
 * answers as JSON lines. Run reads the lines and stops at the first that fails; Execute splits a
 * line, finds its command in a table, checks the number of arguments, builds the first scene if
 * the command needs one, and calls the command's function. Input commands queue an event and then
 * mostly run one frame, so the game has handled it before the next line is read. Each answer goes
 * out through Print.
 */
#include "app/sim/script_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <string>

#include "app/common/object_dump.h"
#include "app/common/scene_query.h"
#include "app/common/screenshot.h"
#include "app/sim/autoplay.h"
#include "app/sim/progress_commands.h"
#include "platform/behaviour.h"
#include "platform/class_info.h"
#include "platform/content_file.h"
#include "platform/game_object.h"
#include "platform/host/event_log.h"
#include "platform/key_focus.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/settings_store.h"
#include "platform/text_entry.h"
#include "platform/world.h"

namespace korvane {

// The arguments of a command: the line's words after the command's name.
struct ScriptRunner::Args {
  // Holds a reference to the line, so it is valid only while Execute runs that line. Indexes count
  // from the first word after the command's name, which may be one or two words long.
  const ScriptLine& line;
  size_t first;
  size_t size() const { return line.size() - first; }
  const std::string& operator[](size_t i) const { return line[first + i]; }
  std::string_view RawFrom(size_t i) const { return line.RawFrom(first + i); }
};

// One row of the table in Execute. The argument limits count words after the name, and both ends
// are allowed.
struct ScriptRunner::Command {
  std::string_view name;    // one or two words
  std::string_view params;  // shown in the usage message
  size_t minArgs, maxArgs;
  bool needsGame;  // the first scene is built before it runs
  void (*run)(ScriptRunner&, const Args&);
};

namespace {
// As an upper limit this lets a value contain blanks; such commands read it with RawFrom instead
// of word by word.
constexpr size_t kRestOfLine = std::numeric_limits<size_t>::max();
constexpr int kDefaultDragFrames = 10;

// Single-precision values print in their shortest form (0.3, not 0.30000001192092896).
nlohmann::json Tidy(nlohmann::json j) {
  // A float 0.3 arrives here as the double 0.30000001192092896. It survives the trip to float and
  // back, so it is written as the shortest float text, "0.3", and read again as the double nearest
  // to that. A value that needs double precision changes on the trip and is left as it is.
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // Written as a negated test so that NaN is caught too; what passes is small enough to convert
    // to float.
    if (!(std::abs(d) <= std::numeric_limits<float>::max())) return j;
    const float f = static_cast<float>(d);
    if (static_cast<double>(f) == d) {
      char buf[32];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
      double shortest = d;
      std::from_chars(buf, end, shortest);
      return shortest;
    }
  } else if (j.is_structured()) {
    // Arrays and objects are cleaned in depth, each element replaced by its tidied self.
    for (auto& v : j) v = Tidy(std::move(v));
  }
  return j;
}

const ClassInfo& FindClass(const std::string& name) {
  const ClassInfo* info = ClassInfo::Find(name);
  if (!info) throw ScriptError("no class named " + Quoted(name) + " is registered");
  return *info;
}

// "Menu.level" names a class-wide value.
const StaticInfo& FindStatic(const std::string& key) {
  const size_t dot = key.find('.');
  if (dot == std::string::npos)
    throw ScriptError("expected CLASS.FIELD (such as Menu.level), not " + Quoted(key));
  const ClassInfo& info = FindClass(key.substr(0, dot));
  const std::string field = key.substr(dot + 1);
  const StaticInfo* s = info.FindStatic(field);
  if (!s) {
    std::string known;
    // The names are gathered only for the message, so that a mistyped field shows what the class
    // does offer.
    for (const auto& st : info.statics()) known += (known.empty() ? "" : ", ") + st.name;
    throw ScriptError(info.name() + " has no class-wide value " + Quoted(field) +
                      (known.empty() ? " (it has none)" : " (it has: " + known + ")"));
  }
  return *s;
}

int SceneIndex(const SceneManager& scenes, const std::string& nameOrIndex) {
  // A word made of digits alone is a build index, so a scene whose name is all digits can be
  // reached only by its index. An empty word counts as a name.
  const bool digits =
      !nameOrIndex.empty() && std::all_of(nameOrIndex.begin(), nameOrIndex.end(),
                                          [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) {
    const int index = scenes.IndexOf(nameOrIndex);
    if (index < 0) throw ScriptError("no scene is named " + Quoted(nameOrIndex));
    return index;
  }
  const int index = ParseCount(nameOrIndex, "a scene's build index");
  if (!scenes.Has(index)) throw ScriptError("no scene has build index " + nameOrIndex);
  return index;
}

// Scripts neither see nor change objects that are already destroyed or that serve as templates.
bool InPlay(const GameObject& o) {
  return !o.destroyed() && !o.isTemplate();
}

nlohmann::json ParseJsonValue(std::string_view raw) {
  // Printed and compared recursively later, like a content table's values.
  if (const std::string deep = NestingError(raw); !deep.empty())
    throw ScriptError("the value " + deep);
  // With exceptions turned off, bad text yields a discarded value, which becomes a ScriptError
  // here. A JSON null is a proper value and passes.
  nlohmann::json value = nlohmann::json::parse(raw, nullptr, false);
  if (value.is_discarded()) throw ScriptError("the value " + std::string(raw) + " is not JSON");
  return value;
}
}  // namespace

ScriptRunner::ScriptRunner(HeadlessHost& host, std::ostream& out)
    : host_(host), engine_(host.engine()), out_(out) {}

void ScriptRunner::Execute(std::string_view text) {
  using Kind = PointerEvent::Kind;
  // The table is built once and shared by all runners, so its functions capture nothing and get
  // the runner as an argument.
  static const Command kCommands[] = {
      {"store set", "KEY VALUE", 2, 2, false,
       [](ScriptRunner& r, const Args& a) {
         r.engine_.store().SetInt(a[0], ParseInt(a[1], "the value"));
       }},
      {"store get", "KEY", 1, 1, false,
       [](ScriptRunner& r, const Args& a) {
         r.Print({{"key", a[0]}, {"value", r.engine_.store().GetInt(a[0])}});
       }},
      {"store erase", "", 0, 0, false,
       [](ScriptRunner& r, const Args&) { r.engine_.store().DeleteAll(); }},
      {"progress export", "", 0, 0, false,
       [](ScriptRunner& r, const Args&) { r.Print(ExportProgressCommand(r.engine_)); }},
      {"progress import", "CODE", 1, kRestOfLine, false,
       [](ScriptRunner& r, const Args& a) {
         // The code is taken as typed up to the end of the line, blanks included. There is an
         // answer only when the limits of play changed something.
         if (const nlohmann::json adjusted = ImportProgressCommand(r.engine_, a.RawFrom(0));
             !adjusted.is_null())
           r.Print(adjusted);
       }},
      {"progress restore", "", 0, 0, false,
       [](ScriptRunner& r, const Args&) { RestoreProgressCommand(r.engine_); }},
      {"progress erased", "", 0, 0, false,
       [](ScriptRunner& r, const Args&) { r.Print(ErasedProgressCommand(r.engine_)); }},
      {"text type", "TEXT", 1, 1, true,
       [](ScriptRunner& r, const Args& a) {
         // Typed text needs an open entry; without one the line fails before anything is queued or
         // a frame is run.
         if (!r.engine_.textEntry().open()) throw ScriptError("no text entry is open");
         r.engine_.textEntry().QueueTyped(a[0]);
         r.host_.RunFrames(1);
       }},
      {"text paste", "TEXT", 1, 1, true,
       [](ScriptRunner& r, const Args& a) {
         // The game must have asked first: TakePaste tells whether it did, and only then is the
         // text queued as the answer.
         if (!r.engine_.textEntry().TakePaste()) throw ScriptError("the game asked for no paste");
         r.engine_.textEntry().QueuePasted(a[0]);
         r.host_.RunFrames(1);
       }},
      {"text copied", "yes|no", 1, 1, true,
       [](ScriptRunner& r, const Args& a) {
         if (a[0] != "yes" && a[0] != "no")
           throw ScriptError("expected yes or no, not " + Quoted(a[0]));
         if (!r.engine_.textEntry().TakeCopy()) throw ScriptError("the game asked for no copy");
         r.engine_.textEntry().AnswerCopy(a[0] == "yes");
         r.host_.RunFrames(1);
       }},
      {"scene load", "NAME_OR_INDEX", 1, 1, false,
       [](ScriptRunner& r, const Args& a) { r.LoadScene(a[0]); }},
      {"frames", "N", 1, 1, true,
       [](ScriptRunner& r, const Args& a) {
         r.host_.RunFrames(ParseCount(a[0], "the number of frames"));
       }},
      {"seconds", "S", 1, 1, true,
       [](ScriptRunner& r, const Args& a) {
         // Sixty frames make a second and the product is rounded: 0.5 gives 30 frames, while 0.008
         // gives 0.48 and so none.
         const double frames = std::round(ParseSeconds(a[0], "the number of seconds") * 60);
         // The cap keeps the conversion to int in range at the very top of what ParseSeconds lets
         // through.
         r.host_.RunFrames(static_cast<int>(std::min(frames, 2147483647.0)));
       }},
      {"pointer down", "X Y", 2, 2, true,
       [](ScriptRunner& r, const Args& a) {
         r.Pointer(Kind::Down, {ParseFloat(a[0], "X"), ParseFloat(a[1], "Y")});
       }},
      {"pointer move", "X Y", 2, 2, true,
       [](ScriptRunner& r, const Args& a) {
         r.Pointer(Kind::Move, {ParseFloat(a[0], "X"), ParseFloat(a[1], "Y")});
       }},
      {"pointer up", "X Y", 2, 2, true,
       [](ScriptRunner& r, const Args& a) {
         r.Pointer(Kind::Up, {ParseFloat(a[0], "X"), ParseFloat(a[1], "Y")});
       }},
      {"drag", "X1 Y1 X2 Y2 [FRAMES]", 4, 5, true,
       [](ScriptRunner& r, const Args& a) { r.Drag(a); }},
      {"key", "NAME", 1, 1, true,
       [](ScriptRunner& r, const Args& a) {
         r.engine_.input().QueueKey(a[0]);
         r.host_.RunFrames(1);
       }},
      {"pad", "BUTTON", 1, 1, true,
       [](ScriptRunner& r, const Args& a) {
         // The button is translated to a key name and queued like the key command's, so both take
         // the same way through the game.
         const std::string_view key = KeyFocus::KeyOfPadButton(a[0]);
         if (key.empty())
           throw ScriptError(Quoted(a[0]) +
                             " is no gamepad button the game uses (a, b, start, dpup, dpdown, "
                             "dpleft, dpright, leftshoulder, rightshoulder)");
         r.engine_.input().QueueKey(std::string(key));
         r.host_.RunFrames(1);
       }},
      {"stick", "X Y", 2, 2, true,
       [](ScriptRunner& r, const Args& a) {
         const Vec2 at{ParseFloat(a[0], "X"), ParseFloat(a[1], "Y")};
         if (std::fabs(at.x) > 1 || std::fabs(at.y) > 1)
           throw ScriptError("each axis of the stick is from -1 to 1");
         // Unlike key and pad, this runs no frame; a later line has to, before the game can act on
         // the new position.
         r.engine_.input().SetStick(at);
       }},
      {"focus", "", 0, 0, true, [](ScriptRunner& r, const Args&) { r.Focus(); }},
      {"wheel", "DX DY", 2, 2, true,
       [](ScriptRunner& r, const Args& a) {
         r.engine_.input().QueueWheel({ParseFloat(a[0], "DX"), ParseFloat(a[1], "DY")});
         r.host_.RunFrames(1);
       }},
      {"call", "CLASS METHOD [INT] [on NAME]", 2, 5, true,
       [](ScriptRunner& r, const Args& a) { r.Call(a); }},
      {"place", "NAME X Y", 3, 3, true, [](ScriptRunner& r, const Args& a) { r.Place(a); }},
      {"static get", "CLASS.FIELD", 1, 1, false,
       [](ScriptRunner& r, const Args& a) {
         r.Print({{"key", a[0]}, {"value", FindStatic(a[0]).get()}});
       }},
      {"static set", "CLASS.FIELD VALUE", 2, kRestOfLine, false,
       [](ScriptRunner&, const Args& a) {
         const StaticInfo& s = FindStatic(a[0]);
         // The raw text is used because splitting takes the quotes away: a JSON string such as
         // "abc" has to reach the parser with them. A # outside quotes still ends the value.
         const std::string_view raw = a.RawFrom(1);
         if (!s.set(ParseJsonValue(raw)))
           throw ScriptError("the value " + std::string(raw) + " does not fit " + a[0] + " (now " +
                             s.get().dump() + ")");
       }},
      {"field set", "FILTER CLASS.FIELD VALUE", 3, kRestOfLine, true,
       [](ScriptRunner& r, const Args& a) { r.SetField(a); }},
      {"dump", "[FILTER]", 0, 1, true, [](ScriptRunner& r, const Args& a) { r.Dump(a); }},
      {"time", "", 0, 0, true,
       [](ScriptRunner& r, const Args&) {
         const GameTime& t = r.engine_.time();
         r.Print({{"frame", t.frame()}, {"gameTime", t.seconds()}, {"timeScale", t.timeScale}});
       }},
      {"events calls", "on|off", 1, 1, true,
       [](ScriptRunner& r, const Args& a) { r.RecordCalls(a[0]); }},
      {"events", "", 0, 0, true, [](ScriptRunner& r, const Args&) { r.Events(); }},
      {"screenshot", "PATH", 1, 1, true,
       [](ScriptRunner& r, const Args& a) { WriteScreenshot(r.engine_, a[0]); }},
      {"autoplay", "[SECONDS]", 0, 1, true,
       [](ScriptRunner& r, const Args& a) {
         // A fresh bot plays for each such line, for up to 600 seconds when no limit is given.
         r.Print(Autoplay(r.host_).Command(
             a.size() > 0 ? ParseSeconds(a[0], "the number of seconds") : 600));
       }},
  };

  const ScriptLine line(text);
  // Blank lines and lines with only a comment end here, before a scene is built or the store is
  // committed.
  if (line.size() == 0) return;
  const Command* command = nullptr;
  size_t nameWords = 0;
  std::string followers;  // second words of the commands that start with the first word
  for (const Command& c : kCommands) {
    const size_t space = c.name.find(' ');
    if (c.name.substr(0, space) != line[0]) continue;
    // A name of one word matches at once, whatever follows it. A two-word command that shares its
    // first word must therefore stand earlier in the table: with "events" above "events calls",
    // the line "events calls on" would be taken as "events" with two arguments too many.
    if (space == std::string_view::npos) {
      command = &c;
      nameWords = 1;
      break;
    }
    const std::string_view second = c.name.substr(space + 1);
    followers += (followers.empty() ? "" : ", ") + std::string(second);
    if (line.size() > 1 && line[1] == second) {
      command = &c;
      nameWords = 2;
      break;
    }
  }
  if (!command) {
    // No followers means that no command begins with this word. Otherwise the second word was
    // wrong or absent: "store" alone is answered with set, get, erase.
    if (followers.empty()) throw ScriptError("unknown command " + Quoted(line[0]));
    throw ScriptError(line[0] + " must be followed by one of: " + followers);
  }
  const Args args{line, nameWords};
  // The subtraction in size() cannot wrap, because a match has already shown that the line holds
  // all the words of the name.
  if (args.size() < command->minArgs || args.size() > command->maxArgs)
    throw ScriptError("usage: " + std::string(command->name) +
                      (command->params.empty() ? "" : " " + std::string(command->params)));
  // Comes after the argument check, so a misused command does not build a scene.
  if (command->needsGame) StartGame();
  command->run(*this, args);
  // Each line is one operation: what it changed in the store lasts together, at once.
  engine_.store().Commit();
}

namespace {

// The next line, without its end; a line past kMostLineBytes is cut one character after it,
// which is enough for ScriptLine to refuse it, so that a line of any length is read in bounded
// memory and time. False at the end of the script.
bool ReadLine(std::istream& in, std::string& line) {
  line.clear();
  // Reads from the stream's buffer directly, so the stream's own end and fail flags are not
  // updated; the end of input shows only in the return value.
  std::streambuf& bytes = *in.rdbuf();
  for (int c = bytes.sbumpc(); c != std::char_traits<char>::eof(); c = bytes.sbumpc()) {
    if (c == '\n') return true;
    line.push_back(static_cast<char>(c));
    if (line.size() > kMostLineBytes) return true;
  }
  // A last line without a line break still counts. An empty line in the middle returns true above,
  // so it does not end the script.
  return !line.empty();
}

}  // namespace

// Returns 0 when the whole script ran and 2 at the first line that throws. Lines are numbered from
// 1, blank ones and comments included, so the number in the message matches the script.
int ScriptRunner::Run(std::istream& script, std::ostream& errors) {
  std::string text;
  for (int number = 1; ReadLine(script, text); ++number) {
    try {
      Execute(text);
    } catch (const std::exception& e) {
      // Game code that throws (bad content, for one) stops the run at the line that got there.
      errors << number << ": " << e.what() << '\n';
      return 2;
    }
  }
  return 0;
}

void ScriptRunner::StartGame() {
  // A negative index means no scene has been built yet. Once one is there this does nothing, so a
  // script may pick its own first scene with scene load.
  if (engine_.scenes().currentIndex() >= 0) return;
  if (!engine_.scenes().Has(0)) throw ScriptError("no scene has build index 0 to start with");
  engine_.LoadSceneNow(0);
}

void ScriptRunner::LoadScene(const std::string& nameOrIndex) {
  // The scene is looked up before anything is loaded, so a wrong name leaves the current one
  // running.
  const int index = SceneIndex(engine_.scenes(), nameOrIndex);
  if (engine_.scenes().currentIndex() < 0) {
    engine_.LoadSceneNow(index);
    return;
  }
  // A load takes effect at the end of the frame, where the new scene is built and started.
  engine_.scenes().Load(index);
  host_.RunFrames(1);
}

void ScriptRunner::Pointer(PointerEvent::Kind kind, Vec2 at) {
  // One frame for each event keeps a press and its release from landing in the same frame.
  engine_.input().QueuePointer({kind, at});
  host_.RunFrames(1);
}

void ScriptRunner::Drag(const Args& a) {
  const Vec2 from{ParseFloat(a[0], "X1"), ParseFloat(a[1], "Y1")};
  const Vec2 to{ParseFloat(a[2], "X2"), ParseFloat(a[3], "Y2")};
  const int frames = a.size() > 4 ? ParseCount(a[4], "FRAMES") : kDefaultDragFrames;
  // Checked before the press, so a refused drag does not leave the pointer held down.
  if (frames == 0) throw ScriptError("FRAMES must be 1 or more");
  Pointer(PointerEvent::Kind::Down, from);
  for (int i = 1; i <= frames; ++i) {
    // With 10 frames from X 0 to X 100 the moves land on 10, 20 and so on to 100. Counting from 1
    // to the last frame puts the final move on the target before the release there; press and
    // release add a frame each, 12 in all.
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    Pointer(PointerEvent::Kind::Move, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
  }
  Pointer(PointerEvent::Kind::Up, to);
}

void ScriptRunner::Call(const Args& a) {
  const ClassInfo& info = FindClass(a[0]);
  const MethodInfo* method = info.FindMethod(a[1]);
  if (!method)
    throw ScriptError(info.name() + " has no method " + Quoted(a[1]) +
                      " registered for calls by name");
  // "on" counts only as the word before the last and after the method. "C M 5 on Boss" leaves
  // three words and "C M on Boss" two. In "C M on" there is no name to aim at, so "on" is taken as
  // the INT.
  const bool aimed = a.size() >= 4 && a[a.size() - 2] == "on";
  const size_t words = aimed ? a.size() - 2 : a.size();  // CLASS METHOD [INT]
  // Catches four or five words with no "on" in its place.
  if (words > 3) throw ScriptError("usage: call CLASS METHOD [INT] [on NAME]");
  const bool hasArg = words > 2;
  if (method->takesInt && !hasArg)
    throw ScriptError(info.name() + "." + method->name + " takes an INT argument");
  if (!method->takesInt && hasArg)
    throw ScriptError(info.name() + "." + method->name + " takes no argument");
  const int arg = hasArg ? ParseInt(a[2], "INT") : 0;
  Behaviour* b = aimed ? NamedBehaviour(a[a.size() - 1], info) : FirstActive(engine_.world(), info);
  if (!b) throw ScriptError("no active " + info.name() + " in the scene");
  // The listener hears of the call before it happens, with the argument 0 for a method that takes
  // none, and only once all checks have passed.
  if (onCall_) onCall_(info.name(), method->name, arg);
  method->call(*b, arg);
}

Behaviour* ScriptRunner::NamedBehaviour(const std::string& name, const ClassInfo& info) {
  const GameObject* o = FirstNamed(engine_.world(), name);
  if (!o) throw ScriptError("no object named " + Quoted(name) + " in the scene");
  // Only the one object found is tried; if it lacks the class the line fails, with no search for
  // another of that name.
  Behaviour* b = BehaviourOf(*o, info);
  if (!b) throw ScriptError(Quoted(name) + " has no " + info.name());
  return b;
}

void ScriptRunner::Place(const Args& a) {
  // Far past the field (about 20 units wide), and near enough that the drawing order the game
  // works out from a point's screen position fits an int at any screen size the runner takes.
  constexpr float kMost = 10000;
  const auto coordinate = [](const std::string& word, const char* what) {
    const float v = ParseFloat(word, what);
    if (std::abs(v) > kMost)
      throw ScriptError(std::string(what) + " must be from -10000 to 10000, not " + Quoted(word));
    return v;
  };
  GameObject* o = FirstNamed(engine_.world(), a[0]);
  if (!o) throw ScriptError("no object named " + Quoted(a[0]) + " in the scene");
  // Both coordinates are read before the object moves, so a bad Y leaves it where it was. Its
  // depth is kept.
  o->SetPosition({coordinate(a[1], "X"), coordinate(a[2], "Y"), o->position().z});
}

void ScriptRunner::RecordCalls(const std::string& onOff) {
  if (onOff != "on" && onOff != "off")
    throw ScriptError("events calls takes on or off, not " + Quoted(onOff));
  engine_.events().recordingCalls = onOff == "on";
}

void ScriptRunner::SetField(const Args& a) {
  const size_t dot = a[1].find('.');
  if (dot == std::string::npos)
    throw ScriptError("expected CLASS.FIELD (such as EnemyController.curretnHealth), not " +
                      Quoted(a[1]));
  const ClassInfo& info = FindClass(a[1].substr(0, dot));
  const std::string name = a[1].substr(dot + 1);
  const FieldInfo* field = info.FindField(name);
  if (!field) throw ScriptError(info.name() + " has no field " + Quoted(name) + " shown in dumps");
  const std::string_view raw = a.RawFrom(2);
  const nlohmann::json value = ParseJsonValue(raw);
  int changed = 0;
  for (GameObject* o : engine_.world().objects()) {
    if (!InPlay(*o) || !MatchesDumpFilter(*o, a[0])) continue;
    for (const auto& c : o->components()) {
      // The class must be exactly the one named; components of other classes on a matching object
      // are passed over.
      if (c->Class() != &info) continue;
      if (!field->Set(static_cast<Behaviour&>(*c), value))
        throw ScriptError("the value " + std::string(raw) + " does not fit " + a[1]);
      ++changed;
    }
  }
  // Matching nothing is an error, so a mistyped filter stops the script.
  if (changed == 0)
    throw ScriptError("no object matching " + Quoted(a[0]) + " has a " + info.name());
}

void ScriptRunner::Dump(const Args& a) {
  // One line for each object in play. A filter that fits none prints nothing and is no error,
  // unlike in SetField.
  for (const GameObject* o : engine_.world().objects())
    if (InPlay(*o) && (a.size() == 0 || MatchesDumpFilter(*o, a[0]))) Print(DumpObject(*o));
}

void ScriptRunner::Focus() {
  const KeyFocus* focus = nullptr;
  for (GameObject* o : engine_.world().objects())
    if (auto* f = o->GetComponent<KeyFocus>(); f && !o->destroyed()) focus = f;
  if (!focus) throw ScriptError("the scene has no key focus");
  const GameObject* on = focus->focused();
  const Vec2 at = focus->cursorPoint();
  Print({{"focused", on ? nlohmann::json(on->name) : nlohmann::json(nullptr)},
         {"showing", focus->showing()},
         {"cursor", {at.x, at.y}},
         {"grabbing", focus->grabbing()}});
}

void ScriptRunner::Events() {
  const auto& lines = Log::Lines();
  // logSeen_ and eventsSeen_ remember how far earlier calls got, so each call prints only what has
  // been added. With 5 lines seen and a cleared log that now holds 2, the count falls back to 0
  // and both are printed.
  const auto& recorded = engine_.events().events();
  // Someone cleared them since: everything there now is new.
  if (logSeen_ > lines.size()) logSeen_ = 0;
  if (eventsSeen_ > recorded.size()) eventsSeen_ = 0;
  // Log lines all come before the recorded events, so the output does not tell how the two were
  // interleaved.
  for (; logSeen_ < lines.size(); ++logSeen_) Print({{"event", "log"}, {"line", lines[logSeen_]}});
  for (; eventsSeen_ < recorded.size(); ++eventsSeen_) Print(recorded[eventsSeen_]);
}

void ScriptRunner::Print(const nlohmann::json& j) {
  // Each answer stays on one line. Bytes that are not valid UTF-8 are replaced, where the default
  // setting would throw, and the flush lets a program reading the output get each answer at once.
  out_ << Tidy(j).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n'
       << std::flush;
}

}  // namespace korvane
