#include "cli/ScheduleSearch.h"

#include "search/Enumeration.h"
#include "search/ranking/Ranking.h"
#include "formats/RankingText.h"

namespace {

// A search that nobody watches: no dots; it is never stopped.
class SilentProgress : public SearchProgress {
 public:
  void Tried(const BigCount&) override {}
};

// Hands each schedule on to the stream, up to a number.
class StreamSink : public ScheduleSink {
 public:
  StreamSink(ScheduleStream& stream, std::uint64_t most) : stream_(stream), left_(most) {}
  bool Take(ScheduleRecord schedule) override {
    if (left_ == 0) return false;
    --left_;
    stream_.Next(schedule);
    return true;
  }

 private:
  ScheduleStream& stream_;
  std::uint64_t left_;
};

}  // namespace

ScheduleSelection CountSchedulesOf(const CommandContext& context, int n) {
  ScheduleSelection f;
  f.Classes = ReadSlot(context.WorkDir, n);
  const Preferences prefs = ReadPreferences(context.WorkDir);
  // The count comes before the first schedule (in every heading and at the
  // head of the JSON), so it is counted first: the counter is exact at any
  // size and far faster than the walk that lists them.
  const ScheduleCount count = CountCompatibleSchedules(f.Classes, prefs);
  if (count.TooLarge) throw Refusal{count.Refusal};
  f.Count = count.Schedules;
  return f;
}

void StreamSchedules(const ScheduleSelection& f, ScheduleStream& stream, std::uint64_t most) {
  SilentProgress progress;
  StreamSink sink(stream, most);
  FindCompatibleSchedules(f.Classes, Preferences{}, sink, progress);
}

ScheduleSelection RankSchedulesOf(const CommandContext& context, int n, std::size_t k, bool listed) {
  ScheduleSelection f;
  f.Classes = ReadSlot(context.WorkDir, n);
  const Preferences prefs = ReadPreferences(context.WorkDir);
  f.Ranked = RankTimetables(f.Classes, prefs, k);
  if (f.Ranked->TooLarge) throw Refusal{f.Ranked->Refusal};
  if (listed) ListRanked(*f.Ranked, f.Classes.ClassCount(), f.List);
  return f;
}
