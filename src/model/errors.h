#pragma once

// Errors that stop a command. Each carries the exact message the user sees;
// callers show what() as it stands.

#include <stdexcept>
#include <string>

namespace quorvan {

class EQuorvanError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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
