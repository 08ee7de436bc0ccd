#pragma once
// Runs a scenario script against a headless host, one line at a time; the language is in
// docs/scenarios.md. Every query writes one JSON object per line to `out`.
//
// The first scene is built lazily: at the first command that needs the game running (anything
// but `store` and `static`), scene 0 is built, or the named scene when that command is a
// `scene load`. Settings and class-wide values set before it are what the scene is built from.
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/sim/script_line.h"
#include "backends/headless/headless_host.h"
#include "platform/behaviour.h"

namespace korvane {

class ScriptRunner {
 public:
  ScriptRunner(HeadlessHost& host, std::ostream& out);

  void Execute(std::string_view line);                  // throws ScriptError for a bad line
  int Run(std::istream& script, std::ostream& errors);  // 0, or 2 after "LINE: message"

  // Told of each `call` made (class, method, argument), for a replay recorder.
  using CallHook = std::function<void(const std::string&, const std::string&, int)>;
  void OnCall(CallHook hook) { onCall_ = std::move(hook); }

 private:
  struct Args;
  struct Command;

  void StartGame();
  void LoadScene(const std::string& nameOrIndex);
  void Pointer(PointerEvent::Kind kind, Vec2 at);
  void Drag(const Args& a);
  void Call(const Args& a);
  Behaviour* NamedBehaviour(const std::string& name, const ClassInfo& info);
  void Place(const Args& a);
  void RecordCalls(const std::string& onOff);
  void SetField(const Args& a);
  void Dump(const Args& a);
  void Focus();
  void Events();
  void Print(const nlohmann::json& j);

  HeadlessHost& host_;
  Engine& engine_;
  std::ostream& out_;
  size_t logSeen_ = 0;
  size_t eventsSeen_ = 0;
  CallHook onCall_;
};

}  // namespace korvane
