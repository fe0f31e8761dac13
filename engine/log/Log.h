#pragma once
// The engine log. Everything the engine reports goes through one replaceable handler, which has a
// formatted entry (a level and a message) and an exception entry. The default handler writes
// levelled lines to stderr; the game installs its own logger on top.
#include <exception>
#include <string>
#include <string_view>

namespace engine {

class Object;

enum class LogType { Error, Assert, Warning, Log, Exception };

const char* LogTypeName(LogType type);

class LogHandler {
public:
    virtual ~LogHandler() = default;
    virtual void LogFormat(LogType type, const Object* context, std::string_view message) = 0;
    virtual void LogException(const std::exception_ptr& error, const Object* context) = 0;
};

// Writes "[Level] message" lines to stderr, exceptions as "[Exception] what()".
class StderrLogHandler : public LogHandler {
public:
    void LogFormat(LogType type, const Object* context, std::string_view message) override;
    void LogException(const std::exception_ptr& error, const Object* context) override;
};

// The handler in use; never null. Setting null restores the default.
LogHandler& GetLogHandler();
void SetLogHandler(LogHandler* handler);

// The text of an exception held in an exception_ptr ("unknown exception" for non-std ones).
std::string DescribeException(const std::exception_ptr& error);

namespace log {
void Info(std::string_view message, const Object* context = nullptr);
void Warning(std::string_view message, const Object* context = nullptr);
void Error(std::string_view message, const Object* context = nullptr);
void Exception(const std::exception_ptr& error, const Object* context = nullptr);
}  // namespace log

}  // namespace engine
