#pragma once
// Serves the engine's text entry in the browser (JavaScript in web_text_entry.js): an opened
// entry shows the page's prompt, whose answer arrives as typed text followed by the key
// "return"; copies and pastes go through the asynchronous clipboard where the browser allows it.

namespace korvane {

class Engine;

void ServeTextEntry(Engine& engine);  // after the frames of each animation frame

}  // namespace korvane
