// Every float pitch in [-1, 0.9] at the usual sample rates, the fast increment
// against the platform's exp2 path: about two thousand million pitches per
// rate, too long for the suite (minutes under wine). Run by hand on each
// build; exits 1 on any disagreement.
#include <cstdio>
#include <initializer_list>

#include "support/pitch_sweep.h"

int main() {
    int status = 0;
    for (const float rate : {44100.0f, 48000.0f, 96000.0f}) {
        const float inverseRate = 1.0f / rate;
        const corvane::testing::PitchSweep sweep = corvane::testing::sweepPitches(inverseRate, 1);
        std::printf("%g Hz: %lld disagreements (first at pitch %.9g), %lld pitches left to exp2\n",
                    static_cast<double>(rate), static_cast<long long>(sweep.mismatches),
                    static_cast<double>(sweep.firstMismatch),
                    static_cast<long long>(sweep.leftToPlatform));
        status = sweep.mismatches == 0 ? status : 1;
    }
    return status;
}
