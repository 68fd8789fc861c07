// A map from non-negative indexes to pointers that keeps memory only for the sections holding
// stored indexes. The columns of the cell grid keep their per-row cell types in it.
#pragma once

#include <array>
#include <memory>
#include <vector>

enum TSPAQuantum { SPASmall, SPALarge };

class TSparsePointerArray {
public:
  explicit TSparsePointerArray(TSPAQuantum Quantum);

  // The pointer stored at Index, or nullptr.
  void *Get(int Index) const;
  // Stores Item at Index; the section is allocated on the first store into it.
  void Put(int Index, void *Item);
  // The highest index ever stored (lowered when the highest slot is cleared); -1 when empty.
  int HighBound() const { return FHighBound; }
  void Clear();

  // The directory's size; storing at an index beyond it raises EListError.
  static constexpr int MaxSections = 4096;

private:
  using TSection = std::vector<void *>;
  void LowerHighBound();

  int FShift;
  int FMask;
  std::vector<std::unique_ptr<TSection>> FSections;
  int FHighBound = -1;
  mutable int FCacheIndex = -1;
  mutable void *FCacheValue = nullptr;
};

class TSparseList {
public:
  explicit TSparseList(TSPAQuantum Quantum) : FList(Quantum) {}

  // The stored pointer or nullptr; a negative index raises EListError.
  void *Get(int Index) const;
  // Stores Item; storing nullptr into the highest slot lowers Count to the next stored index + 1.
  void Put(int Index, void *Item);
  int Count() const { return FList.HighBound() + 1; }
  void Clear() { FList.Clear(); }

private:
  TSparsePointerArray FList;
};
