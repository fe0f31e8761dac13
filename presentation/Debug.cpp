/*
 * Adds the kind's prefix to each message, writes the result to the engine log and then raises the
 * matching event with the same text. An exception is wrapped first, keeping the original inside
 * for Describe to walk. A LogHandler, once installed, receives the engine's entries, gives its
 * callback the full text of exceptions and forwards everything to the handler it found at
 * construction.
 */
#include "presentation/Debug.h"

#include "engine/core/TypeName.h"

namespace {

std::string Prefixed(const char* prefix, const Tarvo::Utils::FormatArg& message) {
    return prefix + message.ToString();
}

// The wrapper LogException and the handler both write: the caller's exception stays inside.
std::exception_ptr Wrap(const std::exception_ptr& error) {
    return std::make_exception_ptr(Debug::WrappedException("Exception: " + Debug::MessageOf(error), error));
}

}  // namespace

void Debug::Log(const Tarvo::Utils::FormatArg& message) {
    const std::string text = Prefixed("Log: ", message);
    engine::log::Info(text);
    OnLog.Raise(text);
}

void Debug::LogWarning(const Tarvo::Utils::FormatArg& message) {
    const std::string text = Prefixed("Warning: ", message);
    engine::log::Warning(text);
    OnWarning.Raise(text);
}

void Debug::LogError(const Tarvo::Utils::FormatArg& message) {
    const std::string text = Prefixed("Error: ", message);
    engine::log::Error(text);
    OnError.Raise(text);
}

void Debug::LogException(const std::exception_ptr& error) {
    const std::exception_ptr wrapped = Wrap(error);
    engine::log::Exception(wrapped);
    OnException.Raise(MessageOf(wrapped));
}

std::string Debug::MessageOf(const std::exception_ptr& error) { return engine::DescribeException(error); }

std::string Debug::Describe(const std::exception_ptr& error) {
    // Rethrowing a null pointer is undefined, so it is answered here.
    if (!error) return "no exception";
    try {
        // The order of the catches matters: a wrapped or nested exception can also be a
        // std::exception, and that branch would drop the inner one. A wrapper around a
        // runtime_error "boom" gives the wrapper's class and "Exception: boom", then the arrow and
        // the inner class with "boom".
        std::rethrow_exception(error);
    } catch (const WrappedException& e) {
        std::string text = engine::TypeName(typeid(e)) + ": " + e.what();
        if (e.Inner()) text += " ---> " + Describe(e.Inner());
        return text;
    } catch (const std::nested_exception& n) {
        const auto* e = dynamic_cast<const std::exception*>(&n);
        std::string text = e ? engine::TypeName(typeid(*e)) + ": " + e->what() : "unknown exception";
        if (n.nested_ptr()) text += " ---> " + Describe(n.nested_ptr());
        return text;
    } catch (const std::exception& e) {
        return engine::TypeName(typeid(e)) + ": " + e.what();
    } catch (...) {
        return "unknown exception";
    }
}

Debug::LogHandler::LogHandler(std::function<void(const std::string&)> onException)
    : _defaultLog(&engine::GetLogHandler()) {
    OnException = std::move(onException);
}

Debug::LogHandler::~LogHandler() {
    // If another handler has been installed since, it stays in place.
    if (&engine::GetLogHandler() == this) engine::SetLogHandler(_defaultLog);
}

void Debug::LogHandler::LogFormat(engine::LogType type, const engine::Object* context,
                                  std::string_view message) {
    _defaultLog->LogFormat(type, context, message);
}

void Debug::LogHandler::LogException(const std::exception_ptr& error, const engine::Object* context) {
    if (OnException) {
        try {
            OnException(Describe(Wrap(error)));
        } catch (...) {
            // A failing listener must not swallow the entry: it still goes on below.
            _defaultLog->LogFormat(engine::LogType::Error, context,
                                   "Debug::LogHandler: the exception callback failed: " +
                                       MessageOf(std::current_exception()));
        }
    }
    // The original exception is forwarded; the wrapped one serves just the callback's text.
    _defaultLog->LogException(error, context);
}
