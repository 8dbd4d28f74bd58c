/*
 * Builds IDL text by appending declarations to one string, with names, types and counts drawn from
 * a generator with a fixed seed. Each module builder starts a new TRandom and hands it by
 * reference to the helpers, so adding or removing a single draw changes the text that follows.
 * Interfaces after number 0 name the one before them as their base, so builders append them in
 * rising order from 0.
 */
#pragma once

// IDL modules of the classic reader's subset, generated for the benchmarks
// and for the test that both readers read them alike: deterministic, so every
// run reads the same text.

#include <cstdint>
#include <string>

namespace quorvan::bench {

// Deterministic choices, so every run parses the same files.
class TRandom {
 public:
  // A linear congruential step modulo 2^64. The result comes from the top 31 bits, because the low
  // bits of such a generator repeat after short periods. It lies in 0 to below - 1, and below must
  // not be 0.
  uint32_t Next(uint32_t below) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state_ >> 33) % below;
  }
  template <class T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Next(N)];
  }

 private:
  uint64_t state_ = 42;
};

const char* const kTypes[] = {"long", "short", "double", "string", "boolean", "TAmount", "TMoney", "Bank::TAmount"};
// "in" is listed three times so that Pick returns it for about three parameters in five.
const char* const kDirections[] = {"in", "in", "in", "out", "inout"};
const char* const kVerbs[] = {"Open", "Close", "Transfer", "Find", "Post", "Check", "Count", "Lock"};
const char* const kNouns[] = {"Account", "Balance", "Owner", "Entry", "Ledger", "Branch", "Rate", "Limit"};

// One operation line (or a property pair), with a line end of `eol`.
inline void AppendOperation(std::string& out, TRandom& random, int n, const char* eol, uint32_t minParams = 0) {
  // About one call in five writes a setter and getter pair instead; minParams has no effect on
  // those.
  if (random.Next(5) == 0) {
    const std::string noun = std::string(random.Pick(kNouns)) + std::to_string(n);
    const char* type = random.Pick(kTypes);
    out += std::string("    void set_") + noun + "(in " + type + " Value);" + eol;
    out += std::string("    ") + type + " get_" + noun + "();" + eol;
    return;
  }
  out += std::string("    ") + random.Pick(kTypes) + " " + random.Pick(kVerbs) + random.Pick(kNouns) +
         std::to_string(n) + "(";
  // Gives minParams to minParams + 4 parameters. The index added to each name keeps names distinct
  // within an operation.
  const uint32_t count = minParams + random.Next(5);
  for (uint32_t i = 0; i < count; ++i) {
    if (i) out += ", ";
    out += std::string(random.Pick(kDirections)) + " " + random.Pick(kTypes) + " " + random.Pick(kNouns) +
           std::to_string(i);
  }
  out += std::string(");") + eol;
}

inline void AppendTypes(std::string& out, TRandom& random, int n, const char* eol) {
  const std::string id = std::to_string(n);
  out += std::string("  // Types of group ") + id + eol;
  out += "  typedef long TAmount" + id + ";" + eol;
  out += "  typedef struct tagMoney" + id + " {" + eol;
  // The field count is drawn once, in the initialiser, and is 2 to 5.
  for (uint32_t i = 0, fields = 2 + random.Next(4); i < fields; ++i)
    out += std::string("    ") + random.Pick(kTypes) + " " + random.Pick(kNouns) + std::to_string(i) + ";" + eol;
  out += "  } TMoney" + id + ";" + eol;
  out += "  typedef enum tagKind" + id + " { ak" + id + "Checking = 0, ak" + id + "Savings = 1, ak" + id +
         "Loan = 2 } TKind" + id + ";" + eol;
  out += "  const long MaxCount" + id + " = " + std::to_string(random.Next(100000)) + ";" + eol;
}

inline void AppendInterface(std::string& out, TRandom& random, int n, int operations, const char* eol,
                     uint32_t minParams = 0) {
  const std::string name = "IAccount" + std::to_string(n);
  out += std::string(eol) + "  // " + name + ": one account of the ledger." + eol;
  out += "  interface " + name + " : " + (n ? "IAccount" + std::to_string(n - 1) : std::string("IUnknown")) + " {" +
         eol;
  for (int i = 0; i < operations; ++i) AppendOperation(out, random, i, eol, minParams);
  out += std::string("  };") + eol;
  // Adding n to a twelve-digit number keeps the last group at twelve digits: n = 7 gives
  // 100000000007.
  out += "  #pragma id " + name + " DCE:6f1c2a40-1b2c-4d5e-8f90-" + std::to_string(100000000000 + n) + ":1" + eol;
}

// A module of interfaces and types until the text reaches `size` bytes.
inline std::string MixedModule(size_t size, const char* eol = "\r\n") {
  TRandom random;
  std::string out = std::string("// Generated accounts module") + eol;
  out += std::string("module Bank {") + eol;
  out += std::string("  #pragma macro Unit BankIntf") + eol;
  // The size is checked only between rounds, so the text overshoots by up to one round plus the
  // closing line.
  for (int n = 0; out.size() < size; ++n) {
    if (n % 3 == 0) AppendTypes(out, random, n, eol);
    // Between 5 and 20 operations.
    AppendInterface(out, random, n, 5 + static_cast<int>(random.Next(16)), eol);
  }
  out += std::string("};") + eol;
  return out;
}

inline std::string OneInterface(int operations) {
  TRandom random;
  std::string out = "module Bank {\r\n";
  // The final 4 gives each ordinary operation 4 to 8 parameters.
  AppendInterface(out, random, 0, operations, "\r\n", 4);
  return out + "};\r\n";
}

inline std::string ManyInterfaces(int interfaces) {
  TRandom random;
  std::string out = "module Bank {\r\n";
  for (int n = 0; n < interfaces; ++n) AppendInterface(out, random, n, 2, "\r\n");
  return out + "};\r\n";
}

}  // namespace quorvan::bench
