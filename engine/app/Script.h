#pragma once
// A scripted input timeline for headless runs: touch and mouse events by frame, read from JSON:
//   {"events": [
//     {"frame": 10, "touch": "began", "id": 0, "x": 540, "y": 960},
//     {"frame": 12, "touch": "moved", "id": 0, "x": 600, "y": 960},
//     {"frame": 14, "touch": "ended", "id": 0, "x": 600, "y": 960},
//     {"frame": 20, "mouse": "down", "button": 0, "x": 100, "y": 200},
//     {"frame": 21, "mouse": "move", "x": 120, "y": 200},
//     {"frame": 22, "mouse": "up", "button": 0, "x": 120, "y": 200},
//     {"frame": 30, "key": "escape"},
//     {"frame": 31, "key": "m"}]}
// Positions are screen pixels from the bottom-left corner, from -1e6 to 1e6. Frames count from 1
// (to 1e9); finger ids are whole numbers from 0 to 1e6, buttons 0 (left), 1 (middle), 2 (right).
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

struct ScriptEvent {
    enum Kind { Touch, MouseDown, MouseUp, MouseMove, KeyDown } kind = Touch;
    int frame = 0;
    int id = 0;  // finger id or mouse button
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0, 0};
};

class InputScript {
public:
    // Reads a timeline; false with `error` naming the file and the event on bad input.
    bool Load(const std::string& path, std::string& error);
    bool Parse(const std::string& text, const std::string& source, std::string& error);
    // Queues the events of `frame` into the input state.
    void Apply(int frame) const;
    int LastFrame() const;
    const std::vector<ScriptEvent>& Events() const { return events_; }

private:
    std::vector<ScriptEvent> events_;
};

}  // namespace engine
