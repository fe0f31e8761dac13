/*
 * Carries a report from the log functions to the handler in use, which by default prints it as one
 * line on stderr. An exception takes its own entry of the handler; the default one turns it into
 * text with DescribeException and goes on through the same formatting as a message. The installed
 * handler is held by pointer and not owned, so it must stay alive until another one, or null, is
 * set.
 */
#include "engine/log/Log.h"

#include <cstdio>
#include <mutex>

#include "engine/core/Object.h"

namespace engine {

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

namespace {
StderrLogHandler& DefaultHandler() {
    // Made on first use, so code that logs during static initialisation already finds it.
    static StderrLogHandler handler;
    return handler;
}
LogHandler* g_handler = nullptr;
std::mutex g_stderrMutex;
}  // namespace

std::string DescribeException(const std::exception_ptr& error) {
    // Rethrowing an empty exception_ptr is undefined, so it is answered first.
    if (!error) return "no exception";
    try {
        // Throwing again is how the type and text inside an exception_ptr are reached.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

void StderrLogHandler::LogFormat(LogType type, const Object* context, std::string_view message) {
    std::lock_guard lock(g_stderrMutex);
    // A string_view need not end in a zero byte, so the formats below pass its length.
    if (context && !context->Name().empty())
        std::fprintf(stderr, "[%s] %.*s (%s)\n", LogTypeName(type), static_cast<int>(message.size()),
                     message.data(), context->Name().c_str());
    else
        std::fprintf(stderr, "[%s] %.*s\n", LogTypeName(type), static_cast<int>(message.size()),
                     message.data());
}

void StderrLogHandler::LogException(const std::exception_ptr& error, const Object* context) {
    LogFormat(LogType::Exception, context, DescribeException(error));
}

LogHandler& GetLogHandler() { return g_handler ? *g_handler : DefaultHandler(); }
void SetLogHandler(LogHandler* handler) { g_handler = handler; }

namespace log {
void Info(std::string_view m, const Object* c) { GetLogHandler().LogFormat(LogType::Log, c, m); }
void Warning(std::string_view m, const Object* c) {
    GetLogHandler().LogFormat(LogType::Warning, c, m);
}
void Error(std::string_view m, const Object* c) { GetLogHandler().LogFormat(LogType::Error, c, m); }
void Exception(const std::exception_ptr& e, const Object* c) { GetLogHandler().LogException(e, c); }
}  // namespace log

}  // namespace engine
