#pragma once
// The game's logger. Every message gets its kind's prefix ("Log: ", "Warning: ", "Error: ",
// "Exception: "), goes to the engine log and then to the listeners of its kind, so that the
// on-screen console and the performance panel can show what was logged.
//
// LogHandler sits in front of the engine log's handler: it passes every entry on unchanged and
// also reports every logged exception, the engine's own included, to one callback.
#include <concepts>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/events/Event.h"
#include "engine/log/Log.h"
#include "lib/ExtensionMethods/Format.h"

class Debug {
public:
    Debug() = delete;

    // What LogException writes to the engine log: "Exception: " and the given exception's
    // message, with the given exception kept inside so that nothing of it is lost.
    class WrappedException : public std::exception {
    public:
        WrappedException(std::string message, std::exception_ptr inner)
            : _message(std::move(message)), _inner(std::move(inner)) {}
        const char* what() const noexcept override { return _message.c_str(); }
        const std::exception_ptr& Inner() const { return _inner; }

    private:
        std::string _message;
        std::exception_ptr _inner;
    };

    class LogHandler : public engine::LogHandler {
    public:
        // Remembers the handler in use as the one to pass entries on to; the creator installs
        // this one (engine::SetLogHandler). Destroying it while installed puts the previous one
        // back.
        explicit LogHandler(std::function<void(const std::string&)> onException);
        ~LogHandler() override;
        LogHandler(const LogHandler&) = delete;
        LogHandler& operator=(const LogHandler&) = delete;

        void LogFormat(engine::LogType type, const engine::Object* context, std::string_view message) override;
        void LogException(const std::exception_ptr& error, const engine::Object* context) override;

        // Receives the full text of every logged exception.
        static inline std::function<void(const std::string&)> OnException;

    private:
        engine::LogHandler* _defaultLog;
    };

    using TextHandler = engine::Delegate<const std::string&>;
    static inline engine::OwnedEvent<Debug, const std::string&> OnLog;
    static inline engine::OwnedEvent<Debug, const std::string&> OnError;
    static inline engine::OwnedEvent<Debug, const std::string&> OnWarning;
    static inline engine::OwnedEvent<Debug, const std::string&> OnException;

    // Any value with a text form: strings, numbers, bools, points.
    static void Log(const Tarvo::Utils::FormatArg& message);
    static void LogWarning(const Tarvo::Utils::FormatArg& message);
    static void LogError(const Tarvo::Utils::FormatArg& message);

    static void LogException(const std::exception_ptr& error);
    // An exception object of its own class (a failure described on the spot, or one caught by
    // its exact class). Caught by a base class reference, pass std::current_exception() instead,
    // or the copy would lose what the exception was.
    template <class E>
        requires std::derived_from<E, std::exception>
    static void LogException(const E& error) {
        static_assert(!std::is_same_v<E, std::exception>,
                      "a bare std::exception has no message: pass std::current_exception()");
        LogException(std::make_exception_ptr(error));
    }

    // Log(Format(format, args...)).
    template <class... A>
    static void LogFormat(std::string_view format, const A&... args) {
        Log(Tarvo::Utils::ExtensionMethods::Format(format, args...));
    }

    // The full text of an exception: its class and message, then " ---> " and the same for the
    // exception inside it, if any.
    static std::string Describe(const std::exception_ptr& error);
    // The message alone ("unknown exception" for one that is not a std::exception).
    static std::string MessageOf(const std::exception_ptr& error);
};
