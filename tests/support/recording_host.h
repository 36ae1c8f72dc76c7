#pragma once
#include <string>
#include <vector>

#include "flight/flight_host.h"

// A flight host that writes every call down in order, one short line each:
// "interval 10", "enable", "stop", "move 960,540", "show 3_12". Work-area reads are
// counted, not logged, since they change nothing.
class RecordingHost : public core::FlightHost {
public:
    explicit RecordingHost(int width = 1920, int height = 1040) : area{width, height} {}

    void SetTimerInterval(int milliseconds) override {
        log_.push_back("interval " + std::to_string(milliseconds));
    }
    void SetTimerEnabled(bool enabled) override { log_.push_back(enabled ? "enable" : "stop"); }
    void MoveWindow(int left, int top) override {
        log_.push_back("move " + std::to_string(left) + "," + std::to_string(top));
    }
    void ShowFrame(const std::string& frameName) override { log_.push_back("show " + frameName); }
    core::WorkAreaSize WorkArea() override {
        ++workAreaReads;
        return area;
    }

    // The calls since the last take, oldest first; clears them.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log_);
        return out;
    }
    const std::vector<std::string>& log() const { return log_; }

    core::WorkAreaSize area;
    int workAreaReads = 0;

private:
    std::vector<std::string> log_;
};
