#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "base/random.h"

// A random source that hands out scripted values and records every call, so a test
// can check both the values a model uses and the exact order of its draws.
class ScriptedRandom : public core::RandomSource {
public:
    struct Draw {
        int n;      // the range asked for; 0 marks a Randomize call
        int value;  // what was returned
    };

    // Queue a draw: the next Random(n) must ask for exactly this n.
    ScriptedRandom& then(int n, int value) {
        script_.push_back({n, value});
        return *this;
    }

    int Random(int n) override {
        if (script_.empty()) {
            ADD_FAILURE() << "unscripted draw Random(" << n << ")";
            calls_.push_back({n, 0});
            return 0;
        }
        Draw d = script_.front();
        script_.pop_front();
        EXPECT_EQ(d.n, n) << "draw #" << calls_.size() << " asked for a different range";
        calls_.push_back({n, d.value});
        return d.value;
    }

    void Randomize() override { calls_.push_back({0, 0}); }

    bool exhausted() const { return script_.empty(); }
    const std::vector<Draw>& calls() const { return calls_; }

    // The ranges asked for, in order ("R" for Randomize): "R 9999 2 11".
    std::string rangesAsked() const {
        std::string s;
        for (const Draw& d : calls_) {
            if (!s.empty()) s += ' ';
            s += d.n == 0 ? std::string("R") : std::to_string(d.n);
        }
        return s;
    }

private:
    std::deque<Draw> script_;
    std::vector<Draw> calls_;
};
