/*
 * Decides where a window's frame goes, by arithmetic on rectangles alone. PlaceOnScreen keeps the
 * frame when the work areas cover it, or, with several areas, when they cover its title bar;
 * otherwise it shifts the frame into the area it overlaps most. Covered works by subtraction:
 * AddOutside cuts one area after another out of the pieces that remain, and nothing may be left.
 */
#include "forms/Placement.h"

#include <algorithm>

namespace forms::backend {

namespace {

int Right(const Bounds& b) { return b.left + b.width; }
int Bottom(const Bounds& b) { return b.top + b.height; }

int OverlapArea(const Bounds& a, const Bounds& b) {
    const int width = std::min(Right(a), Right(b)) - std::max(a.left, b.left);
    const int height = std::min(Bottom(a), Bottom(b)) - std::max(a.top, b.top);
    // Both must be tested: two negative gaps would multiply to a positive area.
    return width > 0 && height > 0 ? width * height : 0;
}

// What of `piece` lies outside `area`: up to four rectangles, above, below, left and right of it.
void AddOutside(const Bounds& piece, const Bounds& area, std::vector<Bounds>& outside) {
    if (OverlapArea(piece, area) == 0) {
        outside.push_back(piece);
        return;
    }
    // The side pieces take just the rows shared with the area, so no pixel lands in two pieces. A
    // 100 by 100 piece at 0,0 less an area 60 wide and 200 high at 0,20 leaves 100 by 20 above and
    // 40 by 80 on the right.
    const int top = std::max(piece.top, area.top), bottom = std::min(Bottom(piece), Bottom(area));
    if (piece.top < area.top) outside.push_back({piece.left, piece.top, piece.width, area.top - piece.top});
    if (Bottom(piece) > Bottom(area)) outside.push_back({piece.left, Bottom(area), piece.width, Bottom(piece) - Bottom(area)});
    if (piece.left < area.left) outside.push_back({piece.left, top, area.left - piece.left, bottom - top});
    if (Right(piece) > Right(area)) outside.push_back({Right(area), top, Right(piece) - Right(area), bottom - top});
}

// Whether every pixel of `rect` lies on one work area or another.
bool Covered(const Bounds& rect, const std::vector<Bounds>& workAreas) {
    // What one area leaves is passed on to the next, so a frame that spans two adjoining monitors
    // counts as covered.
    std::vector<Bounds> uncovered{rect};
    for (const Bounds& area : workAreas) {
        std::vector<Bounds> rest;
        for (const Bounds& piece : uncovered) AddOutside(piece, area, rest);
        uncovered = std::move(rest);
    }
    return uncovered.empty();
}

}  // namespace

Bounds PlaceOnScreen(const Bounds& frame, int titleHeight, const std::vector<Bounds>& workAreas) {
    if (workAreas.empty() || Covered(frame, workAreas)) return frame;
    // At least one pixel high, since an empty bar overlaps nothing and could not count as covered.
    const Bounds titleBar{frame.left, frame.top, frame.width, std::max(titleHeight, 1)};
    if (workAreas.size() > 1 && Covered(titleBar, workAreas)) return frame;

    // max_element returns the first of equals, so a frame that overlaps no area goes to the first.
    const Bounds& area = *std::max_element(workAreas.begin(), workAreas.end(), [&](const Bounds& a, const Bounds& b) {
        return OverlapArea(frame, a) < OverlapArea(frame, b);
    });
    Bounds placed = frame;
    // The outer max wins when the frame is too wide. In an area from 0 to 1000, a frame at 900
    // moves to 700 if 300 wide, and to 0 if 1200 wide.
    placed.left = std::max(area.left, std::min(frame.left, Right(area) - frame.width));
    placed.top = std::max(area.top, std::min(frame.top, Bottom(area) - frame.height));
    return placed;
}

}  // namespace forms::backend
