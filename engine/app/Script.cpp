/*
 * Reads a JSON timeline of touch, mouse and key events and queues those of a given frame into
 * Input. Load fetches the text and hands it to Parse, which checks every entry, fills events_ and
 * sorts it by frame. Apply's binary search and LastFrame both rely on that order, so Parse must
 * have returned true before they are used.
 */
#include "engine/app/Script.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/io/File.h"

namespace engine {

namespace {
// Far off any screen, yet well inside a float: positions stay finite through every ray.
constexpr double kMaxCoordinate = 1e6;
constexpr double kMaxFingerId = 1e6;
}  // namespace

bool InputScript::Load(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadFile(path, FilePurpose::Script, text, error)) return false;
    return Parse(text, path, error);
}

bool InputScript::Parse(const std::string& text, const std::string& source, std::string& error) {
    using nlohmann::json;
    // Cleared before anything is checked, so a failed parse drops the previous timeline too.
    // Entries read before the bad one stay behind unsorted.
    events_.clear();
    // The false turns exceptions off; bad text comes back as a discarded value instead.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = source + ": not valid JSON";
        return false;
    }
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
        error = source + ": expected an object with an \"events\" array";
        return false;
    }
    int index = 0;
    for (const json& e : doc["events"]) {
        std::string where = source + ": events[" + std::to_string(index++) + "]";
        if (!e.is_object()) {
            error = where + ": expected an object";
            return false;
        }
        // Every number is checked against its range as a double, before any conversion: a cast
        // of 1e30 to int, or of 1e300 to float, would be undefined or infinite.
        auto number = [&](const char* key, double& out, bool required, double lo, double hi, bool whole) -> bool {
            // A missing optional member leaves `out` alone, so the caller's 0 stands as its
            // default.
            if (!e.contains(key)) {
                if (required) error = where + ": member \"" + key + "\" is missing";
                return !required;
            }
            // A member of the wrong type becomes NaN and so fails the finite test below, sharing
            // the range message. With `whole` set, 3.0 passes and 2.5 does not.
            const double v = e[key].is_number() ? e[key].get<double>() : std::nan("");
            if (!std::isfinite(v) || v < lo || v > hi || (whole && v != std::floor(v))) {
                std::ostringstream range;
                range << where << ": member \"" << key << "\": expected a " << (whole ? "whole " : "")
                      << "number from " << lo << " to " << hi;
                error = range.str();
                return false;
            }
            out = v;
            return true;
        };
        ScriptEvent ev;
        double frame = 0, x = 0, y = 0, id = 0;
        // A key press is not anywhere on the screen.
        const bool key = e.contains("key");
        // Stops at the first failure, so the error names that member. A key event may omit x and
        // y, but if given they are still range-checked.
        if (!number("frame", frame, true, 1, 1e9, true) ||
            !number("x", x, !key, -kMaxCoordinate, kMaxCoordinate, false) ||
            !number("y", y, !key, -kMaxCoordinate, kMaxCoordinate, false))
            return false;
        ev.frame = static_cast<int>(frame);
        ev.position = {static_cast<float>(x), static_cast<float>(y)};
        // The first match decides: an entry with both "touch" and "mouse" is read as a touch.
        if (e.contains("touch")) {
            if (!number("id", id, false, 0, kMaxFingerId, true)) return false;
            ev.kind = ScriptEvent::Touch;
            ev.id = static_cast<int>(id);
            const json& p = e["touch"];
            // Calling get on a non-string would throw; the empty string instead matches no phase
            // and reaches the error below. Mouse and key names are read the same way.
            std::string phase = p.is_string() ? p.get<std::string>() : "";
            if (phase == "began") ev.phase = TouchPhase::Began;
            else if (phase == "moved") ev.phase = TouchPhase::Moved;
            else if (phase == "ended") ev.phase = TouchPhase::Ended;
            else if (phase == "canceled") ev.phase = TouchPhase::Canceled;
            else {
                error = where + ": member \"touch\": expected \"began\", \"moved\", \"ended\" or \"canceled\"";
                return false;
            }
        } else if (e.contains("mouse")) {
            if (!number("button", id, false, 0, 2, true)) return false;
            ev.id = static_cast<int>(id);
            const json& m = e["mouse"];
            std::string what = m.is_string() ? m.get<std::string>() : "";
            if (what == "down") ev.kind = ScriptEvent::MouseDown;
            else if (what == "up") ev.kind = ScriptEvent::MouseUp;
            else if (what == "move") ev.kind = ScriptEvent::MouseMove;
            else {
                error = where + ": member \"mouse\": expected \"down\", \"up\" or \"move\"";
                return false;
            }
        } else if (key) {
            ev.kind = ScriptEvent::KeyDown;
            const json& k = e["key"];
            const std::string name = k.is_string() ? k.get<std::string>() : "";
            // For keys, `id` carries the Key value as an int, which Apply casts back.
            if (name == "escape") ev.id = static_cast<int>(Key::Escape);
            else if (name == "m") ev.id = static_cast<int>(Key::M);
            else {
                error = where + ": member \"key\": expected \"escape\" or \"m\"";
                return false;
            }
        } else {
            error = where + ": expected a \"touch\", a \"mouse\" or a \"key\" member";
            return false;
        }
        events_.push_back(ev);
    }
    // Stable, so events of one frame keep their file order: a "began" and an "ended" both at frame
    // 10 are queued in that sequence.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

void InputScript::Apply(int frame) const {
    // Finds the first event not before `frame`. With events at 10, 12, 12 and 14, frame 12 queues
    // two and stops at 14; frame 11 lands on the first 12 and queues nothing. No position is kept
    // between calls, so frames may be skipped or repeated.
    auto it = std::lower_bound(events_.begin(), events_.end(), frame,
                               [](const ScriptEvent& e, int f) { return e.frame < f; });
    for (; it != events_.end() && it->frame == frame; ++it) {
        switch (it->kind) {
            case ScriptEvent::Touch: Input::QueueTouch(it->id, it->phase, it->position); break;
            case ScriptEvent::MouseDown: Input::QueueMouseButton(it->id, true, it->position); break;
            case ScriptEvent::MouseUp: Input::QueueMouseButton(it->id, false, it->position); break;
            case ScriptEvent::MouseMove: Input::QueueMouseMove(it->position); break;
            case ScriptEvent::KeyDown: Input::QueueKeyDown(static_cast<Key>(it->id)); break;
        }
    }
}

// The back is the latest only because Parse sorted the list. Parsed frames start at 1, so 0 can
// only mean an empty timeline.
int InputScript::LastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

}  // namespace engine
