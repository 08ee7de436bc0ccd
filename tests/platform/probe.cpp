/*
 * Collects what happens in a test as lines of one shared journal, in the order it happens. The
 * lifecycle hooks go through one helper that writes the line first and then runs the test's own
 * action, so lines written by that action follow the hook's line. A probe gets its label and
 * actions before it is attached, because the hooks use both.
 */
#include "probe.h"

#include "platform/class_builder.h"
#include "platform/world.h"

std::vector<std::string>& Journal() {
  static std::vector<std::string> lines;
  return lines;
}

void Note(std::string line) {
  Journal().push_back(std::move(line));
}

KORVANE_DEFINE_CLASS(Probe) {
  KORVANE_METHOD(c, Tick);
  KORVANE_METHOD(c, Tock);
  KORVANE_METHOD(c, Ping);
  KORVANE_FIELD(c, label);
  KORVANE_FIELD(c, target);
}

namespace {
void Hook(Probe& p, const char* hook, const std::function<void(Probe&)>& action) {
  Note(p.label + "." + hook);
  if (action) action(p);
}
}  // namespace

void Probe::OnCreate() {
  Hook(*this, "create", onCreate);
}
void Probe::OnActivate() {
  Hook(*this, "activate", onActivate);
}
void Probe::OnStart() {
  Hook(*this, "start", onStart);
}
void Probe::OnDeactivate() {
  Hook(*this, "deactivate", onDeactivate);
}

void Probe::OnFrame() {
  // Quiet drops only the line; the test's frame action still runs.
  if (!quiet) Note(label + ".frame");
  if (onFrame) onFrame(*this);
}

void Probe::Tick() {
  // Recorded before the action, so onTick already finds its own frame here.
  tickFrames.push_back(korvane::Engine::Get().time().frame());
  Hook(*this, "Tick", onTick);
}

void Probe::Tock() {
  Note(label + ".Tock");
}
void Probe::Ping(int n) {
  Note(label + ".Ping " + std::to_string(n));
}

Probe* AddProbe(korvane::World& world, const std::string& name, korvane::GameObject* parent,
                const std::function<void(Probe&)>& setup) {
  // Set up before it is attached: during play, attaching runs its creation step at once.
  auto probe = std::make_unique<Probe>();
  probe->label = name;
  if (setup) setup(*probe);
  return static_cast<Probe*>(world.Create(name, parent)->AddComponent(std::move(probe)));
}
