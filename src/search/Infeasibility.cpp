#include "search/Infeasibility.h"

#include <algorithm>
#include <array>
#include <deque>
#include <span>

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
        if (std::any_of(plainTimes_.begin(), plainTimes_.end(), [&](const Choice* c) { return FirstMeetingsClash(*c, s); }))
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

Infeasibility ExplainInfeasibility(const ClassTable& table, const StopCheck& stop) {
  Infeasibility out;
  const bool links = HasMeetingsOrLinks(table) &&
                     std::any_of(table.Classes.begin(), table.Classes.end(), [](const ClassRecord& c) {
                       return std::any_of(c.Sections.begin(), c.Sections.end(),
                                          [](const SectionRecord& s) { return !s.Links.empty(); });
                     });
  const std::vector<std::vector<LinkTarget>> resolved = links ? ResolveLinks(table) : std::vector<std::vector<LinkTarget>>{};
  // The compulsory classes with sections, and every class a section of one
  // of those (or of a class so added) goes only with.
  const auto n = static_cast<std::size_t>(table.ClassCount());
  std::vector<int> partOf(n, -1);
  std::vector<std::size_t> order;
  std::deque<std::size_t> queue;
  for (std::size_t k = 0; k < n; ++k)
    // Only the value 1 lets the search leave a class out.
    if (!table.Classes[k].Optional && !table.Classes[k].Sections.empty()) {
      partOf[k] = 0;
      queue.push_back(k);
    }
  while (!queue.empty()) {
    const std::size_t k = queue.front();
    queue.pop_front();
    order.push_back(k);
    if (links)
      for (const LinkTarget& target : resolved[k])
        if (target.Class >= 0 && partOf[static_cast<std::size_t>(target.Class)] < 0) {
          partOf[static_cast<std::size_t>(target.Class)] = 0;
          queue.push_back(static_cast<std::size_t>(target.Class));
        }
  }
  std::sort(order.begin(), order.end());
  for (std::size_t p = 0; p < order.size(); ++p) partOf[order[p]] = static_cast<int>(p);

  std::vector<Part> parts(order.size());
  std::vector<std::vector<int>> choiceOf(order.size());  // per part and section: its choice, -1 if none
  for (std::size_t p = 0; p < order.size(); ++p) {
    const ClassRecord& cls = table.Classes[order[p]];
    Part& part = parts[p];
    part.Number = static_cast<int>(order[p]) + 1;
    part.Compulsory = !cls.Optional && !cls.Sections.empty();
    if (links) choiceOf[p].assign(cls.Sections.size(), -1);
    part.Choices.reserve(cls.Sections.size() + 1);
    for (std::size_t s = 0; s < cls.Sections.size(); ++s) {
      if (links) {
        const LinkTarget& target = resolved[order[p]][s];
        // A section whose links name nothing that can be taken is no choice.
        if (!cls.Sections[s].Links.empty() &&
            (target.Class < 0 || target.Class == static_cast<int>(order[p]) || target.Sections.empty()))
          continue;
        choiceOf[p][s] = static_cast<int>(part.Choices.size());
      }
      part.More.Append(part.Choices, cls.Sections[s], static_cast<std::uint16_t>(s));
      part.HasMore = part.HasMore || part.Choices.back().More != 0;
    }
    if (!part.Compulsory) part.Choices.push_back(Choice{});
  }
  for (std::size_t p = 0; p < order.size() && links; ++p) {
    Part& part = parts[p];
    part.LinkTo.assign(part.Choices.size(), -1);
    part.Allows.assign(part.Choices.size(), {});
    for (std::size_t a = 0; a < part.Choices.size(); ++a) {
      if (part.Choices[a].Section == NoSection) continue;
      const LinkTarget& target = resolved[order[p]][part.Choices[a].Section];
      if (target.Class < 0) continue;
      const auto q = static_cast<std::size_t>(partOf[static_cast<std::size_t>(target.Class)]);
      part.LinkTo[a] = static_cast<int>(q);
      part.Allows[a].assign(parts[q].Choices.size(), 0);
      for (const std::uint16_t s : target.Sections)
        if (choiceOf[q][s] >= 0) part.Allows[a][static_cast<std::size_t>(choiceOf[q][s])] = 1;
    }
  }
  // A compulsory class none of whose sections can be taken for its links.
  for (std::size_t p = 0; p < order.size(); ++p)
    if (parts[p].Compulsory && parts[p].Choices.empty()) {
      const ClassRecord& cls = table.Classes[order[p]];
      for (const SectionRecord& s : cls.Sections) out.Links.push_back(LinkLine(cls, s));
    }
  if (!out.Links.empty()) return out;
  const Parts all(std::move(parts), links);

  long polls = 0;
  auto stopNow = [&](long work) {
    polls += work;
    if (polls < PollSteps) return false;
    polls = 0;
    out.Stopped = stop && stop();
    // A stopped look names nothing rather than a part of the answer.
    if (out.Stopped) {
      out.ClashingPairs.clear();
      out.Links.clear();
    }
    return out.Stopped;
  };
  // The lines of the links among the parts listed, one per section whose
  // links name one of them.
  const auto addLinks = [&](const std::vector<std::size_t>& among) {
    if (!all.HasLinks()) return;
    for (std::size_t i : among) {
      const ClassRecord& cls = table.Classes[order[i]];
      for (std::size_t a = 0; a < all[i].Choices.size(); ++a) {
        const int to = all[i].LinkTo[a];
        if (to >= 0 && std::find(among.begin(), among.end(), static_cast<std::size_t>(to)) != among.end())
          out.Links.push_back(LinkLine(cls, cls.Sections[all[i].Choices[a].Section]));
      }
    }
  };

  // A pair always clashes when no choice of the first fits any of the
  // second: one look at the second's summary per choice, and where the
  // summary cannot be sure (several meetings) or does not know (links), a
  // look at the choices themselves.
  std::vector<ChoiceSummary> summaries(all.size());
  std::vector<DomainWord> every;
  for (std::size_t j = 0; j < all.size(); ++j) {
    every.assign((all[j].Choices.size() + DomainWordBits - 1) / DomainWordBits, ~DomainWord{0});
    summaries[j].Build(all[j].Choices, every.data());
  }
  const auto fitsSome = [&](std::size_t i, std::size_t a, std::size_t j, bool withLinks) {
    if (!withLinks && !summaries[j].HasPartner(all[i].Choices[a], all[i].More.Of(a))) return false;
    if (!withLinks && !all[i].HasMore && !all[j].HasMore) return true;
    if (stopNow(static_cast<long>(all[j].Choices.size()))) return true;
    for (std::size_t b = 0; b < all[j].Choices.size(); ++b)
      if (withLinks ? all.Compatible(i, a, j, b) : !all.Clash(i, a, j, b)) return true;
    return false;
  };
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      if (stopNow(static_cast<long>(all[i].Choices.size()))) return out;
      const bool linked = all.Linked(i, j);
      const auto always = [&](bool withLinks) {
        for (std::size_t a = 0; a < all[i].Choices.size(); ++a)
          if (fitsSome(i, a, j, withLinks)) return false;
        return true;
      };
      if (!always(linked) || out.Stopped) {
        if (out.Stopped) return out;
        continue;
      }
      if (all[i].Compulsory && all[j].Compulsory && (!linked || always(false)))
        out.ClashingPairs.emplace_back(all[i].Number, all[j].Number);
      else
        addLinks({i, j});
      if (out.Stopped) return out;
    }
  if (!out.ClashingPairs.empty() || !out.Links.empty()) return out;

  // How many choice pairs of a part clash with those of the others. A part
  // that clashes with nothing can join any schedule, so it is never part of
  // the cause; the most entangled parts are tried first, so that the search
  // meets the clash early instead of behind every free part.
  long long pairs = 0;
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j)
      pairs += static_cast<long long>(all[i].Choices.size()) * static_cast<long long>(all[j].Choices.size());
  std::vector<long> clashes(all.size(), 0);
  // The earliest start and the latest end of a part's meetings per day.
  std::vector<std::array<std::pair<int, int>, DaysInWeek>> reaches(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    reaches[i].fill({1 << 20, -1});
    for (std::size_t a = 0; a < all[i].Choices.size(); ++a)
      ForEachMeeting(all[i].Choices[a], all[i].More.Of(a), [&](const MeetingSpan& m) {
        for (std::size_t d = 0; d < DaysInWeek; ++d)
          if ((m.Days >> d) & 1) {
            reaches[i][d].first = std::min<int>(reaches[i][d].first, m.First);
            reaches[i][d].second = std::max<int>(reaches[i][d].second, m.Last);
          }
      });
  }
  auto reach = [&](std::size_t i, int d) { return reaches[i][static_cast<std::size_t>(d)]; };
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      if (pairs > MaxCountedPairs) {
        // Too many to count: parts whose spans of minutes meet on some day,
        // or that are linked, count once per such pair.
        bool meet = all.Linked(i, j);
        for (int d = 0; d < DaysInWeek && !meet; ++d) {
          const auto [af, al] = reach(i, d);
          const auto [bf, bl] = reach(j, d);
          meet = al >= 0 && bl >= 0 && af <= bl && bf <= al;
        }
        if (meet) {
          ++clashes[i];
          ++clashes[j];
        }
        if (stopNow(static_cast<long>(all[i].Choices.size() + all[j].Choices.size()))) return out;
        continue;
      }
      if (stopNow(static_cast<long>(all[i].Choices.size() * all[j].Choices.size()))) return out;
      for (std::size_t a = 0; a < all[i].Choices.size(); ++a)
        for (std::size_t b = 0; b < all[j].Choices.size(); ++b)
          if (!all.Compatible(i, a, j, b)) {
            ++clashes[i];
            ++clashes[j];
          }
    }
  std::vector<std::size_t> set;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (clashes[i] > 0) set.push_back(i);
  std::stable_sort(set.begin(), set.end(), [&](std::size_t a, std::size_t b) { return clashes[a] > clashes[b]; });

  // Drop every part the clash does not need; what is left cannot be taken
  // together, and dropping any one of its parts makes it possible.
  FeasibilityCheck check(all, stop);
  const bool feasible = check.Feasible(set);
  out.Stopped = check.Stopped();
  if (feasible) return out;
  for (std::size_t i = set.size(); i-- > 0 && !check.GaveUp();) {
    std::vector<std::size_t> without = set;
    without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
    if (!check.Feasible(without)) set = std::move(without);
  }
  out.Stopped = check.Stopped();
  if (check.GaveUp()) return out;
  std::sort(set.begin(), set.end());
  for (std::size_t i : set) out.ClashingSet.push_back(all[i].Number);
  addLinks(set);
  return out;
}
