/*
 * Drives the static logger with a recording handler installed as the engine's log and recording
 * listeners bound to the logger's events. A message gets the prefix of its kind, goes to the
 * current engine handler as a line or an exception, and is raised with the same text on the event
 * of that kind. The later tests put a Debug::LogHandler between logger and recorder and compare
 * what its callback hears with what goes on. Events and callback are static and outlast a test, so
 * whatever is bound to them has to be undone before the test ends.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Fixture.h"
#include "engine/log/Log.h"
#include "presentation/Debug.h"

namespace {

using Texts = std::vector<std::string>;

// Keeps everything it is given, exceptions as they came.
class KeepingLog : public engine::LogHandler {
public:
    std::vector<std::pair<engine::LogType, std::string>> lines;
    std::vector<std::exception_ptr> exceptions;
    void LogFormat(engine::LogType t, const engine::Object*, std::string_view m) override {
        // The view need not outlive the call, so the text is copied into a string of its own.
        lines.emplace_back(t, std::string(m));
    }
    // Copying an exception_ptr shares the exception object, so a later comparison with == tells
    // the very exception from a copy or a wrapper.
    void LogException(const std::exception_ptr& e, const engine::Object*) override { exceptions.push_back(e); }
};

// Several listeners may write to one list through heard, which they do not own. The tag shows who
// heard a text, and the order in the list shows who heard it first.
struct Listener {
    Texts* heard;
    std::string tag;
    void Hear(const std::string& text) { heard->push_back(tag + text); }
};

class DebugTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetLogHandler(&engine_); }
    void TearDown() override {
        // The engine holds a plain pointer to engine_, which dies with the fixture, so it is taken
        // out first.
        engine::SetLogHandler(nullptr);
        // The events outlive the test. A listener left on one would point at a dead local and be
        // called by the next test that logs.
        for (auto* e : {&Debug::OnLog, &Debug::OnWarning, &Debug::OnError, &Debug::OnException})
            EXPECT_EQ(e->Count(), 0u);
    }
    void Listen(engine::EventSource<const std::string&>& e, Listener& l) { e += engine::Bind(&l, &Listener::Hear); }
    // The binding is built afresh from the same object and method, and that pair is what finds the
    // one to remove. The listener must therefore stay at its address between Listen and Unlisten.
    void Unlisten(engine::EventSource<const std::string&>& e, Listener& l) { e -= engine::Bind(&l, &Listener::Hear); }

    KeepingLog engine_;
};

TEST_F(DebugTest, EachKindHasItsPrefixLogTypeAndEvent) {
    struct Case {
        const char* kind;
        // The three loggers share this signature, so one table can drive them; 42 and a string
        // both convert to the argument type.
        void (*log)(const Tarvo::Utils::FormatArg&);
        engine::LogType type;
        const char* prefix;
        const char* listener;  // the one listener that must hear it
    };
    const std::vector<Case> cases = {
        {"Log", Debug::Log, engine::LogType::Log, "Log: ", "log|"},
        {"LogWarning", Debug::LogWarning, engine::LogType::Warning, "Warning: ", "warning|"},
        {"LogError", Debug::LogError, engine::LogType::Error, "Error: ", "error|"},
    };
    for (const Case& c : cases) {
        // engine_ serves the whole loop, and the size check below counts from zero for each kind.
        engine_.lines.clear();
        // Without listeners the line is only written.
        c.log(42);
        ASSERT_EQ(engine_.lines.size(), 1u) << c.kind;
        EXPECT_EQ(engine_.lines[0].first, c.type) << c.kind;
        EXPECT_EQ(engine_.lines[0].second, std::string(c.prefix) + "42") << c.kind;

        // With one listener per kind, only the matching one hears, with the very same text.
        Texts heard;
        Listener log{&heard, "log|"}, warning{&heard, "warning|"}, error{&heard, "error|"}, exception{&heard, "exception|"};
        Listen(Debug::OnLog, log);
        Listen(Debug::OnWarning, warning);
        Listen(Debug::OnError, error);
        Listen(Debug::OnException, exception);
        c.log(std::string("pair merged"));
        // Comparing the whole list also catches a wrong listener. For LogWarning it must be
        // exactly one entry, "warning|Warning: pair merged".
        EXPECT_EQ(heard, Texts{std::string(c.listener) + c.prefix + "pair merged"}) << c.kind;
        EXPECT_EQ(engine_.lines.back().second, std::string(c.prefix) + "pair merged") << c.kind;
        // These listeners live for one turn of the loop, so they are unbound before it ends.
        Unlisten(Debug::OnLog, log);
        Unlisten(Debug::OnWarning, warning);
        Unlisten(Debug::OnError, error);
        Unlisten(Debug::OnException, exception);
    }
}

TEST_F(DebugTest, LogFormatLogsTheFormattedText) {
    Texts heard;
    Listener l{&heard, ""};
    Listen(Debug::OnLog, l);
    Debug::LogFormat("{0} of {1} pairs merged", 3, 7);
    // Unbound before the first ASSERT, because a failing ASSERT returns from the test and would
    // leave the event bound to the dead local.
    Unlisten(Debug::OnLog, l);
    ASSERT_EQ(engine_.lines.size(), 1u);
    EXPECT_EQ(engine_.lines[0], std::make_pair(engine::LogType::Log, std::string("Log: 3 of 7 pairs merged")));
    EXPECT_EQ(heard, Texts{"Log: 3 of 7 pairs merged"});
}

TEST_F(DebugTest, LogExceptionWrapsTheExceptionAndKeepsItInside) {
    Texts heard;
    Listener l{&heard, ""};
    Listen(Debug::OnException, l);
    Debug::LogException(std::runtime_error("boom"));
    Unlisten(Debug::OnException, l);

    EXPECT_EQ(heard, Texts{"Exception: boom"});
    ASSERT_EQ(engine_.exceptions.size(), 1u);
    try {
        // Rethrowing is how the type behind an exception_ptr is found out. The catch-all below
        // turns any type but the wrapper into a failure.
        std::rethrow_exception(engine_.exceptions[0]);
    } catch (const Debug::WrappedException& e) {
        EXPECT_STREQ(e.what(), "Exception: boom");
        EXPECT_EQ(Debug::MessageOf(e.Inner()), "boom");
    } catch (...) {
        ADD_FAILURE() << "the engine log did not receive the wrapping exception";
    }
    // Describe walks from the wrapper inwards and writes type and message of both, joined by an
    // arrow.
    EXPECT_EQ(Debug::Describe(engine_.exceptions[0]),
              "Debug::WrappedException: Exception: boom ---> std::runtime_error: boom");
}

TEST_F(DebugTest, HandlerReportsEngineExceptionsAndPassesEverythingOnUnchanged) {
    Texts callback;
    {
        Debug::LogHandler handler([&](const std::string& text) { callback.push_back(text); });
        engine::SetLogHandler(&handler);

        const auto original = std::make_exception_ptr(std::out_of_range("cell (9, 9) is off the board"));
        engine::log::Exception(original);
        engine::log::Warning("slow frame");

        // Two entries were logged but the callback ran once: the warning passes through to engine_
        // without reaching it.
        ASSERT_EQ(callback.size(), 1u);
        EXPECT_EQ(callback[0],
                  "Debug::WrappedException: Exception: cell (9, 9) is off the board ---> std::out_of_range: "
                  "cell (9, 9) is off the board");
        ASSERT_EQ(engine_.exceptions.size(), 1u);
        EXPECT_EQ(engine_.exceptions[0], original);  // the very exception, not a copy or a wrapper
        ASSERT_EQ(engine_.lines.size(), 1u);
        EXPECT_EQ(engine_.lines[0], std::make_pair(engine::LogType::Warning, std::string("slow frame")));
    }
    // Gone, it leaves the handler it replaced in place.
    EXPECT_EQ(&engine::GetLogHandler(), &engine_);
    // This callback is static and is not tied to the handler's lifetime. Clearing it keeps a
    // lambda that refers to this test's locals from being called later.
    Debug::LogHandler::OnException = nullptr;
}

TEST_F(DebugTest, LoggerThroughTheHandlerCarriesThePrefixTwiceInTheCallbackOnly) {
    // Callback and event write to the same list, so the test also fixes their order: the engine
    // log is written first, then the event is raised.
    Texts heard;
    Debug::LogHandler handler([&](const std::string& text) { heard.push_back("callback|" + text); });
    engine::SetLogHandler(&handler);
    Listener l{&heard, "event|"};
    Listen(Debug::OnException, l);

    Debug::LogException(std::runtime_error("boom"));

    Unlisten(Debug::OnException, l);
    engine::SetLogHandler(&engine_);
    Debug::LogHandler::OnException = nullptr;
    ASSERT_EQ(heard.size(), 2u);
    // rfind with position 0 tests for a prefix. The logger's wrapper already reads "Exception:
    // boom", and the handler wraps that once more for its callback, hence the doubled word.
    EXPECT_EQ(heard[0].rfind("callback|Debug::WrappedException: Exception: Exception: boom ---> ", 0), 0u) << heard[0];
    EXPECT_NE(heard[0].find("std::runtime_error: boom"), std::string::npos) << heard[0];
    EXPECT_EQ(heard[1], "event|Exception: boom");
    ASSERT_EQ(engine_.exceptions.size(), 1u);
    EXPECT_EQ(Debug::MessageOf(engine_.exceptions[0]), "Exception: boom");  // the single wrapper goes on
}

TEST_F(DebugTest, FailingCallbackDoesNotSwallowTheEntry) {
    Debug::LogHandler handler([](const std::string&) { throw std::runtime_error("console gone"); });
    engine::SetLogHandler(&handler);
    // The callback throws while this is being handled. The exception must not escape from here and
    // the entry must still reach engine_.
    engine::log::Exception(std::make_exception_ptr(std::runtime_error("boom")));
    engine::SetLogHandler(&engine_);
    Debug::LogHandler::OnException = nullptr;
    ASSERT_EQ(engine_.exceptions.size(), 1u);
    EXPECT_EQ(Debug::MessageOf(engine_.exceptions[0]), "boom");
    ASSERT_EQ(engine_.lines.size(), 1u);
    // The callback's own failure is reported as an extra error line holding its message, next to
    // the entry and not in its place.
    EXPECT_EQ(engine_.lines[0].first, engine::LogType::Error);
    EXPECT_NE(engine_.lines[0].second.find("console gone"), std::string::npos);
}

}  // namespace
