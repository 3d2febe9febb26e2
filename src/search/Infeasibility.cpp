#include "search/Infeasibility.h"

#include <algorithm>
#include <array>
#include <deque>
#include <span>

#include "search/Overload.h"

namespace {

constexpr long PollSteps = 1 << 16;
// Above this many section pairs the classes are ordered by how many others
// they can clash with instead of by the clashing pairs counted one by one.
constexpr long long MaxCountedPairs = 20'000'000;

// One class the explanation looks at: its choices (sections whose links can
// be met; "no section" for an optional class), and per choice the part its
// links name (-1: none) with the choices of that part it allows.
struct Part {
  int Number = 0;  // 1-based class number
  bool Compulsory = false;
  bool HasMore = false;
  std::vector<Choice> Choices;
  MeetingLists More;
  std::vector<int> LinkTo;
  std::vector<std::vector<char>> Allows;
};

class Parts {
 public:
  Parts(std::vector<Part> parts, bool links) : parts_(std::move(parts)), links_(links) {}
  std::size_t size() const { return parts_.size(); }
  const Part& operator[](std::size_t i) const { return parts_[i]; }
  // Whether any section of them has links (else LinkTo and Allows are empty).
  bool HasLinks() const { return links_; }

  bool Allows(std::size_t i, std::size_t a, std::size_t j, std::size_t b) const {
    const Part& p = parts_[i];
    return !links_ || p.LinkTo[a] != static_cast<int>(j) || p.Allows[a][b] != 0;
  }
  bool Linked(std::size_t i, std::size_t j) const {
    if (!links_) return false;
    const auto names = [&](std::size_t x, std::size_t y) {
      return std::find(parts_[x].LinkTo.begin(), parts_[x].LinkTo.end(), static_cast<int>(y)) != parts_[x].LinkTo.end();
    };
    return names(i, j) || names(j, i);
  }
  bool Clash(std::size_t i, std::size_t a, std::size_t j, std::size_t b) const {
    return ChoicesClash(parts_[i].Choices[a], parts_[i].More.Of(a), parts_[j].Choices[b], parts_[j].More.Of(b));
  }
  bool Compatible(std::size_t i, std::size_t a, std::size_t j, std::size_t b) const {
    return !Clash(i, a, j, b) && Allows(i, a, j, b) && Allows(j, b, i, a);
  }

 private:
  std::vector<Part> parts_;
  bool links_;
};

// Whether one choice of each listed part can be taken with the others.
class FeasibilityCheck {
 public:
  FeasibilityCheck(const Parts& parts, const StopCheck& stop) : parts_(parts), stop_(stop) {
    for (std::size_t i = 0; i < parts.size(); ++i) plain_ = plain_ && !parts[i].HasMore;
    plain_ = plain_ && !parts.HasLinks();
  }

  bool Feasible(const std::vector<std::size_t>& classes) {
    // Windows that slide over one span of a day are decided by their
    // minutes, where the search would try every order of every placement.
    std::vector<LoadClass> load;
    for (std::size_t i : classes) load.push_back({parts_[i].Choices, parts_[i].HasMore ? &parts_[i].More : nullptr});
    if (Overloaded(load)) return false;
    chosen_.clear();
    times_.clear();
    plainTimes_.clear();
    return plain_ ? Extend<true>(classes, 0) : Extend<false>(classes, 0);
  }
  // The search gives up after a bounded number of steps, so that an
  // explanation never keeps the user waiting; the answer is then unknown.
  bool GaveUp() const { return steps_ > kMaxSteps || stopped_; }
  bool Stopped() const { return stopped_; }

 private:
  // Plain: no section of the parts meets more than once or has links, so
  // the first meetings decide.
  template <bool Plain>
  bool Extend(const std::vector<std::size_t>& classes, std::size_t depth) {
    if (depth == classes.size()) return true;
    if (++steps_ > kMaxSteps || stopped_) return true;
    if (steps_ % PollSteps == 0 && stop_ && stop_()) {
      stopped_ = true;
      return true;
    }
    const std::size_t i = classes[depth];
    const std::vector<Choice>& choices = parts_[i].Choices;
    if constexpr (Plain) {
      for (const Choice& s : choices) {
        if (std::any_of(plainTimes_.begin(), plainTimes_.end(),
                        [&](const Choice* c) { return FirstMeetingsClash(*c, s); }))
          continue;
        plainTimes_.push_back(&s);
        if (Extend<Plain>(classes, depth + 1)) return true;
        plainTimes_.pop_back();
      }
      return false;
    }
    for (std::size_t a = 0; a < choices.size(); ++a) {
      const Choice& s = choices[a];
      const std::span<const MeetingSpan> more = parts_[i].More.Of(a);
      const bool fits = std::none_of(times_.begin(), times_.end(),
                                     [&](const auto& c) { return ChoicesClash(*c.first, c.second, s, more); }) &&
                        (!parts_.HasLinks() || std::all_of(chosen_.begin(), chosen_.end(), [&](const auto& c) {
                          return parts_.Allows(c.first, c.second, i, a) && parts_.Allows(i, a, c.first, c.second);
                        }));
      if (!fits) continue;
      times_.emplace_back(&s, more);
      chosen_.emplace_back(i, a);
      if (Extend<Plain>(classes, depth + 1)) return true;
      times_.pop_back();
      chosen_.pop_back();
    }
    return false;
  }

  static constexpr long kMaxSteps = 2'000'000;
  const Parts& parts_;
  const StopCheck& stop_;
  long steps_ = 0;
  bool stopped_ = false;
  std::vector<std::pair<std::size_t, std::size_t>> chosen_;
  std::vector<std::pair<const Choice*, std::span<const MeetingSpan>>> times_;
  std::vector<const Choice*> plainTimes_;
  bool plain_ = true;
};

}  // namespace

std::string LinkLine(const ClassRecord& cls, const SectionRecord& section) {
  std::string line = cls.CourseCode + " section " + section.SectionNumber + " goes only with ";
  std::string lastCode;
  for (std::size_t l = 0; l < section.Links.size(); ++l) {
    const SectionLink& link = section.Links[l];
    if (l > 0) line += l + 1 == section.Links.size() ? " or " : ", ";
    if (l == 0 || link.CourseCode != lastCode) line += link.CourseCode + " section ";
    line += link.SectionNumber;
    lastCode = link.CourseCode;
  }
  return line;
}

namespace {

bool AnySectionHasLinks(const ClassTable& table) {
  return std::any_of(table.Classes.begin(), table.Classes.end(), [](const ClassRecord& c) {
    return std::any_of(c.Sections.begin(), c.Sections.end(), [](const SectionRecord& s) { return !s.Links.empty(); });
  });
}

// The parts of a table's explanation, built from its classes: the
// compulsory classes with sections and every class a section of one of
// those (or of a class so added) goes only with, in the table's order.
class PartsBuilder {
 public:
  explicit PartsBuilder(const ClassTable& table)
      : table_(table),
        links_(AnySectionHasLinks(table)),
        resolved_(links_ ? ResolveLinks(table) : std::vector<std::vector<LinkTarget>>{}),
        partOf_(static_cast<std::size_t>(table.ClassCount()), -1) {
    CollectClasses();
    BuildChoices();
    if (links_) BuildLinks();
  }

  bool Links() const { return links_; }
  // Per part its class's index in the table.
  std::vector<std::size_t> TakeOrder() { return std::move(order_); }
  std::vector<Part> TakeParts() { return std::move(parts_); }

 private:
  void CollectClasses() {
    std::deque<std::size_t> queue;
    for (std::size_t k = 0; k < partOf_.size(); ++k)
      // Only the value 1 lets the search leave a class out.
      if (!table_.Classes[k].Optional && !table_.Classes[k].Sections.empty()) {
        partOf_[k] = 0;
        queue.push_back(k);
      }
    while (!queue.empty()) {
      const std::size_t k = queue.front();
      queue.pop_front();
      order_.push_back(k);
      if (links_)
        for (const LinkTarget& target : resolved_[k])
          if (target.Class >= 0 && partOf_[static_cast<std::size_t>(target.Class)] < 0) {
            partOf_[static_cast<std::size_t>(target.Class)] = 0;
            queue.push_back(static_cast<std::size_t>(target.Class));
          }
    }
    std::sort(order_.begin(), order_.end());
    for (std::size_t p = 0; p < order_.size(); ++p) partOf_[order_[p]] = static_cast<int>(p);
  }

  void BuildChoices() {
    parts_.resize(order_.size());
    choiceOf_.resize(order_.size());
    for (std::size_t p = 0; p < order_.size(); ++p) {
      const ClassRecord& cls = table_.Classes[order_[p]];
      Part& part = parts_[p];
      part.Number = static_cast<int>(order_[p]) + 1;
      part.Compulsory = !cls.Optional && !cls.Sections.empty();
      if (links_) choiceOf_[p].assign(cls.Sections.size(), -1);
      part.Choices.reserve(cls.Sections.size() + 1);
      for (std::size_t s = 0; s < cls.Sections.size(); ++s) {
        if (links_) {
          const LinkTarget& target = resolved_[order_[p]][s];
          // A section whose links name nothing that can be taken is no choice.
          if (!cls.Sections[s].Links.empty() &&
              (target.Class < 0 || target.Class == static_cast<int>(order_[p]) || target.Sections.empty()))
            continue;
          choiceOf_[p][s] = static_cast<int>(part.Choices.size());
        }
        part.More.Append(part.Choices, cls.Sections[s], static_cast<std::uint16_t>(s));
        part.HasMore = part.HasMore || part.Choices.back().More != 0;
      }
      if (!part.Compulsory) part.Choices.push_back(Choice{});
    }
  }

  // Per choice the part its links name and the choices of that part they allow.
  void BuildLinks() {
    for (std::size_t p = 0; p < order_.size(); ++p) {
      Part& part = parts_[p];
      part.LinkTo.assign(part.Choices.size(), -1);
      part.Allows.assign(part.Choices.size(), {});
      for (std::size_t a = 0; a < part.Choices.size(); ++a) {
        if (part.Choices[a].Section == NoSection) continue;
        const LinkTarget& target = resolved_[order_[p]][part.Choices[a].Section];
        if (target.Class < 0) continue;
        const auto q = static_cast<std::size_t>(partOf_[static_cast<std::size_t>(target.Class)]);
        part.LinkTo[a] = static_cast<int>(q);
        part.Allows[a].assign(parts_[q].Choices.size(), 0);
        for (const std::uint16_t s : target.Sections)
          if (choiceOf_[q][s] >= 0) part.Allows[a][static_cast<std::size_t>(choiceOf_[q][s])] = 1;
      }
    }
  }

  const ClassTable& table_;
  const bool links_;
  const std::vector<std::vector<LinkTarget>> resolved_;
  std::vector<int> partOf_;  // per class its part, -1 if none
  std::vector<std::size_t> order_;
  std::vector<Part> parts_;
  std::vector<std::vector<int>> choiceOf_;  // per part and section: its choice, -1 if none
};

// The explanation, step by step: the compulsory classes none of whose
// sections can be taken, else the pairs that always clash, else the
// smallest set that clashes, its parts tried most entangled first.
class Explainer {
 public:
  Explainer(const ClassTable& table, const StopCheck& stop) : Explainer(table, stop, PartsBuilder(table)) {}

  Infeasibility Explain() {
    if (NameUntakeableClasses()) return std::move(out_);
    if (FindPairsThatAlwaysClash() || out_.Stopped) return std::move(out_);
    std::vector<std::size_t> set;
    if (!OrderByEntanglement(set)) return std::move(out_);
    FindSmallestClashingSet(std::move(set));
    return std::move(out_);
  }

 private:
  // A compulsory class none of whose sections can be taken for its links.
  bool NameUntakeableClasses() {
    for (std::size_t p = 0; p < all_.size(); ++p)
      if (all_[p].Compulsory && all_[p].Choices.empty()) {
        const ClassRecord& cls = table_.Classes[order_[p]];
        for (const SectionRecord& s : cls.Sections) out_.Links.push_back(LinkLine(cls, s));
      }
    return !out_.Links.empty();
  }

  bool StopNow(long work) {
    polls_ += work;
    if (polls_ < PollSteps) return false;
    polls_ = 0;
    out_.Stopped = stop_ && stop_();
    // A stopped look names nothing rather than a part of the answer.
    if (out_.Stopped) {
      out_.ClashingPairs.clear();
      out_.Links.clear();
    }
    return out_.Stopped;
  }

  // The lines of the links among the parts listed, one per section whose
  // links name one of them.
  void AddLinks(const std::vector<std::size_t>& among) {
    if (!all_.HasLinks()) return;
    for (std::size_t i : among) {
      const ClassRecord& cls = table_.Classes[order_[i]];
      for (std::size_t a = 0; a < all_[i].Choices.size(); ++a) {
        const int to = all_[i].LinkTo[a];
        if (to >= 0 && std::find(among.begin(), among.end(), static_cast<std::size_t>(to)) != among.end())
          out_.Links.push_back(LinkLine(cls, cls.Sections[all_[i].Choices[a].Section]));
      }
    }
  }

  // Whether choice a of part i fits some choice of part j (true too when
  // stopped, so that the caller looks no further).
  bool FitsSome(std::size_t i, std::size_t a, std::size_t j, bool withLinks) {
    if (!withLinks && !summaries_[j].HasPartner(all_[i].Choices[a], all_[i].More.Of(a))) return false;
    if (!withLinks && !all_[i].HasMore && !all_[j].HasMore) return true;
    if (StopNow(static_cast<long>(all_[j].Choices.size()))) return true;
    for (std::size_t b = 0; b < all_[j].Choices.size(); ++b)
      if (withLinks ? all_.Compatible(i, a, j, b) : !all_.Clash(i, a, j, b)) return true;
    return false;
  }

  bool AlwaysClash(std::size_t i, std::size_t j, bool withLinks) {
    for (std::size_t a = 0; a < all_[i].Choices.size(); ++a)
      if (FitsSome(i, a, j, withLinks)) return false;
    return true;
  }

  // A pair always clashes when no choice of the first fits any of the
  // second: one look at the second's summary per choice, and where the
  // summary cannot be sure (several meetings) or does not know (links), a
  // look at the choices themselves. True when it found some or stopped.
  bool FindPairsThatAlwaysClash() {
    summaries_.resize(all_.size());
    std::vector<DomainWord> every;
    for (std::size_t j = 0; j < all_.size(); ++j) {
      every.assign((all_[j].Choices.size() + DomainWordBits - 1) / DomainWordBits, ~DomainWord{0});
      summaries_[j].Build(all_[j].Choices, every.data());
    }
    for (std::size_t i = 0; i < all_.size(); ++i)
      for (std::size_t j = i + 1; j < all_.size(); ++j) {
        if (StopNow(static_cast<long>(all_[i].Choices.size()))) return true;
        const bool linked = all_.Linked(i, j);
        if (!AlwaysClash(i, j, linked) || out_.Stopped) {
          if (out_.Stopped) return true;
          continue;
        }
        if (all_[i].Compulsory && all_[j].Compulsory && (!linked || AlwaysClash(i, j, false)))
          out_.ClashingPairs.emplace_back(all_[i].Number, all_[j].Number);
        else
          AddLinks({i, j});
        if (out_.Stopped) return true;
      }
    return !out_.ClashingPairs.empty() || !out_.Links.empty();
  }

  // How many choice pairs of a part clash with those of the others. A part
  // that clashes with nothing can join any schedule, so it is never part of
  // the cause; the most entangled parts are tried first, so that the search
  // meets the clash early instead of behind every free part. False when
  // stopped.
  bool OrderByEntanglement(std::vector<std::size_t>& set) {
    long long pairs = 0;
    for (std::size_t i = 0; i < all_.size(); ++i)
      for (std::size_t j = i + 1; j < all_.size(); ++j)
        pairs += static_cast<long long>(all_[i].Choices.size()) * static_cast<long long>(all_[j].Choices.size());
    std::vector<long> clashes(all_.size(), 0);
    if (!(pairs > MaxCountedPairs ? CountMeetingSpans(clashes) : CountClashingPairs(clashes))) return false;
    for (std::size_t i = 0; i < all_.size(); ++i)
      if (clashes[i] > 0) set.push_back(i);
    std::stable_sort(set.begin(), set.end(), [&](std::size_t a, std::size_t b) { return clashes[a] > clashes[b]; });
    return true;
  }

  // Counts the choice pairs that cannot be taken together. False when stopped.
  bool CountClashingPairs(std::vector<long>& clashes) {
    for (std::size_t i = 0; i < all_.size(); ++i)
      for (std::size_t j = i + 1; j < all_.size(); ++j) {
        if (StopNow(static_cast<long>(all_[i].Choices.size() * all_[j].Choices.size()))) return false;
        for (std::size_t a = 0; a < all_[i].Choices.size(); ++a)
          for (std::size_t b = 0; b < all_[j].Choices.size(); ++b)
            if (!all_.Compatible(i, a, j, b)) {
              ++clashes[i];
              ++clashes[j];
            }
      }
    return true;
  }

  // Too many to count: parts whose spans of minutes meet on some day, or
  // that are linked, count once per such pair. False when stopped.
  bool CountMeetingSpans(std::vector<long>& clashes) {
    const std::vector<DayReaches> reaches = Reaches();
    for (std::size_t i = 0; i < all_.size(); ++i)
      for (std::size_t j = i + 1; j < all_.size(); ++j) {
        bool meet = all_.Linked(i, j);
        for (std::size_t d = 0; d < DaysInWeek && !meet; ++d) {
          const auto [af, al] = reaches[i][d];
          const auto [bf, bl] = reaches[j][d];
          meet = al >= 0 && bl >= 0 && af <= bl && bf <= al;
        }
        if (meet) {
          ++clashes[i];
          ++clashes[j];
        }
        if (StopNow(static_cast<long>(all_[i].Choices.size() + all_[j].Choices.size()))) return false;
      }
    return true;
  }

  // The earliest start and the latest end of a part's meetings per day.
  using DayReaches = std::array<std::pair<int, int>, DaysInWeek>;
  std::vector<DayReaches> Reaches() const {
    std::vector<DayReaches> reaches(all_.size());
    for (std::size_t i = 0; i < all_.size(); ++i) {
      reaches[i].fill({1 << 20, -1});
      for (std::size_t a = 0; a < all_[i].Choices.size(); ++a)
        ForEachMeeting(all_[i].Choices[a], all_[i].More.Of(a), [&](const MeetingSpan& m) {
          for (std::size_t d = 0; d < DaysInWeek; ++d)
            if ((m.Days >> d) & 1) {
              reaches[i][d].first = std::min<int>(reaches[i][d].first, m.First);
              reaches[i][d].second = std::max<int>(reaches[i][d].second, m.Last);
            }
        });
    }
    return reaches;
  }

  // Drop every part the clash does not need; what is left cannot be taken
  // together, and dropping any one of its parts makes it possible.
  void FindSmallestClashingSet(std::vector<std::size_t> set) {
    FeasibilityCheck check(all_, stop_);
    const bool feasible = check.Feasible(set);
    out_.Stopped = check.Stopped();
    if (feasible) return;
    for (std::size_t i = set.size(); i-- > 0 && !check.GaveUp();) {
      std::vector<std::size_t> without = set;
      without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
      if (!check.Feasible(without)) set = std::move(without);
    }
    out_.Stopped = check.Stopped();
    if (check.GaveUp()) return;
    std::sort(set.begin(), set.end());
    for (std::size_t i : set) out_.ClashingSet.push_back(all_[i].Number);
    AddLinks(set);
  }

  Explainer(const ClassTable& table, const StopCheck& stop, PartsBuilder built)
      : table_(table), stop_(stop), order_(built.TakeOrder()), all_(built.TakeParts(), built.Links()) {}

  const ClassTable& table_;
  const StopCheck& stop_;
  const std::vector<std::size_t> order_;  // per part its class's index in the table
  const Parts all_;
  std::vector<ChoiceSummary> summaries_;
  long polls_ = 0;
  Infeasibility out_;
};

}  // namespace

Infeasibility ExplainInfeasibility(const ClassTable& table, const StopCheck& stop) {
  return Explainer(table, stop).Explain();
}
