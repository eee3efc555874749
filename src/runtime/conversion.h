// What the run frame enters: the program's own logic, with its variables and its code base.
#pragma once

#include <cstdint>

namespace kavronel::runtime {

class Conversion {
 public:
  virtual ~Conversion() = default;

  // Every variable to its start value: empty texts, zero counts, cells holding the NUL byte.
  virtual void ClearVariables() = 0;
  // Runs the conversion; it ends by EndProgram or by a run-time error, never by returning.
  virtual void Enter() = 0;
  // The 16-bit code base that failure reports name for this run.
  virtual std::uint16_t CodeBase() const = 0;
};

}  // namespace kavronel::runtime
