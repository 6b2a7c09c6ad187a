// Where a window's frame goes on the monitors' work areas: as asked while it can be reached,
// otherwise moved onto one, title bar first.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "forms/Placement.h"

namespace forms::backend {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of Bounds. It makes a failed comparison show sizes and positions.
inline void PrintTo(const Bounds& b, std::ostream* out) {
    *out << b.width << "x" << b.height << " at (" << b.left << ", " << b.top << ")";
}
}  // namespace forms::backend

namespace {

using forms::backend::Bounds;

TEST(PlacementTest, TheFrameStaysWhereItCanBeReached) {
    const std::vector<Bounds> laptop{{0, 0, 1366, 728}};                        // 1366x768 less a panel
    const std::vector<Bounds> small{{0, 0, 800, 600}};
    // The case that lists these two in reverse shows that list order, not position, picks the
    // fallback: the frame lands at left 1280.
    const std::vector<Bounds> side{{0, 0, 1280, 1024}, {1280, 0, 1280, 1024}};  // two alike
    // The second area ends at 600, so a frame at top 400 starts on both areas, while one at top
    // 700 lies below the second.
    const std::vector<Bounds> uneven{{0, 0, 1280, 1024}, {1280, 0, 1280, 600}};
    const struct {
        const char* what;
        std::vector<Bounds> workAreas;
        Bounds frame, placed;
    } cases[] = {
        {"fits", laptop, {283, 100, 800, 500}, {283, 100, 800, 500}},
        {"taller than the screen", laptop, {203, -4, 960, 776}, {203, 0, 960, 776}},
        {"larger both ways", small, {-85, -102, 970, 804}, {0, 0, 970, 804}},
        {"past the bottom right", laptop, {1000, 600, 500, 200}, {866, 528, 500, 200}},
        {"across two monitors", side, {1000, 300, 560, 400}, {1000, 300, 560, 400}},
        {"partly off, title bar on a monitor", uneven, {1000, 400, 560, 400}, {1000, 400, 560, 400}},
        {"title bar off, mostly on the first", uneven, {1000, 700, 560, 400}, {720, 624, 560, 400}},
        {"on no monitor", small, {3000, 3000, 100, 100}, {700, 500, 100, 100}},
        {"on no monitor, onto the first listed", {side[1], side[0]}, {-5000, 100, 100, 100}, {1280, 100, 100, 100}},
        {"no work area known", {}, {-50, -50, 100, 100}, {-50, -50, 100, 100}},
    };
    // A frame that fits is moved just far enough: in "past the bottom right", 1366 - 500 = 866 and
    // 728 - 200 = 528. One that is too large keeps its size and gets its top-left corner on the
    // area.
    for (const auto& c : cases) EXPECT_EQ(forms::backend::PlaceOnScreen(c.frame, 30, c.workAreas), c.placed) << c.what;
}

}  // namespace
