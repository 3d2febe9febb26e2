/*
 * Turns a table of classes into bitsets of choices that a schedule search can narrow, and decides
 * whether compatible schedules exist at all. Build lists the choices, resolves links, joins
 * classes that may clash as neighbours, removes choices without a partner and last prepares clash
 * rows or, where those would cost too much, summaries by day mask; the queries rely on that order.
 * Narrowing writes a reduced copy of another class's set, so the pruned domains stay as Build left
 * them. The existence check splits the classes that matter into independent groups and searches
 * each depth first. A shared work counter paces the stop check and ends the budgets.
 */
#include "search/SearchSpace.h"

#include <algorithm>
#include <array>
#include <bit>
#include <deque>
#include <unordered_map>

#include "search/OccupancyGrid.h"
#include "search/Overload.h"

namespace {

// Stands in the section field of the choice that takes no section; other choices hold their
// section's index there.
constexpr std::uint16_t NoChoiceSection = 0xFFFF;
// Clash tests between two looks at the stop check.
constexpr std::uint64_t WorkPerPoll = 1u << 16;
// Pruning before the walk stops after this many clash tests; the walk then
// starts from what is left (still correct, only less narrowed).
constexpr std::uint64_t MaxPruneWork = 200'000'000;
// Clash tests the clash rows may cost to build.
constexpr std::uint64_t MaxRowTests = 20'000'000;

// A class is narrowed through the summary of its sections (when it has no
// clash rows) from so many choices on, and with at most one day mask in
// the summary per so many choices.
constexpr std::size_t MinCliqueChoices = 128;
// With 128 choices up to 8 masks pass (8 * 16 = 128); with a ninth, BuildCliques drops the summary
// of that class.
constexpr std::size_t MinCliqueChoicesPerMask = 16;

constexpr DaySet AllDays = DaysUpTo(GridDays - 1);

// Day bits outside the grid are dropped, and a range that ends before it starts is cut to its
// first minute, so Last is never below First.
MeetingSpan SpanOfRange(DaySet days, MinuteRange range) {
  return {static_cast<DaySet>(days & AllDays), static_cast<std::int16_t>(range.First),
          static_cast<std::int16_t>(std::max(range.First, range.Last))};
}

// Both ends belong to the span: 540 to 599 and 600 to 659 on a shared day do not clash, while 540
// to 600 and 600 to 659 do.
bool SpansClash(const MeetingSpan& a, const MeetingSpan& b) {
  return (a.Days & b.Days) != 0 && a.First <= b.Last && b.First <= a.Last;
}

}  // namespace

bool MoreMeetingsClash(const Choice& a, std::span<const MeetingSpan> aMore, const Choice& b,
                       std::span<const MeetingSpan> bMore) {
  // The flag skips the remaining comparisons once a clash is found, since returning from the
  // callback ends only that one call.
  bool clash = false;
  ForEachMeeting(a, aMore, [&](const MeetingSpan& x) {
    if (!clash) ForEachMeeting(b, bMore, [&](const MeetingSpan& y) { clash = clash || SpansClash(x, y); });
  });
  return clash;
}

MeetingSpan SpanOf(const MeetingRecord& meeting) { return SpanOfRange(meeting.Days, MeetingMinutes(meeting)); }

// The section's own choice must already be at the back of choices. Entry i of at_ is where the
// further meetings of choice i begin and entry i + 1 where they end: if the third choice is the
// first with further meetings and has two, at_ becomes 0, 0, 0, 2, and choice 2 owns spans 0 and
// 1.
void MeetingLists::AppendMore(std::vector<Choice>& choices, const SectionRecord& section) {
  // The first choice with further meetings: every earlier one has none.
  if (at_.empty()) at_.assign(choices.size(), 0);
  for (const MeetingRecord& m : section.MoreMeetings) spans_.push_back(SpanOf(m));
  at_.push_back(static_cast<std::uint32_t>(spans_.size()));
  choices.back().More = 1;
}

// Turns both sections into choices of one throwaway list and runs the choice test on them, so the
// answer follows the same form of meetings that the search works on.
bool SectionsClash(const SectionRecord& a, const SectionRecord& b) {
  std::vector<Choice> choices;
  MeetingLists more;
  more.Append(choices, a, 0);
  more.Append(choices, b, 1);
  return ChoicesClash(choices[0], more.Of(0), choices[1], more.Of(1));
}

// Keeps for each day mask the earliest end and the latest start among the live choices, looking at
// first meetings only. That is enough for one span s on shared days: some choice fits exactly if
// one ends before s starts or one starts after s ends. With choices at 540 to 599 and 780 to 839,
// the mask holds 599 and 780; 600 to 700 fits, 500 to 800 does not.
void ChoiceSummary::Build(std::span<const Choice> choices, const DomainWord* live) {
  masks_.clear();
  std::array<int, 128> at;
  at.fill(-1);
  for (std::size_t w = 0; w * DomainWordBits < choices.size(); ++w) {
    // Clearing the lowest set bit each round visits only the live choices; the same loop form is
    // used on domains throughout.
    for (DomainWord bits = live[w]; bits != 0; bits &= bits - 1) {
      const std::size_t i = w * DomainWordBits + static_cast<std::size_t>(std::countr_zero(bits));
      if (i >= choices.size()) break;
      const Choice& c = choices[i];
      int& slot = at[c.Days & 0x7F];
      if (slot < 0) {
        slot = static_cast<int>(masks_.size());
        masks_.push_back({c.Days, c.Last, c.First});
      } else {
        Mask& m = masks_[static_cast<std::size_t>(slot)];
        m.MinLast = std::min(m.MinLast, c.Last);
        m.MaxFirst = std::max(m.MaxFirst, c.First);
      }
    }
  }
}

// False is proof that no partner exists, true is not, because each meeting may be satisfied by a
// different choice of the mask. With choices at 540 to 599 and 780 to 839, meetings at 550 to 700
// and 790 to 800 both pass, though each choice clashes with one of them.
bool ChoiceSummary::HasPartnerOfSeveral(const Choice& c, std::span<const MeetingSpan> more) const {
  return std::any_of(masks_.begin(), masks_.end(), [&](const Mask& m) {
    bool fits = true;
    ForEachMeeting(c, more, [&](const MeetingSpan& s) {
      fits = fits && ((m.Days & s.Days) == 0 || m.MinLast < s.First || m.MaxFirst > s.Last);
    });
    return fits;
  });
}

// An empty text means the table may be searched. The extra choice of taking no section is not
// counted.
std::string SearchSpace::RefusalOf(const ClassTable& table) {
  std::size_t sections = 0;
  for (int k = 1; k <= table.ClassCount(); ++k) sections += table.Class(k).Sections.size();
  if (sections <= MaxTotalSections) return {};
  return "This class set is too large to search: " + std::to_string(sections) + " sections (at most " +
         std::to_string(MaxTotalSections) + ").";
}

// Each step needs the ones before: links need the sizes of all choice lists, neighbours need the
// links, and pruning needs the neighbours. TooLarge is returned before any list is built, and
// Stopped means that the stop check ended pruning or the building of rows.
SearchSpace::Status SearchSpace::Build(const ClassTable& table, const StopCheck& stop) {
  const int n = table.ClassCount();
  refusal_ = RefusalOf(table);
  overloaded_.reset();
  if (!refusal_.empty()) return Status::TooLarge;

  hasMore_ = false;
  bool anyLinks = false;
  choices_.assign(static_cast<std::size_t>(n), {});
  more_.assign(static_cast<std::size_t>(n), {});
  domain_.assign(static_cast<std::size_t>(n), {});
  live_.assign(static_cast<std::size_t>(n), 0);
  // Per class and day, the span from the earliest start to the latest end:
  // two classes whose spans never meet on a day cannot clash.
  std::vector<std::array<std::pair<int, int>, GridDays>> spans(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    const ClassRecord& cls = table.Class(k + 1);
    auto& list = choices_[static_cast<std::size_t>(k)];
    list.reserve(cls.Sections.size() + 1);
    for (std::size_t s = 0; s < cls.Sections.size(); ++s) {
      const SectionRecord& section = cls.Sections[s];
      // Choices follow the order of the sections, so a section's index is also its choice's index.
      // BuildLinks relies on this, and the choice of taking none must therefore come last.
      more_[static_cast<std::size_t>(k)].Append(list, section, static_cast<std::uint16_t>(s));
      anyLinks = anyLinks || !section.Links.empty();
    }
    // An optional class is left out after its sections; a class without
    // sections has the one choice of taking none.
    if (cls.Sections.empty() || cls.Optional == 1) list.push_back(Choice{NoChoiceSection, 0, 0, 0});
    auto& dom = domain_[static_cast<std::size_t>(k)];
    dom.assign(Words(k), 0);
    for (std::size_t i = 0; i < list.size(); ++i) dom[i / DomainWordBits] |= DomainWord{1} << (i % DomainWordBits);
    live_[static_cast<std::size_t>(k)] = list.size();
    auto& span = spans[static_cast<std::size_t>(k)];
    // A last minute of -1 marks a day without meetings; the neighbour test below checks for it.
    span.fill({GridMinutes, -1});
    const auto widen = [&](const MeetingSpan& m) {
      for (int d = 0; d < GridDays; ++d)
        if ((m.Days >> d) & 1) {
          span[static_cast<std::size_t>(d)].first = std::min<int>(span[static_cast<std::size_t>(d)].first, m.First);
          span[static_cast<std::size_t>(d)].second = std::max<int>(span[static_cast<std::size_t>(d)].second, m.Last);
        }
    };
    // The choice of taking none has no days and so widens nothing.
    for (const Choice& c : list) widen({c.Days, c.First, c.Last});
    if (!more_[static_cast<std::size_t>(k)].Empty()) {
      hasMore_ = true;
      for (std::size_t i = 0; i < list.size(); ++i)
        for (const MeetingSpan& m : MoreMeetings(k, i)) widen(m);
    }
  }
  BuildLinks(table, anyLinks);

  neighbours_.assign(static_cast<std::size_t>(n), {});
  later_.assign(static_cast<std::size_t>(n), {});
  for (int j = 0; j < n; ++j)
    for (int k = j + 1; k < n; ++k) {
      // Linked classes become neighbours even if they share no time, because a choice in one can
      // still rule out choices in the other.
      bool meet = Linked(j, k);
      for (std::size_t d = 0; d < GridDays && !meet; ++d) {
        const auto a = spans[static_cast<std::size_t>(j)][d];
        const auto b = spans[static_cast<std::size_t>(k)][d];
        // This may join classes that never clash, which costs work but loses nothing: sections at
        // 480 to 530 and 1000 to 1050 give the span 480 to 1050, which also meets a class at 700
        // to 750.
        meet = a.second >= 0 && b.second >= 0 && a.first <= b.second && b.first <= a.second;
      }
      if (!meet) continue;
      neighbours_[static_cast<std::size_t>(j)].push_back(k);
      neighbours_[static_cast<std::size_t>(k)].push_back(j);
      // The position in this list is what rowAt_ and NarrowLater use to name a pair, so the list
      // must not be reordered once rows are built.
      later_[static_cast<std::size_t>(j)].push_back(k);
    }
  for (auto& list : neighbours_) std::sort(list.begin(), list.end());

  // Pruning goes first: if it empties a class, no rows are built, and the summaries made
  // afterwards cover only the choices that are left.
  if (!Prune(stop) || !BuildRows(stop)) return Status::Stopped;
  BuildCliques();
  return Status::Ready;
}

// Used only when there are no clash rows. A class whose neverMeets_ entry stays empty has no
// usable summary, and ClashesWithEverySection then gives no verdict on it.
void SearchSpace::BuildCliques() {
  sectionSummary_.clear();
  neverMeets_.clear();
  if (!rows_.empty() || empty_) return;
  const int n = ClassCount();
  sectionSummary_.resize(static_cast<std::size_t>(n));
  neverMeets_.resize(static_cast<std::size_t>(n));
  std::vector<DomainWord> sections;
  for (int j = 0; j < n; ++j) {
    const auto choices = Choices(j);
    if (choices.size() < MinCliqueChoices) continue;
    std::vector<DomainWord> never(Words(j), 0);
    for (std::size_t b = 0; b < choices.size(); ++b)
      if (MeetsNever(choices[b])) never[b / DomainWordBits] |= DomainWord{1} << (b % DomainWordBits);
    sections.assign(Domain(j), Domain(j) + Words(j));
    // Choices that never meet are taken out first: one of them in the summary would be a partner
    // for everything, and no clash with all sections could ever be shown.
    for (std::size_t w = 0; w < sections.size(); ++w) sections[w] &= ~never[w];
    ChoiceSummary& summary = sectionSummary_[static_cast<std::size_t>(j)];
    summary.Build(choices, sections.data());
    work_ += Live(j);
    // One test per day mask must stay far cheaper than a test per choice.
    if (summary.Masks() == 0 || summary.Masks() * MinCliqueChoicesPerMask > choices.size()) {
      // Leaves neverMeets_ empty for this class, so that narrowing falls back to a test per
      // choice.
      summary = ChoiceSummary();
      continue;
    }
    neverMeets_[static_cast<std::size_t>(j)] = std::move(never);
  }
}

// True is proof that choice i of k clashes with each live choice of j that meets at all; false
// only means that the choices must be tested singly. The summary covers the whole pruned domain of
// j, so the proof also holds for any smaller set. Linked pairs are left out because the summary
// knows nothing of links.
bool SearchSpace::ClashesWithEverySection(int k, std::size_t i, int j) {
  if (neverMeets_.empty() || neverMeets_[static_cast<std::size_t>(j)].empty() || Linked(k, j)) return false;
  const Choice& c = Choices(k)[i];
  if (MeetsNever(c)) return false;
  const ChoiceSummary& summary = sectionSummary_[static_cast<std::size_t>(j)];
  work_ += summary.Masks();
  return !summary.HasPartner(c, MoreMeetings(k, i));
}

// True means that no schedule exists. The first answer is kept until Build resets it, so only the
// first call pays for the work.
bool SearchSpace::Overloaded() {
  if (empty_) return true;
  // The domains change only while the space is built: the answer stands.
  if (overloaded_) return *overloaded_;
  std::vector<const DomainWord*> domains;
  std::vector<int> all;
  for (int k = 0; k < ClassCount(); ++k) {
    domains.push_back(Domain(k));
    all.push_back(k);
    work_ += Live(k);
  }
  overloaded_ = OverloadedAmong(domains, all, MaxOverloadWork);
  return *overloaded_;
}

// The domains are indexed by class number, not by position in classes, so a group can be passed
// together with the full array.
bool SearchSpace::OverloadedAmong(std::span<const DomainWord* const> domains, std::span<const int> classes,
                                  std::size_t exactWork) {
  std::vector<LoadClass> load;
  for (const int k : classes) {
    const auto uk = static_cast<std::size_t>(k);
    load.push_back({Choices(k), more_[uk].Empty() ? nullptr : &more_[uk], domains[uk]});
  }
  return ::Overloaded(load, exactWork);
}

// Without links the tables stay empty, so they may be indexed only after hasLinks_ or Linked has
// said that links exist.
void SearchSpace::BuildLinks(const ClassTable& table, bool anyLinks) {
  const int n = ClassCount();
  hasLinks_ = false;
  linkClass_.clear();
  linkAt_.clear();
  allowed_.clear();
  linked_.clear();
  linkTarget_.clear();
  if (!anyLinks) return;
  const std::vector<std::vector<LinkTarget>> resolved = ResolveLinks(table);
  hasLinks_ = true;
  linkClass_.assign(static_cast<std::size_t>(n), {});
  linkAt_.assign(static_cast<std::size_t>(n), {});
  allowed_.assign(static_cast<std::size_t>(n), {});
  linked_.assign(static_cast<std::size_t>(n), {});
  linkTarget_.assign(static_cast<std::size_t>(n), 0);
  for (int k = 0; k < n; ++k) {
    const auto uk = static_cast<std::size_t>(k);
    // A link class of -1 means that the section has no link to another class.
    linkClass_[uk].assign(Choices(k).size(), -1);
    linkAt_[uk].assign(Choices(k).size(), 0);
    const SectionList& sections = table.Class(k + 1).Sections;
    for (std::size_t s = 0; s < sections.size(); ++s) {
      if (sections[s].Links.empty()) continue;
      const LinkTarget& target = resolved[uk][s];
      if (target.Class < 0 || target.Class == k || target.Sections.empty()) {
        // Its links name nothing that can be taken: never part of a schedule.
        if (IsLive(k, s)) {
          // The live count has to fall with every bit that is cleared, because pruning recognises
          // an emptied class by its count reaching 0.
          domain_[uk][s / DomainWordBits] &= ~(DomainWord{1} << (s % DomainWordBits));
          --live_[uk];
        }
        continue;
      }
      const int j = target.Class;
      linkClass_[uk][s] = j;
      // An offset rather than a pointer, since the array grows with each linking section and may
      // move in memory.
      linkAt_[uk][s] = allowed_[uk].size();
      allowed_[uk].resize(allowed_[uk].size() + Words(j), 0);
      DomainWord* bits = &allowed_[uk][linkAt_[uk][s]];
      // The choice of taking none gets no bit here, so a section with a link requires its target
      // class to take one of the listed sections.
      for (const std::uint16_t b : target.Sections) bits[b / DomainWordBits] |= DomainWord{1} << (b % DomainWordBits);
      linkTarget_[static_cast<std::size_t>(j)] = 1;
      // Both classes list each other, once per pair however many sections link them, so that
      // Linked holds in either direction.
      if (!Linked(k, j)) {
        linked_[uk].push_back(j);
        linked_[static_cast<std::size_t>(j)].push_back(k);
      }
    }
  }
}

// Only clears bits, so dst must already hold the choices that fit by time. Links count both ways:
// first what choice i asks of class j, then, if sections link to k, the choices of j whose own
// link does not accept i. The caller must recount whatever is left.
void SearchSpace::ApplyLinks(int k, std::size_t i, int j, DomainWord* dst) const {
  const std::size_t words = Words(j);
  if (linkClass_[static_cast<std::size_t>(k)][i] == j) {
    const DomainWord* allowed = &allowed_[static_cast<std::size_t>(k)][linkAt_[static_cast<std::size_t>(k)][i]];
    for (std::size_t w = 0; w < words; ++w) dst[w] &= allowed[w];
  }
  if (!linkTarget_[static_cast<std::size_t>(k)]) return;
  for (std::size_t w = 0; w < words; ++w)
    for (DomainWord bits = dst[w]; bits != 0; bits &= bits - 1) {
      const int b = std::countr_zero(bits);
      if (!LinkAllows(j, w * DomainWordBits + static_cast<std::size_t>(b), k, i)) dst[w] &= ~(DomainWord{1} << b);
    }
}

// Returns false only when stopped. If the rows would be too large or too slow to build, it returns
// true with no rows made, and NarrowLater then works without them.
bool SearchSpace::BuildRows(const StopCheck& stop) {
  const int n = ClassCount();
  std::size_t words = 0;
  std::uint64_t tests = 0;
  for (int k = 0; k < n; ++k)
    for (int j : LaterNeighbours(k)) {
      words += Choices(k).size() * Words(j);
      tests += static_cast<std::uint64_t>(Choices(k).size()) * Choices(j).size();
    }
  // The size is known before anything is allocated.
  if (empty_ || words == 0 || words * sizeof(DomainWord) > MaxRowBytes || tests > MaxRowTests) return true;
  // A set bit means that the two choices go together. The rows of a pair lie one after another,
  // Words(j) words for each choice of k: if j needs 2 words, the row of choice 2 begins 4 words
  // after the start of the pair.
  rows_.assign(words, 0);
  rowAt_.assign(static_cast<std::size_t>(n), {});
  std::size_t at = 0;
  for (int k = 0; k < n; ++k)
    for (int j : LaterNeighbours(k)) {
      rowAt_[static_cast<std::size_t>(k)].push_back(at);
      const auto mine = Choices(k);
      const auto theirs = Choices(j);
      const bool linked = Linked(k, j);
      // Decided once per pair, so that the common case of single meetings keeps the shorter test
      // in its inner loop.
      const bool several = !more_[static_cast<std::size_t>(k)].Empty() || !more_[static_cast<std::size_t>(j)].Empty();
      // Pruned choices get a row too, because a row is found by the choice's index; their bits are
      // missing from the domains, so nothing follows from it.
      for (std::size_t i = 0; i < mine.size(); ++i) {
        const Choice& c = mine[i];
        if (several) {
          for (std::size_t b = 0; b < theirs.size(); ++b)
            if (!Clash(k, i, j, b)) rows_[at + b / DomainWordBits] |= DomainWord{1} << (b % DomainWordBits);
        } else {
          for (std::size_t b = 0; b < theirs.size(); ++b)
            if (!FirstMeetingsClash(c, theirs[b]))
              rows_[at + b / DomainWordBits] |= DomainWord{1} << (b % DomainWordBits);
        }
        if (linked) ApplyLinks(k, i, j, &rows_[at]);
        at += Words(j);
        work_ += theirs.size();
      }
      if (!Poll(stop)) return false;
    }
  return true;
}

// Here n is the position of the other class in LaterNeighbours(k), not its number. Writes to dst
// what choice i of k leaves of src, and returns false if that is nothing, which ends the branch.
bool SearchSpace::NarrowLater(int k, std::size_t i, std::size_t n, const DomainWord* src, DomainWord* dst) {
  const int j = LaterNeighbours(k)[n];
  if (rows_.empty()) {
    if (!ClashesWithEverySection(k, i, j)) return Narrow(k, i, j, src, dst) != 0;
    // Only the choices that never meet are left: no test per choice.
    const DomainWord* never = neverMeets_[static_cast<std::size_t>(j)].data();
    DomainWord any = 0;
    for (std::size_t w = 0; w < Words(j); ++w) any |= dst[w] = src[w] & never[w];
    work_ += Words(j);
    return any != 0;
  }
  const std::size_t words = Words(j);
  const DomainWord* row = &rows_[rowAt_[static_cast<std::size_t>(k)][n] + i * words];
  DomainWord any = 0;
  // With rows, narrowing is one AND per word instead of one clash test per choice, and links are
  // already in the row.
  for (std::size_t w = 0; w < words; ++w) any |= dst[w] = src[w] & row[w];
  work_ += words;
  return any != 0;
}

// True means carry on. The stop check is looked at only after at least 65,536 further units of
// work, which keeps its cost out of the inner loops.
bool SearchSpace::Poll(const StopCheck& stop) {
  if (work_ < nextPoll_) return true;
  nextPoll_ = work_ + WorkPerPoll;
  return !StopNow(stop);
}

// Arc consistency over the clash graph: a class whose choices changed has
// its neighbours checked against it again.
bool SearchSpace::Prune(const StopCheck& stop) {
  const int n = ClassCount();
  nextPoll_ = work_ + WorkPerPoll;
  std::deque<int> queue;
  std::vector<char> queued(static_cast<std::size_t>(n), 1);
  for (int k = 0; k < n; ++k) {
    queue.push_back(k);
    // A class can be empty before any pruning, when BuildLinks has removed its last choice.
    if (live_[static_cast<std::size_t>(k)] == 0) empty_ = true;
  }
  ChoiceSummary summary;
  const std::uint64_t limit = work_ + MaxPruneWork;
  // Ending on the work limit is no failure: only choices without a partner were removed, so every
  // schedule is still there.
  while (!queue.empty() && !empty_ && work_ < limit) {
    const int k = queue.front();
    queue.pop_front();
    queued[static_cast<std::size_t>(k)] = 0;
    // One summary serves all neighbours of k, since the loop below changes their domains but not
    // that of k.
    summary.Build(Choices(k), Domain(k));
    work_ += Live(k);
    for (int j : Neighbours(k)) {
      auto& dom = domain_[static_cast<std::size_t>(j)];
      const auto choices = Choices(j);
      bool changed = false;
      // The quick test looks at one meeting, so class j must have no further ones. Further
      // meetings of k are not in the summary, which can only keep a choice too many, never remove
      // one that fits.
      if (!Linked(k, j) && more_[static_cast<std::size_t>(j)].Empty()) {
        for (std::size_t w = 0; w < dom.size(); ++w) {
          // The loop runs over a copy of the word, so bits may be cleared in the domain on the
          // way.
          for (DomainWord bits = dom[w]; bits != 0; bits &= bits - 1) {
            const int b = std::countr_zero(bits);
            ++work_;
            if (summary.HasPartnerOfOne(choices[w * DomainWordBits + static_cast<std::size_t>(b)])) continue;
            dom[w] &= ~(DomainWord{1} << b);
            --live_[static_cast<std::size_t>(j)];
            changed = true;
          }
        }
      } else {
        changed = PruneAgainst(j, k, summary);
      }
      if (!Poll(stop)) return false;
      if (!changed) continue;
      if (live_[static_cast<std::size_t>(j)] == 0) {
        empty_ = true;
        break;
      }
      // A class waits in the queue at most once. It goes back in because its lost choices may have
      // been the only partners of something in its neighbours.
      if (!queued[static_cast<std::size_t>(j)]) {
        queued[static_cast<std::size_t>(j)] = 1;
        queue.push_back(j);
      }
    }
  }
  return true;
}

// Removes from class j the choices without a partner in class k, where the
// summary of k cannot say it alone: links are not in it (a linked pair is
// tested choice by choice), and a choice of several meetings is tested
// meeting by meeting.
bool SearchSpace::PruneAgainst(int j, int k, const ChoiceSummary& summary) {
  auto& dom = domain_[static_cast<std::size_t>(j)];
  const auto choices = Choices(j);
  const bool linked = Linked(k, j);
  bool changed = false;
  for (std::size_t w = 0; w < dom.size(); ++w) {
    for (DomainWord bits = dom[w]; bits != 0; bits &= bits - 1) {
      const int b = std::countr_zero(bits);
      ++work_;
      const std::size_t at = w * DomainWordBits + static_cast<std::size_t>(b);
      if (linked ? HasPartnerIn(j, at, k) : summary.HasPartner(choices[at], MoreMeetings(j, at))) continue;
      dom[w] &= ~(DomainWord{1} << b);
      --live_[static_cast<std::size_t>(j)];
      changed = true;
    }
  }
  return changed;
}

// Tests against the live choices of k one by one, links included, and stops at the first that
// fits. It is exact but dearer than the summary, hence its use for linked pairs only.
bool SearchSpace::HasPartnerIn(int j, std::size_t b, int k) {
  const DomainWord* dom = Domain(k);
  for (std::size_t w = 0; w < Words(k); ++w)
    for (DomainWord bits = dom[w]; bits != 0; bits &= bits - 1) {
      ++work_;
      if (Compatible(j, b, k, w * DomainWordBits + static_cast<std::size_t>(std::countr_zero(bits)))) return true;
    }
  return false;
}

// Fills dst completely and returns how many choices are left. It is right only where no class has
// further meetings or links; otherwise use Narrow.
std::size_t SearchSpace::NarrowByFirstMeetings(const Choice& c, int j, const DomainWord* src, DomainWord* dst) {
  const auto choices = Choices(j);
  const std::size_t words = Words(j);
  std::size_t live = 0;
  // A choice without days clashes with nothing, so src is copied and counted without a test.
  if (c.Days == 0) {
    for (std::size_t w = 0; w < words; ++w) live += static_cast<std::size_t>(std::popcount(dst[w] = src[w]));
    return live;
  }
  for (std::size_t w = 0; w < words; ++w) {
    DomainWord out = src[w];
    for (DomainWord bits = src[w]; bits != 0; bits &= bits - 1) {
      const int b = std::countr_zero(bits);
      ++work_;
      if (FirstMeetingsClash(c, choices[w * DomainWordBits + static_cast<std::size_t>(b)]))
        out &= ~(DomainWord{1} << b);
      else
        ++live;
    }
    dst[w] = out;
  }
  return live;
}

std::size_t SearchSpace::Narrow(int k, std::size_t i, int j, const DomainWord* src, DomainWord* dst) {
  if (!hasMore_ && !hasLinks_) return NarrowByFirstMeetings(Choices(k)[i], j, src, dst);
  const std::size_t live = NarrowByTime(k, i, j, src, dst);
  if (!Linked(k, j)) return live;
  // Links clear bits without counting them, which is why the choices are counted again below.
  ApplyLinks(k, i, j, dst);
  std::size_t left = 0;
  for (std::size_t w = 0; w < Words(j); ++w) left += static_cast<std::size_t>(std::popcount(dst[w]));
  return left;
}

std::size_t SearchSpace::NarrowByTime(int k, std::size_t i, int j, const DomainWord* src, DomainWord* dst) {
  const Choice& c = Choices(k)[i];
  const auto choices = Choices(j);
  const std::size_t words = Words(j);
  const bool several = !more_[static_cast<std::size_t>(k)].Empty() || !more_[static_cast<std::size_t>(j)].Empty();
  std::size_t live = 0;
  if (MeetsNever(c)) {
    for (std::size_t w = 0; w < words; ++w) live += static_cast<std::size_t>(std::popcount(dst[w] = src[w]));
    return live;
  }
  // Takes the clash test as a parameter, so that whether further meetings matter is settled once
  // for the pair and not for each choice.
  const auto narrow = [&](auto&& clash) {
    for (std::size_t w = 0; w < words; ++w) {
      DomainWord out = src[w];
      for (DomainWord bits = src[w]; bits != 0; bits &= bits - 1) {
        const int b = std::countr_zero(bits);
        ++work_;
        if (clash(w * DomainWordBits + static_cast<std::size_t>(b)))
          out &= ~(DomainWord{1} << b);
        else
          ++live;
      }
      dst[w] = out;
    }
  };
  if (several)
    narrow([&](std::size_t b) { return Clash(k, i, j, b); });
  else
    narrow([&](std::size_t b) { return FirstMeetingsClash(c, choices[b]); });
  return live;
}

namespace {

// A depth-first search over one group of classes that must take a section,
// the one with the fewest choices left first; every choice narrows the
// classes of the group it can clash with, and an emptied class ends that
// branch.
class ExistenceSearch {
 public:
  // domains[k]: where class k starts (a subset of its pruned domain).
  ExistenceSearch(SearchSpace& space, std::vector<int> hard, std::span<const DomainWord* const> domains,
                  std::uint64_t maxWork, const StopCheck& stop)
      : space_(space),
        limit_(space.Work() + maxWork),
        stop_(stop),
        nextPoll_(space.Work() + WorkPerPoll),
        hard_(std::move(hard)),
        domains_(domains),
        plain_(!space.HasLinks() && !space.HasMoreMeetings()) {}

  // Sets up all memory for the search at once. Each class must start with at least one choice,
  // which the caller checks; the shortcut for a single class depends on it.
  SearchSpace::Existence Run() {
    const std::size_t m = hard_.size();
    // One class with a choice left has a schedule of its own.
    if (m == 1) return SearchSpace::Existence::Yes;
    // Where each class starts within a layer: classes of 2, 1 and 3 words give 0, 2, 3, 6. A layer
    // then has 6 words, and class 1 at depth 2 starts at 2 * 6 + 2 = 14.
    offset_.assign(m + 1, 0);
    // Maps class numbers to positions in the group, so that near_ keeps just the neighbours that
    // are searched here.
    std::unordered_map<int, std::size_t> index;
    for (std::size_t h = 0; h < m; ++h) {
      offset_[h + 1] = offset_[h] + space_.Words(hard_[h]);
      index.emplace(hard_[h], h);
    }
    near_.assign(m, {});
    for (std::size_t h = 0; h < m; ++h)
      for (int j : space_.Neighbours(hard_[h]))
        if (const auto it = index.find(j); it != index.end()) near_[h].push_back(it->second);
    const std::size_t words = offset_[m];
    // One layer more than there are classes, because taking the last class still copies into the
    // layer below it.
    layers_.assign((m + 1) * words, 0);
    live_.assign((m + 1) * m, 0);
    for (std::size_t h = 0; h < m; ++h) {
      const DomainWord* from = domains_[static_cast<std::size_t>(hard_[h])];
      std::copy_n(from, space_.Words(hard_[h]), &layers_[offset_[h]]);
      for (std::size_t w = 0; w < space_.Words(hard_[h]); ++w)
        live_[h] += static_cast<std::size_t>(std::popcount(from[w]));
    }
    assigned_.assign(m, 0);
    const bool found = Solve(0);
    // Must be asked first: Solve also returns false when it gives up, and that is not proof that
    // no schedule exists.
    if (gaveUp_) return SearchSpace::Existence::Unknown;
    return found ? SearchSpace::Existence::Yes : SearchSpace::Existence::No;
  }

 private:
  DomainWord* Layer(std::size_t depth, std::size_t h) { return &layers_[depth * offset_.back() + offset_[h]]; }
  std::size_t& Live(std::size_t depth, std::size_t h) { return live_[depth * hard_.size() + h]; }

  // Layer depth holds the choices left after depth classes are taken, each already narrowed by all
  // of those. Reaching depth m without an emptied class is therefore a full schedule. Once a
  // schedule is found or the search gives up, assigned_ is not restored, so an object serves one
  // Run.
  bool Solve(std::size_t depth) {
    const std::size_t m = hard_.size();
    if (depth == m) return true;
    std::size_t pick = m;
    for (std::size_t h = 0; h < m; ++h)
      if (!assigned_[h] && (pick == m || Live(depth, h) < Live(depth, pick))) pick = h;
    assigned_[pick] = 1;
    const auto choices = space_.Choices(hard_[pick]);
    const std::size_t words = space_.Words(hard_[pick]);
    for (std::size_t w = 0; w < words; ++w) {
      for (DomainWord bits = Layer(depth, pick)[w]; bits != 0; bits &= bits - 1) {
        if (space_.Work() >= limit_ || !Poll()) {
          gaveUp_ = true;
          return false;
        }
        const std::size_t c = w * DomainWordBits + static_cast<std::size_t>(std::countr_zero(bits));
        // The whole layer is copied before it is narrowed, so going back to try the next choice
        // needs no undoing.
        std::copy_n(Layer(depth, 0), offset_.back(), Layer(depth + 1, 0));
        std::copy_n(&Live(depth, 0), m, &Live(depth + 1, 0));
        bool dead = false;
        for (std::size_t j : near_[pick]) {
          // A class already taken needs no test: when it was taken, it removed from this one the
          // choices that clash with it.
          if (assigned_[j]) continue;
          Live(depth + 1, j) =
              plain_ ? space_.NarrowByFirstMeetings(choices[c], hard_[j], Layer(depth, j), Layer(depth + 1, j))
                     : space_.Narrow(hard_[pick], c, hard_[j], Layer(depth, j), Layer(depth + 1, j));
          if (Live(depth + 1, j) == 0) {
            dead = true;
            break;
          }
        }
        if (!dead && Solve(depth + 1)) return true;
        // Without this the loop would go on to the next choice after a deeper level has given up.
        if (gaveUp_) return false;
      }
    }
    assigned_[pick] = 0;
    return false;
  }

  bool Poll() {
    if (space_.Work() < nextPoll_) return true;
    nextPoll_ = space_.Work() + WorkPerPoll;
    return !(stop_ && stop_());
  }

  SearchSpace& space_;
  // An absolute mark on the work counter of the space, not a count of this search's own work.
  std::uint64_t limit_;
  // Held by reference, as is the space, so both must outlive the search.
  const StopCheck& stop_;
  std::uint64_t nextPoll_;
  std::vector<int> hard_;
  std::span<const DomainWord* const> domains_;
  // No section meets more than once or has links: the first meetings decide.
  bool plain_;
  bool gaveUp_ = false;
  std::vector<std::size_t> offset_;
  std::vector<std::vector<std::size_t>> near_;
  std::vector<DomainWord> layers_;
  std::vector<std::size_t> live_;
  std::vector<char> assigned_;
};

}  // namespace

std::vector<std::vector<int>> SearchSpace::Groups() const {
  return Components(std::vector<char>(static_cast<std::size_t>(ClassCount()), 1));
}

std::vector<std::vector<int>> SearchSpace::HardGroups() const {
  std::vector<const DomainWord*> domains;
  for (int k = 0; k < ClassCount(); ++k) domains.push_back(Domain(k));
  std::vector<char> all(static_cast<std::size_t>(ClassCount()), 1);
  return Components(HardAmong(all, domains));
}

// Expects a flag and a live set per class number, and returns the flags with the classes cleared
// that cannot stand in the way.
std::vector<char> SearchSpace::HardAmong(std::vector<char> in, std::span<const DomainWord* const> domains) const {
  // A class that can take a choice clashing with nothing (no section, or
  // one that never meets, of a class no section links to, without links of
  // its own) never decides whether a schedule exists.
  for (int k = 0; k < ClassCount(); ++k) {
    if (!in[static_cast<std::size_t>(k)]) continue;
    // A section that links here may refuse the free choice, so such a class has to stay in the
    // search.
    if (hasLinks_ && linkTarget_[static_cast<std::size_t>(k)]) continue;
    const auto choices = Choices(k);
    const DomainWord* live = domains[static_cast<std::size_t>(k)];
    for (std::size_t i = 0; i < choices.size(); ++i)
      if (MeetsNever(choices[i]) && LinkClass(k, i) < 0 &&
          ((live[i / DomainWordBits] >> (i % DomainWordBits)) & 1) != 0) {
        in[static_cast<std::size_t>(k)] = 0;
        break;
      }
  }
  return in;
}

// Collects connected classes over the neighbour graph, with in as the list of classes not yet
// visited. A flag is cleared when its class goes on the stack, so no class is entered twice.
// Groups come out ordered by their smallest class, each sorted in itself.
std::vector<std::vector<int>> SearchSpace::Components(std::vector<char> in) const {
  std::vector<std::vector<int>> groups;
  std::vector<int> stack;
  for (int k = 0; k < ClassCount(); ++k) {
    if (!in[static_cast<std::size_t>(k)]) continue;
    in[static_cast<std::size_t>(k)] = 0;
    std::vector<int> group;
    stack.push_back(k);
    while (!stack.empty()) {
      const int j = stack.back();
      stack.pop_back();
      group.push_back(j);
      for (int i : Neighbours(j))
        if (in[static_cast<std::size_t>(i)]) {
          in[static_cast<std::size_t>(i)] = 0;
          stack.push_back(i);
        }
    }
    std::sort(group.begin(), group.end());
    groups.push_back(std::move(group));
  }
  return groups;
}

// Asks about all classes with their pruned domains. Unknown means that the work ran out or the
// search was stopped, and must not be read as No.
SearchSpace::Existence SearchSpace::AnySchedule(std::uint64_t maxWork, const StopCheck& stop) {
  if (empty_) return Existence::No;
  std::vector<int> all(static_cast<std::size_t>(ClassCount()));
  std::vector<const DomainWord*> domains;
  for (int k = 0; k < ClassCount(); ++k) {
    all[static_cast<std::size_t>(k)] = k;
    domains.push_back(Domain(k));
  }
  return AnyScheduleAmong(all, domains, maxWork, stop);
}

SearchSpace::Existence SearchSpace::AnyScheduleAmong(std::span<const int> classes,
                                                     std::span<const DomainWord* const> domains, std::uint64_t maxWork,
                                                     const StopCheck& stop) {
  std::vector<char> in(static_cast<std::size_t>(ClassCount()), 0);
  for (int k : classes) {
    const DomainWord* d = domains[static_cast<std::size_t>(k)];
    // Checked before the classes that cannot stand in the way are dropped, so an empty one among
    // them still gives No.
    if (std::all_of(d, d + Words(k), [](DomainWord w) { return w == 0; })) return Existence::No;
    in[static_cast<std::size_t>(k)] = 1;
  }
  // Classes of different groups never clash, so a schedule exists exactly
  // when every group has one of its own. The smaller groups go first, and
  // each first gets its share of the work, so that one hard group that
  // cannot be decided does not use up the work a small dead group needs;
  // groups left undecided then share what is left, in the same order.
  std::vector<std::vector<int>> groups = Components(HardAmong(std::move(in), domains));
  std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
  const std::uint64_t limit = work_ + maxWork;
  std::vector<const std::vector<int>*> undecided;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (work_ >= limit) return Existence::Unknown;
    // Work that a group leaves over passes to the later ones: with 900 left and 3 groups the first
    // may use 300; if it uses 100, the second may use 800 / 2 = 400.
    const std::uint64_t share = std::max<std::uint64_t>((limit - work_) / (groups.size() - g), 1);
    // Windows that slide over one span of a day are decided by their
    // minutes, when the share of the work allows a look at every choice.
    if (groups[g].size() > 1) {
      std::uint64_t live = 0;
      for (const int k : groups[g]) live += Live(k);
      // The look at every choice is paid for first, and the exact part of the check gets at most
      // what then remains of the share.
      if (live <= share) {
        work_ += live;
        if (OverloadedAmong(domains, groups[g],
                            static_cast<std::size_t>(std::min<std::uint64_t>(share - live, MaxOverloadWork))))
          return Existence::No;
      }
    }
    const Existence answer = ExistenceSearch(*this, groups[g], domains, share, stop).Run();
    // One group without a schedule settles the whole question, while Yes needs an answer from
    // every group.
    if (answer == Existence::No) return Existence::No;
    if (answer == Existence::Unknown) undecided.push_back(&groups[g]);
  }
  for (const std::vector<int>* group : undecided) {
    if (work_ >= limit) return Existence::Unknown;
    // Starts the group afresh with all the work that is left. If it is still undecided, the budget
    // is spent or a stop was asked for, so Unknown is returned without trying the others.
    const Existence answer = ExistenceSearch(*this, *group, domains, limit - work_, stop).Run();
    if (answer != Existence::Yes) return answer;
  }
  return Existence::Yes;
}
