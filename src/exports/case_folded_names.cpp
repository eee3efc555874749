#include "exports/case_folded_names.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace kavronel::exports {
namespace {

constexpr std::size_t kBitsPerName = 8;  // one name in eight doubted where names differ
constexpr std::size_t kFewestBits = 64;
constexpr std::size_t kFewestSlots = 16;
constexpr std::size_t kFirstMerge = 1 << 14;

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

char Folded(char character) {
  return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a')
                                              : character;
}

// Eight bytes at once, A to Z made a to z: a byte's high bit, added to, shows where it lies.
std::uint64_t FoldedWord(std::uint64_t word) {
  const std::uint64_t low = word & ~kHighBits;
  const std::uint64_t fromA = low + kOnes * (0x80 - 'A');
  const std::uint64_t pastZ = low + kOnes * (0x80 - 'Z' - 1);
  const std::uint64_t upper = fromA & ~pastZ & ~word & kHighBits;
  return word | upper >> 2;  // 80h >> 2 is the 20h between the cases
}

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;

std::uint64_t Loaded(const char* at, std::size_t bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, bytes);
  return word;
}

template <typename T>
T* Zeroed(std::size_t count) {
  // calloc, not a vector: fresh zero pages that stay untouched until a name lands on them.
  auto* memory = static_cast<T*>(std::calloc(count, sizeof(T)));
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

}  // namespace

// A word at a time, its bits spread at the end so that both
// the top bits (the bitmap's) and the bottom ones (the exact table's) depend on every byte. The
// last word is the name's last eight bytes, overlapping the one before; a shorter name is read
// as two overlapping halves or, below four bytes, as its first, middle and last byte.
std::uint64_t FoldedHash(std::string_view name) {
  const char* const at = name.data();
  const std::size_t size = name.size();
  std::uint64_t hash = size * kMultiplier;
  std::uint64_t last = 0;
  if (size >= 8) {
    for (std::size_t word = 0; word + 8 < size; word += 8) {
      hash = std::rotl((hash ^ FoldedWord(Loaded(at + word, 8))) * kMultiplier, 27);
    }
    last = Loaded(at + size - 8, 8);
  } else if (size >= 4) {
    last = Loaded(at, 4) | Loaded(at + size - 4, 4) << 32;
  } else if (size != 0) {
    last = Loaded(at, 1) | Loaded(at + size / 2, 1) << 8 | Loaded(at + size - 1, 1) << 16;
  }
  hash = (hash ^ FoldedWord(last)) * kMultiplier;
  hash = (hash ^ hash >> 33) * 0xFF51AFD7ED558CCD;
  return hash ^ hash >> 33;
}

bool EqualIgnoringCase(std::string_view left, std::string_view right) {
  return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                    [](char a, char b) { return Folded(a) == Folded(b); });
}

bool LessIgnoringCase(std::string_view left, std::string_view right) {
  return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                      [](char a, char b) { return Folded(a) < Folded(b); });
}

CaseFoldedNames::CaseFoldedNames(std::size_t names) {
  const std::size_t bits = std::bit_ceil(std::max(kFewestBits, kBitsPerName * names));
  bits_.reset(Zeroed<std::uint64_t>(bits / 64));
  bitShift_ = 64 - std::countr_zero(bits);
  // Room for a doubt a name from the start, so that the list is never copied as it grows; only
  // the pages the doubts reach are ever touched, and many names on few bits (a table whose names
  // share one string) are kept to those bits by merging the list when it fills a part of it.
  doubts_.reserve(names);
  mergeAt_ = std::max(kFirstMerge, names / 8);
  names_ = names;
}

void CaseFoldedNames::MergeDoubts() {
  std::sort(doubts_.begin(), doubts_.end());
  doubts_.erase(std::unique(doubts_.begin(), doubts_.end()), doubts_.end());
  mergeAt_ = std::max(mergeAt_, 2 * doubts_.size());
}

void CaseFoldedNames::Prefetch(std::uint64_t bit) const { __builtin_prefetch(&bits_[bit / 64]); }

void CaseFoldedNames::Sift(std::string_view name) {
  const std::uint64_t bit = BitOf(FoldedHash(name));
  Prefetch(bit);
  batch_[batched_++] = bit;
  if (batched_ == kBatch) SiftBatch();
}

void CaseFoldedNames::SiftBatch() {
  for (std::size_t i = 0; i < batched_; ++i) {
    const std::uint64_t bit = batch_[i];
    std::uint64_t& word = bits_[bit / 64];
    const std::uint64_t mask = std::uint64_t{1} << bit % 64;
    if ((word & mask) != 0) {
      if (doubts_.size() == mergeAt_) MergeDoubts();
      doubts_.push_back(static_cast<std::uint32_t>(bit));
      ++doubtedNames_;
    }
    word |= mask;
  }
  batched_ = 0;
}

// Between the passes: whether two of the names sifted may be equal but for case; if so, the
// bitmap is left with the doubted bits only, and the exact table made.
bool CaseFoldedNames::Settle() {
  SiftBatch();
  if (doubts_.empty()) return false;
  std::memset(bits_.get(), 0, (std::size_t{1} << (64 - bitShift_)) / 8);
  for (const std::uint32_t bit : doubts_) bits_[bit / 64] |= std::uint64_t{1} << bit % 64;
  // Each doubt is a name with at least one before it on the same bit: at most twice as many
  // names, and no more than the table holds, go into the exact table, kept at most half full.
  const std::size_t slots =
      std::bit_ceil(std::max(kFewestSlots, 2 * std::min(names_, 2 * doubtedNames_)));
  std::vector<std::uint32_t>().swap(doubts_);
  slots_.reset(Zeroed<std::uint32_t>(slots));
  mask_ = slots - 1;
  return true;
}

void CaseFoldedNames::FindTwins(
    const ExportTable& table, const std::vector<bool>& taking,
    const std::function<void(std::uint32_t index, std::uint32_t first)>& twin) {
  if (!Settle()) return;
  struct Sifted {
    std::uint32_t index;
    std::string_view name;
    std::uint64_t hash;
  };
  // A doubted name waits a batch before it goes into the exact table, so that its slot, fetched
  // when its bit was tested, has come by then.
  std::array<Sifted, kBatch> batch;
  std::array<Sifted, kBatch> waiting;
  std::size_t waited = 0;
  const auto addWaiting = [&] {
    for (std::size_t i = 0; i < waited; ++i) {
      const Sifted& sifted = waiting[i];
      const std::uint32_t first = Add(table, sifted.index, sifted.name, sifted.hash);
      if (first != sifted.index) twin(sifted.index, first);
    }
    waited = 0;
  };
  for (std::size_t start = 0; start < taking.size();) {
    std::size_t count = 0;
    for (; count < kBatch && start < taking.size(); ++start) {
      if (!taking[start]) continue;
      const std::string_view name = table.NameOf(start);
      const std::uint64_t hash = FoldedHash(name);
      Prefetch(BitOf(hash));
      batch[count++] = {static_cast<std::uint32_t>(start), name, hash};
    }
    addWaiting();
    for (std::size_t i = 0; i < count; ++i) {
      if (!Doubted(batch[i].hash)) continue;
      __builtin_prefetch(&slots_[batch[i].hash & mask_]);
      waiting[waited++] = batch[i];
    }
  }
  addWaiting();
}

bool CaseFoldedNames::Doubted(std::uint64_t hash) const {
  const std::uint64_t bit = BitOf(hash);
  return (bits_[bit / 64] >> bit % 64 & 1) != 0;
}

std::uint32_t CaseFoldedNames::Add(const ExportTable& table, std::uint32_t index,
                                   std::string_view name, std::uint64_t hash) {
  std::size_t slot = hash & mask_;
  for (; slots_[slot] != 0; slot = (slot + 1) & mask_) {
    const std::uint32_t other = slots_[slot] - 1;
    if (EqualIgnoringCase(table.NameOf(other), name)) return other;
  }
  slots_[slot] = index + 1;
  return index;
}

}  // namespace kavronel::exports
