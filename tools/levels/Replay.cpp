/*
 * Plays drags on a level in the real engine, without a player, and reports whether the game called
 * a victory. A session resets the engine, builds the level scene and steps frames until the board
 * stands; cells are then turned into screen pixels, and each drag is fed in as touches, one frame
 * at a time. Every touch is also recorded with its frame number, so the run can be written out as
 * an input script. The engine is global state: one session runs at a time, and each ends by
 * tearing it down.
 */
#include "tools/levels/Replay.h"

#include <cmath>
#include <random>

#include "content/LevelScene.h"
#include "content/templates/BoardTemplates.h"
#include "core/Services/IGameService.h"
#include "core/Services/ServiceSlot.h"
#include "engine/app/FrameLoop.h"
#include "engine/app/Runner.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "gameplay/BlockBase.h"
#include "gameplay/GameSequence.h"
#include "presentation/InputService.h"

namespace levels {

using engine::Vec2;
using engine::Vec3;

namespace {

// A fixed step, so a run does not depend on how fast the machine is.
constexpr double FRAME_TIME = 1.0 / 60.0;

// Notes the victory the last merge calls for.
class VictoryNote : public engine::ComponentT<VictoryNote>, public IGameService {
public:
    int victories = 0;
    int32_t Level() const override { return 1; }
    void Init() override {}
    void DeInit() override {}
    void Victory() override { ++victories; }
    void Defeat() override {}

protected:
    // Takes the service slot as soon as it is created, so the game's victory call ends up in the
    // counter here.
    void OnCreate() override { ServiceSlot<IGameService>::Slot = this; }
};

struct Session {
    GameSequence* sequence = nullptr;
    VictoryNote* note = nullptr;
    int frame = 0;
    float scale = 1;
    GridPosition origin{0, 0};
    Vec3 originWorld{0, 0, 0};

    // The order matters: the reset comes first, as it would undo what follows, and the seed and
    // screen size are set before the scene is loaded.
    bool Start(const std::filesystem::path& file, const ReplaySettings& settings, std::string& error) {
        engine::ResetEngine();
        engine::Random::InitState(settings.seed);
        engine::Screen::SetSize(settings.width, settings.height);
        content::RegisterBoardTemplates();
        // The callback keeps a pointer to this session to hand back the note, so the session has
        // to stay where it is while the scene loads; the path is copied.
        engine::SceneManager::Get().SetBuildList({{"Level", [this, file](engine::Scene&) {
                                                       content::BuildLevelScene(file);
                                                       engine::SceneObject* services = engine::CreateObject("Services");
                                                       services->AddComponent<InputService>();
                                                       note = services->AddComponent<VictoryNote>();
                                                   }}});
        engine::SceneManager::Get().SetActiveScene(engine::SceneManager::Get().LoadScene(0));
        // The board is built by the level's start routine (a big one over frames), and its
        // blocks take one frame more.
        for (int i = 0; i < 120; ++i) {
            Step();
            sequence = GameSequence::Instance.Get();
            // Steps at least 22 frames even if the board is up sooner, and gives up after 120.
            if (sequence && sequence->BoardBuilt() && i > 20) break;
        }
        if (!sequence || !sequence->BoardBuilt() || sequence->Blocks().empty() || sequence->GridPositions().empty()) {
            error = file.filename().string() + ": the level built no board";
            return false;
        }
        scale = sequence->LevelScaleFactor;
        // Any cell with a known world position would do as the anchor; World works out the others
        // from it.
        origin = sequence->GridPositions().front();
        sequence->GetWorldPosition(origin, originWorld);
        return true;
    }
    void Step() {
        engine::FrameLoop::RunFrame(FRAME_TIME);
        ++frame;
    }
    // Rows grow downwards while world y grows upwards, hence the minus. With scale 0.5 and cell
    // (0, 0) at (-1, 2), cell (2, 3) lies at (0, 0.5).
    Vec2 World(Vec2 cell) const {
        return {originWorld.x + (cell.x - static_cast<float>(origin.x)) * scale,
                originWorld.y - (cell.y - static_cast<float>(origin.y)) * scale};
    }
    Vec2 Pixel(Vec2 cell) const { return PixelOfWorld(World(cell)); }
    static Vec2 PixelOfWorld(Vec2 world) {
        const Vec3 s = engine::Camera::Main()->WorldToScreenPoint(Vec3(world, 0));
        return {s.x, s.y};
    }
    // The note is null until the scene has been built.
    bool Won() const { return note && note->victories > 0; }
};

// Queues the touch for the engine and records the same touch. The caller passes the number of the
// frame about to run, as Step counts up only after the frame.
void Touch(ReplayResult& r, int frame, engine::TouchPhase phase, Vec2 pixel) {
    engine::Input::QueueTouch(0, phase, pixel);
    engine::ScriptEvent e;
    e.kind = engine::ScriptEvent::Touch;
    e.frame = frame;
    e.phase = phase;
    e.position = pixel;
    r.events.push_back(e);
}

// One drag, frame by frame; stops early once the level is won.
void Drag(Session& s, ReplayResult& r, Vec2 from, Vec2 to, const ReplaySettings& settings) {
    Touch(r, s.frame + 1, engine::TouchPhase::Began, from);
    s.Step();
    // With 10 drag frames the fifth touch is half way and the tenth exactly at the target. No
    // touch is sent during the hold, so the finger rests there before it lifts.
    for (int i = 1; i <= settings.dragFrames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(settings.dragFrames);
        Touch(r, s.frame + 1, engine::TouchPhase::Moved, from + (to - from) * t);
        s.Step();
    }
    for (int i = 0; i < settings.holdFrames; ++i) s.Step();
    Touch(r, s.frame + 1, engine::TouchPhase::Ended, to);
    s.Step();
    // Only this wait is cut short by a win; the press, the drag and the release are always played
    // in full.
    for (int i = 0; i < settings.settleFrames && !s.Won(); ++i) s.Step();
}

void TearDown() {
    engine::ResetEngine();
    // Level files read after this one need the block templates again.
    content::RegisterBoardTemplates();
}

// Leaves time for a victory that comes after the last drag. The counts must be read before
// TearDown, because the sequence belongs to the engine being reset.
ReplayResult Finish(Session& s, ReplayResult r, const ReplaySettings& settings) {
    for (int i = 0; i < settings.tailFrames && !s.Won(); ++i) s.Step();
    r.won = s.Won();
    r.merges = s.sequence->MergesCount();
    r.pairs = s.sequence->LinksCount();
    r.frames = s.frame;
    TearDown();
    return r;
}

// Starts the level in `s`; false (with `r.error` set and the engine torn down) when it cannot.
bool Begin(Session& s, ReplayResult& r, const std::filesystem::path& levelFile, const ReplaySettings& settings) {
    if (!s.Start(levelFile, settings, r.error)) {
        TearDown();
        return false;
    }
    r.built = true;
    // The next frame to run, and so the earliest one a recorded touch can carry.
    r.readyFrame = s.frame + 1;
    return true;
}

}  // namespace

ReplayResult Replay(const std::filesystem::path& levelFile, const std::vector<Move>& moves,
                    const ReplaySettings& settings) {
    ReplayResult r;
    Session s;
    if (!Begin(s, r, levelFile, settings)) return r;
    for (const Move& m : moves) {
        if (s.Won()) break;
        // Pixels are worked out anew for each move, with the camera as it stands then.
        Drag(s, r, s.Pixel({static_cast<float>(m.Press.x), static_cast<float>(m.Press.y)}), s.Pixel(m.Release),
             settings);
    }
    return Finish(s, std::move(r), settings);
}

// `rng` drives only the choice of drags, while the engine's own randomness comes from
// settings.seed, so the two can be varied separately.
ReplayResult RandomPlay(const std::filesystem::path& levelFile, int drags, uint32_t rng,
                        const ReplaySettings& settings) {
    ReplayResult r;
    Session s;
    if (!Begin(s, r, levelFile, settings)) return r;
    std::mt19937 random(rng);
    // The board's area in cells, one cell beyond on every side.
    int maxX = 0, maxY = 0;
    for (const GridPosition& g : s.sequence->GridPositions()) {
        maxX = std::max(maxX, g.x);
        maxY = std::max(maxY, g.y);
    }
    for (int d = 0; d < drags && !s.Won(); ++d) {
        std::vector<Vec2> shown;
        for (const auto& ref : s.sequence->Blocks()) {
            const BlockBase* b = ref.Get();
            // Blocks that are gone, inactive or without a collider are passed over, and the list
            // is rebuilt for every drag because merges change it.
            if (b && b->Object().IsActiveInHierarchy() && b->Collider3D) shown.push_back(b->Position());
        }
        if (shown.empty()) break;
        const Vec2 from = shown[std::uniform_int_distribution<size_t>(0, shown.size() - 1)(random)];
        std::uniform_real_distribution<float> x(-1.0f, static_cast<float>(maxX) + 1.0f);
        std::uniform_real_distribution<float> y(-1.0f, static_cast<float>(maxY) + 1.0f);
        // The start is already a world position and skips the cell conversion. The braces make x
        // be drawn before y, which keeps the sequence the same for a given `rng`.
        Drag(s, r, Session::PixelOfWorld(from), s.Pixel({x(random), y(random)}), settings);
    }
    return Finish(s, std::move(r), settings);
}

// `shift` moves all frame numbers alike: with -5, a touch recorded at frame 30 is written as 25.
// Without events the list is empty but still valid JSON.
std::string ScriptJson(const std::vector<engine::ScriptEvent>& events, int shift) {
    std::string out = "{\"events\": [\n";
    char buf[160];
    for (size_t i = 0; i < events.size(); ++i) {
        const auto& e = events[i];
        const char* phase = e.phase == engine::TouchPhase::Began   ? "began"
                            : e.phase == engine::TouchPhase::Ended ? "ended"
                                                                   : "moved";
        // JSON allows no comma after the last entry, so that one gets an empty string instead.
        std::snprintf(buf, sizeof buf, "  {\"frame\": %d, \"touch\": \"%s\", \"id\": 0, \"x\": %.1f, \"y\": %.1f}%s\n",
                      e.frame + shift, phase, e.position.x, e.position.y, i + 1 < events.size() ? "," : "");
        out += buf;
    }
    out += "]}\n";
    return out;
}

}  // namespace levels
