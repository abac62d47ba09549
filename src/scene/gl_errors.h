// Reading OpenGL's error flags.
#pragma once

#include <stdexcept>
#include <string>

namespace tessane {

// An OpenGL error raised by CheckGLError; what() is the error's text.
class TGLError : public std::runtime_error {
 public:
  TGLError(unsigned code, const std::string& text) : std::runtime_error(text), code_(code) {}
  unsigned Code() const { return code_; }

 private:
  unsigned code_;
};

// The text of an OpenGL error code ("invalid value", ...).
std::string GLErrorText(unsigned code);

// Reads errors until none is pending, at most 6 times.
void DrainGLErrors();

// When an error is pending: reads at most 6 more and throws TGLError for the first one.
void CheckGLError();

}  // namespace tessane
