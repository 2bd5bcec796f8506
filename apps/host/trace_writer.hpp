#pragma once

#include <ostream>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tilerise::host {

using TraceLine = nlohmann::ordered_json;

// Writes the script runner's JSON lines, one object a line, keys in the order given.
class TraceWriter {
  public:
    explicit TraceWriter(std::ostream& out) : out_(out) {}
    void Emit(const TraceLine& line);
    void Error(std::string_view text);
    void Flush() { out_.flush(); }

  private:
    std::ostream& out_;
};

// Numbers in the trace: floats keep their shortest decimal form (0.1f prints as
// 0.1, not 0.10000000149011612).
double TraceNumber(float value);

}  // namespace tilerise::host
