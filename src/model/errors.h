#pragma once

// Errors that stop a command. Each carries the exact message the user sees;
// callers show what() as it stands.

#include <stdexcept>
#include <string>
#include <utility>

namespace quorvan {

// Where in a file an error arose, when it is known: a template's line and
// column. Line 0: nowhere in particular.
struct TErrorPlace {
  std::string File;
  int Line = 0;    // 1-based
  int Column = 0;  // 1-based; 0 when unknown
};

class EQuorvanError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // Set where the error is raised or on its way out, by whoever knows it;
  // what() stays the message alone.
  TErrorPlace Place;
};

// The error with its place, for "throw At(EMacroError(...), {file, line, column})".
template <class TError>
TError At(TError error, TErrorPlace place) {
  error.Place = std::move(place);
  return error;
}

// A file that cannot be opened, read or written.
class EInOutError : public EQuorvanError {
 public:
  using EQuorvanError::EQuorvanError;
};

// A broken template file or a failing macro expansion.
class EMacroError : public EQuorvanError {
 public:
  using EQuorvanError::EQuorvanError;
};

// A text that is not a valid whole number.
class EConvertError : public EQuorvanError {
 public:
  using EQuorvanError::EQuorvanError;
};

}  // namespace quorvan
