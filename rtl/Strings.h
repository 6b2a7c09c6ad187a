#pragma once
// A list of text lines, the way controls expose their contents (a memo's lines). The
// abstract TStrings is what callers write against; TStringList keeps the lines in memory.

#include <vector>

#include "rtl/Text.h"

namespace rtl {

class TStrings {
public:
    virtual ~TStrings() = default;

    virtual void Clear() = 0;
    virtual void Add(const String& line) = 0;
    virtual int Count() const = 0;
    // The line at a 0-based index; std::out_of_range when there is no such line.
    virtual String Get(int index) const = 0;

protected:
    TStrings() = default;
    TStrings(const TStrings&) = default;
    TStrings& operator=(const TStrings&) = default;
};

class TStringList final : public TStrings {
public:
    TStringList() = default;
    TStringList(std::initializer_list<String> lines) : lines_(lines) {}

    void Clear() override { lines_.clear(); }
    void Add(const String& line) override { lines_.push_back(line); }
    int Count() const override { return static_cast<int>(lines_.size()); }
    String Get(int index) const override { return lines_.at(static_cast<size_t>(index)); }

    const std::vector<String>& Lines() const { return lines_; }

private:
    std::vector<String> lines_;
};

}  // namespace rtl
