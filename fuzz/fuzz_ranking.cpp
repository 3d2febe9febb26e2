// Any bytes as a small class set, preferences and a number k: every way the
// ranking walks (the plain walk, the bounded walk in the table's order and in
// another) gives exactly the first k distinct timetables of the full ranking
// of every compatible schedule (same sections, the same rating to the bit,
// ties in the order found), and both counts exactly.
#include <bit>
#include <cstdlib>
#include <map>
#include <vector>

#include "search/ClassSets.h"
#include "search/Rating.h"
#include "search/ReferenceEnumeration.h"
#include "search/ranking/Ranking.h"

namespace {

// Reads the input a byte at a time; past its end every byte is 0.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned Next() { return at_ < size_ ? data_[at_++] : 0u; }
  int Below(int n) { return static_cast<int>(Next() % static_cast<unsigned>(n)); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Few distinct times, so that sections clash, fold and tie often.
SectionRecord AnySection(Bytes& in, int number) {
  const int start = 7 * 60 + 30 * in.Below(28);
  const int minutes = 10 * (1 + in.Below(12));
  const auto days = static_cast<DaySet>(in.Next() & 0x7F);
  return Section(TimeAtMinute(start), TimeAtMinute(std::min(start + minutes, 23 * 60 + 59)), days,
                 std::to_string(number));
}

double AnyWeight(Bytes& in) {
  constexpr double weights[] = {0.0, 1.0, -1.0, 0.5, -0.5, 0.2, -0.8, 0.6};
  return weights[in.Below(8)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  ClassTable t;
  const int classes = 1 + in.Below(5);
  for (int k = 0; k < classes; ++k) {
    std::vector<SectionRecord> sections;
    const int count = in.Below(7);
    for (int s = 0; s < count; ++s) sections.push_back(AnySection(in, s + 1));
    ClassRecord c = Class(classsets::Code(k + 1), std::move(sections));
    c.Credits = static_cast<std::int16_t>(in.Below(7));
    c.Optional = static_cast<std::uint8_t>(in.Below(3) == 0);
    t.Classes.push_back(std::move(c));
  }
  Preferences p;
  for (double* w : {&p.CompactWeight, &p.EvenSpreadWeight, &p.StartBeforeWeight, &p.StartAfterWeight, &p.StartAtWeight,
                    &p.EndAtWeight, &p.EndBeforeWeight, &p.EndAfterWeight, &p.ExactCreditsWeight, &p.FewerCreditsWeight,
                    &p.MoreCreditsWeight})
    *w = AnyWeight(in);
  p.PreferredStart = TimeAtMinute(7 * 60 + 30 * in.Below(28));
  p.PreferredEnd = TimeAtMinute(7 * 60 + 30 * in.Below(28));
  p.OptimumCredits = static_cast<std::int16_t>(in.Below(20));
  p.EndAsSoonAsPossible = static_cast<std::uint8_t>(in.Below(2));
  p.LastDay = static_cast<std::uint8_t>(4 + in.Below(3));
  p.MostHoursDays = static_cast<DaySet>(in.Next() & 0x7F);
  p.LeastHoursDays = static_cast<DaySet>(in.Next() & 0x7F);
  if (in.Below(2)) {
    SectionRecord b = AnySection(in, 1);
    b.ScheduleText = std::to_string(in.Below(11));
    p.WantedBreaks.push_back(b);
  }
  const std::size_t k = 1 + static_cast<std::size_t>(in.Below(40));
  // Then sections that meet once or twice more, and sections that go only
  // with sections of another class (now and then one that is not there).
  for (ClassRecord& c : t.Classes)
    for (SectionRecord& s : c.Sections)
      for (int m = in.Below(4) - 1; m > 0; --m) {
        const SectionRecord more = AnySection(in, 1);
        s.MoreMeetings.push_back({"", more.StartTime, more.EndTime, more.Days});
      }
  for (std::size_t c = 0; c < t.Classes.size() && classes > 1; ++c) {
    if (in.Below(3) != 0) continue;
    const auto other = static_cast<std::size_t>((static_cast<int>(c) + 1 + in.Below(classes - 1)) % classes);
    for (SectionRecord& s : t.Classes[c].Sections)
      for (int l = in.Below(3); l > 0; --l)
        s.Links.push_back({classsets::Code(static_cast<int>(other) + 1), std::to_string(1 + in.Below(7))});
  }
  // Now and then ties: every term but the credit terms neutral and the two
  // day sets equal (empty, every day counted, or one taken from the input),
  // where the ranking leaves out a branch that can only tie the k-th.
  if (in.Below(4) == 0) {
    for (double* w : {&p.CompactWeight, &p.EvenSpreadWeight, &p.StartBeforeWeight, &p.StartAfterWeight,
                      &p.StartAtWeight, &p.EndAtWeight, &p.EndBeforeWeight, &p.EndAfterWeight})
      *w = 0;
    p.EndAsSoonAsPossible = 0;
    p.WantedBreaks.clear();
    const DaySet days[] = {0, DaysUpTo(p.LastDay), 0x7F, p.MostHoursDays};
    p.MostHoursDays = p.LeastHoursDays = days[in.Below(4)];
  }

  // The full ranking, folded by hand: each timetable where it first appears.
  const ScheduleList ranked = RankSchedules(t, p, classsets::AllSchedules(t, p));
  // As many as the odometer finds, every meeting pair and every link looked
  // at on its own.
  {
    std::uint64_t fits = 0;
    std::vector<std::size_t> at(t.Classes.size(), 0);
    std::vector<const SectionRecord*> chosen(t.Classes.size());
    for (bool more = true; more;) {
      for (std::size_t c = 0; c < t.Classes.size(); ++c)
        chosen[c] = at[c] < t.Classes[c].Sections.size() ? &t.Classes[c].Sections[at[c]] : nullptr;
      bool ok = true;
      for (std::size_t a = 0; a < chosen.size() && ok; ++a) {
        if (!chosen[a]) continue;
        ok = reference::LinksMet(t.Classes, a, *chosen[a], chosen);
        for (std::size_t b = a + 1; b < chosen.size() && ok; ++b)
          ok = !chosen[b] || !reference::Clash(*chosen[a], *chosen[b]);
      }
      fits += ok ? 1 : 0;
      more = false;
      for (std::size_t c = t.Classes.size(); c-- > 0;) {
        const std::size_t choices =
            t.Classes[c].Sections.size() + (t.Classes[c].Sections.empty() || t.Classes[c].Optional ? 1 : 0);
        if (++at[c] < choices) {
          more = true;
          break;
        }
        at[c] = 0;
      }
    }
    if (fits != ranked.size()) std::abort();
  }
  const ScheduleRater rater(t, p);
  std::map<classsets::Timetable, std::size_t> seen;
  std::vector<std::size_t> firsts;
  for (std::size_t i = 0; i < ranked.size(); ++i)
    if (seen.emplace(classsets::TimetableOf(t, ranked[i]), firsts.size()).second) firsts.push_back(i);

  for (const RankingWalk walk : {RankingWalk::Fastest, RankingWalk::Bounded, RankingWalk::Reordered}) {
    const Ranking r = RankTimetables(t, p, k, {}, walk);
    if (r.Stopped || r.TooLarge) std::abort();
    if (r.Schedules != BigCount(ranked.size()) || r.Timetables != BigCount(firsts.size())) std::abort();
    if (r.Best.size() != std::min(k, firsts.size())) std::abort();
    for (std::size_t i = 0; i < r.Best.size(); ++i) {
      const ScheduleRecord expected = ranked[firsts[i]];
      const RankedTimetable& e = r.Best[i];
      if (!std::equal(e.Sections.begin(), e.Sections.end(), expected.begin(), expected.end())) std::abort();
      if (std::bit_cast<std::uint64_t>(e.Rating) != std::bit_cast<std::uint64_t>(rater.Rate(expected))) std::abort();
    }
  }
  return 0;
}
