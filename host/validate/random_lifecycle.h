// Many objects of one kind alive at once, made, closed and used in random
// order: the lifecycle mix that the audio and the editor checks share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "validate/check.h"
#include "validate/random.h"

namespace corvane::validate {

constexpr std::size_t kMostAlive = 64;

// `make(step)` returns a new rig, or null once it has failed the check;
// `use(rig, step)` returns false once it has. Rig::close() sends the close
// opcode, whose name `closeName` the failure gives.
template <class Rig, class Make, class Use>
void runRandomLifecycle(CheckContext& context, int64_t steps, const char* closeName, Make make,
                        Use use) {
    Random& random = context.random();
    std::vector<std::unique_ptr<Rig>> alive;
    for (int64_t step = 0; step < steps && !context.failed(); ++step) {
        const int64_t roll = random.between(0, 9);
        if ((roll < 4 && alive.size() < kMostAlive) || alive.empty()) {
            context.step("make", step);
            std::unique_ptr<Rig> rig = make(step);
            if (rig == nullptr) {
                return;
            }
            alive.push_back(std::move(rig));
        } else if (roll < 8) {
            const auto which = static_cast<std::size_t>(random.between(0, alive.size() - 1));
            context.step("close", step);
            if (alive[which]->close() != 1) {
                context.fail(std::string(closeName) + " did not return 1");
                return;
            }
            alive.erase(alive.begin() + static_cast<std::ptrdiff_t>(which));
        } else {
            Rig& rig = *alive[static_cast<std::size_t>(random.between(0, alive.size() - 1))];
            if (!use(rig, step)) {
                return;
            }
        }
        context.count();
    }
}

}  // namespace corvane::validate
