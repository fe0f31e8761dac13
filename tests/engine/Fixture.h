#pragma once
// Shared helpers for engine tests: a fresh engine per test, frame stepping, and a log handler
// that records what was logged (the other test folders use the same recorder).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/log/Log.h"

namespace enginetest {

class RecordingLog : public engine::LogHandler {
public:
    std::vector<std::pair<engine::LogType, std::string>> entries;
    void LogFormat(engine::LogType t, const engine::Object*, std::string_view m) override {
        entries.emplace_back(t, std::string(m));
    }
    void LogException(const std::exception_ptr& e, const engine::Object*) override {
        entries.emplace_back(engine::LogType::Exception, engine::DescribeException(e));
    }
    int Count(engine::LogType t) const {
        int n = 0;
        for (auto& e : entries) n += e.first == t;
        return n;
    }
    int CountContaining(engine::LogType t, const std::string& part) const {
        int n = 0;
        for (auto& e : entries) n += e.first == t && e.second.find(part) != std::string::npos;
        return n;
    }
    // The messages of one kind.
    std::vector<std::string> Of(engine::LogType t) const {
        std::vector<std::string> out;
        for (auto& e : entries)
            if (e.first == t) out.push_back(e.second);
        return out;
    }
};
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetEngine();
        engine::SetLogHandler(&log);
    }
    void TearDown() override {
        engine::ResetEngine();
        engine::SetLogHandler(nullptr);
    }
    static void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine::FrameLoop::RunFrame(dt);
    }
    RecordingLog log;
};

}  // namespace enginetest
